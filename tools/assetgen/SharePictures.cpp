#include "Paint.h"
#include "Registry.h"

#include <QPainterPath>
#include <QtMath>

// The share sheet's platform icons, the share mark, the picture behind an empty screenshot preview and the
// screenshot test screen's sample picture.
namespace SharePicturesDetail {

using namespace assetgen;

// The sign-in buttons already draw the three platforms' marks; the share icons are the same pictures.
std::function<void(QPainter&, const QSizeF&)> sameAs(const char* name)
{
    return [name](QPainter& p, const QSizeF& s) {
        if (const Picture* picture = Registry::picture(QString::fromLatin1(name)))
            picture->draw(p, s);
    };
}

void drawDisc(QPainter& p, const QSizeF& s, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(QPointF(0, 0), QPointF(0, s.height()));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(255, 255, 255, 150), s.width() * 0.03));
    p.setBrush(g);
    const qreal m = s.width() * 0.03;
    p.drawEllipse(QRectF(m, m, s.width() - 2 * m, s.height() - 2 * m));
}

// Moments: a six-bladed coloured aperture.
void drawMoments(QPainter& p, const QSizeF& s)
{
    drawDisc(p, s, QColor(255, 255, 255), QColor(236, 236, 236));
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal r = s.width() * 0.3;
    const QColor blades[] = {{250, 80, 60}, {255, 190, 40}, {120, 200, 60}, {40, 190, 200}, {60, 110, 230}, {170, 80, 210}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(60.0 * i);
        QPainterPath blade;
        blade.moveTo(c);
        blade.lineTo(c + QPointF(qCos(a) * r, qSin(a) * r));
        blade.lineTo(c + QPointF(qCos(a + 1.2) * r, qSin(a + 1.2) * r));
        blade.closeSubpath();
        p.setBrush(blades[i]);
        p.drawPath(blade);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(c, r * 0.35, r * 0.35);
}

// QQ zone: a white star on a gold disc.
void drawQZone(QPainter& p, const QSizeF& s)
{
    drawDisc(p, s, QColor(255, 214, 80), QColor(245, 160, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(starPath(QPointF(s.width() / 2, s.height() * 0.53), s.width() * 0.32, s.width() * 0.14));
}

// The share mark: three joined dots in a light round frame.
void drawShareMark(QPainter& p, const QSizeF& s)
{
    const qreal side = qMin(s.width(), s.height());
    const QRectF box((s.width() - side) / 2, (s.height() - side) / 2, side, side);
    p.setPen(QPen(QColor(164, 188, 191), side * 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05));
    const QPointF a = box.topLeft() + QPointF(side * 0.34, side * 0.5);
    const QPointF b = box.topLeft() + QPointF(side * 0.64, side * 0.32);
    const QPointF d = box.topLeft() + QPointF(side * 0.64, side * 0.68);
    p.drawLine(a, b);
    p.drawLine(a, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(164, 188, 191));
    for (const QPointF& dot : {a, b, d})
        p.drawEllipse(dot, side * 0.09, side * 0.09);
}

// Behind an empty preview: a soft evening sky with the logo.
void drawAboutBackground(QPainter& p, const QSizeF& s)
{
    fillVertical(p, QRectF(QPointF(0, 0), s), colors::kNightBlue, colors::kNight);
    drawBokeh(p, QRectF(QPointF(0, 0), s), 31, 14, QColor(255, 255, 255));
    const qreal side = s.width() * 0.3;
    drawLogo(p, QRectF((s.width() - side) / 2, s.height() * 0.35, side, side));
}

// The screenshot test screen's sample picture: a framed sunrise.
void drawSample(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0, 0), s);
    fillVertical(p, r, QColor(255, 200, 120), QColor(250, 110, 90));
    drawGlow(p, QPointF(s.width() / 2, s.height() * 0.62), s.width() * 0.3, QColor(255, 240, 180));
    p.setPen(QPen(Qt::white, s.width() * 0.04));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(2, 2, -2, -2));
}

const bool kRegistered = [] {
    Registry::addPicture({QStringLiteral("weixin"), {60, 60}, sameAs("login-wechat")});
    Registry::addPicture({QStringLiteral("pengyouquan"), {60, 60}, drawMoments});
    Registry::addPicture({QStringLiteral("qq"), {60, 60}, sameAs("login-qq")});
    Registry::addPicture({QStringLiteral("qqkongjian"), {60, 60}, drawQZone});
    Registry::addPicture({QStringLiteral("weibo"), {60, 60}, sameAs("login-weibo")});
    Registry::addPicture({QStringLiteral("fenxiang"), {38, 38}, drawShareMark});
    Registry::addPicture({QStringLiteral("about_us_bgimg"), {337, 448}, drawAboutBackground, true});
    Registry::addPicture({QStringLiteral("11"), {100, 100}, drawSample, true});
    return true;
}();

} // namespace SharePicturesDetail
