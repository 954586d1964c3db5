// The login screens: the full-screen background, the logo over it, the round sign-in buttons of the three
// social platforms and of the phone number, and the back arrow of the phone screen.
#include "Paint.h"
#include "Registry.h"
#include <QtMath>

namespace LoginPicturesDetail {

using namespace assetgen;

// Layers a dark vertical gradient, two soft glows, seeded bokeh and a row of faint blocks, in that
// order, each layer over the earlier ones.
void drawBackground(QPainter& p, const QSizeF& s)
{
    const QRectF all(QPointF(0, 0), s);
    fillVertical(p, all, QColor(18, 32, 48), QColor(22, 70, 86));
    drawGlow(p, QPointF(s.width() * 0.15, s.height() * 0.2), s.width() * 0.7, withAlpha(colors::kMain, 70));
    drawGlow(p, QPointF(s.width() * 0.9, s.height() * 0.75), s.width() * 0.6, withAlpha(QColor(60, 99, 118), 120));
    // Seed 802 fixes the dot pattern; a different seed redraws every dot.
    drawBokeh(p, all, 802, 26, QColor(114, 162, 180));
    // A faint skyline of stage lights along the bottom.
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        // Blocks start every 11.5% of the width from 5% and are 8% wide.
        const qreal x = s.width() * (0.05 + i * 0.115);
        // (i * 7) % 4 runs 0, 3, 2, 1 and repeats, giving heights of 5%, 14%, 11% and 8%; on a 667
        // px height the tallest is about 93 px.
        const qreal h = s.height() * (0.05 + 0.03 * ((i * 7) % 4));
        // Alpha cycles 14, 20, 26.
        p.setBrush(QColor(255, 255, 255, 14 + (i % 3) * 6));
        p.drawRoundedRect(QRectF(x, s.height() - h, s.width() * 0.08, h), 3, 3);
    }
    p.restore();
}

// The shared round button base: a gradient disc with a white rim, inset by 3% of the width; the
// rim pen is also 3% wide, so its outer half stays within that margin (1.8 px on 60 x 60).
void drawRoundBase(QPainter& p, const QSizeF& s, const QColor& top, const QColor& bottom)
{
    p.setPen(QPen(QColor(255, 255, 255, 150), s.width() * 0.03));
    QLinearGradient g(QPointF(0, 0), QPointF(0, s.height()));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    const qreal m = s.width() * 0.03;
    p.drawEllipse(QRectF(m, m, s.width() - 2 * m, s.height() - 2 * m));
}

// QQ: a small penguin.
void drawQQ(QPainter& p, const QSizeF& s)
{
    drawRoundBase(p, s, QColor(58, 170, 255), QColor(18, 110, 220));
    // u is a tenth of the width, so every shape below sits on a 10 x 10 grid and scales with the
    // canvas.
    const qreal u = s.width() / 10;
    const QPointF c(s.width() / 2, s.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 35));
    p.drawEllipse(QRectF(c.x() - u * 2.4, c.y() - u * 3.2, u * 4.8, u * 6));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(c.x() - u * 1.6, c.y() - u * 0.8, u * 3.2, u * 3.4));
    p.drawEllipse(QRectF(c.x() - u * 1.1, c.y() - u * 2.3, u * 0.9, u * 1.1));
    p.drawEllipse(QRectF(c.x() + u * 0.2, c.y() - u * 2.3, u * 0.9, u * 1.1));
    p.setBrush(QColor(255, 190, 30));
    p.drawEllipse(QRectF(c.x() - u * 0.8, c.y() - u * 1.2, u * 1.6, u * 0.7));
    p.setBrush(QColor(230, 40, 40));
    // The red scarf goes last so it lies across the belly.
    p.drawRoundedRect(QRectF(c.x() - u * 2.2, c.y() - u * 0.4, u * 4.4, u * 0.6), u * 0.3, u * 0.3);
}

// WeChat: two speech bubbles.
void drawWechat(QPainter& p, const QSizeF& s)
{
    drawRoundBase(p, s, QColor(80, 215, 100), QColor(30, 170, 60));
    const qreal u = s.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(u * 1.8, u * 2.4, u * 4.4, u * 3.6));
    QPainterPath tail;
    tail.moveTo(u * 2.8, u * 5.4);
    tail.lineTo(u * 2.4, u * 6.5);
    tail.lineTo(u * 3.8, u * 5.8);
    // The tail path is left open; filling closes it back to its start.
    p.drawPath(tail);
    p.setBrush(QColor(235, 250, 238));
    // The smaller bubble gets a green outline so it stands apart where it overlaps the first.
    p.setPen(QPen(QColor(30, 170, 60), u * 0.25));
    p.drawEllipse(QRectF(u * 4.4, u * 4.2, u * 3.8, u * 3.1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 170, 60));
    for (const QPointF& eye : {QPointF(u * 3.3, u * 3.8), QPointF(u * 4.8, u * 3.8)})
        p.drawEllipse(eye, u * 0.3, u * 0.3);
    for (const QPointF& eye : {QPointF(u * 5.6, u * 5.5), QPointF(u * 7.0, u * 5.5)})
        p.drawEllipse(eye, u * 0.25, u * 0.25);
}

// Weibo: an eye-shaped mark with a red body.
void drawWeibo(QPainter& p, const QSizeF& s)
{
    drawRoundBase(p, s, QColor(255, 110, 90), QColor(225, 45, 45));
    const qreal u = s.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The eye-shaped body is white, with a dark iris and a white glint at its upper left.
    p.drawEllipse(QRectF(u * 2.0, u * 3.6, u * 5.6, u * 3.8));
    p.setBrush(QColor(25, 25, 35));
    p.drawEllipse(QRectF(u * 3.4, u * 4.6, u * 2.2, u * 1.9));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(u * 4.2, u * 5.2), u * 0.3, u * 0.3);
    p.setPen(QPen(QColor(255, 200, 60), u * 0.45, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Arcs from 0 to 90 degrees, the upper right quarter in Qt's counter-clockwise angles, given
    // in sixteenths of a degree.
    p.drawArc(QRectF(u * 5.6, u * 1.8, u * 2.6, u * 2.6), 0 * 16, 90 * 16);
    p.drawArc(QRectF(u * 6.2, u * 2.6, u * 1.4, u * 1.4), 0 * 16, 90 * 16);
}

// Phone number: a handset.
void drawPhone(QPainter& p, const QSizeF& s)
{
    drawRoundBase(p, s, QColor(40, 225, 150), colors::kMainDark);
    const qreal u = s.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(u * 3.3, u * 2.0, u * 3.4, u * 6.0), u * 0.6, u * 0.6);
    p.setBrush(colors::kMainDark);
    // The dark screen leaves a white frame; the button dot sits below it at 7.4 u.
    p.drawRect(QRectF(u * 3.8, u * 2.8, u * 2.4, u * 4.0));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(u * 5, u * 7.4), u * 0.3, u * 0.3);
}

void drawBack(QPainter& p, const QSizeF& s)
{
    // Stroke is 9% of the width, 2.7 px on 30 x 30, with round ends and joins.
    p.setPen(QPen(Qt::white, s.width() * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath arrow;
    arrow.moveTo(s.width() * 0.62, s.height() * 0.22);
    arrow.lineTo(s.width() * 0.34, s.height() * 0.5);
    arrow.lineTo(s.width() * 0.62, s.height() * 0.78);
    p.drawPath(arrow);
}

void drawLoginLogo(QPainter& p, const QSizeF& s)
{
    // drawLogo fits a square of the shorter side, so on a non-square canvas the logo would be
    // centred.
    drawLogo(p, QRectF(QPointF(0, 0), s));
}

const bool kRegistered = [] {
    Registry::addPicture({QStringLiteral("login-background"), {375, 667}, drawBackground});
    Registry::addPicture({QStringLiteral("login-logo"), {90, 90}, drawLoginLogo});
    Registry::addPicture({QStringLiteral("login-qq"), {60, 60}, drawQQ});
    Registry::addPicture({QStringLiteral("login-wechat"), {60, 60}, drawWechat});
    Registry::addPicture({QStringLiteral("login-weibo"), {60, 60}, drawWeibo});
    Registry::addPicture({QStringLiteral("login-phone"), {60, 60}, drawPhone});
    Registry::addPicture({QStringLiteral("login-back"), {30, 30}, drawBack});
    return true;
}();

} // namespace LoginPicturesDetail
