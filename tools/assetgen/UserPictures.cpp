// Pictures about users: the level badges "lv<level>", the avatar placeholder and the constellation mark
// of the user card.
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

// Four stars joined by thin lines, in the card's purple; shown at 12 x 12 points before "星座: ".
void drawConstellation(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width();
    const qreal h = s.height();
    const QPointF stars[] = {{w * 0.16, h * 0.78}, {w * 0.42, h * 0.5}, {w * 0.62, h * 0.66}, {w * 0.84, h * 0.2}};
    const QColor purple(142, 102, 198);
    p.setPen(QPen(purple.lighter(130), 0.8));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i + 1 < 4; ++i)
        p.drawLine(stars[i], stars[i + 1]);
    p.setPen(Qt::NoPen);
    p.setBrush(purple);
    for (const QPointF& star : stars)
        p.drawPath(starPath(star, w * 0.15, w * 0.06));
}

const bool kRegistered = [] {
    Registry::addPictureSeries("lv%1", 1, 12, {22, 12}, drawLevel);
    Registry::addPicture({"temp_userImg", {80, 80}, drawAvatarPlaceholder});
    Registry::addPicture({"profile-xz", {12, 12}, drawConstellation});
    return true;
}();

} // namespace UserPicturesDetail
