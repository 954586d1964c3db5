/*
 * Shows a view modally over a host inside a full-size container whose black backdrop fades in, and
 * later removes it. showView adds the container to the host and fades the backdrop to kDimAlpha.
 * dismiss fades it to zero and deletes the container, with everything in it, only when that fade
 * completes.
 */
#include "App/AlertContainerView.h"

#include "kit/Animation.h"

namespace AlertContainerViewDetail {

kit::BasicAnimation* fade(double to)
{
    auto* anim = new kit::BasicAnimation();
    anim->keyPath = AlertContainerView::kOpacity;
    anim->to = to;
    anim->duration = AlertContainerView::kFadeSeconds;
    anim->timing = kit::TimingFunction::EaseInEaseOut;
    return anim;
}

} // namespace AlertContainerViewDetail

AlertContainerView::AlertContainerView(const QRectF& frame) : kit::View(frame)
{
    auto* backdrop = new kit::View(bounds(), this);
    backdrop->setBackgroundColor(Qt::black);
    // Starts fully transparent so the fade started in showView rises from zero.
    backdrop->setAlpha(0);
    backdrop->setUserInteractionEnabled(false);
    m_backgroundView = backdrop;
}

AlertContainerView* AlertContainerView::showView(kit::View* view, kit::View* inView)
{
    if (!inView)
        return nullptr;
    auto* container = new AlertContainerView(inView->bounds());
    inView->addSubview(container);
    container->m_backgroundView->addAnimation(AlertContainerViewDetail::fade(kDimAlpha), kOpacity);
    if (view)
        container->addSubview(view);
    return container;
}

void AlertContainerView::dismiss(AlertContainerView* container)
{
    if (!container || container->m_dismissing)
        return;
    // Set before the fade starts, so a second dismiss during the fade returns at once rather than
    // adding another animation.
    container->m_dismissing = true;
    auto* anim = AlertContainerViewDetail::fade(0);
    anim->completion = [weak = QPointer<AlertContainerView>(container)](bool) {
        if (weak)
            weak->removeFromSuperviewAndDelete();
    };
    if (container->m_backgroundView)
        container->m_backgroundView->addAnimation(anim, kOpacity);
    else
        container->removeFromSuperviewAndDelete();
}
