// Frames of the large gift animations (roses, red packet, rings, sports car, ship) and the little boat and
// fish that ride the ship's water.
#include "Paint.h"
#include "Registry.h"

#include <QtMath>
#include <random>

namespace GiftAnimationPicturesDetail {

using namespace assetgen;

// Progress of frame i of n in [0, 1).
qreal phaseOf(int i, int n)
{
    // Turns frame index i of n frames into a loop position by dividing, e.g. frame 5 of 20 gives
    // 0.25. The last frame gives (n-1)/n, never 1, so a looping series does not repeat frame 0's
    // pose at its end. n of zero or less yields 0 instead of dividing by zero.
    return n > 0 ? qreal(i) / n : 0;
}

// The generator is rebuilt from the same seed on each call, so every frame puts the stars in the
// same places and only their twinkle follows phase. Each star takes four draws, in order: x, y,
// twinkle offset and size. Changing how many draws are taken moves all later stars.
void drawSparkles(QPainter& p, const QRectF& r, qreal phase, quint32 seed, int count, const QColor& colour)
{
    std::minstd_rand rng(seed);
    std::uniform_real_distribution<qreal> u(0, 1);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < count; ++k) {
        const QPointF c(r.left() + u(rng) * r.width(), r.top() + u(rng) * r.height());
        // Twinkle runs from 0 to 1, and the per-star random offset keeps the stars out of step.
        // Phase covers one full sine cycle over the series, so the twinkle loops without a jump.
        // Alpha therefore spans 80 to 255, and size spans 0 to 6.
        const qreal twinkle = 0.5 + 0.5 * qSin(2 * M_PI * (phase + u(rng)));
        const qreal size = (2 + 4 * u(rng)) * twinkle;
        p.setBrush(withAlpha(colour, int(80 + 175 * twinkle)));
        p.drawPath(starPath(c, size, size * 0.35, 4));
    }
}

// Five petal ellipses are spun round c by `open` radians and pushed out from c by
// radius*0.35*(0.7+0.3*open). At open 0 that is 0.245*radius, and it grows as open grows. The dark
// centre is drawn last so it covers where the petals overlap.
void drawRose(QPainter& p, const QPointF& c, qreal radius, qreal open)
{
    QRadialGradient g(c, radius);
    g.setColorAt(0, QColor(255, 110, 130));
    g.setColorAt(1, QColor(185, 10, 45));
    p.setPen(QPen(QColor(120, 0, 25, 150), radius * 0.06));
    p.setBrush(g);
    const int petals = 5;
    for (int k = 0; k < petals; ++k) {
        const qreal a = 2 * M_PI * k / petals + open;
        const QPointF pc = c + QPointF(qCos(a), qSin(a)) * radius * 0.35 * (0.7 + 0.3 * open);
        p.drawEllipse(pc, radius * 0.6, radius * 0.5);
    }
    p.setBrush(QColor(150, 0, 35));
    p.drawEllipse(c, radius * 0.32, radius * 0.28);
}

// Roses (2: a single rose, 3: a bouquet) opening while petals drift down.
void drawRoses(QPainter& p, const QSizeF& s, qreal phase, bool bouquet)
{
    const qreal w = s.width(), h = s.height();
    drawGlow(p, QPointF(w / 2, h / 2), w * 0.48, QColor(255, 80, 130, 110));
    p.setPen(QPen(QColor(40, 140, 60), w * 0.025, Qt::SolidLine, Qt::RoundCap));
    const int stems = bouquet ? 5 : 1;
    QList<QPointF> heads;
    for (int k = 0; k < stems; ++k) {
        const qreal dx = bouquet ? (k - 2) * w * 0.12 : 0;
        const QPointF head(w / 2 + dx, h * (bouquet ? 0.32 + 0.06 * qAbs(k - 2) : 0.35));
        p.drawLine(QPointF(w / 2, h * 0.88), head);
        heads.append(head);
    }
    if (bouquet) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 220, 235));
        p.drawPolygon(QPolygonF({QPointF(w * 0.3, h * 0.6), QPointF(w * 0.7, h * 0.6), QPointF(w * 0.54, h * 0.92),
                                 QPointF(w * 0.46, h * 0.92)}));
        p.setBrush(colors::kPink);
        p.drawEllipse(QPointF(w / 2, h * 0.68), w * 0.06, h * 0.035);
    }
    // Bloom swings between 0.5 and 1.0 once per loop and scales every rose head. At phase 0.25 it
    // is at its largest.
    const qreal bloom = 0.75 + 0.25 * qSin(2 * M_PI * phase);
    for (const QPointF& head : std::as_const(heads))
        drawRose(p, head, w * (bouquet ? 0.11 : 0.2) * bloom, phase * 2 * M_PI);
    // Falling petals.
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 7; ++k) {
        // Each of the 7 petals starts 1/7 of the height below the one before and wraps back to the
        // top after the bottom edge. x comes from k*0.37 mod 1 to scatter the columns, plus a 6 px
        // sideways sway.
        const qreal y = std::fmod(phase + k / 7.0, 1.0) * h;
        const qreal x = w * (0.1 + 0.8 * std::fmod(k * 0.37, 1.0)) + 6 * qSin(2 * M_PI * (phase + k * 0.2));
        p.setBrush(QColor(230, 40, 80, 200));
        // Save and restore keep each petal's translate and rotate from leaking into the next petal
        // and into the sparkles drawn afterwards.
        p.save();
        p.translate(x, y);
        p.rotate(360 * phase + k * 40);
        p.drawEllipse(QPointF(0, 0), 5, 3);
        p.restore();
    }
    drawSparkles(p, QRectF(0, 0, w, h), phase, 21, 12, QColor(255, 240, 200));
}

// A red packet that opens and throws out gold coins.
void drawRedPacket(QPainter& p, const QSizeF& s, qreal phase)
{
    const qreal w = s.width(), h = s.height();
    drawGlow(p, QPointF(w / 2, h / 2), w * 0.5, QColor(255, 200, 60, 120));
    const QRectF body(w * 0.28, h * 0.3, w * 0.44, h * 0.58);
    p.setPen(Qt::NoPen);
    fillRoundedVertical(p, body, 8, QColor(240, 50, 50), QColor(180, 10, 20));
    // The flap lifts as the packet opens.
    const qreal lift = qMin<qreal>(1, phase * 2);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.topRight());
    flap.lineTo(QPointF(body.center().x(), body.top() + body.height() * 0.3 * (1 - 2 * lift)));
    flap.closeSubpath();
    p.setBrush(QColor(210, 30, 35));
    p.drawPath(flap);
    drawCoin(p, QRectF(body.center().x() - w * 0.07, body.top() + body.height() * 0.35, w * 0.14, w * 0.14));
    // Coins fly out in an arc.
    for (int k = 0; k < 6; ++k) {
        // Each coin runs its own loop offset by a sixth. Its launch angle goes from 0.15π for k=0
        // to 0.85π for k=5. It moves cos(a)*0.42w sideways and rises by sin(a)*0.28h*t, while the
        // 0.25h*t² term pulls it back down like gravity.
        const qreal t = std::fmod(phase + k / 6.0, 1.0);
        const qreal a = M_PI * (0.15 + 0.7 * k / 5.0);
        const QPointF c(w / 2 + qCos(a) * w * 0.42 * t, body.top() - qSin(a) * h * 0.28 * t + h * 0.25 * t * t);
        const qreal r = w * 0.045;
        drawCoin(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    }
    drawSparkles(p, QRectF(0, 0, w, h * 0.5), phase, 41, 8, QColor(255, 230, 120));
}

void drawRing(QPainter& p, const QPointF& c, qreal radius, qreal turn, const QColor& metal)
{
    // A ring seen turning: an ellipse whose width follows the turn, with a diamond on top.
    const qreal squash = qMax<qreal>(0.12, qAbs(qCos(turn)));
    QLinearGradient g(c - QPointF(radius, 0), c + QPointF(radius, 0));
    g.setColorAt(0, metal.darker(140));
    g.setColorAt(0.5, metal.lighter(150));
    g.setColorAt(1, metal.darker(140));
    p.setPen(QPen(QBrush(g), radius * 0.18));
    p.setBrush(Qt::NoBrush);
    // The ellipse is shifted down by 0.2 radius, which puts its top edge at about c.y-0.65r. That
    // is just under the gem, which reaches from c.y-0.95r to c.y-0.3r.
    p.drawEllipse(c + QPointF(0, radius * 0.2), radius * squash, radius * 0.85);
    QPainterPath gem;
    const QPointF top = c - QPointF(0, radius * 0.7);
    gem.moveTo(top + QPointF(-radius * 0.35, 0));
    gem.lineTo(top + QPointF(-radius * 0.2, -radius * 0.25));
    gem.lineTo(top + QPointF(radius * 0.2, -radius * 0.25));
    gem.lineTo(top + QPointF(radius * 0.35, 0));
    gem.lineTo(top + QPointF(0, radius * 0.4));
    gem.closeSubpath();
    QLinearGradient gg(top - QPointF(0, radius * 0.3), top + QPointF(0, radius * 0.4));
    gg.setColorAt(0, QColor(230, 250, 255));
    gg.setColorAt(1, QColor(120, 200, 255));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(gg);
    p.drawPath(gem);
}

// A diamond ring (5) or a pair of rings (6) turning in a glow.
void drawRings(QPainter& p, const QSizeF& s, qreal phase, bool pair)
{
    const qreal w = s.width(), h = s.height();
    drawGlow(p, QPointF(w / 2, h / 2), w * 0.5, QColor(255, 170, 220, 120));
    const qreal turn = 2 * M_PI * phase;
    if (pair) {
        drawRing(p, QPointF(w * 0.38, h * 0.55), w * 0.2, turn, QColor(240, 200, 90));
        // The second ring is a third of a half-turn ahead, so the pair never narrow at the same
        // moment.
        drawRing(p, QPointF(w * 0.62, h * 0.55), w * 0.17, turn + M_PI / 3, QColor(220, 220, 230));
    } else {
        drawRing(p, QPointF(w / 2, h * 0.55), w * 0.25, turn, QColor(230, 230, 240));
    }
    // Each variant uses a different seed, so the single ring and the pair get different sparkle
    // layouts.
    drawSparkles(p, QRectF(0, 0, w, h), phase, pair ? 61 : 51, 14, Qt::white);
}

// A heart that beats once (gift 1's single picture).
void drawHeart(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    drawGlow(p, QPointF(w / 2, h / 2), w * 0.5, QColor(255, 90, 140, 120));
    QPainterPath heart;
    // The outline starts and ends at the bottom tip. The second curve mirrors the first about the
    // vertical centre line.
    heart.moveTo(w / 2, h * 0.82);
    heart.cubicTo(w * 0.1, h * 0.55, w * 0.12, h * 0.18, w / 2, h * 0.32);
    heart.cubicTo(w * 0.88, h * 0.18, w * 0.9, h * 0.55, w / 2, h * 0.82);
    QLinearGradient g(0, h * 0.2, 0, h * 0.85);
    g.setColorAt(0, QColor(255, 110, 150));
    g.setColorAt(1, QColor(210, 20, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(heart);
}

// The spokes rotate by angle. With five of them, a turn of 2π/5 looks the same as no turn at all.
void drawWheel(QPainter& p, const QPointF& c, qreal r, qreal angle)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(190, 190, 200));
    p.drawEllipse(c, r * 0.6, r * 0.6);
    p.setPen(QPen(QColor(90, 90, 100), r * 0.12));
    for (int k = 0; k < 5; ++k) {
        const qreal a = angle + 2 * M_PI * k / 5;
        p.drawLine(c, c + QPointF(qCos(a), qSin(a)) * r * 0.55);
    }
}

// The sports car facing left (it drives to the left), wheels turning, with speed lines behind it.
void drawCar(QPainter& p, const QSizeF& s, qreal phase)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(QPen(QColor(255, 255, 255, 150), 2, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 4; ++k) {
        const qreal y = h * (0.35 + 0.1 * k);
        // Each speed line slides from 0.82w to 0.88w three times per loop. The line's end is
        // clamped to w-1 so it stays inside the picture.
        const qreal x = w * (0.82 + 0.06 * std::fmod(phase * 3 + k * 0.3, 1.0));
        p.drawLine(QPointF(x, y), QPointF(qMin(w - 1, x + w * 0.12), y));
    }
    QPainterPath body;
    body.moveTo(w * 0.04, h * 0.68);
    body.lineTo(w * 0.06, h * 0.52);
    body.lineTo(w * 0.22, h * 0.46);
    body.lineTo(w * 0.36, h * 0.28);
    body.lineTo(w * 0.6, h * 0.26);
    body.lineTo(w * 0.78, h * 0.44);
    body.lineTo(w * 0.8, h * 0.68);
    body.closeSubpath();
    QLinearGradient g(0, h * 0.26, 0, h * 0.7);
    g.setColorAt(0, QColor(255, 80, 60));
    g.setColorAt(1, QColor(170, 10, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    p.setBrush(QColor(170, 220, 255));
    p.drawPolygon(QPolygonF({QPointF(w * 0.27, h * 0.46), QPointF(w * 0.38, h * 0.32), QPointF(w * 0.5, h * 0.31),
                             QPointF(w * 0.5, h * 0.46)}));
    p.drawPolygon(QPolygonF({QPointF(w * 0.53, h * 0.31), QPointF(w * 0.59, h * 0.31), QPointF(w * 0.7, h * 0.46),
                             QPointF(w * 0.53, h * 0.46)}));
    p.setBrush(QColor(255, 240, 150));
    p.drawEllipse(QPointF(w * 0.07, h * 0.56), w * 0.015, h * 0.03);
    // The angle is negative, so the wheels turn counter-clockwise in Qt's y-down space, which
    // matches driving left. They make two full turns per loop, so the last frame leads smoothly
    // back into the first.
    const qreal angle = -2 * M_PI * phase * 2;
    drawWheel(p, QPointF(w * 0.2, h * 0.7), h * 0.14, angle);
    drawWheel(p, QPointF(w * 0.64, h * 0.7), h * 0.14, angle);
}

// The ship facing left: hull, cabin, funnel with smoke that puffs, a flag that waves.
void drawShip(QPainter& p, const QSizeF& s, qreal phase)
{
    const qreal w = s.width(), h = s.height();
    // Smoke.
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 3; ++k) {
        // Three puffs are a third of the loop apart. Each one rises, drifts right, grows and fades
        // from alpha 200 to 0, so it has vanished by the time it wraps back to the funnel.
        const qreal t = std::fmod(phase + k / 3.0, 1.0);
        p.setBrush(QColor(230, 230, 235, int(200 * (1 - t))));
        p.drawEllipse(QPointF(w * (0.62 + 0.12 * t), h * (0.22 - 0.18 * t)), w * (0.04 + 0.05 * t), h * (0.04 + 0.05 * t));
    }
    // The funnel is drawn after the smoke so the puffs appear to come out from behind it. The red
    // band covers its top 0.05h.
    p.setBrush(QColor(40, 40, 50));
    p.drawRect(QRectF(w * 0.58, h * 0.24, w * 0.08, h * 0.2));
    p.setBrush(QColor(220, 40, 40));
    p.drawRect(QRectF(w * 0.58, h * 0.24, w * 0.08, h * 0.05));
    // Cabin.
    fillRoundedVertical(p, QRectF(w * 0.3, h * 0.38, w * 0.42, h * 0.2), 4, Qt::white, QColor(215, 220, 230));
    p.setBrush(QColor(90, 160, 230));
    for (int k = 0; k < 4; ++k)
        p.drawEllipse(QPointF(w * (0.36 + 0.09 * k), h * 0.48), w * 0.022, w * 0.022);
    // Hull.
    QPainterPath hull;
    hull.moveTo(w * 0.04, h * 0.58);
    hull.lineTo(w * 0.96, h * 0.58);
    hull.lineTo(w * 0.84, h * 0.86);
    hull.lineTo(w * 0.14, h * 0.86);
    hull.closeSubpath();
    QLinearGradient g(0, h * 0.58, 0, h * 0.86);
    g.setColorAt(0, QColor(30, 60, 130));
    g.setColorAt(1, QColor(15, 30, 80));
    p.setBrush(g);
    p.drawPath(hull);
    p.setBrush(QColor(230, 60, 60));
    p.drawRect(QRectF(w * 0.1, h * 0.6, w * 0.8, h * 0.04));
    // Mast and flag.
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(w * 0.4, h * 0.38), QPointF(w * 0.4, h * 0.1));
    p.setPen(Qt::NoPen);
    p.setBrush(colors::kGolden);
    QPainterPath flag;
    // The flag's middle control point bobs by up to 3% of the height. It follows one sine cycle
    // per loop so the wave repeats seamlessly.
    const qreal wave = qSin(2 * M_PI * phase) * h * 0.03;
    flag.moveTo(w * 0.4, h * 0.1);
    flag.quadTo(w * 0.47, h * 0.1 + wave, w * 0.54, h * 0.13);
    flag.lineTo(w * 0.4, h * 0.2);
    flag.closeSubpath();
    p.drawPath(flag);
}

// The little boat on the wave: a paper boat.
void drawBoat(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(QPen(QColor(120, 120, 130), 0.6));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(w * 0.05, h * 0.55), QPointF(w * 0.95, h * 0.55), QPointF(w * 0.75, h * 0.9),
                             QPointF(w * 0.25, h * 0.9)}));
    p.setBrush(QColor(240, 240, 245));
    p.drawPolygon(QPolygonF({QPointF(w * 0.3, h * 0.55), QPointF(w * 0.5, h * 0.1), QPointF(w * 0.7, h * 0.55)}));
}

// The jumping fish, facing right.
void drawFish(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    QPainterPath body;
    body.moveTo(w * 0.92, h * 0.5);
    body.cubicTo(w * 0.75, h * 0.18, w * 0.35, h * 0.2, w * 0.22, h * 0.5);
    body.cubicTo(w * 0.35, h * 0.8, w * 0.75, h * 0.82, w * 0.92, h * 0.5);
    QLinearGradient g(0, h * 0.25, 0, h * 0.78);
    g.setColorAt(0, QColor(255, 150, 40));
    g.setColorAt(1, QColor(240, 90, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    p.drawPolygon(QPolygonF({QPointF(w * 0.25, h * 0.5), QPointF(w * 0.04, h * 0.28), QPointF(w * 0.04, h * 0.72)}));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(w * 0.76, h * 0.44), w * 0.06, w * 0.06);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(w * 0.77, h * 0.44), w * 0.03, w * 0.03);
}

// A lollipop (gift 1's icon).
void drawLollipop(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(QPen(QColor(240, 240, 240), w * 0.05, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w / 2, h * 0.5), QPointF(w / 2, h * 0.94));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 ? Qt::white : colors::kPink);
        p.drawEllipse(QPointF(w / 2, h * 0.36), w * (0.3 - i * 0.07), w * (0.3 - i * 0.07));
    }
}

void addSequence(int type, int frames, QSizeF size, std::function<void(QPainter&, const QSizeF&, qreal)> draw)
{
    Registry::addPictureSeries(QStringLiteral("gift_animation_%1_%2@2x.png").arg(type).arg(QStringLiteral("%1")), 0,
                               frames - 1, size, [draw, frames](QPainter& p, const QSizeF& s, int i) {
                                   draw(p, s, phaseOf(i, frames));
                               });
}

// The lambda runs once during static initialisation, so every picture is registered before
// kRegistered is first read. The ship series is registered directly because its name differs, and
// its 10 frames match phaseOf(i, 10).
const bool kRegistered = [] {
    Registry::addPicture({"gift_animation_1_0@2x.png", {160, 160}, [](QPainter& p, const QSizeF& s) { drawHeart(p, s); }});
    addSequence(2, 20, {180, 180}, [](QPainter& p, const QSizeF& s, qreal t) { drawRoses(p, s, t, false); });
    addSequence(3, 20, {180, 180}, [](QPainter& p, const QSizeF& s, qreal t) { drawRoses(p, s, t, true); });
    // drawRedPacket and drawCar already have the (painter, size, phase) shape, so they are passed
    // without a wrapper.
    addSequence(4, 11, {180, 180}, drawRedPacket);
    addSequence(5, 11, {180, 180}, [](QPainter& p, const QSizeF& s, qreal t) { drawRings(p, s, t, false); });
    addSequence(6, 19, {180, 180}, [](QPainter& p, const QSizeF& s, qreal t) { drawRings(p, s, t, true); });
    addSequence(7, 19, {220, 110}, drawCar);
    Registry::addPictureSeries(QStringLiteral("gift_animation_8_ship_%1@2x.png"), 0, 9, {170, 120},
                               [](QPainter& p, const QSizeF& s, int i) { drawShip(p, s, phaseOf(i, 10)); });
    Registry::addPicture({"ship", {20, 20}, drawBoat});
    Registry::addPicture({"fish", {30, 30}, drawFish});
    return true;
}();

} // namespace GiftAnimationPicturesDetail

// Draws one still figure per gift, using fixed phases. Roses use 0.25, where bloom is at its
// largest, and the red packet uses 0, where the flap is still closed.
void assetgen::drawGiftFigure(QPainter& p, const QSizeF& s, int giftId)
{
    using namespace GiftAnimationPicturesDetail;
    const qreal w = s.width(), h = s.height();
    switch (giftId) {
    case 1: drawLollipop(p, s); break;
    case 2: drawRoses(p, s, 0.25, false); break;
    case 3: drawRoses(p, s, 0.25, true); break;
    case 4: drawRedPacket(p, s, 0); break;
    case 5: drawRings(p, s, 0, false); break;
    case 6: drawRings(p, s, 0, true); break;
    case 7:
        // The car only gets half the height and is moved down a quarter, which centres it
        // vertically. The translate stays on the painter after this call.
        p.translate(0, h * 0.25);
        drawCar(p, QSizeF(w, h * 0.5), 0);
        break;
    case 8:
        // The ship gets 70% of the height and is moved down 0.15h so it sits centred.
        p.translate(0, h * 0.15);
        drawShip(p, QSizeF(w, h * 0.7), 0);
        break;
    // Any other id draws a generic gift box inset 10% horizontally and 8% vertically.
    default: drawGiftBox(p, QRectF(w * 0.1, h * 0.08, w * 0.8, h * 0.84), QColor(120, 90, 220), colors::kGolden); break;
    }
}
