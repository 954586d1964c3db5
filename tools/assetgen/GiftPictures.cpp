// Pictures of the gift picker: the selection mark of the chosen gift and the mark of gifts sent in series.
#include "Paint.h"
#include "Registry.h"

namespace GiftPicturesDetail {

using namespace assetgen;

// A round mark: filled with the main colour and a white tick when chosen, a ring with "x" style double
// arrows for gifts that may be sent in series.
void drawMark(QPainter& p, const QSizeF& s, bool selected)
{
    const QRectF r(1, 1, s.width() - 2, s.height() - 2);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors::kMain);
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, s.width() / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.25, r.center().y());
        tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.68);
        tick.lineTo(r.left() + r.width() * 0.76, r.top() + r.height() * 0.32);
        p.drawPath(tick);
        return;
    }
    p.setPen(QPen(QColor(255, 204, 0), s.width() / 12));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(r);
    QFont font = p.font();
    font.setPixelSize(int(s.height() * 0.45));
    font.setBold(true);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("×N"));
}

const bool kRegistered = [] {
    Registry::addPicture({"muti-select", {18, 18}, [](QPainter& p, const QSizeF& s) { drawMark(p, s, true); }});
    Registry::addPicture({"muti-click", {18, 18}, [](QPainter& p, const QSizeF& s) { drawMark(p, s, false); }});
    return true;
}();

} // namespace GiftPicturesDetail
