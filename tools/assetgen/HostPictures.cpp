// The resource host's pictures (the devserver serves them under res_url): the demo anchors' avatars and
// covers, stand-in avatars for everyone else, a default cover, the lobby banners, the games' logos and word
// marks, the bet cards' vegetables, the level, gift, prize and recharge-package pictures and the share picture.
#include "Paint.h"
#include "Registry.h"
#include "devserver/http/SeedData.h"

#include <QtMath>

namespace HostPicturesDetail {

using namespace assetgen;
namespace seed = devserver::seed;

QColor gameColour(int gameId)
{
    const seed::GameRow* g = seed::gameRow(gameId);
    return g ? QColor::fromRgb(g->colour) : colors::kMain;
}

QString gameName(int gameId)
{
    const seed::GameRow* g = seed::gameRow(gameId);
    return g ? QString::fromUtf8(g->name) : QString();
}

// The character that stands for a nickname on an avatar: the last one ("主播小美" -> "美").
QString initialOf(const QString& nickname)
{
    return nickname.isEmpty() ? QStringLiteral("?") : nickname.right(1);
}

void drawInitialAvatar(QPainter& p, const QSizeF& s, const QColor& colour, const QString& initial)
{
    const QRectF r(QPointF(0, 0), s);
    fillVertical(p, r, colour.lighter(135), colour.darker(130));
    drawBokeh(p, r, qHash(initial), 5, QColor(255, 255, 255));
    drawShadowText(p, r.adjusted(0, -s.height() * 0.04, 0, 0), initial, uiFont(int(s.height() * 0.5), QFont::Bold),
                   Qt::white);
}

// Head and shoulders in a tinted square; the stand-ins differ in colour and hair.
void drawStandInAvatar(QPainter& p, const QSizeF& s, int n)
{
    static const QColor tints[] = {{255, 179, 186}, {255, 223, 186}, {255, 255, 186}, {186, 255, 201},
                                   {186, 225, 255}, {205, 186, 255}, {255, 186, 239}, {186, 255, 245},
                                   {238, 210, 180}, {200, 220, 240}, {230, 200, 220}, {210, 235, 190}};
    const QColor tint = tints[n % 12];
    const qreal w = s.width(), h = s.height();
    fillVertical(p, QRectF(QPointF(0, 0), s), tint.lighter(110), tint.darker(115));
    const QColor skin(250, 224, 200);
    const QColor cloth = mix(tint.darker(160), colors::kNightBlue, 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(cloth);
    QPainterPath body;
    body.moveTo(w * 0.12, h);
    body.cubicTo(w * 0.14, h * 0.72, w * 0.32, h * 0.66, w / 2, h * 0.66);
    body.cubicTo(w * 0.68, h * 0.66, w * 0.86, h * 0.72, w * 0.88, h);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(skin);
    p.drawEllipse(QPointF(w / 2, h * 0.42), w * 0.2, w * 0.22);
    // Hair: short, long or a bun, by number.
    p.setBrush(QColor(60 + 15 * (n % 4), 40 + 10 * (n % 3), 30));
    QPainterPath hair;
    hair.addEllipse(QPointF(w / 2, h * 0.33), w * 0.22, w * 0.15);
    if (n % 3 == 1)
        hair.addRoundedRect(QRectF(w * 0.27, h * 0.32, w * 0.46, h * 0.36), w * 0.1, w * 0.1);
    if (n % 3 == 2)
        hair.addEllipse(QPointF(w / 2, h * 0.16), w * 0.09, w * 0.08);
    p.drawPath(hair);
    p.setBrush(skin);
    p.drawEllipse(QPointF(w / 2, h * 0.45), w * 0.17, w * 0.17);
    p.setBrush(QColor(70, 50, 40));
    p.drawEllipse(QPointF(w * 0.44, h * 0.44), w * 0.018, w * 0.024);
    p.drawEllipse(QPointF(w * 0.56, h * 0.44), w * 0.018, w * 0.024);
    p.setPen(QPen(QColor(200, 90, 90), w * 0.012, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(w * 0.45, h * 0.47, w * 0.1, h * 0.06), 200 * 16, 140 * 16);
}

// A cover: the game's colour going dark, lights, a round initial, the nickname, the game and a tagline.
// The lists show covers cropped to their middle: the anchor list to the middle 40 % of the height, the
// lobby's small round thumbnails to the middle square half as wide as the cover. So the initial's disc sits
// in the very middle and fills that square, the game and "直播中" stand in a row above it and the nickname
// below it, both outside the square and inside the anchor list's band.
void drawCover(QPainter& p, const QSizeF& s, const QColor& colour, const QString& nickname, const QString& game,
               const QString& tagline)
{
    const QRectF r(QPointF(0, 0), s);
    const qreal w = s.width(), h = s.height();
    fillVertical(p, r, colour.lighter(115), mix(colour, colors::kNight, 0.85));
    drawBokeh(p, r, qHash(nickname) ^ 0x5eed, 18, colour.lighter(160));
    drawGlow(p, QPointF(w / 2, h / 2), w * 0.5, QColor(255, 255, 255, 70));

    const qreal radius = w * 0.2;
    const QPointF centre(w / 2, h / 2);
    const QRectF disc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(QColor(255, 255, 255, 220), w * 0.014));
    p.setBrush(colour.darker(120));
    p.drawEllipse(disc);
    drawShadowText(p, disc, initialOf(nickname), uiFont(int(w * 0.22), QFont::Bold), Qt::white);

    drawShadowText(p, QRectF(0, h * 0.65, w, h * 0.045), nickname, uiFont(int(w * 0.08), QFont::Bold), Qt::white);
    const qreal rowTop = h * 0.305, rowHeight = h * 0.04;
    if (!game.isEmpty()) {
        const QRectF badge(w * 0.34, rowTop, w * 0.32, rowHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        drawShadowText(p, badge, game, uiFont(int(w * 0.05), QFont::DemiBold), Qt::white);
    }
    const QRectF live(w * 0.76, rowTop, w * 0.2, rowHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 56, 100));
    p.drawRoundedRect(live, live.height() / 2, live.height() / 2);
    drawShadowText(p, live, QStringLiteral("直播中"), uiFont(int(w * 0.04), QFont::Bold), Qt::white);
    if (!tagline.isEmpty())
        drawShadowText(p, QRectF(w * 0.05, h * 0.82, w * 0.9, h * 0.07), tagline, uiFont(int(w * 0.055)),
                       QColor(255, 255, 255, 230));
}

void drawBanner(QPainter& p, const QSizeF& s, const QColor& colour, const QString& title, const QString& subtitle)
{
    const QRectF r(QPointF(0, 0), s);
    const qreal w = s.width(), h = s.height();
    fillVertical(p, r, colour.lighter(120), colour.darker(125));
    drawBokeh(p, r, qHash(title), 12, QColor(255, 255, 255));
    drawCoin(p, QRectF(w * 0.74, h * 0.2, h * 0.6, h * 0.6));
    drawGiftBox(p, QRectF(w * 0.84, h * 0.45, h * 0.42, h * 0.42), colors::kPink, colors::kGolden);
    drawShadowText(p, QRectF(w * 0.06, h * 0.18, w * 0.66, h * 0.4), title, uiFont(int(h * 0.26), QFont::Black),
                   Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    drawShadowText(p, QRectF(w * 0.06, h * 0.56, w * 0.66, h * 0.24), subtitle, uiFont(int(h * 0.11)),
                   QColor(255, 255, 255, 230), Qt::AlignLeft | Qt::AlignVCenter);
}

// The logo of a game: a rounded tile in its colour with the game's sign.
void drawGameLogo(QPainter& p, const QSizeF& s, int gameId)
{
    const QColor c = gameColour(gameId);
    const qreal w = s.width();
    const QRectF tile(QPointF(w * 0.04, w * 0.04), s - QSizeF(w * 0.08, w * 0.08));
    fillRoundedVertical(p, tile, w * 0.2, c.lighter(125), c.darker(120));
    const QRectF inner = tile.adjusted(w * 0.18, w * 0.18, -w * 0.18, -w * 0.18);
    switch (gameId) {
    case 1001:
        drawCard(p, inner.adjusted(w * 0.06, 0, -w * 0.06, 0), -10, QString(), false, true);
        drawCard(p, inner.adjusted(w * 0.1, w * 0.02, -w * 0.02, 0), 10, QStringLiteral("A"), true, false);
        break;
    case 1002: {
        p.setPen(QPen(Qt::white, w * 0.03));
        for (int i = 0; i < 12; ++i) {
            p.setBrush(i % 2 ? QColor(220, 40, 40) : QColor(30, 30, 30));
            p.drawPie(inner, i * 30 * 16, 30 * 16);
        }
        p.setBrush(colors::kGolden);
        p.drawEllipse(inner.center(), w * 0.07, w * 0.07);
        break;
    }
    case 1003:
        drawShadowText(p, inner, QStringLiteral("牛"), uiFont(int(w * 0.42), QFont::Black), Qt::white);
        break;
    case 1004:
        drawCard(p, inner.adjusted(w * 0.02, 0, -w * 0.1, 0), -8, QStringLiteral("K"), false, false);
        drawCard(p, inner.adjusted(w * 0.1, 0, -w * 0.02, 0), 8, QStringLiteral("A"), false, false);
        break;
    default:
        for (int i = -1; i <= 1; ++i)
            drawCard(p, inner.adjusted(w * 0.06 + i * w * 0.07, 0, -w * 0.06 + i * w * 0.07, 0), i * 12,
                     QString::number(3 + i), i == 0, false);
        break;
    }
}

void drawGameWord(QPainter& p, const QSizeF& s, int gameId)
{
    const QColor c = gameColour(gameId);
    QFont f = uiFont(int(s.height() * 0.62), QFont::Black);
    QPainterPath text;
    text.addText(0, 0, f, gameName(gameId));
    const QRectF b = text.boundingRect();
    text.translate(s.width() / 2 - b.center().x(), s.height() / 2 - b.center().y());
    p.setPen(QPen(c.darker(150), s.height() * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, c.lighter(150));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(text);
}

// A prize: its figure in the upper part and its name below (the prize centre's tiles show no other name).
void drawPrize(QPainter& p, const QSizeF& s, int prizeId, const QString& name)
{
    const qreal w = s.width(), h = s.height() * 0.78;
    fillRoundedVertical(p, QRectF(QPointF(0, 0), s), w * 0.12, QColor(255, 246, 230), QColor(255, 226, 190));
    p.setPen(Qt::NoPen);
    if (prizeId == 1) { // a top-up card
        p.setBrush(colors::kOrange);
        p.drawRoundedRect(QRectF(w * 0.16, h * 0.28, w * 0.68, h * 0.44), w * 0.06, w * 0.06);
        drawShadowText(p, QRectF(w * 0.16, h * 0.28, w * 0.68, h * 0.44), QStringLiteral("充值卡"),
                       uiFont(int(w * 0.13), QFont::Bold), Qt::white);
    } else if (prizeId == 2) { // earphones
        p.setPen(QPen(QColor(60, 60, 70), w * 0.06, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(w * 0.22, h * 0.2, w * 0.56, h * 0.6), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 70));
        p.drawRoundedRect(QRectF(w * 0.16, h * 0.46, w * 0.16, h * 0.26), w * 0.05, w * 0.05);
        p.drawRoundedRect(QRectF(w * 0.68, h * 0.46, w * 0.16, h * 0.26), w * 0.05, w * 0.05);
    } else if (prizeId == 4) { // a signed photo in a frame
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(w * 0.22, h * 0.14, w * 0.56, h * 0.72));
        p.setBrush(QColor(255, 214, 222));
        p.drawRect(QRectF(w * 0.27, h * 0.2, w * 0.46, h * 0.6));
        p.setBrush(QColor(250, 224, 200));
        p.drawEllipse(QPointF(w / 2, h * 0.42), w * 0.1, w * 0.11);
        p.setBrush(colors::kPink);
        p.drawChord(QRectF(w * 0.33, h * 0.56, w * 0.34, h * 0.4), 0, 180 * 16);
        p.setPen(QPen(QColor(40, 40, 120), w * 0.015, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath signature(QPointF(w * 0.34, h * 0.72));
        signature.cubicTo(w * 0.42, h * 0.6, w * 0.46, h * 0.8, w * 0.54, h * 0.68);
        signature.cubicTo(w * 0.58, h * 0.62, w * 0.62, h * 0.76, w * 0.68, h * 0.66);
        p.drawPath(signature);
        p.setPen(Qt::NoPen);
    } else { // a tablet
        p.setBrush(QColor(50, 50, 60));
        p.drawRoundedRect(QRectF(w * 0.22, h * 0.14, w * 0.56, h * 0.72), w * 0.06, w * 0.06);
        p.setBrush(QColor(120, 190, 250));
        p.drawRect(QRectF(w * 0.26, h * 0.2, w * 0.48, h * 0.58));
    }
    drawShadowText(p, QRectF(0, h * 0.96, w, s.height() - h * 0.96 - w * 0.04), name,
                   uiFont(int(w * 0.12), QFont::Bold), QColor(150, 80, 20));
}

// A package of the recharge list: more coins for a higher package.
void drawPackage(QPainter& p, const QSizeF& s, int n)
{
    const qreal w = s.width();
    const qreal d = w * 0.36;
    for (int i = 0; i < n + 1; ++i) {
        const qreal x = w * 0.14 + (i % 3) * w * 0.2;
        const qreal y = w * 0.58 - (i / 3) * w * 0.22 - (i % 2) * w * 0.04;
        drawCoin(p, QRectF(x, y, d, d));
    }
}

// A host picture drawn like an application picture at twice its size in points.
void addCopyOf(const QString& path, const QString& appName, QSizeF points)
{
    Registry::addHostPicture({path, points * 2, [appName, points](QPainter& p, const QSizeF&) {
                                  if (const Picture* original = Registry::picture(appName)) {
                                      p.scale(2, 2);
                                      original->draw(p, points);
                                  }
                              }});
}

const bool kRegistered = [] {
    for (const seed::AnchorRow& a : seed::kDemoAnchors) {
        const QString id = QString::fromLatin1(a.id);
        const QString nickname = QString::fromUtf8(a.nickname);
        const QColor colour = gameColour(a.gameId);
        const QString game = gameName(a.gameId);
        const QString tagline = QString::fromUtf8(a.tagline);
        Registry::addHostPicture({QStringLiteral("avatar/%1.png").arg(id), {160, 160},
                                  [colour, nickname](QPainter& p, const QSizeF& s) {
                                      drawInitialAvatar(p, s, colour, initialOf(nickname));
                                  }});
        // The size of the stream clips (9:16).
        Registry::addHostPicture({QStringLiteral("cover/%1.jpg").arg(id), {432, 768},
                                  [colour, nickname, game, tagline](QPainter& p, const QSizeF& s) {
                                      drawCover(p, s, colour, nickname, game, tagline);
                                  }});
    }
    Registry::addHostPicture({QStringLiteral("cover/default.jpg"), {432, 768}, [](QPainter& p, const QSizeF& s) {
                                  drawCover(p, s, colors::kPurple, QStringLiteral("直播间"), QString(),
                                            QStringLiteral("精彩直播，快来围观"));
                              }});
    for (int n = 0; n < 12; ++n)
        Registry::addHostPicture({QStringLiteral("avatar/pool-%1.png").arg(n), {160, 160},
                                  [n](QPainter& p, const QSizeF& s) { drawStandInAvatar(p, s, n); }});
    Registry::addHostPicture({QStringLiteral("ads/1.jpg"), {750, 300}, [](QPainter& p, const QSizeF& s) {
                                  drawBanner(p, s, colors::kMain, QStringLiteral("新手指南"),
                                             QStringLiteral("三分钟学会五款游戏"));
                              }});
    Registry::addHostPicture({QStringLiteral("ads/2.jpg"), {750, 300}, [](QPainter& p, const QSizeF& s) {
                                  drawBanner(p, s, colors::kOrange, QStringLiteral("充值有礼"),
                                             QStringLiteral("首次充值加送金币"));
                              }});
    for (const seed::GameRow& g : seed::kGames) {
        const int id = g.id;
        Registry::addHostPicture({QStringLiteral("game/%1_big.png").arg(id), {120, 120},
                                  [id](QPainter& p, const QSizeF& s) { drawGameLogo(p, s, id); }});
        Registry::addHostPicture({QStringLiteral("game/%1_word.png").arg(id), {200, 60},
                                  [id](QPainter& p, const QSizeF& s) { drawGameWord(p, s, id); }});
    }
    // The bet cards' vegetables, for the roulette's help pages.
    for (int card = 1; card <= 6; ++card)
        addCopyOf(QStringLiteral("game/card_%1.png").arg(card), QStringLiteral("card_logo_%1.png").arg(card), {36, 36});
    for (int level = 1; level <= 10; ++level)
        addCopyOf(QStringLiteral("level/lv%1.png").arg(level), QStringLiteral("lv%1").arg(level), {22, 12});
    for (const seed::GiftRow& g : seed::kGifts) {
        const int gift = g.id;
        Registry::addHostPicture({QStringLiteral("gift/%1.png").arg(gift), {120, 120},
                                  [gift](QPainter& p, const QSizeF& s) { drawGiftFigure(p, s, gift); }});
    }
    for (const seed::PrizeRow& row : seed::kPrizes) {
        const int prize = row.id;
        const QString name = QString::fromUtf8(row.name);
        Registry::addHostPicture({QStringLiteral("prize/%1.png").arg(prize), {120, 120},
                                  [prize, name](QPainter& p, const QSizeF& s) { drawPrize(p, s, prize, name); }});
    }
    for (int package = 1; package <= 6; ++package)
        Registry::addHostPicture({QStringLiteral("pay/%1.png").arg(package), {120, 120},
                                  [package](QPainter& p, const QSizeF& s) { drawPackage(p, s, package); }});
    Registry::addHostPicture({QStringLiteral("share/logo.png"), {200, 200},
                              [](QPainter& p, const QSizeF& s) { drawLogo(p, QRectF(QPointF(0, 0), s)); }});
    return true;
}();

} // namespace HostPicturesDetail
