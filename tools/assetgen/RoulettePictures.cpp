// The roulette's pictures: the wheel's ring, the pointer, the ball in the middle, the state badges and the
// strip behind the bet cards.
#include "Paint.h"
#include "Registry.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

namespace RoulettePicturesDetail {

using namespace assetgen;

// Twelve wedges, their edges half a wedge off the top (where the dividers stand).
void drawRing(QPainter& p, const QSizeF& s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal r = s.width() / 2;
    QRadialGradient rim(c, r);
    rim.setColorAt(0.9, QColor(255, 214, 120));
    rim.setColorAt(1.0, QColor(170, 110, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(c, r - 0.5, r - 0.5);
    // The 7-point band between inner and r stays uncovered by the wedges, so the rim gradient
    // shows there; at 264 points r is 132 and inner 125.
    const qreal inner = r - 7;
    const int wedges = 12;
    for (int i = 0; i < wedges; ++i) {
        // Qt's angles run counter-clockwise from three o'clock, in sixteenths of a degree.
        const qreal startFromTop = (i - 0.5) * 360.0 / wedges;
        QPainterPath wedge;
        wedge.moveTo(c);
        // Angles given from the top and growing clockwise become Qt's by 90 minus the angle, and
        // the negative sweep turns clockwise: wedge 0 has startFromTop -15, so it runs from 105°
        // to 75°, centred on the top.
        wedge.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), 90 - startFromTop, -360.0 / wedges);
        wedge.closeSubpath();
        QRadialGradient fill(c, inner);
        // Odd and even wedges alternate between the lighter and the darker purple.
        const QColor base = i % 2 ? QColor(120, 60, 170) : QColor(72, 36, 120);
        // The fill darkens toward the centre; below 0.45 of the radius it stays at the darker
        // shade.
        fill.setColorAt(0.45, base.darker(140));
        fill.setColorAt(1.0, base);
        p.setBrush(fill);
        p.drawPath(wedge);
    }
    // Studs on the rim.
    p.setBrush(QColor(255, 248, 220));
    // 24 studs every 15°, each 3.5 points in from the edge, which is the middle of the 7-point rim
    // band. Sine for x and minus cosine for y puts 0° at the top, going clockwise.
    for (int i = 0; i < 24; ++i) {
        const qreal a = qDegreesToRadians(i * 15.0);
        p.drawEllipse(QPointF(c.x() + std::sin(a) * (r - 3.5), c.y() - std::cos(a) * (r - 3.5)), 1.6, 1.6);
    }
}

void drawPointer(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    QPainterPath arrow;
    // The outline starts at the tip, runs out to the right barb at 45 % of the height, in to the
    // shaft, down to the bottom and back up through the left barb. The half-point and one-point
    // insets keep the 1-point pen inside the picture.
    arrow.moveTo(w / 2, 0.5);
    arrow.lineTo(w - 1, h * 0.45);
    arrow.lineTo(w * 0.68, h * 0.45);
    arrow.lineTo(w * 0.68, h - 0.5);
    arrow.lineTo(w * 0.32, h - 0.5);
    arrow.lineTo(w * 0.32, h * 0.45);
    arrow.lineTo(1, h * 0.45);
    arrow.closeSubpath();
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(255, 226, 130));
    g.setColorAt(0.5, QColor(255, 190, 40));
    g.setColorAt(1, QColor(210, 130, 20));
    p.setPen(QPen(QColor(140, 80, 10), 1));
    p.setBrush(g);
    p.drawPath(arrow);
}

void drawBall(QPainter& p, const QSizeF& s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    // Eight points are left around the disc for the glow: at 126 points r is 55, and the glow's
    // radius of 63 reaches the picture's edge.
    const qreal r = s.width() / 2 - 8;
    drawGlow(p, c, r + 8, QColor(255, 200, 80, 120));
    // Centring the gradient up and to the left of the middle puts the brightest red where the
    // light falls.
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
    g.setColorAt(0, QColor(255, 120, 110));
    g.setColorAt(0.6, QColor(220, 40, 50));
    g.setColorAt(1, QColor(140, 10, 30));
    p.setPen(QPen(QColor(255, 214, 120), 3));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    // A ring of light near the rim.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 230, 180, 110), 2));
    p.drawEllipse(c, r - 9, r - 9);
}

void drawBadge(QPainter& p, const QSizeF& s, const QString& text, const QColor& top, const QColor& bottom)
{
    // Insetting by half a point keeps the whole 1-point outline inside the picture. A radius of
    // half the height makes the ends semicircles: 64 x 24 gives a 63 x 23 pill with radius 11.5.
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    fillRoundedVertical(p, r, r.height() / 2, top, bottom);
    p.setPen(QPen(QColor(255, 240, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    drawShadowText(p, r, text, uiFont(12, QFont::Bold), Qt::white);
}

void drawCardStrip(QPainter& p, const QSizeF& s)
{
    const QRectF r(0, 0, s.width(), s.height());
    QLinearGradient g(0, 0, 0, s.height());
    // The strip starts fully transparent at its top and is nearly opaque by 35 %, where the gold
    // line is drawn: at 56 points that is y = 19.6.
    g.setColorAt(0, QColor(60, 30, 100, 0));
    g.setColorAt(0.35, QColor(60, 30, 100, 200));
    g.setColorAt(1, QColor(30, 14, 60, 230));
    p.fillRect(r, g);
    p.setPen(QPen(QColor(255, 214, 120, 160), 1));
    p.drawLine(QPointF(0, s.height() * 0.35), QPointF(s.width(), s.height() * 0.35));
}

const bool kRegistered = [] {
    Registry::addPicture({"roulette_ring_background.png", {264, 264}, drawRing});
    Registry::addPicture({"roulette_pointer.png", {22, 84}, drawPointer});
    Registry::addPicture({"roulette_round_background.png", {126, 126}, drawBall});
    Registry::addPicture({"roulette_state_open_lottery.png", {64, 24}, [](QPainter& p, const QSizeF& s) {
                              drawBadge(p, s, QStringLiteral("开奖"), QColor(120, 220, 90), QColor(40, 150, 60));
                          }});
    Registry::addPicture({"roulette_state_openning_lottery.png", {64, 24}, [](QPainter& p, const QSizeF& s) {
                              drawBadge(p, s, QStringLiteral("开奖中"), QColor(255, 170, 60), QColor(220, 90, 30));
                          }});
    Registry::addPicture({"roulette_card_group_background.png", {375, 56}, drawCardStrip});
    return true;
}();

} // namespace RoulettePicturesDetail
