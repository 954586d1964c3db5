/*
 * Builds every pop-up animation from two factories: tween makes an ease-in-ease-out keyed
 * animation and spring makes a bouncy one. attach wraps a caller's completion so that it gets the
 * view through a weak pointer. popTo pairs a position spring with a scale spring and ties the
 * completion to the position spring only. tweenPosition runs one position tween under a key the
 * caller chooses. The public methods only pick start scales, durations and keys, then hand off to
 * these helpers.
 */
#include "App/ViewAnimator.h"

#include "kit/Animation.h"
#include "kit/View.h"

#include <QPointer>
#include <QSizeF>

namespace ViewAnimatorDetail {

// Hands the completion the view (nullptr once it is gone) whenever the animation ends.
void attach(kit::Animation* anim, kit::View* view, ViewAnimator::Completion completion)
{
    // An empty completion leaves both the animation's completion and completesWhenTargetDestroyed
    // untouched.
    if (!completion)
        return;
    // Set so the completion still fires if the view is destroyed mid-animation; the weak pointer
    // then yields nullptr instead of a dangling view.
    anim->completesWhenTargetDestroyed = true;
    // The animation's finished flag is dropped, so the completion cannot tell a finished animation
    // from a cut-short one.
    anim->completion = [weak = QPointer<kit::View>(view), completion = std::move(completion)](bool) {
        completion(weak.data());
    };
}

kit::BasicAnimation* tween(const QString& keyPath, const QVariant& from, const QVariant& to, double duration)
{
    auto* anim = new kit::BasicAnimation();
    anim->keyPath = keyPath;
    anim->from = from;
    anim->to = to;
    anim->duration = duration;
    anim->timing = kit::TimingFunction::EaseInEaseOut;
    return anim;
}

kit::SpringAnimation* spring(const QString& keyPath, const QVariant& from, const QVariant& to, double bounciness)
{
    auto* anim = new kit::SpringAnimation();
    anim->keyPath = keyPath;
    anim->from = from;
    anim->to = to;
    anim->bounciness = bounciness;
    return anim;
}

void popTo(kit::View* view, const QPointF& to, const QSizeF& startScale, ViewAnimator::Completion completion)
{
    if (!view)
        return;
    // The scale target is the view's current transform scale, not 1. A view already scaled 0.5 by
    // 0.5 springs from 1.2 by 1.4 down to 0.5 by 0.5.
    const QSizeF ownScale(view->layerTransform().scaleX, view->layerTransform().scaleY);
    auto* position = spring(QStringLiteral("position"), QVariant(), to, ViewAnimator::kPositionBounciness);
    // Only the position spring carries the completion, so the scale spring may still be bouncing
    // when it runs.
    attach(position, view, std::move(completion));
    view->addAnimation(position, ViewAnimator::kPositionAnimation);
    // Keyed by kScaleAnimation, so this replaces any scale animation running on the view,
    // including one from showUpWithScale.
    view->addAnimation(spring(QStringLiteral("scaleXY"), startScale, ownScale, ViewAnimator::kScaleBounciness),
                       ViewAnimator::kScaleAnimation);
}

void tweenPosition(kit::View* view, const QVariant& from, const QPointF& to, double duration, const QString& key,
                   ViewAnimator::Completion completion)
{
    if (!view)
        return;
    auto* anim = tween(QStringLiteral("position"), from, to, duration);
    attach(anim, view, std::move(completion));
    view->addAnimation(anim, key);
}

} // namespace ViewAnimatorDetail

void ViewAnimator::showUp(kit::View* view, const QPointF& toPosition, Completion completion)
{
    ViewAnimatorDetail::popTo(view, toPosition, QSizeF(1.2, 1.4), std::move(completion));
}

void ViewAnimator::moveViewCenter(kit::View* view, const QPointF& to, Completion completion)
{
    ViewAnimatorDetail::popTo(view, to, QSizeF(1.1, 1.1), std::move(completion));
}

void ViewAnimator::showUpStraight(kit::View* view, const QPointF& toPosition, Completion completion)
{
    // No start value is given, so only the end point is fixed here.
    ViewAnimatorDetail::tweenPosition(view, QVariant(), toPosition, kDefaultDuration, kPositionAnimation,
                                      std::move(completion));
}

void ViewAnimator::dismiss(kit::View* view, const QPointF& toPosition, Completion completion)
{
    // Its own key means it does not replace a position animation started under kPositionAnimation;
    // both may then drive the position at once.
    ViewAnimatorDetail::tweenPosition(view, QVariant(), toPosition, kDismissDuration, kOffscreenAnimation,
                                      std::move(completion));
}

void ViewAnimator::fadeOut(kit::View* view, Completion completion)
{
    if (!view)
        return;
    // The doubles 1.0 and 0.0 become QVariant values through implicit conversion.
    auto* anim = ViewAnimatorDetail::tween(QStringLiteral("opacity"), 1.0, 0.0, kDefaultDuration);
    ViewAnimatorDetail::attach(anim, view, std::move(completion));
    view->addAnimation(anim, kFade);
}

void ViewAnimator::showUpWithScale(kit::View* view, Completion)
{
    if (!view)
        return;
    view->addAnimation(ViewAnimatorDetail::spring(QStringLiteral("scaleXY"), QSizeF(0, 0), QSizeF(1, 1),
                                                  kScaleBounciness),
                       kScaleAnimation);
}

void ViewAnimator::showUpWithShareView(kit::View* view, const QPointF& fromPosition, const QPointF& toPosition,
                                       Completion)
{
    // The empty completion makes attach return at once.
    ViewAnimatorDetail::tweenPosition(view, fromPosition, toPosition, kShareDuration, kShareAnimation, {});
}
