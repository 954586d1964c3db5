// Pictures of the rankings, the prize centre and the my page: the three medals, the lucky key, the close
// mark of the prize picture, the live-time icons and the menu icons.
#include "Paint.h"
#include "Registry.h"

namespace MyTabPicturesDetail {

using namespace assetgen;

// A medal on a ribbon: gold, silver or bronze with its place in the middle.
void drawMedal(QPainter& p, const QSizeF& s, int place)
{
    const QColor metals[] = {QColor(248, 196, 46), QColor(190, 198, 208), QColor(214, 140, 84)};
    // Places 1, 2 and 3 pick gold, silver and bronze; the modulo wraps a place of 4 back to gold.
    const QColor metal = metals[(place - 1) % 3];
    const qreal w = s.width(), h = s.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(232, 76, 61));
    // Two ribbon strips cross from the top corners towards the middle; drawn before the disc,
    // their lower ends are hidden under it.
    QPainterPath left, right;
    left.moveTo(w * 0.22, 0);
    left.lineTo(w * 0.44, 0);
    left.lineTo(w * 0.56, h * 0.42);
    left.lineTo(w * 0.38, h * 0.46);
    left.closeSubpath();
    right.moveTo(w * 0.78, 0);
    right.lineTo(w * 0.56, 0);
    right.lineTo(w * 0.44, h * 0.42);
    right.lineTo(w * 0.62, h * 0.46);
    right.closeSubpath();
    p.drawPath(left);
    p.setBrush(QColor(52, 120, 206));
    p.drawPath(right);
    // The disc is square from the width: on 36 x 40 it is 27.36 across from y 12, ending at 39.36
    // inside the 40 px height.
    const QRectF disc(w * 0.12, h * 0.3, w * 0.76, w * 0.76);
    // The gradient centre sits up and left of the disc centre, lighting the medal from the upper
    // left.
    QRadialGradient g(disc.center() - QPointF(w * 0.1, w * 0.12), disc.width() * 0.7);
    g.setColorAt(0, metal.lighter(135));
    g.setColorAt(1, metal.darker(118));
    p.setBrush(g);
    p.setPen(QPen(metal.darker(140), 1));
    p.drawEllipse(disc);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.setBrush(Qt::NoBrush);
    // An inner highlight ring 3 px inside the rim.
    p.drawEllipse(disc.adjusted(3, 3, -3, -3));
    p.setFont(uiFont(15, QFont::Black));
    p.setPen(metal.darker(170));
    p.drawText(disc, Qt::AlignCenter, QString::number(place));
}

// A golden key lying at an angle.
void drawKey(QPainter& p, const QSizeF& s)
{
    const qreal w = s.width();
    p.save();
    // Rotates 40 degrees anticlockwise on screen about the canvas centre; the restore at the end
    // undoes it.
    p.translate(w / 2, s.height() / 2);
    p.rotate(-40);
    p.translate(-w / 2, -s.height() / 2);
    const QColor gold(246, 180, 40);
    p.setPen(QPen(gold.darker(135), w * 0.05));
    p.setBrush(gold);
    // The bow ring's radius is 20% of the width; the shaft runs from 42% to 92%, with two teeth
    // below it at 72% and 84%, 16% and 12% long.
    const qreal r = w * 0.2;
    p.drawEllipse(QPointF(w * 0.28, s.height() / 2), r, r);
    p.drawRoundedRect(QRectF(w * 0.42, s.height() / 2 - w * 0.06, w * 0.5, w * 0.12), w * 0.03, w * 0.03);
    p.drawRect(QRectF(w * 0.72, s.height() / 2, w * 0.08, w * 0.16));
    p.drawRect(QRectF(w * 0.84, s.height() / 2, w * 0.08, w * 0.12));
    p.setBrush(QColor(255, 255, 255, 220));
    p.setPen(Qt::NoPen);
    // The hole is painted last in near white with no pen, over the gold bow.
    p.drawEllipse(QPointF(w * 0.28, s.height() / 2), r * 0.42, r * 0.42);
    p.restore();
}

void drawClose(QPainter& p, const QSizeF& s)
{
    // Inset 1.5 px so the 2 px rim stays inside.
    const QRectF r(QPointF(1.5, 1.5), s - QSizeF(3, 3));
    p.setPen(QPen(QColor(235, 235, 235), 2));
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(r);
    // Cross ends are 32% in from each side: 11.52 px on 36 x 36.
    const qreal m = s.width() * 0.32;
    p.setPen(QPen(QColor(245, 245, 245), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(m, m), QPointF(s.width() - m, s.height() - m));
    p.drawLine(QPointF(s.width() - m, m), QPointF(m, s.height() - m));
}

// A clock face (all time) or a calendar page (this month), in grey.
void drawLiveTime(QPainter& p, const QSizeF& s, bool month)
{
    const QColor ink(150, 150, 150);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF r(QPointF(1.5, 1.5), s - QSizeF(3, 3));
    if (!month) {
        p.drawEllipse(r);
        // Hands point up 32% of the height and right 26% of the width from the centre.
        p.drawLine(r.center(), r.center() - QPointF(0, r.height() * 0.32));
        p.drawLine(r.center(), r.center() + QPointF(r.width() * 0.26, 0));
        return;
    }
    // The page is moved down 1.5 px so the two ring marks above its header stick out past its top.
    p.drawRoundedRect(r.adjusted(0, 1.5, 0, 0), 2, 2);
    p.drawLine(QPointF(r.left(), r.top() + 5), QPointF(r.right(), r.top() + 5));
    p.drawLine(QPointF(r.left() + 4, r.top()), QPointF(r.left() + 4, r.top() + 3));
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 3));
}

// A rounded tile in a colour with a white sign on it.
void drawMenuTile(QPainter& p, const QSizeF& s, const QColor& colour, int sign)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    fillRoundedVertical(p, r, 6, colour.lighter(118), colour);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The sign area is 6 px inside the tile: 13 x 13 on a 26 x 26 tile.
    const QRectF in = r.adjusted(6, 6, -6, -6);
    switch (sign) {
    case 0: // level: a star
        // The star is filled, not stroked, so it drops the white pen set above; the other signs
        // keep it.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(starPath(in.center(), in.width() * 0.55, in.width() * 0.24));
        break;
    case 1: // messages: a speech bubble
        p.drawRoundedRect(in.adjusted(0, 1, 0, -3), 3, 3);
        p.drawLine(QPointF(in.left() + 4, in.bottom() - 3), QPointF(in.left() + 3, in.bottom() + 1));
        break;
    case 2: // recharge: a coin
        // The coin grows the sign area by 1 px each side, to 15 x 15.
        drawCoin(p, in.adjusted(-1, -1, 1, 1));
        break;
    case 3: // settings: a cog
        p.drawEllipse(in.center(), in.width() * 0.2, in.width() * 0.2);
        // Eight spokes 45 degrees apart, from 32% to 50% of the height out from the centre; each
        // rotation sits in its own save and restore so the turns do not add up.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(in.center());
            p.rotate(i * 45);
            p.drawLine(QPointF(0, in.height() * 0.32), QPointF(0, in.height() * 0.5));
            p.restore();
        }
        break;
    // Any sign above 3 lands here; the registration's index 4 is the version tile.
    default: // version: an arrow up into a tray
        p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom() - 4));
        p.drawLine(QPointF(in.center().x() - 4, in.top() + 4), QPointF(in.center().x(), in.top()));
        p.drawLine(QPointF(in.center().x() + 4, in.top() + 4), QPointF(in.center().x(), in.top()));
        p.drawLine(QPointF(in.left(), in.bottom()), QPointF(in.right(), in.bottom()));
        break;
    }
}

const bool kRegistered = [] {
    // Places 1 to 3, the same numbers drawMedal prints on the disc.
    Registry::addPictureSeries("rank-%1", 1, 3, {36, 40}, drawMedal);
    Registry::addPicture({"prize_key_icon", {16, 16}, drawKey});
    Registry::addPicture({"prize_key_icon1", {24, 24}, drawKey});
    Registry::addPicture({"close_b", {36, 36}, drawClose});
    Registry::addPicture({"allLiveImg", {16, 16}, [](QPainter& p, const QSizeF& s) { drawLiveTime(p, s, false); }});
    Registry::addPicture({"monthLiveImg", {16, 16}, [](QPainter& p, const QSizeF& s) { drawLiveTime(p, s, true); }});
    // The index of each entry is also its sign for drawMenuTile, so the order of this table must
    // match the cases there.
    const struct { const char* name; QColor colour; } tiles[] = {
        {"my_level", QColor(255, 176, 46)}, {"my_msg", QColor(74, 163, 234)}, {"my_chongzhi", QColor(255, 122, 90)},
        {"my_setting", QColor(120, 132, 150)}, {"update_Img", colors::kMain}};
    for (int i = 0; i < 5; ++i) {
        const QColor colour = tiles[i].colour;
        // colour and i are captured by value, so each callable keeps its own pair after the loop
        // and this lambda have ended.
        Registry::addPicture({tiles[i].name, {26, 26}, [colour, i](QPainter& p, const QSizeF& s) {
                                  drawMenuTile(p, s, colour, i);
                              }});
    }
    return true;
}();

} // namespace MyTabPicturesDetail
