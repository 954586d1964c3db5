// Pictures of the banker-against-player card games: the round and stake badges, the hand-type badges with
// their Chinese names, the avatar frames and the frames of the VS logo, the deal piles and the raise button.
#include "Paint.h"
#include "Registry.h"

#include <QLinearGradient>
#include <QtMath>
#include <iterator>

namespace CardGamePicturesDetail {

using namespace assetgen;

// A dark translucent capsule with a golden rim (the badges behind counts and hand types).
void drawCapsule(QPainter& p, const QSizeF& s, const QColor& fill)
{
    // Insetting by one point keeps the outer half of the 1.2-wide rim inside the image, and a
    // radius of half the height makes both ends fully round; a 62x20 picture gives a 60x18 rect at
    // (1,1) with radius 9.
    const QRectF r(QPointF(1, 1), s - QSizeF(2, 2));
    p.setPen(QPen(colors::kGolden, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// The round badge: a coin at the left, room for the countdown and the stake total at the right.
void drawBetCoinBadge(QPainter& p, const QSizeF& s)
{
    // This uses the same one-point inset as the capsule, but with a fixed corner radius of 10
    // instead of half the height, so the 84x57 badge becomes an 82x55 rounded box.
    const QRectF r(QPointF(1, 1), s - QSizeF(2, 2));
    p.setPen(QPen(colors::kGolden, 1.2));
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawRoundedRect(r, 10, 10);
    // The coin is a 20-point square at x 3, centred vertically; for a height of 57 it spans y 18.5
    // to 38.5.
    drawCoin(p, QRectF(3, s.height() / 2 - 10, 20, 20));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // The faint divider runs at half height from just right of the coin (x 28) to 6 points short
    // of the right edge.
    p.drawLine(QPointF(28, s.height() / 2), QPointF(s.width() - 6, s.height() / 2));
}

// A hand-type name in gold letters with a dark outline.
void drawTypeName(QPainter& p, const QSizeF& s, const QString& name, const QColor& top, const QColor& bottom)
{
    // The font size is 70% of the picture height, truncated to int, so a height of 16 gives 11.
    QFont f = uiFont(int(s.height() * 0.7), QFont::Black);
    QPainterPath path;
    // The text is laid out at the origin and then measured, so the centring below works whatever
    // the font metrics are.
    path.addText(0, 0, f, name);
    const QRectF box = path.boundingRect();
    // The text only ever shrinks and is never enlarged; a text box 80 wide in a 56-wide picture
    // scales by 52/80 = 0.65.
    const qreal scale = qMin(1.0, (s.width() - 4) / box.width());
    // The steps apply to the path in reverse order: its centre moves to the origin, it is scaled,
    // then it moves to the picture centre.
    QTransform t;
    t.translate(s.width() / 2, s.height() / 2);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    path = t.map(path);
    // The 2.4-wide outline is stroked first and the fill is painted over it, so only the outer
    // half of the stroke remains visible around the letters.
    p.setPen(QPen(QColor(60, 20, 0), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The gradient spans the whole picture height, not the text box, so the top colour starts at
    // the image's top edge.
    QLinearGradient g(QPointF(0, 0), QPointF(0, s.height()));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

// The avatar frame: a gold ring, with horns for the bullfight game.
void drawAvatarFrame(QPainter& p, const QSizeF& s, bool horns)
{
    // The centre sits one point below the middle, leaving a little more room above for the horns.
    const QPointF c(s.width() / 2, s.height() / 2 + 1);
    if (horns) {
        p.setPen(QPen(QColor(120, 70, 20), 1));
        p.setBrush(QColor(240, 225, 190));
        // The value of side mirrors the same horn path, with -1 drawing the left horn and 1 the
        // right.
        for (int side : {-1, 1}) {
            QPainterPath horn;
            horn.moveTo(c + QPointF(side * 10, -12));
            // The tip reaches one point below the top edge; for the 48x44 icon, c.y is 23 and the
            // tip lands at y 2.
            horn.quadTo(c + QPointF(side * 22, -16), c + QPointF(side * 20, -s.height() / 2 + 1));
            horn.quadTo(c + QPointF(side * 15, -14), c + QPointF(side * 5, -14));
            horn.closeSubpath();
            p.drawPath(horn);
        }
    }
    // The radius-17 disc is light gold out to 13.5 and then darkens. The dark radius-14.5 disc
    // over it leaves a ring about 2.5 wide.
    QRadialGradient g(c, 18);
    g.setColorAt(0.75, QColor(255, 230, 140));
    g.setColorAt(1, QColor(200, 120, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, 17, 17);
    p.setBrush(QColor(40, 20, 10));
    p.drawEllipse(c, 14.5, 14.5);
}

// One frame of the VS logo: the letters grow and settle over the first frames, sparks circle after.
void drawVsFrame(QPainter& p, const QSizeF& s, int frame)
{
    // Frames 0 to 9 scale by 0.4 + 0.09 per frame, plus 0.1 from frame 7 on: frame 6 is 0.94,
    // frame 7 is 1.13 and frame 9 is 1.31. From frame 10 the scale drops to 1.0, giving an
    // overshoot that settles.
    const qreal grow = frame < 10 ? 0.4 + 0.09 * frame + (frame > 6 ? 0.1 : 0) : 1.0;
    const QPointF c(s.width() / 2, s.height() / 2);
    drawGlow(p, c, s.width() * 0.45 * grow, QColor(255, 120, 30, 150));
    // Saving and restoring the painter keeps the scaling local to the letters, so the sparks below
    // are drawn unscaled.
    p.save();
    p.translate(c);
    p.scale(grow, grow);
    p.translate(-c);
    drawTypeName(p, s, QStringLiteral("VS"), QColor(255, 250, 200), QColor(255, 120, 20));
    p.restore();
    if (frame >= 10) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 240, 160, 220));
        for (int i = 0; i < 4; ++i) {
            // The four sparks sit 90 degrees apart and advance 22.5 degrees per frame, so the
            // pattern looks the same every 4 frames.
            const qreal a = (frame * 22.5 + i * 90) * M_PI / 180;
            // The orbit is 40% of each dimension; on 80x60 it is an ellipse with radii 32 and 24.
            p.drawEllipse(c + QPointF(std::cos(a) * s.width() * 0.4, std::sin(a) * s.height() * 0.4), 1.5, 1.5);
        }
    }
}

// A face-down pile of cards, fanned a little.
void drawPile(QPainter& p, const QSizeF& s, const QColor& back, const QString& caption)
{
    const QSizeF card(s.width() * 0.62, s.height() * 0.8);
    // Each of the three cards steps 6% of the width right and 1.5 points down, and the values
    // passed for the fan are -8, 0 and 8.
    for (int i = 0; i < 3; ++i)
        drawCard(p, QRectF(QPointF(s.width() * 0.12 + i * s.width() * 0.06, s.height() * 0.06 + i * 1.5), card),
                 -8 + i * 8, QString(), false, true);
    // The back colour only matters when there is a caption, because it fills only the caption
    // band.
    if (!caption.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(back, 220));
        // The band covers 72% to 96% of the height; at 217 tall it starts at y 156.24, is 52.08
        // high and gets a 31-point font.
        const QRectF band(0, s.height() * 0.72, s.width(), s.height() * 0.24);
        p.drawRoundedRect(band, 6, 6);
        drawShadowText(p, band, caption, uiFont(int(band.height() * 0.6), QFont::Bold), Qt::white);
    }
}

void drawButton(QPainter& p, const QSizeF& s, const QColor& top, const QColor& bottom)
{
    fillRoundedVertical(p, QRectF(QPointF(0, 0), s), 4, top, bottom);
}

void drawDealerFrame(QPainter& p, const QSizeF& s)
{
    // A half-point inset puts the 1-wide pen exactly on pixel edges.
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    p.setPen(QPen(QColor(255, 210, 120, 180), 1));
    p.setBrush(QColor(60, 20, 10, 150));
    p.drawRoundedRect(r, 8, 8);
    // The banker's mark at the right end (kept out of the stretched middle), in the last 36 points, which the
    // banker's row inside the frame leaves free.
    drawGlow(p, QPointF(s.width() - 19, s.height() / 2), 18, QColor(255, 150, 40, 120));
    p.save();
    // The 32x24 mark box ends 3 points before the right edge; for the 120-wide frame it spans x 85
    // to 117.
    p.translate(s.width() - 35, s.height() / 2 - 12);
    drawTypeName(p, QSizeF(32, 24), QStringLiteral("庄"), QColor(255, 250, 210), QColor(255, 170, 40));
    p.restore();
}

// The index is the number in the bullfight_bull_%1 names, so these 15 entries produce names 0 to
// 14.
const char* const kBullNames[] = {"没牛", "牛一", "牛二", "牛三", "牛四", "牛五", "牛六", "牛七",
                                  "牛八", "牛九", "牛牛", "四花牛", "五花牛", "炸弹", "五小牛"};
// Entry 0 is empty and is skipped by the registration loop, which starts at 1.
const char* const kThreeCardNames[] = {"", "高牌", "对子", "顺子", "金花", "顺金", "豹子"};

// The lambda runs once, when this constant is initialized, and the bool exists only to make that
// happen.
const bool kRegistered = [] {
    Registry::addPicture({"game_betCoin_bg", {84, 57}, drawBetCoinBadge});
    Registry::addPicture({"game_cardType_bg", {62, 20}, [](QPainter& p, const QSizeF& s) {
                              drawCapsule(p, s, QColor(30, 10, 40, 200));
                          }});
    for (int type = 0; type < int(std::size(kBullNames)); ++type) {
        const QString name = QString::fromUtf8(kBullNames[type]);
        // The name and type are captured by value, so each registered picture keeps its own text
        // after the loop moves on.
        Registry::addPicture({QStringLiteral("bullfight_bull_%1").arg(type), {56, 16}, [name, type](QPainter& p, const QSizeF& s) {
                                  // The last five entries, index 10 and up, get the hotter
                                  // white-to-orange gradient.
                                  const bool high = type >= 10;
                                  drawTypeName(p, s, name, high ? QColor(255, 250, 200) : QColor(255, 255, 255),
                                               high ? QColor(255, 120, 20) : QColor(255, 200, 80));
                              }});
    }
    for (int type = 1; type < 7; ++type) {
        const QString name = QString::fromUtf8(kThreeCardNames[type]);
        Registry::addPicture({QStringLiteral("TCResult-%1").arg(type), {56, 16}, [name](QPainter& p, const QSizeF& s) {
                                  drawTypeName(p, s, name, QColor(255, 250, 210), QColor(255, 170, 40));
                              }});
    }
    Registry::addPictureSeries("bullfight_vs_%1.png", 0, 25, {80, 60}, drawVsFrame);
    Registry::addPicture({"bullfight_bull_icon", {48, 44}, [](QPainter& p, const QSizeF& s) { drawAvatarFrame(p, s, true); }});
    Registry::addPicture({"game_vs_icon_bg", {40, 40}, [](QPainter& p, const QSizeF& s) { drawAvatarFrame(p, s, false); }});
    Registry::addPicture({"bullfighting_player.png", {60, 60}, [](QPainter& p, const QSizeF& s) {
                              fillVertical(p, QRectF(QPointF(0, 0), s), QColor(90, 120, 200), QColor(40, 60, 130));
                              p.setPen(Qt::NoPen);
                              p.setBrush(QColor(230, 235, 255));
                              p.drawEllipse(QPointF(s.width() / 2, s.height() * 0.38), s.width() * 0.18, s.width() * 0.18);
                              // The body ellipse starts at 62% of the height and is 60% tall, so
                              // it reaches past the bottom edge.
                              p.drawEllipse(QRectF(s.width() * 0.2, s.height() * 0.62, s.width() * 0.6, s.height() * 0.6));
                          }});
    Registry::addPicture({"bullfight_coin_bg", {66, 44}, [](QPainter& p, const QSizeF& s) {
                              const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
                              p.setPen(QPen(colors::kGolden, 1));
                              p.setBrush(QColor(0, 0, 0, 140));
                              p.drawRoundedRect(r, 8, 8);
                          }});
    Registry::addPicture({"bullfight_timer_icon", {14, 14}, [](QPainter& p, const QSizeF& s) {
                              const QPointF c(s.width() / 2, s.height() / 2);
                              p.setPen(QPen(colors::kGolden, 1.4));
                              p.setBrush(Qt::NoBrush);
                              p.drawEllipse(c, s.width() / 2 - 1, s.height() / 2 - 1);
                              // The two hands run from the centre, one 4 points straight up and
                              // one 3 right and 1 down.
                              p.drawLine(c, c + QPointF(0, -4));
                              p.drawLine(c, c + QPointF(3, 1));
                          }});
    Registry::addPicture({"bullfight_cardGroup_bg", {60, 70}, [](QPainter& p, const QSizeF& s) {
                              drawPile(p, s, QColor(200, 40, 60), QString());
                          }});
    Registry::addPicture({"bullfight_dealercard_bg", {120, 62}, drawDealerFrame});
    Registry::addPicture({"TC-fapai", {178, 217}, [](QPainter& p, const QSizeF& s) {
                              drawPile(p, s, QColor(110, 50, 160), QStringLiteral("发牌"));
                          }});
    Registry::addPicture({"TC-pile", {178, 217}, [](QPainter& p, const QSizeF& s) {
                              drawPile(p, s, QColor(110, 50, 160), QString());
                          }});
    Registry::addPicture({"game_button_green", {20, 30}, [](QPainter& p, const QSizeF& s) {
                              // The green button fades into the shared dark main colour, while the
                              // gray one uses two fixed grays.
                              drawButton(p, s, QColor(40, 210, 130), colors::kMainDark);
                          }});
    Registry::addPicture({"game_button_gray", {20, 30}, [](QPainter& p, const QSizeF& s) {
                              drawButton(p, s, QColor(170, 170, 170), QColor(120, 120, 120));
                          }});
    return true;
}();

} // namespace CardGamePicturesDetail
