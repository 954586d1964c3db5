/*
 * Draws the base button, then a line under its title in the current title colour; the line is
 * worked out from the title label's frame on each draw, so layout and state changes ask for a
 * redraw.
 */
#include "App/Views/UnderLineButton.h"

#include "kit/Label.h"

#include <QPainter>
#include <QPen>

UnderLineButton::UnderLineButton(const QRectF& frame, kit::View* superview) : kit::Button(frame, superview) {}

QLineF UnderLineButton::underline() const
{
    const QRectF title = titleLabel()->frame();
    const qreal y = title.bottom() + 2;
    return QLineF(title.left() - 1, y, title.right() + 1, y);
}

void UnderLineButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    setNeedsDisplay();
}

void UnderLineButton::stateDidChange()
{
    kit::Button::stateDidChange();
    setNeedsDisplay();
}

void UnderLineButton::draw(QPainter* painter, const QRectF& rect)
{
    kit::Button::draw(painter, rect);
    // No title, or a title colour that is not valid, means no underline.
    if (currentTitle().isEmpty())
        return;
    const QColor color = currentTitleColor();
    if (!color.isValid())
        return;
    painter->save();
    painter->setPen(QPen(color, 1));
    painter->drawLine(underline());
    painter->restore();
}
