// Pictures of the lobby: the coming-soon stamp, the banner placeholder, the small game mark of the anchor
// list, and the daily sign-in's day pictures, tick, turning glow, gold bag, treasure box frames, ribbon and star;
// the older check-in's signed button and first-day picture.
#include "Paint.h"
#include "Registry.h"

#include <QPainterPath>

namespace HomePicturesDetail {

using namespace assetgen;

void drawComingSoon(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(2, 2), s - QSizeF(4, 4));
    p.setPen(QPen(QColor(255, 152, 48), 2));
    p.setBrush(QColor(255, 248, 236));
    p.drawRoundedRect(r, 8, 8);
    p.setFont(uiFont(int(s.height() * 0.36), QFont::Black));
    p.setPen(QColor(255, 152, 48));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("即将开启"));
}

void drawPlaceholder(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0, 0), s);
    fillVertical(p, r, QColor(216, 232, 234), QColor(196, 216, 220));
    drawLogo(p, QRectF(s.width() / 2 - s.height() * 0.3, s.height() * 0.2, s.height() * 0.6, s.height() * 0.6));
}

void drawGameMark(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    fillRoundedVertical(p, r, 2, QColor(11, 198, 121), QColor(8, 160, 98));
    p.setPen(Qt::white);
    p.setFont(uiFont(int(s.height() * 0.7), QFont::Bold));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("♠"));
}

void drawGold(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width();
    drawCoin(p, QRectF(w * 0.05, s.height() * 0.35, w * 0.6, w * 0.6));
    drawCoin(p, QRectF(w * 0.35, s.height() * 0.25, w * 0.6, w * 0.6));
    drawCoin(p, QRectF(w * 0.2, s.height() * 0.02, w * 0.6, w * 0.6));
}

void drawTick(QPainter& p, const QSizeF& s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(11, 198, 121));
    p.drawEllipse(QRectF(QPointF(1, 1), s - QSizeF(2, 2)));
    QPainterPath tick;
    tick.moveTo(s.width() * 0.26, s.height() * 0.52);
    tick.lineTo(s.width() * 0.44, s.height() * 0.7);
    tick.lineTo(s.width() * 0.76, s.height() * 0.34);
    p.setPen(QPen(Qt::white, s.width() * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void drawNextDay(QPainter& p, const QSizeF& s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    drawGlow(p, c, s.width() / 2, QColor(255, 220, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 150, 200));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45);
        QPainterPath ray;
        ray.moveTo(-s.width() * 0.05, 0);
        ray.lineTo(s.width() * 0.05, 0);
        ray.lineTo(0, -s.height() * 0.48);
        ray.closeSubpath();
        p.drawPath(ray);
        p.restore();
    }
    drawCoin(p, QRectF(s.width() * 0.28, s.height() * 0.28, s.width() * 0.44, s.height() * 0.44));
}

// Treasure box frames: closed (1), lid rising (2), open with light (3 to 5, the light pulsing).
void drawBox(QPainter& p, const QSizeF& s, int frame)
{
    const qreal w = s.width(), h = s.height();
    const qreal lid = frame == 1 ? 0 : (frame == 2 ? 0.08 : 0.16);
    if (frame >= 3)
        drawGlow(p, QPointF(w / 2, h * 0.42), w * (0.36 + 0.05 * (frame - 3)), QColor(255, 230, 120));
    const QRectF body(w * 0.15, h * 0.45, w * 0.7, h * 0.45);
    fillRoundedVertical(p, body, 4, QColor(196, 98, 45), QColor(140, 62, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 198, 60));
    p.drawRect(QRectF(w * 0.45, h * 0.45, w * 0.1, h * 0.45));
    const QRectF top(w * 0.13, h * (0.28 - lid), w * 0.74, h * 0.18);
    fillRoundedVertical(p, top, 6, QColor(214, 120, 58), QColor(170, 80, 34));
    p.setBrush(QColor(255, 198, 60));
    p.drawRect(QRectF(w * 0.45, top.top(), w * 0.1, top.height()));
    if (frame >= 3)
        drawCoin(p, QRectF(w * 0.38, h * 0.3, w * 0.24, w * 0.24));
}

void drawRibbon(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    QPainterPath band;
    band.moveTo(0, h * 0.2);
    band.lineTo(w * 0.12, h * 0.2);
    band.lineTo(w * 0.12, h * 0.9);
    band.lineTo(0, h * 0.9);
    band.lineTo(w * 0.05, h * 0.55);
    band.closeSubpath();
    QPainterPath right;
    right.moveTo(w, h * 0.2);
    right.lineTo(w * 0.88, h * 0.2);
    right.lineTo(w * 0.88, h * 0.9);
    right.lineTo(w, h * 0.9);
    right.lineTo(w * 0.95, h * 0.55);
    right.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 40, 50));
    p.drawPath(band);
    p.drawPath(right);
    fillRoundedVertical(p, QRectF(w * 0.08, 0, w * 0.84, h * 0.8), 4, QColor(240, 70, 70), QColor(206, 44, 52));
}

void drawStar(QPainter& p, const QSizeF& s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    drawGlow(p, c, s.width() / 2, QColor(255, 240, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 210));
    p.drawPath(starPath(c, s.width() * 0.45, s.width() * 0.12, 4));
}

// The older check-in's button once signed: a muted orange bar.
void drawSignedButton(QPainter& p, const QSizeF& s)
{
    fillRoundedVertical(p, QRectF(QPointF(0.5, 0.5), s - QSizeF(1, 1)), s.height() / 2, QColor(255, 196, 140),
                        QColor(236, 160, 96));
}

// The older check-in's first day: a heap of coins on a light disc with the day's number.
void drawFirstDay(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    drawGlow(p, QPointF(w / 2, h / 2), w / 2, QColor(255, 236, 170));
    drawCoin(p, QRectF(w * 0.14, h * 0.4, w * 0.42, w * 0.42));
    drawCoin(p, QRectF(w * 0.42, h * 0.34, w * 0.44, w * 0.44));
    drawCoin(p, QRectF(w * 0.28, h * 0.16, w * 0.44, w * 0.44));
    p.setPen(QColor(196, 40, 50));
    p.setFont(uiFont(int(h * 0.22), QFont::Black));
    p.drawText(QRectF(0, h * 0.78, w, h * 0.22), Qt::AlignCenter, QStringLiteral("1"));
}

const bool kRegistered = [] {
    Registry::addPicture({"signin_select_btnBg", {120, 36}, drawSignedButton});
    Registry::addPicture({"signIn_oneImage", {80, 80}, drawFirstDay});
    Registry::addPicture({"home-coming-soon", {120, 44}, drawComingSoon});
    Registry::addPicture({"home-placehold", {320, 98}, drawPlaceholder});
    Registry::addPicture({"home-game-icon-small", {14, 14}, drawGameMark});
    Registry::addPicture({"signIn-gold", {46, 46}, drawGold});
    Registry::addPicture({"signIn-right", {36, 36}, drawTick});
    Registry::addPicture({"signIn-nextday", {46, 46}, drawNextDay});
    Registry::addPicture({"signInAnimate-gold", {100, 100}, drawGold});
    Registry::addPictureSeries("signInAnimate-box%1", 1, 5, {100, 100}, drawBox);
    Registry::addPicture({"signInAnimate-riband", {170, 40}, drawRibbon});
    Registry::addPicture({"signInAnimate-star", {24, 24}, drawStar});
    return true;
}();

} // namespace HomePicturesDetail
