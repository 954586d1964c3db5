/*
 * Builds the view's optional layout to fill its bounds and lets touches that hit the view itself
 * fall through while clicks are disabled.
 */
#include "App/KXView.h"

KXView::KXView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

void KXView::setupContent()
{
    m_clickEnable = true;
    kit::View* content = loadContentNib();
    if (!content)
        return;
    m_contentView = content;
    content->setFrame(bounds());
    addSubview(content);
}

kit::View* KXView::hitTest(const QPointF& point)
{
    kit::View* hit = kit::View::hitTest(point);
    if (!m_clickEnable && hit == this)
        return nullptr;
    return hit;
}
