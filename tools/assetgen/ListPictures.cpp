// Pictures of lists and their controls: the empty-list picture, the sort arrows of the segmented
// control and the icons of its line style.
#include "Paint.h"
#include "Registry.h"

namespace ListPicturesDetail {

using namespace assetgen;

// The envelope and dots are sized from the width only, while the tray and the text band are placed
// from the height. For 150 x 130 the envelope is 69 x 48 at (40.5, 18.2), clear of the tray at y
// 85.8.
void drawNoMessages(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width();
    const QColor ink(205, 210, 218);
    // A tray with an open envelope floating above it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 239, 243));
    p.drawEllipse(QPointF(w / 2, s.height() * 0.66), w * 0.36, w * 0.06);
    const QRectF env(w * 0.27, s.height() * 0.14, w * 0.46, w * 0.32);
    fillRoundedVertical(p, env, 4, QColor(250, 251, 252), QColor(232, 236, 241));
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(env, 4, 4);
    // The flap: lines from just inside the two top corners meet 2 px below the centre.
    p.drawLine(env.topLeft() + QPointF(2, 2), env.center() + QPointF(0, 2));
    p.drawLine(env.topRight() + QPointF(-2, 2), env.center() + QPointF(0, 2));
    // Three dots: nothing here yet.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(w / 2 + i * w * 0.06, env.top() - w * 0.07), 2.6, 2.6);
    p.setFont(uiFont(14));
    p.setPen(QColor(170, 174, 182));
    // The caption fills the band from 74% to 96% of the height.
    p.drawText(QRectF(0, s.height() * 0.74, w, s.height() * 0.22), Qt::AlignCenter, QStringLiteral("暂无内容"));
}

// Two stacked triangles; the one that shows the order is solid, the other faint.
void drawSortArrow(QPainter& p, const QSizeF& s, bool ascending)
{
    // On 8 x 12 the upper triangle ends at 42% and the lower starts at 58% of the height, leaving
    // a 1.92 px gap; the half-pixel insets keep the 0.6 px outline inside the canvas.
    const qreal w = s.width(), h = s.height();
    QPainterPath up, down;
    up.moveTo(w / 2, 0.5);
    up.lineTo(w - 0.5, h * 0.42);
    up.lineTo(0.5, h * 0.42);
    up.closeSubpath();
    down.moveTo(0.5, h * 0.58);
    down.lineTo(w - 0.5, h * 0.58);
    down.lineTo(w / 2, h - 0.5);
    down.closeSubpath();
    const QColor solid(120, 120, 120);
    const QColor faint(120, 120, 120, 90);
    p.setPen(QPen(QColor(255, 255, 255, 160), 0.6));
    p.setBrush(ascending ? solid : faint);
    p.drawPath(up);
    p.setBrush(ascending ? faint : solid);
    p.drawPath(down);
}

void drawPresentIcon(QPainter& p, const QSizeF& s, bool selected)
{
    const QColor c = selected ? QColor(Qt::white) : QColor(220, 220, 220);
    // Leaves a 1 px margin on every side, so 18 x 18 gives a 16 x 16 box.
    drawGiftBox(p, QRectF(QPointF(1, 1), s - QSizeF(2, 2)), c, selected ? colors::kPink : QColor(170, 170, 170));
}

void drawMoneyIcon(QPainter& p, const QSizeF& s, bool selected)
{
    const QColor c = selected ? colors::kLightOrange : QColor(200, 200, 200);
    // Each coin is 72% of the width, so on 18 x 18 they are 12.96 across and overlap by 7.92 px;
    // the darker lower-left coin is drawn first so the upper-right one covers it.
    const qreal d = s.width() * 0.72;
    drawCoin(p, QRectF(0, s.height() - d, d, d), c.darker(110));
    drawCoin(p, QRectF(s.width() - d, 0, d, d), c);
}

const bool kRegistered = [] {
    Registry::addPicture({"v2_no_msg", {150, 130}, drawNoMessages});
    // Each variant binds its flag in a lambda with the two-argument drawer form the other pictures
    // use.
    Registry::addPicture({"segment_asc_icon", {8, 12}, [](QPainter& p, const QSizeF& s) { drawSortArrow(p, s, true); }});
    Registry::addPicture({"segment_desc_icon", {8, 12}, [](QPainter& p, const QSizeF& s) { drawSortArrow(p, s, false); }});
    Registry::addPicture({"send_present_nor", {18, 18}, [](QPainter& p, const QSizeF& s) { drawPresentIcon(p, s, false); }});
    Registry::addPicture({"send_present_sec", {18, 18}, [](QPainter& p, const QSizeF& s) { drawPresentIcon(p, s, true); }});
    Registry::addPicture({"getMoney_img_nor", {18, 18}, [](QPainter& p, const QSizeF& s) { drawMoneyIcon(p, s, false); }});
    Registry::addPicture({"getMoney_img_sec", {18, 18}, [](QPainter& p, const QSizeF& s) { drawMoneyIcon(p, s, true); }});
    return true;
}();

} // namespace ListPicturesDetail
