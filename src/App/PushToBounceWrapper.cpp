/*
 * Drives the bouncing-ball pull-to-refresh from the scroll view's pan gesture. While the finger
 * moves, the pull is measured against the content inset's top, and the ball grows and sinks with
 * it. On a release past kPullDistance, startLoadingAnimation widens the top inset, rests the
 * content in the gap, starts an endless bounce and runs pushToRefreshBlock. m_loading blocks pans
 * and repeated starts until stopLoadingAnimation takes the inset back and hides the ball, so each
 * start needs exactly one stop.
 */
#include "App/PushToBounceWrapper.h"

#include "Utils/AppColor.h"

#include "kit/Animation.h"
#include "kit/GestureRecognizer.h"
#include "kit/ScrollView.h"

#include <algorithm>

PushToBounceWrapper::PushToBounceWrapper(kit::ScrollView* scrollView)
    : kit::View(scrollView ? scrollView->frame() : QRectF()), m_scrollView(scrollView)
{
    // The wrapper takes no touches itself; pulls reach it only through the scroll view's pan
    // recognizer.
    setUserInteractionEnabled(false);
    m_ball = new kit::View(QRectF(0, 0, kBallSize, kBallSize), this);
    m_ball->setBackgroundColor(AppColor::mainColor());
    m_ball->setCornerRadius(kBallSize / 2);
    m_ball->setHidden(true);
    if (scrollView) {
        // The recogniser outlives nothing of ours: it reaches the wrapper through a guarded pointer.
        scrollView->panGestureRecognizer()->addTarget([self = QPointer<PushToBounceWrapper>(this)](kit::GestureRecognizer*) {
            if (self)
                self->scrollViewPanned();
        });
    }
}

PushToBounceWrapper::~PushToBounceWrapper() = default;

qreal PushToBounceWrapper::pulledDistance() const
{
    if (!m_scrollView)
        return 0;
    // How far the content sits below its resting place. With a top inset of 64 and a content
    // offset y of -100, the pull is 36; it is negative when the content is scrolled up.
    return -(m_scrollView->contentOffset().y() + m_scrollView->contentInset().top);
}

void PushToBounceWrapper::placeBall(qreal pulled)
{
    m_ball->setHidden(pulled <= 0);
    if (pulled <= 0)
        return;
    // The scale grows linearly up to full size at kPullDistance: a pull of 30 gives 0.5 and a
    // centre y of 15, and any pull past 60 stays at scale 1 and y 30.
    const qreal grow = std::min<qreal>(1, pulled / kPullDistance);
    m_ball->setTransformScale(grow, grow);
    m_ball->setCenter(QPointF(width() / 2, std::min(pulled, kPullDistance) / 2));
}

void PushToBounceWrapper::scrollViewPanned()
{
    // While loading, pans change nothing: the ball keeps bouncing and the gap stays open.
    if (!m_scrollView || m_loading)
        return;
    const auto state = m_scrollView->panGestureRecognizer()->state();
    if (state == kit::GestureRecognizer::State::Began || state == kit::GestureRecognizer::State::Changed) {
        const qreal pulled = pulledDistance();
        m_pulledFarEnough = pulled >= kPullDistance;
        placeBall(pulled);
        return;
    }
    // Only an Ended pan whose last move reached kPullDistance starts loading; a cancelled or
    // failed pan just hides the ball. The flag is cleared either way, so the next pan starts
    // fresh.
    const bool start = state == kit::GestureRecognizer::State::Ended && m_pulledFarEnough;
    m_pulledFarEnough = false;
    if (start)
        startLoadingAnimation();
    else
        m_ball->setHidden(true);
}

void PushToBounceWrapper::startLoadingAnimation()
{
    if (m_loading)
        return;
    m_loading = true;
    if (m_scrollView) {
        // The gap comes from widening the top inset; the content then scrolls, animated, to rest
        // below it. For example, an inset of 64 becomes 124 and the offset becomes -124.
        kit::EdgeInsets inset = m_scrollView->contentInset();
        inset.top += kPullDistance;
        m_scrollView->setContentInset(inset);
        m_scrollView->setContentOffset(QPointF(m_scrollView->contentOffset().x(), -inset.top), true);
    }
    // Clears leftovers and the pull's scale, so the bounce always starts at full size.
    m_ball->removeAllAnimations();
    m_ball->setTransformScale(1, 1);
    m_ball->setHidden(false);
    // The ball starts at y 44 (60 - 16), rises to 16 over kBounceSeconds, then falls back,
    // repeating forever.
    m_ball->setCenter(QPointF(width() / 2, kPullDistance - kBallSize));
    auto* bounce = new kit::BasicAnimation();
    bounce->keyPath = QStringLiteral("positionY");
    bounce->from = kPullDistance - kBallSize;
    bounce->to = kBallSize;
    bounce->duration = kBounceSeconds;
    bounce->timing = kit::TimingFunction::EaseOut;
    bounce->autoreverses = true;
    bounce->repeatCount = kit::BasicAnimation::kForever;
    m_ball->addAnimation(bounce, kBounceAnimation);
    // Runs after the gap is set up, once per loading, because a second start returns early.
    if (pushToRefreshBlock)
        pushToRefreshBlock();
}

void PushToBounceWrapper::stopLoadingAnimation()
{
    if (!m_loading)
        return;
    m_loading = false;
    m_ball->removeAnimationForKey(kBounceAnimation);
    m_ball->setHidden(true);
    if (!m_scrollView)
        return;
    kit::EdgeInsets inset = m_scrollView->contentInset();
    // Gives back exactly what startLoadingAnimation added, so the two calls must pair.
    inset.top -= kPullDistance;
    m_scrollView->setContentInset(inset);
    // While the user drags or the content glides, the scroll view is left alone.
    if (m_scrollView->isDragging() || m_scrollView->isDecelerating())
        return;
    // The content may still be on its way down to the loading gap (a refresh that ended at once): that
    // move ends here, or it would leave the gap open above the content.
    m_scrollView->stopScrolling();
    // Only content still below the new resting place is scrolled back up; content already scrolled
    // further up stays where it is.
    if (m_scrollView->contentOffset().y() < -inset.top)
        m_scrollView->setContentOffset(QPointF(m_scrollView->contentOffset().x(), -inset.top), true);
}

void PushToBounceWrapper::layoutSubviews()
{
    // Only x follows the width; y stays where the pull or the bounce put it.
    m_ball->setCenter(QPointF(width() / 2, m_ball->center().y()));
}
