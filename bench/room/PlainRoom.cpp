/*
 * Builds a phone-sized room screen with plain Qt graphics items in one QGraphicsScene. The layers
 * are the stream's pictures, fixed bars, a clipped chat column, two gift banners, and a queue of
 * large gift animations. PlainRoom builds every static item once in its constructor. After that it
 * only moves, fades or repaints items, from the player's frameReady callback and from
 * self-deleting QVariantAnimations made by animate(). The large animations run one at a time: each
 * one's finished handler calls playNext() to take the next gift id from m_large. Scene units are
 * points, and pictures carry a device pixel ratio of 2, so a picture's pixel size is twice its
 * size in points.
 */
#include "PlainRoom.h"

#include "media/MediaFactory.h"
#include "media/MediaModule.h"
#include "media/StreamPlayer.h"

#include <QFont>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace RoomBench {

namespace PlainRoomDetail {

constexpr qreal kWidth = 375;
constexpr qreal kHeight = 667;
constexpr qreal kGameHeight = 200;
constexpr qreal kInputBarHeight = 44;
// 667 - 200 - 44 = 423: the input bar's top edge, which is also the chat's bottom edge and the
// bottom of the ship's clip.
constexpr qreal kInputBarTop = kHeight - kGameHeight - kInputBarHeight;
// Worked out, the rect is (10, 303, 325, 120), so its bottom edge lands exactly on kInputBarTop
// (423).
const QRectF kChatRect(10, kInputBarTop - 120, kWidth - 50, 120);
constexpr qreal kLineHeight = 27;
// Once a 21st line arrives, say() deletes the oldest kTrimLines (10) lines at once rather than one
// per message.
constexpr int kMaxLines = 20;
constexpr int kTrimLines = 10;
constexpr int kSlideMs = 300;
const QColor kBacking(0, 0, 0, 191);
const QColor kTextColor(255, 255, 255, 204);

// The room's font, one pixel of the scene to the point.
QFont font(int points, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(points);
    f.setBold(bold);
    // Glyph outlines are left unsnapped to the pixel grid, so text keeps the same shapes at any
    // scale.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Maps a level to a name colour, clamped at both ends: level 0 or below gives the first colour,
// and level 9 or above gives the last.
QColor levelColor(int level)
{
    static const QColor colors[] = {{120, 200, 255}, {178, 140, 255}, {80, 220, 140}, {255, 170, 60}, {60, 230, 230},
                                    {80, 230, 150},  {255, 120, 120}, {255, 150, 60}, {255, 100, 100}};
    return colors[qBound(0, level - 1, int(std::size(colors)) - 1)];
}

// A picture shown at two pixels per point.
QPixmap atTwo(const QImage& image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

// A round cut of a picture, made once.
QPixmap roundCut(const QImage& image, int pixels)
{
    QImage round(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter p(&round);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, pixels, pixels));
    p.setClipPath(circle);
    p.drawImage(QRectF(0, 0, pixels, pixels), image);
    p.end();
    return atTwo(round);
}

QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A rounded fill as Qt keeps a static item: drawn once at the device's pixels and copied on every frame
// (QGraphicsItem::DeviceCoordinateCache), also while it moves.
QGraphicsPathItem* plate(const QRectF& rect, qreal radius, const QColor& color, QGraphicsItem* parent = nullptr,
                         const QPen& pen = Qt::NoPen)
{
    auto* item = new QGraphicsPathItem(rounded(rect, radius), parent);
    item->setPen(pen);
    item->setBrush(color);
    item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    return item;
}

// Starts an animation owned by owner that deletes itself when it stops or finishes. Callers that
// keep the returned pointer hold it in a QPointer so that it turns null after deletion. step and
// done are connected with owner as the context object, so they stop firing once owner is
// destroyed.
QVariantAnimation* animate(QObject* owner, const QVariant& from, const QVariant& to, int ms,
                           const std::function<void(const QVariant&)>& step, const std::function<void()>& done = {})
{
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(ms);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, step);
    if (done)
        QObject::connect(animation, &QVariantAnimation::finished, owner, done);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace PlainRoomDetail

using namespace PlainRoomDetail;

// The stream's pictures, covering the screen; a picture made for the screen's pixels is copied as it is.
class PlainVideo : public QGraphicsItem {
public:
    // The last picture the player delivered; it stays null until the first one arrives.
    QImage image;
    QRectF boundingRect() const override { return QRectF(0, 0, kWidth, kHeight); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (image.isNull())
            return;
        // Maps the item's rect to device pixels. The player is asked for 750x1334 pixels, so on a
        // 2x device the crop is (0, 0) and the picture is copied without scaling. A larger picture
        // is cropped around its centre.
        const QRectF device = painter->deviceTransform().mapRect(boundingRect());
        const QPoint crop((image.width() - qRound(device.width())) / 2, (image.height() - qRound(device.height())) / 2);
        painter->save();
        // Drawing with an identity transform stops the painter from rescaling the image.
        painter->resetTransform();
        painter->drawImage(device.topLeft(), image, QRectF(crop, device.size()));
        painter->restore();
    }
};

// A chat line: the backing as wide as the text, the level badge, the name in his level's colour and the text.
class PlainChatLine : public QGraphicsItem {
public:
    // Lays out the name (with a colon added) and the text once, for a 2x transform. The line's
    // width fits its content: for example, a 40-point name and a 100-point text give min(325, 34 +
    // 40 + 100 + 6) = 180 points. The backing plate is a cached child set to stack behind this
    // item, so the text paints over it. The backing is 25 points tall inside the 27-point line,
    // leaving a 1-point gap above and below.
    PlainChatLine(const QPixmap& badge, const QString& name, const QColor& nameColor, const QString& text)
        : m_badge(badge), m_name(name + QLatin1Char(':')), m_text(text), m_nameColor(nameColor)
    {
        // Laid out once, for the screen's two pixels per point.
        m_name.setTextFormat(Qt::PlainText);
        m_text.setTextFormat(Qt::PlainText);
        m_name.prepare(QTransform::fromScale(2, 2), m_font);
        m_text.prepare(QTransform::fromScale(2, 2), m_font);
        const qreal width = qMin(kChatRect.width(), 34 + m_name.size().width() + m_text.size().width() + 6);
        m_backing = QRectF(0, 1, width, kLineHeight - 2);
        plate(m_backing, 10, kBacking, this)->setFlag(QGraphicsItem::ItemStacksBehindParent);
    }
    // The backing is also the line's shape for hit tests and repaint, so text past the 325-point
    // cap falls outside it.
    QRectF boundingRect() const override { return m_backing; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->drawPixmap(QPointF(6, 7.5), m_badge);
        painter->setFont(m_font);
        painter->setPen(m_nameColor);
        painter->drawStaticText(QPointF(31, 4), m_name);
        painter->setPen(kTextColor);
        // The text starts right where the measured name ends, so both read as one run.
        painter->drawStaticText(QPointF(31 + m_name.size().width(), 4), m_text);
    }

private:
    QFont m_font = font(14);
    QPixmap m_badge;
    QStaticText m_name;
    QStaticText m_text;
    QColor m_nameColor;
    QRectF m_backing;
};

// A gift banner: the dark pill with the sender's avatar, name and badge, what he sent, the gift and the count.
class PlainGiftBanner : public QGraphicsItem {
public:
    // sender and giftId identify the banner for counting up; count is the number drawn after the
    // X.
    QString sender;
    int giftId = 0;
    int count = 0;
    // True from the moment gift() takes the banner until hideTimer fires. While it is true, gift()
    // can only reuse the banner for the same sender and gift, or as the fallback when every banner
    // is shown.
    bool shown = false;
    QTimer hideTimer;
    // Holds the count's scale animation so the next gift can stop it before starting its own.
    QPointer<QVariantAnimation> pulse;

    // hideTimer is single-shot and gift() restarts it on each gift, so the banner hides 3 s after
    // the last gift. The plate is 230 points wide, while the bounding rect reaches 300 to cover
    // the count.
    PlainGiftBanner()
    {
        plate(QRectF(0, 0, 230, 50), 25, QColor(0, 0, 0, 128), this)->setFlag(QGraphicsItem::ItemStacksBehindParent);
        hideTimer.setSingleShot(true);
        hideTimer.setInterval(3000);
        QObject::connect(&hideTimer, &QTimer::timeout, [this] {
            shown = false;
            setVisible(false);
        });
    }

    void set(const QPixmap& avatar, const QPixmap& badge, const QPixmap& gift, const QString& name,
             const QColor& nameColor, const QString& detail)
    {
        m_avatar = avatar;
        m_badge = badge;
        m_gift = gift;
        m_name = name;
        m_nameColor = nameColor;
        m_detail = detail;
        update();
    }
    void setCountScale(qreal scale)
    {
        m_countScale = scale;
        update();
    }
    // Wider than the 230-point plate, because the count at x 250 (scaled up to 1.5) sticks out
    // past it.
    QRectF boundingRect() const override { return QRectF(0, 0, 300, 50); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->drawPixmap(QPointF(28, 3), m_avatar);
        painter->setFont(font(15));
        painter->setPen(m_nameColor);
        painter->drawText(QPointF(75, 22), m_name);
        painter->drawPixmap(QPointF(160, 9), m_badge);
        painter->setFont(font(13));
        painter->setPen(Qt::white);
        painter->drawText(QPointF(75, 43), m_detail);
        painter->drawPixmap(QPointF(180, 0), m_gift);
        painter->save();
        // Translating before scaling makes the count grow and shrink around (250, 27) rather than
        // the banner's corner.
        painter->translate(250, 27);
        painter->scale(m_countScale, m_countScale);
        painter->setFont(font(26, true));
        painter->setPen(QColor(255, 221, 0));
        painter->drawText(QPointF(-20, 10), QStringLiteral("X%1").arg(count));
        painter->restore();
    }

private:
    QPixmap m_avatar, m_badge, m_gift;
    QString m_name, m_detail;
    QColor m_nameColor;
    qreal m_countScale = 1;
};

// The ship: water rising in a moving wave with a small boat and a jumping fish, the ship's frames sailing in
// from the right, resting and sailing out down to the left while the water sinks away.
class PlainShip : public QGraphicsItem {
public:
    // The ship's animation frames; paint() wraps the frame index around their count.
    QList<QPixmap> frames;
    QPixmap boat, fish;
    // Drawn from here down to kInputBarTop. sail() moves it between 10 points below that edge,
    // where clipping hides it, and 80 % of it.
    qreal water = 0;  // top of the water, in points from the top
    qreal phase = 0;  // of the wave
    QPointF ship;     // centre of the ship
    // Any value of 0 or more draws frames[frame % count] centred on ship.
    int frame = -1;   // -1: no ship
    // A null point means no fish is drawn.
    QPointF fishAt;

    QRectF boundingRect() const override { return QRectF(0, 0, kWidth, kInputBarTop); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        // The ship sails out past the bottom and left edges, and the wave's fill ends at
        // kInputBarTop. Clipping keeps both from drawing over the input bar.
        painter->setClipRect(boundingRect());
        painter->setRenderHint(QPainter::Antialiasing, true);
        if (frame >= 0 && !frames.isEmpty()) {
            const QPixmap& f = frames.at(frame % int(frames.size()));
            // Frames are at two pixels per point, so a quarter of the pixel size is half the size
            // in points, which centres the frame on ship.
            painter->drawPixmap(ship - QPointF(f.width() / 4.0, f.height() / 4.0), f);
        }
        QPainterPath wave(QPointF(0, water));
        // One full sine period across the 375-point width, 9 points high, sampled every point;
        // phase shifts it sideways.
        for (qreal x = 0; x <= kWidth; x += 1)
            wave.lineTo(x, water + 9 * std::sin(x * 2 * M_PI / kWidth - phase));
        wave.lineTo(kWidth, kInputBarTop);
        wave.lineTo(0, kInputBarTop);
        wave.closeSubpath();
        painter->fillPath(wave, QColor(175, 240, 247));
        // The boat follows the mean water level, not the wave.
        painter->drawPixmap(QPointF(20, water - 12), boat);
        if (!fishAt.isNull())
            painter->drawPixmap(fishAt, fish);
    }
};

PlainRoom::PlainRoom(const QString& assets, const QString& resources, const QString& anchor)
    : m_assets(assets), m_resources(resources), m_anchor(anchor)
{
    m_scene.setSceneRect(0, 0, kWidth, kHeight);
    // Items here move on every animation frame. Without a BSP index the scene does no re-indexing
    // on each move; lookups scan all items instead.
    m_scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    // Added first, so at equal z it paints under every later item.
    m_video = new PlainVideo;
    m_scene.addItem(m_video);
    // The chat item's pos stays (0, 0), so its children use scene coordinates.
    // ItemClipsChildrenToShape cuts lines off at kChatRect.
    auto* chat = new QGraphicsRectItem(kChatRect);
    chat->setPen(Qt::NoPen);
    chat->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    m_scene.addItem(chat);
    m_chat = chat;
    auto* column = new QGraphicsRectItem(QRectF(), chat);
    column->setPen(Qt::NoPen);
    // The column starts with its top at the chat's bottom edge (y 423). Lines are stacked downward
    // from its origin, and slideChat() raises it by their total height.
    column->setPos(kChatRect.left(), kChatRect.bottom());
    m_column = column;
    buildTopBar();
    buildInputBar();
    buildGameArea();
    for (int i = 0; i < 2; ++i) {
        auto* banner = new PlainGiftBanner;
        // The banners wait off screen to the left, at y 100 and 160, until gift() slides one in.
        banner->setPos(-300, 100 + 60 * i);
        banner->setVisible(false);
        m_scene.addItem(banner);
        m_banners.append(banner);
    }
    m_ship = new PlainShip;
    for (int i = 0; i < 10; ++i)
        m_ship->frames.append(atTwo(named(QStringLiteral("gift_animation_8_ship_%1").arg(i))));
    // The boat is scaled to 40x40 pixels, which is 20 points.
    m_ship->boat = atTwo(named(QStringLiteral("ship")).scaled(40, 40));
    m_ship->fish = atTwo(named(QStringLiteral("fish")));
    m_ship->setVisible(false);
    // Added last, so the ship draws above the banners and bars.
    m_scene.addItem(m_ship);
}

PlainRoom::~PlainRoom()
{
    // Stops the stream before the members, including the scene its frameReady callback writes
    // into, are destroyed.
    stop();
}

QImage PlainRoom::named(const QString& name) const
{
    // A file that is missing or unreadable gives a null QImage; showSequence() relies on this to
    // find where a frame sequence ends.
    return QImage(m_assets + QLatin1Char('/') + name + QStringLiteral("@2x.png"));
}

QGraphicsItem* PlainRoom::addPicture(const QString& name, const QPointF& at, QGraphicsItem* parent)
{
    // With a parent, the picture reaches the scene through that parent; only a top-level picture
    // is added directly.
    auto* item = new QGraphicsPixmapItem(atTwo(named(name)), parent);
    item->setPos(at);
    if (!parent)
        m_scene.addItem(item);
    return item;
}

void PlainRoom::buildTopBar()
{
    // A 40-point-tall plate with a radius of 20 gives fully round ends. Its path is in scene
    // coordinates at pos (0, 0), so its children are placed in scene coordinates too.
    QGraphicsPathItem* capsule = plate(QRectF(10, 20, 136, 40), 20, QColor(0, 0, 0, 77));
    m_scene.addItem(capsule);
    const QImage face(m_resources + QStringLiteral("/avatar/%1.png").arg(m_anchor));
    // 68 pixels round to a 34-point avatar, inside the ring drawn over the same rect.
    auto* avatar = new QGraphicsPixmapItem(roundCut(face, 68), capsule);
    avatar->setPos(13, 23);
    auto* ring = new QGraphicsEllipseItem(QRectF(13, 23, 34, 34), capsule);
    ring->setPen(QPen(Qt::white, 1.5));
    ring->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    auto* name = new QGraphicsSimpleTextItem(QStringLiteral("主播糖糖"), capsule);
    name->setFont(font(13, true));
    name->setBrush(Qt::white);
    name->setPos(53, 23);
    auto* count = new QGraphicsSimpleTextItem(QStringLiteral("4人"), capsule);
    count->setFont(font(11));
    count->setBrush(Qt::white);
    count->setPos(53, 41);
    const QString icons[] = {QStringLiteral("live_share"), QStringLiteral("live_close")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QGraphicsEllipseItem(QRectF(288 + 42 * i, 23, 34, 34));
        button->setPen(QPen(QColor(255, 255, 255, 128), 1));
        button->setBrush(QColor(0, 0, 0, 77));
        button->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        m_scene.addItem(button);
        const QImage icon = named(icons[i]);
        QGraphicsItem* picture =
            addPicture(icons[i], QPointF(288 + 42 * i + 17 - icon.width() / 4.0, 40 - icon.height() / 4.0), button);
        // The close button's cross is its plus turned by 45 degrees, as the room turns it.
        if (i == 1) {
            // The origin is the icon's own centre in points, so the turn keeps it centred.
            picture->setTransformOriginPoint(icon.width() / 4.0, icon.height() / 4.0);
            picture->setRotation(45);
        }
    }
}

void PlainRoom::buildInputBar()
{
    auto* bar = new QGraphicsRectItem(QRectF(0, kInputBarTop, kWidth, kInputBarHeight));
    bar->setPen(Qt::NoPen);
    bar->setBrush(QColor(0, 0, 0, 102));
    bar->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    m_scene.addItem(bar);
    // The fill is transparent, so only the 1-point outline of the text box shows.
    plate(QRectF(8, kInputBarTop + 7, 259, 30), 4, Qt::transparent, bar, QPen(QColor(255, 255, 255, 77), 1));
    auto* placeholder = new QGraphicsSimpleTextItem(QStringLiteral("说点什么吧"), bar);
    placeholder->setFont(font(15));
    placeholder->setBrush(QColor(255, 255, 255, 128));
    placeholder->setPos(16, kInputBarTop + 11);
    const QString titles[] = {QStringLiteral("发送"), QStringLiteral("礼物")};
    for (int i = 0; i < 2; ++i) {
        auto* title = new QGraphicsSimpleTextItem(titles[i], bar);
        title->setFont(font(15));
        title->setBrush(Qt::white);
        title->setPos(285 + 46 * i, kInputBarTop + 11);
    }
}

void PlainRoom::buildGameArea()
{
    // The game area starts at y 467. The veil covers its first 160 points, and the bet bar fills
    // the last 40 (627 to 667).
    const qreal top = kHeight - kGameHeight;
    auto* veil = new QGraphicsRectItem(QRectF(0, top, kWidth, kGameHeight - 40));
    veil->setPen(Qt::NoPen);
    veil->setBrush(QColor(0, 0, 0, 102));
    veil->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    m_scene.addItem(veil);
    addPicture(QStringLiteral("button_game_timer"), QPointF(0, top + 2));
    auto* timer = new QGraphicsSimpleTextItem(QStringLiteral("15"));
    timer->setFont(font(14, true));
    timer->setBrush(QColor(255, 200, 60));
    timer->setPos(9, top + 9);
    m_scene.addItem(timer);
    auto* bar = new QGraphicsRectItem(QRectF(0, kHeight - 40, kWidth, 40));
    bar->setPen(Qt::NoPen);
    bar->setBrush(QColor(0, 0, 0, 153));
    bar->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    m_scene.addItem(bar);
    addPicture(QStringLiteral("game_coin_icon"), QPointF(8, kHeight - 31), bar);
    auto* balance = new QGraphicsSimpleTextItem(QStringLiteral("10万"), bar);
    balance->setFont(font(13, true));
    balance->setBrush(QColor(255, 190, 60));
    balance->setPos(30, kHeight - 30);
    addPicture(QStringLiteral("game_btn_recharge"), QPointF(96, kHeight - 31), bar);
    auto* glow = new QGraphicsEllipseItem(QRectF(193, kHeight - 42, 44, 44), bar);
    // Inside 0.6 of the 22-point radius the gradient pads with the first stop's colour, so the
    // glow is solid out to about 13 points and then fades to clear at the edge.
    QRadialGradient light(QPointF(215, kHeight - 20), 22);
    light.setColorAt(0.6, QColor(255, 200, 60, 160));
    light.setColorAt(1, Qt::transparent);
    glow->setPen(Qt::NoPen);
    glow->setBrush(light);
    glow->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    const QString chips[] = {QStringLiteral("bet_10"), QStringLiteral("bet_100"), QStringLiteral("bet_1000"),
                             QStringLiteral("bet_5000")};
    for (int i = 0; i < 4; ++i)
        addPicture(chips[i], QPointF(200 + 44 * i, kHeight - 35), bar);
}

bool PlainRoom::play(const QString& url)
{
    media::MediaFactory* factory = media::MediaModule::factory();
    // Returns false, leaving m_player null, when the media module provides no factory or the
    // factory makes no player.
    m_player = factory ? factory->createPlayer() : nullptr;
    if (!m_player)
        return false;
    m_player->setUrl(url);
    // Asks for two pixels per point (750x1334), so PlainVideo copies the picture without scaling
    // or cropping.
    m_player->setPictureSize(QSize(int(kWidth * 2), int(kHeight * 2)));
    m_player->frameReady = [this](const QImage& frame) {
        m_video->image = frame;
        // Only stores the frame and schedules a repaint; the picture is drawn during the scene's
        // next paint.
        m_video->update();
    };
    m_player->start();
    return true;
}

bool PlainRoom::playing() const
{
    return m_player && m_player->state() == media::StreamPlayer::State::Playing;
}

QImage PlainRoom::picture() const
{
    // Null until the first frame arrives.
    return m_video->image;
}

void PlainRoom::stop()
{
    if (m_player)
        m_player->stop();
    // Releasing the player makes playing() false and lets play() start again.
    m_player.reset();
}

void PlainRoom::say(const QString& name, int level, const QString& text)
{
    auto* line = new PlainChatLine(atTwo(named(QStringLiteral("lv%1").arg(level))), name, levelColor(level), text);
    line->setParentItem(m_column);
    // A new line goes directly under the existing ones, at the column's current height.
    line->setPos(0, m_columnHeight);
    m_columnHeight += kLineHeight;
    m_lines.append(line);
    // Worked example: the 21st line makes the height 567. The oldest 10 lines are deleted, and
    // deleting an item also removes it from the scene. The kept lines move up 270 points inside
    // the column while the column moves down 270, so nothing jumps on screen. The height becomes
    // 297, and the slide target becomes 423 - 297 = 126.
    if (m_lines.size() > kMaxLines) {
        for (int i = 0; i < kTrimLines; ++i)
            delete m_lines.takeFirst();
        for (PlainChatLine* kept : std::as_const(m_lines))
            kept->moveBy(0, -kTrimLines * kLineHeight);
        m_columnHeight -= kTrimLines * kLineHeight;
        m_column->moveBy(0, kTrimLines * kLineHeight);
    }
    slideChat();
}

void PlainRoom::slideChat()
{
    // Stopping deletes the running slide, so the new one starts from the column's current y and no
    // two slides fight over it.
    if (m_slide)
        m_slide->stop();
    const qreal to = kChatRect.bottom() - m_columnHeight;
    // Each step also refades the lines; fadeChat() runs only from here.
    m_slide = animate(this, m_column->y(), to, kSlideMs, [this](const QVariant& y) {
        m_column->setY(y.toReal());
        fadeChat();
    });
}

void PlainRoom::fadeChat()
{
    for (PlainChatLine* line : std::as_const(m_lines)) {
        // How far the line's bottom edge lies below the chat's top edge, in scene points.
        const qreal bottom = m_column->y() + line->y() + kLineHeight - kChatRect.top();
        const qreal shown = qBound<qreal>(0, bottom / kLineHeight, 1);
        // For example, a line whose bottom is 13.5 points below the top has shown 0.5 and an
        // opacity of 0.25. A line entirely above the top is hidden.
        line->setOpacity(shown * shown);
        line->setVisible(shown > 0);
    }
}

void PlainRoom::gift(const QString& sender, int level, int giftId, const QString& giftName)
{
    // The sender's banner counts up; else the first free one (or the oldest) shows his gift.
    PlainGiftBanner* banner = nullptr;
    // If several banners match, the later one in the list wins.
    for (PlainGiftBanner* b : std::as_const(m_banners))
        if (b->shown && b->sender == sender && b->giftId == giftId)
            banner = b;
    if (banner) {
        ++banner->count;
    } else {
        for (PlainGiftBanner* b : std::as_const(m_banners))
            if (!banner && !b->shown)
                banner = b;
        if (!banner)
            banner = m_banners.first();
        banner->sender = sender;
        banner->giftId = giftId;
        banner->count = 1;
        // Avatars rotate through a pool chosen by level % 12. The 88-pixel avatar draws at 44
        // points, and the 100x100-pixel gift picture at 50 points.
        banner->set(roundCut(QImage(m_resources + QStringLiteral("/avatar/pool-%1.png").arg(level % 12)), 88),
                    atTwo(named(QStringLiteral("lv%1").arg(level))),
                    atTwo(QImage(m_resources + QStringLiteral("/gift/%1.png").arg(giftId)).scaled(100, 100)), sender,
                    levelColor(level), QStringLiteral("送了1个%1").arg(giftName));
        if (!banner->shown) {
            banner->shown = true;
            banner->setVisible(true);
            banner->setX(-300);
            // The slide-in is not kept; it runs for 250 ms and deletes itself.
            animate(this, -300.0, -25.0, 250, [banner](const QVariant& x) { banner->setX(x.toReal()); });
        }
    }
    banner->update();
    if (banner->pulse)
        banner->pulse->stop();
    // Each gift pops the count from 1.5 to 1 in 200 ms, restarting any pop still running.
    banner->pulse = animate(this, 1.5, 1.0, 200, [banner](const QVariant& s) { banner->setCountScale(s.toReal()); });
    // Restarting the timer pushes the hide 3 s past this gift.
    banner->hideTimer.start();
    // Gift id 1 never queues a large animation. An id equal to the last one waiting is dropped.
    // For example, with 8 playing and the queue empty, another 8 is queued; a third 8 while that
    // one waits is dropped.
    if (giftId != 1 && (m_large.isEmpty() || m_large.last() != giftId))
        m_large.append(giftId);
    if (!m_largePlaying)
        playNext();
}

void PlainRoom::playNext()
{
    // Clearing the flag on an empty queue lets the next gift() start the queue again.
    m_largePlaying = !m_large.isEmpty();
    if (!m_largePlaying)
        return;
    const int giftId = m_large.takeFirst();
    // Id 8 sails the ship; any other id plays the picture sequence named after it.
    if (giftId == 8)
        sail();
    else
        showSequence(giftId);
}

void PlainRoom::sail()
{
    m_ship->setVisible(true);
    // Water starts at 433, 10 points below the clip, where even the wave's 9-point crest is
    // hidden. It rests at 338.4.
    const qreal low = kInputBarTop + 10;
    const qreal rest = 0.8 * kInputBarTop;
    m_ship->water = low;
    m_ship->frame = -1;
    m_ship->fishAt = QPointF();
    // Over the whole passage of 7 s the wave moves on every frame; the water rises in 2 s, the ship sails in
    // in 1 s, rests 2 s and sails out in 2 s while the water sinks; the fish jumps once.
    animate(this, 0.0, 7000.0, 7000, [this, low, rest](const QVariant& v) {
        const qreal ms = v.toReal();
        // 360 degrees of phase per second, so the wave completes one period a second.
        m_ship->phase = ms / 1000 * 60 * 6 * M_PI / 180;
        if (ms < 2000) {
            m_ship->water = low - (low - rest) * ms / 2000;
        } else if (ms < 3000) {
            const qreal t = (ms - 2000) / 1000;
            // The ship moves from (468.75, 105.75), off the right edge, to its resting point
            // (187.5, 317.25). Between 3000 and 5000 ms it stays there.
            m_ship->ship = QPointF(kWidth * (1.25 - 0.75 * t), kInputBarTop * (0.25 + 0.5 * t));
        } else if (ms >= 5000) {
            const qreal t = (ms - 5000) / 2000;
            // From the resting point to (-187.5, 634.5), below and left of the clip, while the
            // water sinks back to 433.
            m_ship->ship = QPointF(kWidth * (0.5 - t), kInputBarTop * (0.75 + 0.75 * t));
            m_ship->water = rest + (low - rest) * t;
        }
        // From 2 s on, the frames change every 150 ms, running through all 10 frames every 1.5 s.
        // Before that the ship is not drawn, so its stale position from an earlier run never
        // shows.
        m_ship->frame = ms >= 2000 ? int(ms / 150) % 10 : -1;
        // Between 1 and 2 s the fish crosses from x 60 to 180 on a half-sine arc that peaks 60
        // points above the resting water.
        m_ship->fishAt = ms >= 1000 && ms < 2000
                             ? QPointF(60 + 120 * (ms - 1000) / 1000, rest - 60 * std::sin((ms - 1000) / 1000 * M_PI))
                             : QPointF();
        m_ship->update();
    }, [this] {
        m_ship->setVisible(false);
        // Starts the next queued animation, or clears m_largePlaying if there is none.
        playNext();
    });
}

void PlainRoom::showSequence(int giftId)
{
    QList<QPixmap> frames;
    // Loads frames 0, 1, 2, … until the first name that gives a null image.
    for (int i = 0;; ++i) {
        const QImage frame = named(QStringLiteral("gift_animation_%1_%2").arg(giftId).arg(i));
        if (frame.isNull())
            break;
        frames.append(atTwo(frame));
    }
    if (frames.isEmpty()) {
        // With no frames, moves straight on to the next queued animation.
        playNext();
        return;
    }
    // One pixmap item is created on first use and reused for every sequence; no two run at once.
    if (!m_sequence) {
        m_sequence = new QGraphicsPixmapItem;
        m_sequence->setTransformationMode(Qt::SmoothTransformation);
        m_scene.addItem(m_sequence);
    }
    QGraphicsPixmapItem* item = m_sequence;
    const QSizeF size = frames.first().deviceIndependentSize();
    // The offset centres the picture on pos, so scaling shrinks it around its centre.
    item->setOffset(-size.width() / 2, -size.height() / 2);
    // Horizontally centred, with its bottom edge on the input bar's top.
    item->setPos(kWidth / 2, kInputBarTop - size.height() / 2);
    item->setScale(1);
    item->setVisible(true);
    // Fades in over 2 s, rests 1 s, moves to (80, 100) in 1 s while shrinking to half in 2 s, fades out in
    // 1 s; its frames cycle once a second throughout.
    const QPointF start = item->pos();
    // Captures a copy of the frame list, which stays alive as long as the animation.
    animate(this, 0.0, 5000.0, 5000, [item, frames, start](const QVariant& v) {
        const qreal ms = v.toReal();
        // Runs through all frames once a second. For example, 20 frames at 2500 ms give int(50) %
        // 20 = 10.
        item->setPixmap(frames.at(int(ms / 1000 * frames.size()) % frames.size()));
        item->setOpacity(ms < 2000 ? ms / 2000 : ms >= 4000 ? 1 - (ms - 4000) / 1000 : 1);
        if (ms >= 3000) {
            const qreal t = qMin<qreal>(1, (ms - 3000) / 1000);
            item->setPos(start + (QPointF(80, 100) - start) * t);
            // Position reaches (80, 100) at 4000 ms, while the scale keeps shrinking until 0.5 at
            // 5000 ms.
            item->setScale(1 - 0.5 * qMin<qreal>(1, (ms - 3000) / 2000));
        }
    }, [this, item] {
        item->setVisible(false);
        playNext();
    });
}

} // namespace RoomBench
