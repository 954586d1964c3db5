/*
 * On each draw it fills the stored gradient frame with a two-stop vertical linear gradient. It
 * ignores the dirty rect and paints nothing when that frame is empty.
 */
#include "App/Views/GradientView.h"

#include <QLinearGradient>
#include <QPainter>

GradientView::GradientView(const QRectF& frame, const QColor& startColor, const QColor& endColor,
                           kit::View* superview)
    : kit::View(frame, superview), m_startColor(startColor), m_endColor(endColor), m_gradientFrame(bounds())
{
}

void GradientView::draw(QPainter* painter, const QRectF& rect)
{
    Q_UNUSED(rect);
    if (m_gradientFrame.isEmpty())
        return;
    QLinearGradient gradient(m_gradientFrame.topLeft(), m_gradientFrame.bottomLeft());
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    painter->fillRect(m_gradientFrame, gradient);
}
