/*
 * Scroll view for the image viewer that claims every touch and scales one zoom view. setZoomView
 * resets the scale to 1; setZoomScale clamps the scale, transforms the view and resizes the
 * content.
 */
#include "My/ImageViewer/GSScrollView.h"

#include <algorithm>

GSScrollView::GSScrollView(const QRectF& frame, kit::View* superview) : kit::ScrollView(frame, superview) {}

bool GSScrollView::pointInside(const QPointF&) const
{
    return true;
}

void GSScrollView::setZoomView(kit::View* view)
{
    m_zoomView = view;
    m_zoomScale = 1;
}

void GSScrollView::setZoomScale(qreal scale)
{
    m_zoomScale = std::clamp(scale, minimumZoomScale, maximumZoomScale);
    if (!m_zoomView)
        return;
    m_zoomView->setTransformScale(m_zoomScale, m_zoomScale);
    const QSizeF zoomed = m_zoomView->size() * m_zoomScale;
    // The content is never smaller than the scroll view itself.
    setContentSize(QSizeF(std::max(zoomed.width(), width()), std::max(zoomed.height(), height())));
}
