/*
 * Draws the wheel's divider as a strip, solidLineLength points long, from the top of the view in
 * the fixed line colour.
 */
#include "Game/Roulette/RouletteLineView.h"

#include <QPainter>

RouletteLineView::RouletteLineView(const QRectF& frame, int solidLineLength)
    : kit::View(frame), m_solidLineLength(solidLineLength)
{
}

void RouletteLineView::draw(QPainter* painter, const QRectF& rect)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The strip stops at the view's height, so a shorter view is filled from top to bottom.
    painter->fillRect(QRectF(rect.x(), rect.y(), rect.width(), qMin<qreal>(m_solidLineLength, rect.height())),
                      lineColor());
}
