// Launch pictures (one per screen height) and the frames of the animated loading logo.
#include "Paint.h"
#include "Registry.h"
#include <QtMath>

namespace LaunchPicturesDetail {

using namespace assetgen;

// Two translucent beams from just above the top edge at 18% and 82% of the width, each leaning 35%
// of the width inward and widening to 56% of the width at 78% of the height; for 320 x 480 the
// left foot spans x 80 to 259.2. save and restore hand the caller's pen and brush back.
void drawStageLights(QPainter& p, const QSizeF& s)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 2; ++i) {
        const qreal x = i == 0 ? s.width() * 0.18 : s.width() * 0.82;
        const qreal lean = i == 0 ? s.width() * 0.35 : -s.width() * 0.35;
        QPainterPath beam;
        beam.moveTo(x - 6, -2);
        beam.lineTo(x + 6, -2);
        beam.lineTo(x + lean + s.width() * 0.28, s.height() * 0.78);
        beam.lineTo(x + lean - s.width() * 0.28, s.height() * 0.78);
        beam.closeSubpath();
        // Runs along the beam's axis, from alpha 70 at the source to none at the foot.
        QLinearGradient g(QPointF(x, 0), QPointF(x + lean, s.height() * 0.78));
        g.setColorAt(0, QColor(255, 255, 255, 70));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawPath(beam);
    }
    p.restore();
}

// Layers back to front, with every position taken from s, so all four registered screen sizes
// share it.
void drawLaunch(QPainter& p, const QSizeF& s)
{
    const QRectF all(QPointF(0, 0), s);
    QLinearGradient bg(all.topLeft(), all.bottomLeft());
    bg.setColorAt(0, QColor(22, 18, 56));
    bg.setColorAt(0.55, QColor(74, 28, 108));
    bg.setColorAt(1, QColor(196, 52, 120));
    p.fillRect(all, bg);
    drawBokeh(p, all, 17, 26, QColor(255, 200, 240));
    drawStageLights(p, s);

    // 30% of the width, capped at 110: a width of 320 gives 96, and 375 gives 110 rather than
    // 112.5.
    const qreal logo = qMin(s.width() * 0.3, 110.0);
    const QPointF centre(s.width() / 2, s.height() * 0.38);
    drawGlow(p, centre, logo * 1.2, QColor(80, 255, 190, 90));
    drawLogo(p, QRectF(centre.x() - logo / 2, centre.y() - logo / 2, logo, logo));

    // A quarter logo below the logo's bottom edge; for 320 x 480 this is 182.4 + 72 = 254.4.
    const qreal titleTop = centre.y() + logo * 0.75;
    drawShadowText(p, QRectF(0, titleTop, s.width(), 44), QStringLiteral("岚屿TV"), uiFont(32, QFont::Bold),
                   Qt::white);
    drawShadowText(p, QRectF(0, titleTop + 46, s.width(), 24), QStringLiteral("看直播 · 玩竞猜 · 赢好礼"),
                   uiFont(15), QColor(255, 255, 255, 210));
    drawShadowText(p, QRectF(0, s.height() - 48, s.width(), 20), QStringLiteral("精彩每一刻"), uiFont(12),
                   QColor(255, 255, 255, 150));
}

// Frame n of 18: the logo breathes while a golden arc runs once around it.
void drawLogoFrame(QPainter& p, const QSizeF& s, int n)
{
    // For n from 0 to 17, t steps by 1/18 and never reaches 1, so the last frame leads back into
    // the first without a repeated pose.
    const qreal t = n / 18.0;
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal d = qMin(s.width(), s.height());
    const qreal pulse = 1.0 + 0.05 * std::sin(t * 2 * M_PI);
    const qreal logo = d * 0.62 * pulse;
    // Alpha runs from 50 to 130, peaking with the pulse.
    drawGlow(p, c, d * 0.5, QColor(11, 198, 121, int(50 + 40 * std::sin(t * 2 * M_PI) + 40)));
    drawLogo(p, QRectF(c.x() - logo / 2, c.y() - logo / 2, logo, logo));
    const QRectF ring(c.x() - d * 0.44, c.y() - d * 0.44, d * 0.88, d * 0.88);
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 50), d * 0.04, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(ring);
    QConicalGradient g(c, -t * 360);
    g.setColorAt(0, colors::kLightOrange);
    g.setColorAt(0.32, withAlpha(colors::kLightOrange, 40));
    g.setColorAt(1, withAlpha(colors::kLightOrange, 0));
    p.setPen(QPen(QBrush(g), d * 0.05, Qt::SolidLine, Qt::RoundCap));
    // The gradient and the arc both start at -t*360 degrees; Qt counts angles counter-clockwise,
    // so the head moves clockwise 20 degrees a frame while the 110-degree arc trails behind it,
    // fading out about 115 degrees along.
    p.drawArc(ring, int(-t * 360 * 16), 110 * 16);
    p.restore();
}

const bool kRegistered = [] {
    Registry::addPicture({"LaunchImage-700@2x.png", {320, 480}, drawLaunch, true, true});
    Registry::addPicture({"LaunchImage-700-568h@2x.png", {320, 568}, drawLaunch, true, true});
    Registry::addPicture({"LaunchImage-800-667h@2x.png", {375, 667}, drawLaunch, true, true});
    Registry::addPicture({"LaunchImage-800-Portrait-736h@3x.png", {414, 736}, drawLaunch, true, true});
    Registry::addPictureSeries("app_logo_animation_%1.png", 0, 17, {80, 80}, drawLogoFrame);
    return true;
}();

} // namespace LaunchPicturesDetail
