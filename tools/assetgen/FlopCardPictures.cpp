// Pictures of the flop-card board: the chips of its bar with their values, the small slot of a drawn
// card and the automatic-start check box.
#include "Paint.h"
#include "Registry.h"

#include <QLinearGradient>

namespace FlopCardPicturesDetail {

using namespace assetgen;

// value names the chip's picture, colour is the chip's body, and label is printed on it exactly as
// written.
struct ChipKind {
    int value;
    QColor colour;
    const char* label;
};

// Eight kinds. For example, value 10000 registers "bet_10000" and prints "1W".
const ChipKind kChips[] = {
    {10, QColor(60, 150, 230), "10"},     {50, QColor(40, 170, 120), "50"},    {100, QColor(230, 70, 70), "100"},
    {500, QColor(150, 90, 210), "500"},   {1000, QColor(240, 150, 30), "1K"}, {5000, QColor(30, 160, 160), "5K"},
    {10000, QColor(210, 60, 140), "1W"},  {50000, QColor(70, 70, 80), "5W"},
};

void drawValueChip(QPainter& p, const QSizeF& s, const ChipKind& chip)
{
    const QRectF r(QPointF(0, 0), s);
    drawChip(p, r, chip.colour);
    // The label font is 34% of the height, truncated. For 30x30 that is int(10.2) = 10 points.
    drawShadowText(p, r, QString::fromLatin1(chip.label), uiFont(int(s.height() * 0.34), QFont::Black), Qt::white);
}

void drawSlot(QPainter& p, const QSizeF& s)
{
    // Insetting by 1 keeps the dashed 1-wide border fully inside the picture.
    const QRectF r = QRectF(QPointF(0, 0), s).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1, Qt::DashLine));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(r, 3, 3);
}

void drawCheck(QPainter& p, const QSizeF& s, bool on)
{
    const QRectF r = QRectF(QPointF(0, 0), s).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.2));
    p.setBrush(on ? colors::kMain : QColor(0, 0, 0, 80));
    p.drawRoundedRect(r, 3, 3);
    // The off state is just the dark box, with no tick.
    if (!on)
        return;
    QPainterPath tick;
    // The tick runs from the left middle down to a point 43% across near the bottom, then up to
    // the upper right.
    tick.moveTo(r.left() + r.width() * 0.22, r.center().y());
    tick.lineTo(r.left() + r.width() * 0.43, r.bottom() - r.height() * 0.25);
    tick.lineTo(r.right() - r.width() * 0.2, r.top() + r.height() * 0.25);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

const bool kRegistered = [] {
    // Each kind's ChipKind is captured by value, so the drawer does not depend on the loop
    // variable.
    for (const ChipKind& chip : kChips) {
        Registry::addPicture({QStringLiteral("bet_%1").arg(chip.value), {30, 30},
                              [chip](QPainter& p, const QSizeF& s) { drawValueChip(p, s, chip); }});
    }
    Registry::addPicture({"game_card_small_bg", {24, 32}, drawSlot});
    // The green and grey start buttons are the card games' (CardGamePictures.cpp).
    Registry::addPicture({"game_auto_check", {18, 18}, [](QPainter& p, const QSizeF& s) { drawCheck(p, s, true); }});
    Registry::addPicture({"game_auto_check_bg", {18, 18}, [](QPainter& p, const QSizeF& s) { drawCheck(p, s, false); }});
    return true;
}();

} // namespace FlopCardPicturesDetail
