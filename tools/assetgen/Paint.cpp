/*
 * Shared drawing helpers for the picture files: colour lookups and blends, gradient fills, seeded
 * bokeh, glows and shadowed text, a star outline, and composed motifs such as the app logo, coins,
 * gift boxes, playing cards and casino chips. Every helper draws into the QPainter it is given,
 * sized from the rectangle or radius passed in, and the composed ones build on the small ones, for
 * example drawCoin on starPath and drawChip on drawShadedDisc. Most helpers wrap their pen, brush
 * and transform changes in save and restore; drawShadedDisc and drawChip do not, so they leave
 * their last pen and brush set on the painter.
 */
#include "Paint.h"
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <random>

namespace assetgen {

// Levels outside 1 to 11 are clamped, so 0 reads the first entry and 20 the last; levels 1 to 3
// share one colour, as do 9 to 11.
QColor levelColor(int level)
{
    static const QColor table[] = {
        {143, 99, 200}, {143, 99, 200}, {143, 99, 200}, {41, 142, 238}, {18, 239, 226}, {40, 194, 127},
        {255, 198, 0},  {255, 128, 0},  {240, 78, 63},  {240, 78, 63},  {240, 78, 63},
    };
    return table[qBound(1, level, 11) - 1];
}

QFont uiFont(int pixelSize, QFont::Weight weight)
{
    // Pixel size ties text to the drawing's own units rather than to a screen's DPI; no hinting
    // leaves glyph outlines unsnapped to the pixel grid.
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Straight per-channel interpolation, alpha included: t 0 gives a and 1 gives b, and black mixed
// with white at 0.25 gives 0.25 in each colour channel. t is not clamped.
QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

void fillVertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void fillRoundedVertical(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

void drawBokeh(QPainter& p, const QRectF& r, quint32 seed, int count, const QColor& tint)
{
    // A fixed seed makes the engine repeat its sequence, so a given seed and count draw the same
    // dots on every run with the same standard library.
    std::minstd_rand rng(seed);
    std::uniform_real_distribution<qreal> u(0, 1);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // Each dot takes four draws (two for position, one radius, one alpha), so changing count
        // keeps the earlier dots, but an extra draw per dot would move every dot after it.
        QPointF c(r.left() + u(rng) * r.width(), r.top() + u(rng) * r.height());
        qreal radius = r.width() * (0.02 + 0.09 * u(rng));
        QRadialGradient g(c, radius);
        // Radius is 2% to 11% of the width; centre alpha runs from 30 to 80, falling to 18 at 70%
        // of the radius and to 0 at the edge.
        g.setColorAt(0, withAlpha(tint, int(30 + 50 * u(rng))));
        g.setColorAt(0.7, withAlpha(tint, 18));
        g.setColorAt(1, withAlpha(tint, 0));
        p.setBrush(g);
        p.drawEllipse(c, radius, radius);
    }
    p.restore();
}

void drawGlow(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour)
{
    // The circle's radius equals the gradient's, so the glow is fully transparent at its edge and
    // shows no rim.
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    g.setColorAt(1, withAlpha(colour, 0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void drawShadowText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QColor& colour,
                    int flags)
{
    p.save();
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 70));
    // The shadow is the same text 1.2 px lower in black at alpha 70, drawn first so the real text
    // covers it.
    p.drawText(r.translated(0, 1.2), flags, text);
    p.setPen(colour);
    p.drawText(r, flags, text);
    p.restore();
}

QPainterPath starPath(const QPointF& centre, qreal outer, qreal inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        // Even vertices sit on the outer radius and odd ones on the inner, 180 / points degrees
        // apart, starting straight up (y grows downward); with 5 points, outer 10 and inner 4, the
        // second vertex is at (2.35, -3.24) from the centre.
        qreal radius = (i % 2 == 0) ? outer : inner;
        qreal angle = -M_PI / 2 + i * M_PI / points;
        QPointF pt(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void drawLogo(QPainter& p, const QRectF& r)
{
    // The tile is a square of the shorter side centred in r, and every measure below is a fraction
    // of it: 96 gives a 23.04 corner radius and a 28.8 ring radius.
    const qreal s = qMin(r.width(), r.height());
    const QRectF tile(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    p.save();
    // Tile with a diagonal gradient and a soft highlight on its upper half.
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0, QColor(40, 224, 150));
    g.setColorAt(1, colors::kMainDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(tile, s * 0.24, s * 0.24);
    QPainterPath shine;
    shine.addRoundedRect(tile, s * 0.24, s * 0.24);
    QPainterPath upper;
    // The ellipse reaches from 0.75 s above the tile to 0.45 s below its top, so the intersection
    // brightens only the upper 45%, inside the tile's own rounded outline.
    upper.addEllipse(QRectF(tile.left() - s * 0.3, tile.top() - s * 0.75, s * 1.6, s * 1.2));
    QLinearGradient sg(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    sg.setColorAt(0, QColor(255, 255, 255, 80));
    sg.setColorAt(1, QColor(255, 255, 255, 10));
    p.setBrush(sg);
    p.drawPath(shine.intersected(upper));
    // Play mark in a white ring.
    const QPointF c = tile.center();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, s * 0.06));
    p.drawEllipse(c, s * 0.3, s * 0.3);
    QPainterPath play;
    play.moveTo(c.x() - s * 0.09, c.y() - s * 0.14);
    play.lineTo(c.x() + s * 0.15, c.y());
    play.lineTo(c.x() - s * 0.09, c.y() + s * 0.14);
    play.closeSubpath();
    p.setPen(QPen(Qt::white, s * 0.02, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(play);
    // A gold chip on the upper right corner of the ring.
    const QPointF chip(c.x() + s * 0.24, c.y() - s * 0.24);
    p.setPen(QPen(Qt::white, s * 0.025));
    p.setBrush(colors::kLightOrange);
    p.drawEllipse(chip, s * 0.1, s * 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(starPath(chip, s * 0.06, s * 0.025));
    p.restore();
}

void drawCoin(QPainter& p, const QRectF& r, const QColor& base)
{
    // Fits a square of the shorter side centred in r; the 5% rim pen on a disc inset 3% keeps the
    // stroke inside that square.
    const qreal d = qMin(r.width(), r.height());
    const QRectF c(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    p.save();
    QRadialGradient g(c.center() - QPointF(d * 0.2, d * 0.2), d * 0.8);
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(125));
    p.setPen(QPen(base.darker(140), d * 0.05));
    p.setBrush(g);
    p.drawEllipse(c.adjusted(d * 0.03, d * 0.03, -d * 0.03, -d * 0.03));
    p.setPen(QPen(withAlpha(Qt::white, 150), d * 0.04));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c.adjusted(d * 0.18, d * 0.18, -d * 0.18, -d * 0.18));
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 220));
    p.drawPath(starPath(c.center(), d * 0.2, d * 0.085));
    p.restore();
}

void drawGiftBox(QPainter& p, const QRectF& r, const QColor& box, const QColor& ribbon)
{
    const qreal w = r.width(), h = r.height();
    p.save();
    const QRectF lid(r.left(), r.top() + h * 0.3, w, h * 0.2);
    // The body runs from the lid's bottom to r's bottom and is 84% wide; the lid, full width from
    // 30% to 50% of the height, is painted after it so it overhangs.
    const QRectF body(r.left() + w * 0.08, lid.bottom(), w * 0.84, r.bottom() - lid.bottom());
    p.setPen(Qt::NoPen);
    fillRoundedVertical(p, body, w * 0.06, box, box.darker(120));
    fillRoundedVertical(p, lid, w * 0.05, box.lighter(115), box);
    p.setBrush(ribbon);
    p.drawRect(QRectF(r.center().x() - w * 0.08, lid.top(), w * 0.16, r.bottom() - lid.top()));
    // Bow: two loops above the lid.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ribbon, w * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(r.center().x() - w * 0.34, r.top() + h * 0.04, w * 0.3, h * 0.24));
    p.drawEllipse(QRectF(r.center().x() + w * 0.04, r.top() + h * 0.04, w * 0.3, h * 0.24));
    p.restore();
}

void drawCard(QPainter& p, const QRectF& r, qreal angle, const QString& rank, bool red, bool back)
{
    p.save();
    // Moves the origin to the card's centre and turns by angle degrees, clockwise on screen; c is
    // the card laid around that origin.
    p.translate(r.center());
    p.rotate(angle);
    const QRectF c(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    const qreal radius = r.width() * 0.1;
    // Only the face uses this outline pen; fillRoundedVertical sets and restores its own pen, so
    // the back gets no outline from it.
    p.setPen(QPen(QColor(0, 0, 0, 40), r.width() * 0.02));
    if (back) {
        fillRoundedVertical(p, c, radius, QColor(236, 72, 90), QColor(170, 30, 60));
        p.setPen(QPen(withAlpha(Qt::white, 200), r.width() * 0.03));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(c.adjusted(r.width() * 0.08, r.width() * 0.08, -r.width() * 0.08, -r.width() * 0.08),
                          radius * 0.6, radius * 0.6);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Qt::white, 160));
        p.drawPath(starPath({0, 0}, r.width() * 0.22, r.width() * 0.09));
    } else {
        p.setBrush(Qt::white);
        p.drawRoundedRect(c, radius, radius);
        const QColor ink = red ? QColor(220, 40, 60) : QColor(40, 40, 48);
        p.setFont(uiFont(int(r.width() * 0.32), QFont::Bold));
        p.setPen(ink);
        p.drawText(c.adjusted(r.width() * 0.08, r.width() * 0.04, 0, 0), Qt::AlignLeft | Qt::AlignTop, rank);
        // Suit: a heart for red cards, a spade for black ones.
        QPainterPath suit;
        const qreal u = r.width() * 0.22;
        if (red) {
            suit.moveTo(0, u * 0.9);
            suit.cubicTo(-u * 1.6, -u * 0.2, -u * 0.6, -u * 1.3, 0, -u * 0.4);
            suit.cubicTo(u * 0.6, -u * 1.3, u * 1.6, -u * 0.2, 0, u * 0.9);
        } else {
            suit.moveTo(0, -u * 1.0);
            suit.cubicTo(u * 1.6, u * 0.1, u * 0.6, u * 1.1, 0, u * 0.45);
            suit.cubicTo(-u * 0.6, u * 1.1, -u * 1.6, u * 0.1, 0, -u * 1.0);
            suit.addRect(QRectF(-u * 0.12, u * 0.3, u * 0.24, u * 0.7));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The suit is built around the origin, then shifted down 8% of the height so it sits below
        // the rank.
        p.drawPath(suit.translated(0, r.height() * 0.08));
    }
    p.restore();
}

// A disc lit from the upper left, with a darker rim.
void drawShadedDisc(QPainter& p, const QPointF& c, qreal radius, const QColor& base, int light, int dark, int rim)
{
    // light, dark and rim are factors for QColor lighter and darker, 130 meaning 30% lighter; the
    // gradient spans 1.4 radii from a centre offset up and left, so the far edge never gets fully
    // dark.
    QRadialGradient g(c - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    g.setColorAt(0, base.lighter(light));
    g.setColorAt(1, base.darker(dark));
    p.setPen(QPen(base.darker(rim), 0.8));
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
}

// A casino chip: a coloured disc with white edge spots and an inner ring.
void drawChip(QPainter& p, const QRectF& r, const QColor& base)
{
    const QPointF c = r.center();
    // Half a pixel in so the 0.8 px rim from drawShadedDisc stays inside r.
    const qreal radius = qMin(r.width(), r.height()) / 2 - 0.5;
    drawShadedDisc(p, c, radius, base, 130, 130, 160);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    for (int i = 0; i < 8; ++i) {
        // Eight spots at 45 degree steps on 84% of the radius; rotating each by its angle lines
        // its long side up with the radius.
        const qreal a = i * M_PI / 4;
        const QPointF at(c.x() + std::cos(a) * radius * 0.84, c.y() + std::sin(a) * radius * 0.84);
        p.save();
        p.translate(at);
        p.rotate(qRadiansToDegrees(a));
        p.drawRoundedRect(QRectF(-radius * 0.12, -radius * 0.09, radius * 0.24, radius * 0.18), 1, 1);
        p.restore();
    }
    p.setPen(QPen(QColor(255, 255, 255, 160), radius * 0.06, Qt::DashLine));
    p.setBrush(base.darker(115));
    p.drawEllipse(c, radius * 0.62, radius * 0.62);
}

} // namespace assetgen
