// Pictures of the live room: the top bar's close and share buttons and the icons of the room's menu.
#include "Paint.h"
#include "Registry.h"

#include <QtMath>

namespace LivePicturesDetail {

using namespace assetgen;

// A dark disc with a white plus; the room turns it by 45 degrees into a cross.
void drawClose(QPainter& p, const QSizeF& s)
{
    // r is half the width less 1 so the 1 px rim stays inside; on 36 x 36, r is 17 and each arm of
    // the plus is 8.5 long.
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal r = s.width() / 2 - 1;
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    const qreal arm = r * 0.5;
    p.drawLine(c + QPointF(-arm, 0), c + QPointF(arm, 0));
    p.drawLine(c + QPointF(0, -arm), c + QPointF(0, arm));
}

// A dark disc with the share mark: three joined dots.
void drawShare(QPainter& p, const QSizeF& s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal r = s.width() / 2 - 1;
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(c, r, r);
    // a sits upper right, b left and d lower right; the lines are drawn first so the dots cover
    // their ends.
    const QPointF a = c + QPointF(r * 0.38, -r * 0.38);
    const QPointF b = c + QPointF(-r * 0.4, 0);
    const QPointF d = c + QPointF(r * 0.38, r * 0.38);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(a, b);
    p.drawLine(b, d);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Dot radius is 0.17 r, about 2.9 px at 36 x 36.
    for (const QPointF& dot : {a, b, d})
        p.drawEllipse(dot, r * 0.17, r * 0.17);
}

void drawHelp(QPainter& p, const QSizeF& s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(Qt::NoBrush);
    // Inset 1.5 px so the 1.6 px stroke stays inside the canvas.
    p.drawEllipse(c, s.width() / 2 - 1.5, s.height() / 2 - 1.5);
    // Glyph size follows the canvas: int(22 * 0.62) gives 13 px.
    p.setFont(uiFont(int(s.height() * 0.62), QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(QRectF(QPointF(0, 0), s), Qt::AlignCenter, QStringLiteral("?"));
}

void drawMusic(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Stems at 38% and 82% of the width, joined by a beam that rises from 16% to 8% of the height.
    p.drawLine(QPointF(w * 0.38, h * 0.72), QPointF(w * 0.38, h * 0.16));
    p.drawLine(QPointF(w * 0.38, h * 0.16), QPointF(w * 0.82, h * 0.08));
    p.drawLine(QPointF(w * 0.82, h * 0.08), QPointF(w * 0.82, h * 0.62));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Heads are filled after the stems with no pen, each centred left of its stem's foot so the
    // stem meets it near its right edge.
    p.drawEllipse(QPointF(w * 0.27, h * 0.74), w * 0.13, h * 0.1);
    p.drawEllipse(QPointF(w * 0.71, h * 0.64), w * 0.13, h * 0.1);
}

void drawOut(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width(), h = s.height();
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A door and an arrow leaving it.
    QPainterPath door;
    // The outline is left open on the right between 20% and 80% of the height, the gap the arrow
    // passes through.
    door.moveTo(w * 0.52, h * 0.2);
    door.lineTo(w * 0.52, h * 0.1);
    door.lineTo(w * 0.12, h * 0.1);
    door.lineTo(w * 0.12, h * 0.9);
    door.lineTo(w * 0.52, h * 0.9);
    door.lineTo(w * 0.52, h * 0.8);
    p.drawPath(door);
    // Shaft from 36% to 90% of the width; the two head strokes go back 16% of the width and out
    // 16% of the height.
    p.drawLine(QPointF(w * 0.36, h / 2), QPointF(w * 0.9, h / 2));
    p.drawLine(QPointF(w * 0.9, h / 2), QPointF(w * 0.74, h * 0.34));
    p.drawLine(QPointF(w * 0.9, h / 2), QPointF(w * 0.74, h * 0.66));
}

// The music switch: a capsule with its knob right and green (on) or left and grey (off).
void drawSwitch(QPainter& p, const QSizeF& s, bool on)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(on ? colors::kMain : QColor(120, 120, 128));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // For 40 x 16 the capsule is 39 x 15 and the knob 12 across, at x 26 when on and x 2 when off,
    // with 1.5 px left around it.
    const qreal knob = r.height() - 3;
    const qreal x = on ? r.right() - knob - 1.5 : r.left() + 1.5;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, r.top() + 1.5, knob, knob));
}

void drawMenuBackground(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0, 0), s);
    // Alpha 235 keeps the menu slightly see-through.
    fillRoundedVertical(p, r, 5, QColor(34, 34, 44, 235), QColor(18, 18, 26, 235));
}

// The static bool is initialised by running this lambda during static initialisation, and that run
// is what registers the pictures.
const bool kRegistered = [] {
    Registry::addPicture({"live_close", {36, 36}, drawClose});
    Registry::addPicture({"live_share", {36, 36}, drawShare});
    Registry::addPicture({"livemenu-help", {22, 22}, drawHelp});
    Registry::addPicture({"livemenu-music", {22, 22}, drawMusic});
    Registry::addPicture({"livemenu-out", {22, 22}, drawOut});
    Registry::addPicture({"livemenu-openmusic", {40, 16}, [](QPainter& p, const QSizeF& s) { drawSwitch(p, s, true); }});
    Registry::addPicture({"livemenu-closemusic", {40, 16}, [](QPainter& p, const QSizeF& s) { drawSwitch(p, s, false); }});
    Registry::addPicture({"livemenu-bg", {150, 138}, drawMenuBackground});
    return true;
}();

} // namespace LivePicturesDetail
