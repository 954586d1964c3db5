// The layers of the demo anchors' stream pictures (tools/devserver/make-clips puts them together and moves
// them): per anchor the room behind him and the anchor himself; shared by all, his closed eyes, the desk in
// front, the fairy lights' brighter half and a soft light that wanders over the room. All are 432 x 768
// (9:16, the clips' size) except the light.
#include "Paint.h"
#include "Registry.h"
#include "devserver/http/SeedData.h"

#include <QtMath>

namespace StreamPicturesDetail {

using namespace assetgen;
namespace seed = devserver::seed;

constexpr qreal kW = 432;
constexpr qreal kH = 768;

const QColor kSkin(252, 222, 200);
const QColor kSkinShade(236, 196, 172);

// The string of fairy lights across the top of the wall: the bulbs' centres and colours.
struct Bulb {
    QPointF centre;
    QColor colour;
};

QList<Bulb> fairyLights()
{
    static const QColor colours[] = {{255, 214, 120}, {255, 150, 190}, {140, 230, 255}, {190, 255, 160}};
    QList<Bulb> bulbs;
    const int n = 13;
    for (int i = 0; i < n; ++i) {
        const qreal t = i / qreal(n - 1);
        const qreal x = kW * (0.02 + 0.96 * t);
        // A sagging string: lowest in the middle.
        const qreal y = kH * (0.055 + 0.05 * std::sin(t * M_PI));
        bulbs.append({QPointF(x, y), colours[i % 4]});
    }
    return bulbs;
}

void drawBulb(QPainter& p, const Bulb& b, qreal glow)
{
    drawGlow(p, b.centre, 16 * glow, withAlpha(b.colour, int(150 * glow)));
    p.setPen(Qt::NoPen);
    p.setBrush(b.colour.lighter(115));
    p.drawEllipse(b.centre, 4.5, 5.5);
}

// His clothes: the game's colour, darker or lighter by anchor.
QColor clothOf(const QColor& game, quint32 seedOf)
{
    return seedOf % 2 ? mix(game, QColor(30, 30, 40), 0.25) : mix(game, QColor(245, 240, 235), 0.3);
}

// The room: a wall in the game's colour, fairy lights, a neon sign with the game's name, a shelf.
void drawRoom(QPainter& p, const QColor& game, const QString& gameName, quint32 seedOf)
{
    const QRectF all(0, 0, kW, kH);
    fillVertical(p, all, mix(game, QColor(46, 34, 66), 0.55), mix(game, QColor(18, 14, 34), 0.8));
    // A lamp off to the left warms the wall.
    drawGlow(p, QPointF(kW * 0.12, kH * 0.42), kW * 0.7, QColor(255, 200, 150, 70));
    drawBokeh(p, QRectF(0, kH * 0.12, kW, kH * 0.5), seedOf, 10, game.lighter(170));

    // The fairy lights' wire, then the bulbs.
    const QList<Bulb> bulbs = fairyLights();
    QPainterPath wire(QPointF(0, kH * 0.05));
    for (const Bulb& b : bulbs)
        wire.lineTo(b.centre - QPointF(0, 5));
    wire.lineTo(kW, kH * 0.05);
    p.setPen(QPen(QColor(30, 30, 30, 160), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wire);
    for (const Bulb& b : bulbs)
        drawBulb(p, b, 0.6);

    // A neon sign on the right, as wide as the game's name, over the shelf: below the room's top bar on
    // every phone (a 2:3 screen crops 4 % off the top of this 9:16 picture), clear of what the room shows
    // on the left (the chat, the flop-card game's three small cards under the anchor's name) and of the
    // anchor's head.
    const qreal signHeight = kH * 0.07;
    QFont f = uiFont(int(signHeight * 0.45), QFont::Bold);
    QPainterPath text;
    text.addText(0, 0, f, gameName);
    const QRectF tb = text.boundingRect();
    const qreal signWidth = qMax(tb.width() + signHeight * 0.9, signHeight * 2.2);
    const QRectF sign(kW * 0.96 - signWidth, kH * 0.19, signWidth, signHeight);
    p.setPen(QPen(withAlpha(game.lighter(160), 200), 2.5));
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(sign, 10, 10);
    drawGlow(p, sign.center(), sign.width() * 0.6, withAlpha(game.lighter(150), 70));
    text.translate(sign.center() - tb.center());
    p.setPen(QPen(withAlpha(game.lighter(140), 120), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 240));
    p.drawPath(text);

    // A shelf on the right with a plant, books and a cup.
    const qreal shelfY = kH * 0.34;
    p.setBrush(QColor(120, 80, 52));
    p.drawRect(QRectF(kW * 0.68, shelfY, kW * 0.32, 8));
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRect(QRectF(kW * 0.68, shelfY + 8, kW * 0.32, 5));
    const QColor books[] = {{220, 90, 80}, {80, 140, 220}, {240, 200, 90}, {120, 190, 130}};
    for (int i = 0; i < 4; ++i) {
        const qreal bh = 40 + (i % 2) * 8;
        p.setBrush(books[i]);
        p.drawRect(QRectF(kW * 0.70 + i * 13, shelfY - bh, 11, bh));
    }
    p.setBrush(QColor(200, 120, 90));
    p.drawRoundedRect(QRectF(kW * 0.88, shelfY - 22, 26, 22), 4, 4);
    p.setBrush(QColor(70, 160, 90));
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(kW * 0.88 + 13 + i * 9, shelfY - 32 - (i == 0 ? 8 : 0)), 9, 14);
    p.setBrush(colors::kGolden);
    p.drawRoundedRect(QRectF(kW * 0.81, shelfY - 26, 14, 26), 3, 3);
}

// The fairy lights' brighter half: every other bulb, shown half of the time.
void drawTwinkle(QPainter& p)
{
    const QList<Bulb> bulbs = fairyLights();
    for (int i = 0; i < bulbs.size(); i += 2)
        drawBulb(p, bulbs.at(i), 1.0);
}

// The anchor, head and shoulders, in the middle of the picture.
void drawAnchor(QPainter& p, const QColor& game, bool longHair, quint32 seedOf)
{
    const qreal cx = kW / 2;
    const QPointF head(cx, kH * 0.3);
    const qreal rx = kW * 0.125, ry = kH * 0.082;
    const QColor hair = QColor::fromHsv(int(seedOf % 40) + 10, 150, 60 + int(seedOf % 50));
    p.setPen(Qt::NoPen);

    if (longHair) {
        QPainterPath back;
        back.moveTo(cx - rx * 1.1, head.y() - ry * 0.2);
        back.cubicTo(cx - rx * 1.45, kH * 0.4, cx - rx * 1.5, kH * 0.47, cx - rx * 1.2, kH * 0.5);
        back.lineTo(cx + rx * 1.2, kH * 0.5);
        back.cubicTo(cx + rx * 1.5, kH * 0.47, cx + rx * 1.45, kH * 0.4, cx + rx * 1.1, head.y() - ry * 0.2);
        back.closeSubpath();
        p.setBrush(hair.darker(115));
        p.drawPath(back);
    }
    // Body: shoulders in the game's colour down to the bottom.
    const QColor cloth = clothOf(game, seedOf);
    QPainterPath body;
    body.moveTo(kW * 0.12, kH);
    body.lineTo(kW * 0.14, kH * 0.56);
    body.cubicTo(kW * 0.15, kH * 0.47, kW * 0.24, kH * 0.44, cx - kW * 0.1, kH * 0.43);
    body.lineTo(cx + kW * 0.1, kH * 0.43);
    body.cubicTo(kW * 0.76, kH * 0.44, kW * 0.85, kH * 0.47, kW * 0.86, kH * 0.56);
    body.lineTo(kW * 0.88, kH);
    body.closeSubpath();
    QLinearGradient cg(0, kH * 0.43, 0, kH);
    cg.setColorAt(0, cloth.lighter(115));
    cg.setColorAt(1, cloth.darker(140));
    p.setBrush(cg);
    p.drawPath(body);
    // Arms at his sides, a shade darker.
    p.setBrush(cloth.darker(115));
    for (int side : {-1, 1}) {
        QPainterPath arm;
        arm.moveTo(cx + side * kW * 0.36, kH * 0.52);
        arm.lineTo(cx + side * kW * 0.38, kH);
        arm.lineTo(cx + side * kW * 0.31, kH);
        arm.lineTo(cx + side * kW * 0.3, kH * 0.6);
        arm.closeSubpath();
        p.drawPath(arm);
    }
    // Neck and the collar's opening.
    p.setBrush(kSkinShade);
    p.drawRect(QRectF(cx - kW * 0.045, head.y() + ry * 0.6, kW * 0.09, kH * 0.43 - head.y() - ry * 0.6 + 2));
    QPainterPath collar;
    collar.moveTo(cx - kW * 0.09, kH * 0.43);
    collar.lineTo(cx, kH * 0.49);
    collar.lineTo(cx + kW * 0.09, kH * 0.43);
    collar.closeSubpath();
    p.setBrush(kSkinShade);
    p.drawPath(collar);
    // A necklace that catches the light.
    p.setPen(QPen(QColor(255, 230, 170), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(cx - kW * 0.07, kH * 0.41, kW * 0.14, kH * 0.06), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);

    // Ears, head.
    p.setBrush(kSkinShade);
    p.drawEllipse(QPointF(cx - rx * 0.98, head.y() + 4), rx * 0.16, ry * 0.2);
    p.drawEllipse(QPointF(cx + rx * 0.98, head.y() + 4), rx * 0.16, ry * 0.2);
    QRadialGradient face(head - QPointF(rx * 0.3, ry * 0.3), rx * 1.4);
    face.setColorAt(0, kSkin.lighter(104));
    face.setColorAt(1, kSkinShade);
    p.setBrush(face);
    p.drawEllipse(head, rx, ry);

    // Hair on top with a fringe.
    QPainterPath top;
    top.moveTo(cx - rx * 1.08, head.y() + ry * 0.1);
    top.cubicTo(cx - rx * 1.2, head.y() - ry * 1.3, cx + rx * 1.2, head.y() - ry * 1.3, cx + rx * 1.08, head.y() + ry * 0.1);
    top.cubicTo(cx + rx * 0.9, head.y() - ry * 0.45, cx + rx * 0.2, head.y() - ry * 0.6, cx - rx * 0.2, head.y() - ry * 0.35);
    top.cubicTo(cx - rx * 0.5, head.y() - ry * 0.55, cx - rx * 0.9, head.y() - ry * 0.4, cx - rx * 1.08, head.y() + ry * 0.1);
    p.setBrush(hair);
    p.drawPath(top);
    p.setBrush(withAlpha(Qt::white, 40));
    p.drawEllipse(QPointF(cx - rx * 0.3, head.y() - ry * 0.8), rx * 0.35, ry * 0.1);

    // Eyes, brows, cheeks, nose and a smile.
    const qreal eyeY = head.y() + ry * 0.05;
    for (int side : {-1, 1}) {
        const QPointF eye(cx + side * rx * 0.42, eyeY);
        p.setBrush(Qt::white);
        p.drawEllipse(eye, rx * 0.17, ry * 0.11);
        p.setBrush(QColor(60, 40, 30));
        p.drawEllipse(eye + QPointF(0, 1), rx * 0.1, ry * 0.1);
        p.setBrush(Qt::white);
        p.drawEllipse(eye + QPointF(-rx * 0.03, -ry * 0.03), rx * 0.03, rx * 0.03);
        p.setPen(QPen(hair.darker(120), 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(eye.x() - rx * 0.2, eye.y() - ry * 0.38, rx * 0.4, ry * 0.3), 30 * 16, 120 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 140, 150, 70));
        p.drawEllipse(QPointF(cx + side * rx * 0.58, head.y() + ry * 0.38), rx * 0.16, ry * 0.08);
    }
    p.setPen(QPen(kSkinShade.darker(115), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(cx - rx * 0.07, head.y() + ry * 0.2, rx * 0.14, ry * 0.2), 200 * 16, 140 * 16);
    p.setPen(QPen(QColor(200, 80, 90), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(cx - rx * 0.25, head.y() + ry * 0.38, rx * 0.5, ry * 0.28), 200 * 16, 140 * 16);
}

// The anchor's eyes shut: laid over his open eyes for a blink.
void drawBlink(QPainter& p)
{
    const qreal cx = kW / 2;
    const QPointF head(cx, kH * 0.3);
    const qreal rx = kW * 0.125, ry = kH * 0.082;
    const qreal eyeY = head.y() + ry * 0.05;
    for (int side : {-1, 1}) {
        const QPointF eye(cx + side * rx * 0.42, eyeY);
        p.setPen(Qt::NoPen);
        p.setBrush(kSkin);
        p.drawEllipse(eye, rx * 0.2, ry * 0.14);
        p.setPen(QPen(QColor(60, 40, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(eye.x() - rx * 0.16, eye.y() - ry * 0.08, rx * 0.32, ry * 0.16), 200 * 16, 140 * 16);
    }
}

// The desk in front of him: wood, a microphone on its stand and a cup.
void drawDesk(QPainter& p)
{
    const qreal top = kH * 0.87;
    QLinearGradient wood(0, top, 0, kH);
    wood.setColorAt(0, QColor(176, 124, 84));
    wood.setColorAt(0.08, QColor(150, 100, 66));
    wood.setColorAt(1, QColor(90, 58, 38));
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawRect(QRectF(0, top, kW, kH - top));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRect(QRectF(0, top, kW, 2));

    // The microphone, to his right.
    const qreal mx = kW * 0.76;
    p.setBrush(QColor(40, 40, 46));
    p.drawRoundedRect(QRectF(mx - 24, top + 10, 48, 10), 4, 4);
    p.drawRect(QRectF(mx - 3, kH * 0.72, 6, top + 12 - kH * 0.72));
    QLinearGradient grille(mx - 20, 0, mx + 20, 0);
    grille.setColorAt(0, QColor(90, 90, 100));
    grille.setColorAt(0.45, QColor(200, 200, 210));
    grille.setColorAt(1, QColor(70, 70, 80));
    p.setBrush(grille);
    p.drawRoundedRect(QRectF(mx - 20, kH * 0.63, 40, kH * 0.1), 20, 20);
    p.setPen(QPen(QColor(60, 60, 70, 150), 1));
    for (int i = 1; i < 6; ++i)
        p.drawLine(QPointF(mx - 18, kH * 0.63 + i * kH * 0.015), QPointF(mx + 18, kH * 0.63 + i * kH * 0.015));
    p.setPen(Qt::NoPen);
    // A cup to his left.
    const qreal cupX = kW * 0.2;
    p.setBrush(QColor(245, 245, 240));
    p.drawRoundedRect(QRectF(cupX - 18, top - 30, 36, 42), 6, 6);
    p.setPen(QPen(QColor(245, 245, 240), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(cupX + 12, top - 22, 16, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(colors::kPink);
    p.drawEllipse(QPointF(cupX, top - 12), 7, 7);
}

const bool kRegistered = [] {
    for (const seed::AnchorRow& a : seed::kDemoAnchors) {
        const QString id = QString::fromLatin1(a.id);
        const seed::GameRow* g = seed::gameRow(a.gameId);
        const QColor game = g ? QColor::fromRgb(g->colour) : colors::kMain;
        const QString gameName = g ? QString::fromUtf8(g->name) : QString();
        const quint32 seedOf = qHash(id);
        const bool longHair = a.longHair;
        Registry::addHostPicture({QStringLiteral("stream/%1-room.jpg").arg(id), {kW, kH},
                                  [game, gameName, seedOf](QPainter& p, const QSizeF&) {
                                      drawRoom(p, game, gameName, seedOf);
                                  }});
        Registry::addHostPicture({QStringLiteral("stream/%1-anchor.png").arg(id), {kW, kH},
                                  [game, longHair, seedOf](QPainter& p, const QSizeF&) {
                                      drawAnchor(p, game, longHair, seedOf);
                                  }});
    }
    Registry::addHostPicture({QStringLiteral("stream/blink.png"), {kW, kH}, [](QPainter& p, const QSizeF&) { drawBlink(p); }});
    Registry::addHostPicture({QStringLiteral("stream/desk.png"), {kW, kH}, [](QPainter& p, const QSizeF&) { drawDesk(p); }});
    Registry::addHostPicture({QStringLiteral("stream/twinkle.png"), {kW, kH},
                              [](QPainter& p, const QSizeF&) { drawTwinkle(p); }});
    Registry::addHostPicture({QStringLiteral("stream/light.png"), {300, 300}, [](QPainter& p, const QSizeF& s) {
                                  drawGlow(p, QPointF(s.width() / 2, s.height() / 2), s.width() / 2,
                                           QColor(255, 244, 220, 64));
                              }});
    return true;
}();

} // namespace StreamPicturesDetail
