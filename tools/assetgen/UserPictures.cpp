// Pictures about users: the level badges "lv<level>" and the avatar placeholder.
#include "Paint.h"
#include "Registry.h"

namespace UserPicturesDetail {

using namespace assetgen;

// A capsule in the level's colour with a star and the level number; shown at 22 x 12 points.
void drawLevel(QPainter& p, const QSizeF& s, int level)
{
    const QRectF r(QPointF(0.3, 0.3), s - QSizeF(0.6, 0.6));
    const QColor c = levelColor(level);
    fillRoundedVertical(p, r, r.height() / 2, c.lighter(125), c.darker(110));
    p.setPen(QPen(QColor(255, 255, 255, 120), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QPointF star(r.left() + r.height() / 2 + 0.2, r.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(starPath(star, r.height() * 0.36, r.height() * 0.15));
    QFont f = uiFont(level < 10 ? 9 : 8, QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(star.x() + r.height() * 0.3, r.top() - 0.6, r.right() - star.x() - r.height() * 0.3, r.height()),
               Qt::AlignCenter, QString::number(level));
}

void drawAvatarPlaceholder(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0, 0), s);
    fillVertical(p, r, QColor(226, 232, 238), QColor(196, 205, 214));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    const qreal w = s.width();
    p.drawEllipse(QPointF(w / 2, s.height() * 0.4), w * 0.18, w * 0.18);
    QPainterPath body;
    body.moveTo(w * 0.16, s.height());
    body.cubicTo(w * 0.18, s.height() * 0.68, w * 0.34, s.height() * 0.62, w / 2, s.height() * 0.62);
    body.cubicTo(w * 0.66, s.height() * 0.62, w * 0.82, s.height() * 0.68, w * 0.84, s.height());
    body.closeSubpath();
    p.drawPath(body);
}

const bool kRegistered = [] {
    Registry::addPictureSeries("lv%1", 1, 12, {22, 12}, drawLevel);
    Registry::addPicture({"temp_userImg", {80, 80}, drawAvatarPlaceholder});
    return true;
}();

} // namespace UserPicturesDetail
