// Pictures of the room chat: the operator badge shown before an operator's line.
#include "Paint.h"
#include "Registry.h"

namespace ChatPicturesDetail {

using namespace assetgen;

// A shield-coloured capsule reading "官方"; shown at 34 x 24 points.
void drawOperatorBadge(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(1, 5), QSizeF(s.width() - 2, s.height() - 10));
    fillRoundedVertical(p, r, r.height() / 2, QColor(255, 120, 72), QColor(232, 64, 48));
    p.setPen(QPen(QColor(255, 255, 255, 150), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(uiFont(9, QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("官方"));
}

const bool kRegistered = [] {
    Registry::addPicture({"dawnsail", {34, 24}, drawOperatorBadge});
    return true;
}();

} // namespace ChatPicturesDetail
