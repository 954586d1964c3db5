/*
 * Creates the avatar image view once at construction and, at every layout, resizes it to the
 * bounds and rounds it into a circle.
 */
#include "App/HeadOverlayView.h"

#include "kit/ImageView.h"

HeadOverlayView::HeadOverlayView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    m_imgHead = new kit::ImageView(bounds(), this);
}

void HeadOverlayView::layoutSubviews()
{
    kit::View::layoutSubviews();
    if (!m_imgHead)
        return;
    m_imgHead->setFrame(bounds());
    m_imgHead->setCornerRadius(width() / 2, true);
}
