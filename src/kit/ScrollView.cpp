/*
 * A scrollable view whose content offset is the origin of its bounds. A pan recogniser drags the
 * content, rubber-banding past the edges; on release the content decelerates, springs back, or
 * snaps to a page, stepped once per frame by a Clock callback. Content moves through applyOffset,
 * which sets the bounds origin and then notifies the subclass hook, the refresh header, the
 * refresh footer and the delegate, in that order. The motion state (m_motion, m_frameId,
 * m_velocity and the m_anim fields) is shared by startMotion, stepMotion, finishMotion and
 * stopScrolling; stopScrolling cancels silently, while finishMotion reports the end to the
 * delegate.
 */
#include "kit/ScrollView.h"

#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"

#include <QtMath>
#include <cmath>

namespace kit {

namespace ScrollViewDetail {

// The drag recogniser: a touch that lands while the content moves stops it where it stands.
class Pan : public PanGestureRecognizer {
public:
    explicit Pan(ScrollView* owner) : m_owner(owner) {}
    // The tracking flag is set before the base class handles the touch, and any running motion
    // stops at its current offset; stopScrolling sends no delegate end callback.
    void touchBegan(const Touch& touch) override
    {
        if (m_owner) {
            m_owner->m_tracking = true;
            if (m_owner->m_motion != ScrollView::Motion::None)
                m_owner->stopScrolling();
        }
        PanGestureRecognizer::touchBegan(touch);
    }
    void touchEnded(const Touch& touch) override
    {
        if (m_owner)
            m_owner->m_tracking = false;
        PanGestureRecognizer::touchEnded(touch);
    }
    void touchCancelled(const Touch& touch) override
    {
        if (m_owner)
            m_owner->m_tracking = false;
        PanGestureRecognizer::touchCancelled(touch);
    }

private:
    // A guarded pointer, so a recogniser that outlives its scroll view touches nothing.
    QPointer<ScrollView> m_owner;
};

constexpr qreal kMinVelocity = 10;         // points per second below which motion stops
constexpr qreal kSpringOmega = 10.5;       // critically damped spring back from beyond an edge
constexpr qreal kAnimateSeconds = 0.3;     // setContentOffset(animated) and the paging snap
constexpr qreal kPagingFlickVelocity = 300; // a flick this fast turns the page even short of halfway

// Rubber band: the further past the edge, the less the content follows the finger.
qreal rubber(qreal overshoot, qreal dimension)
{
    // A zero or negative size gives no overshoot at all and avoids dividing by zero.
    if (dimension <= 0)
        return 0;
    const qreal c = 0.55;
    const qreal sign = overshoot < 0 ? -1 : 1;
    const qreal x = std::abs(overshoot);
    // Example: 100 points past the edge of a 400-point view gives 100 * 0.55 / 400 = 0.1375, so (1
    // - 1 / 1.1375) * 400 ≈ 48 points shown; the result never reaches the full dimension.
    return sign * (1.0 - 1.0 / (x * c / dimension + 1.0)) * dimension;
}

} // namespace ScrollViewDetail

ScrollView::ScrollView(const QRectF& frame, View* superview) : View(frame, superview)
{
    setClipsToBounds(true);
    m_pan = new ScrollViewDetail::Pan(this);
    m_pan->addTarget([this](GestureRecognizer*) { onPan(); });
    // A drag starts only when scrolling is on and some axis can scroll; with one scrollable axis,
    // the movement must be at least as large along it as across it, e.g. a vertical-only view
    // refuses a translation of (30, 10).
    m_pan->shouldBegin = [this](GestureRecognizer*) {
        if (!m_scrollEnabled)
            return false;
        const bool x = canScrollX(), y = canScrollY();
        if (!x && !y)
            return false;
        const QPointF t = m_pan->translationInView(this);
        if (x && !y)
            return std::abs(t.x()) >= std::abs(t.y());
        if (y && !x)
            return std::abs(t.y()) >= std::abs(t.x());
        return true;
    };
    addGestureRecognizer(m_pan);
}

ScrollView::~ScrollView()
{
    // Unregisters the frame callback so the clock stops stepping this view; the callback also
    // checks a guarded pointer.
    if (m_frameId)
        Clock::shared().removeFrameCallback(m_frameId);
}

ScrollViewDelegate* ScrollView::delegate() const
{
    return m_delegate.get();
}

void ScrollView::setDelegate(ScrollViewDelegate* delegate)
{
    m_delegate.set(delegate);
}

void ScrollView::setContentSize(const QSizeF& size)
{
    // An unchanged size sends no notifications.
    if (m_contentSize == size)
        return;
    m_contentSize = size;
    contentSizeDidChange();
    if (m_refreshFooter)
        m_refreshFooter->scrollViewContentSizeDidChange();
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    // Only stored; the offset limits read it on their next computation, and the current offset is
    // not moved.
    m_contentInset = inset;
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

QPointF ScrollView::minimumContentOffset() const
{
    return QPointF(-m_contentInset.left, -m_contentInset.top);
}

QPointF ScrollView::maximumContentOffset() const
{
    const QPointF min = minimumContentOffset();
    // Example: content 1000, bottom inset 44, height 600 gives a maximum of 444; content 300 gives
    // -256, raised to the minimum, so the axis cannot scroll.
    return QPointF(qMax(min.x(), m_contentSize.width() + m_contentInset.right - width()),
                   qMax(min.y(), m_contentSize.height() + m_contentInset.bottom - height()));
}

bool ScrollView::canScrollX() const
{
    // alwaysBounce allows dragging even when the content fits.
    return alwaysBounceHorizontal || maximumContentOffset().x() > minimumContentOffset().x();
}

bool ScrollView::canScrollY() const
{
    return alwaysBounceVertical || maximumContentOffset().y() > minimumContentOffset().y();
}

QPointF ScrollView::clampOffset(const QPointF& p) const
{
    const QPointF min = minimumContentOffset(), max = maximumContentOffset();
    return QPointF(qBound(min.x(), p.x(), max.x()), qBound(min.y(), p.y(), max.y()));
}

QPointF ScrollView::rubberBand(const QPointF& proposed) const
{
    const QPointF clamped = clampOffset(proposed);
    // Without bounces the content stops hard at the edges.
    if (!m_bounces)
        return clamped;
    return QPointF(clamped.x() + ScrollViewDetail::rubber(proposed.x() - clamped.x(), width()),
                   clamped.y() + ScrollViewDetail::rubber(proposed.y() - clamped.y(), height()));
}

void ScrollView::applyOffset(const QPointF& offset)
{
    // Unchanged offsets send no notifications, so listeners only hear of real moves.
    if (offset == contentOffset())
        return;
    setBounds(QRectF(offset, bounds().size()));
    notifyScrolled();
}

void ScrollView::notifyScrolled()
{
    contentOffsetDidChange();
    if (m_refreshHeader)
        m_refreshHeader->scrollViewDidScroll();
    if (m_refreshFooter)
        m_refreshFooter->scrollViewDidScroll();
    if (ScrollViewDelegate* d = delegate())
        d->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // An immediate jump cancels only an animation; a deceleration carries on from the new offset,
    // because each step reads the current offset.
    if (!animated) {
        if (m_motion == Motion::Animating)
            stopScrolling();
        applyOffset(offset);
        return;
    }
    stopScrolling();
    // Already at the target, the end of the animation is reported at once, so a caller waiting for
    // it is not left hanging.
    if (offset == contentOffset()) {
        if (ScrollViewDelegate* d = delegate())
            d->scrollViewDidEndScrollingAnimation(this);
        return;
    }
    m_animFrom = contentOffset();
    m_animTo = offset;
    m_animSeconds = ScrollViewDetail::kAnimateSeconds;
    // Not paging, so finishMotion reports scrollViewDidEndScrollingAnimation.
    m_animIsPaging = false;
    startMotion(Motion::Animating);
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const QRectF visible = bounds();
    QPointF target = visible.topLeft();
    if (rect.left() < visible.left())
        target.setX(rect.left());
    else if (rect.right() > visible.right())
        target.setX(qMin(rect.left(), rect.right() - visible.width()));
    // Example: visible y 0..600 with a rect at 700..750 gives min(700, 750 - 600) = 150, just
    // enough to bring the bottom in; a rect taller than the view aligns its top.
    if (rect.top() < visible.top())
        target.setY(rect.top());
    else if (rect.bottom() > visible.bottom())
        target.setY(qMin(rect.top(), rect.bottom() - visible.height()));
    // The target is kept within the scrollable range before any move.
    target = clampOffset(target);
    if (target != visible.topLeft())
        setContentOffset(target, animated);
}

void ScrollView::stopScrolling()
{
    // Nothing is reported to the delegate, and the decelerating flag is cleared so finishMotion
    // cannot later report a deceleration end.
    if (m_motion == Motion::None)
        return;
    if (m_frameId)
        Clock::shared().removeFrameCallback(m_frameId);
    m_frameId = 0;
    m_motion = Motion::None;
    m_decelerating = false;
    m_velocity = QPointF();
}

void ScrollView::setRefreshHeader(RefreshHeader* header)
{
    if (m_refreshHeader == header)
        return;
    if (m_refreshHeader) {
        // The member is cleared first, so calls reaching this view while the old header detaches
        // no longer route to it; the old header is deleted later.
        RefreshHeader* old = m_refreshHeader;
        m_refreshHeader = nullptr;
        old->detach();
        old->removeFromSuperview();
        old->deleteLater();
    }
    m_refreshHeader = header;
    if (header) {
        // Index 0 keeps the header beneath the other subviews.
        insertSubview(header, 0);
        header->attach(this);
    }
}

void ScrollView::setRefreshFooter(RefreshFooter* footer)
{
    if (m_refreshFooter == footer)
        return;
    if (m_refreshFooter) {
        // Cleared first for the same reason as the header; the old footer is deleted later.
        RefreshFooter* old = m_refreshFooter;
        m_refreshFooter = nullptr;
        old->detach();
        old->removeFromSuperview();
        old->deleteLater();
    }
    m_refreshFooter = footer;
    if (footer) {
        addSubview(footer);
        footer->attach(this);
    }
}

void ScrollView::layoutSubviews()
{
    if (m_refreshHeader)
        m_refreshHeader->scrollViewLayoutChanged();
    if (m_refreshFooter)
        m_refreshFooter->scrollViewLayoutChanged();
}

// A new size changes the width of the refresh controls, which layoutSubviews then applies.
void ScrollView::boundsSizeChanged(const QSizeF&)
{
    setNeedsLayout();
}

void ScrollView::onPan()
{
    ScrollViewDelegate* d = delegate();
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        stopScrolling();
        m_dragging = true;
        m_dragStartOffset = contentOffset();
        // Translation is measured from where the gesture was recognised, so the distance moved
        // before recognition does not make the content jump.
        m_dragBaseTranslation = m_pan->translationInView(this);
        if (d)
            d->scrollViewWillBeginDragging(this);
        break;
    case GestureRecognizer::State::Changed: {
        // Example: a start offset of 0 and a finger 80 points down give a proposed y of -80;
        // against a minimum of 0 in a 600-point view it shows at about -41.
        const QPointF t = m_pan->translationInView(this) - m_dragBaseTranslation;
        QPointF proposed = m_dragStartOffset;
        if (canScrollX())
            proposed.setX(m_dragStartOffset.x() - t.x());
        if (canScrollY())
            proposed.setY(m_dragStartOffset.y() - t.y());
        // Rubber-band against the edges: compare with the unbanded position of the finger.
        applyOffset(rubberBand(proposed));
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        if (!m_dragging)
            break;
        m_dragging = false;
        QPointF v;
        if (m_pan->state() == GestureRecognizer::State::Ended)
            v = -m_pan->velocityInView(this);
        if (!canScrollX())
            v.setX(0);
        if (!canScrollY())
            v.setY(0);
        // The controls may change the insets (a header that starts refreshing) before motion starts.
        if (m_refreshHeader)
            m_refreshHeader->scrollViewDidEndDragging();
        if (m_refreshFooter)
            m_refreshFooter->scrollViewDidEndDragging();
        if (m_pagingEnabled) {
            const QPointF target = pageTarget(v);
            const bool moves = target != contentOffset();
            if (d)
                d->scrollViewDidEndDragging(this, moves);
            if (moves) {
                // Paging snaps count as deceleration, so finishMotion reports
                // scrollViewDidEndDecelerating.
                m_decelerating = true;
                // The delegate is read again because the earlier callback may have changed it.
                if ((d = delegate()))
                    d->scrollViewWillBeginDecelerating(this);
                m_animFrom = contentOffset();
                m_animTo = target;
                m_animSeconds = ScrollViewDetail::kAnimateSeconds;
                m_animIsPaging = true;
                startMotion(Motion::Animating);
            }
            break;
        }
        // Content still beyond an edge must spring back even when released without speed.
        const bool outside = clampOffset(contentOffset()) != contentOffset();
        const bool moves = outside || std::abs(v.x()) > ScrollViewDetail::kMinVelocity
            || std::abs(v.y()) > ScrollViewDetail::kMinVelocity;
        if (d)
            d->scrollViewDidEndDragging(this, moves);
        if (moves)
            beginDeceleration(v);
        break;
    }
    default:
        break;
    }
}

QPointF ScrollView::pageTarget(const QPointF& velocity) const
{
    const QPointF min = minimumContentOffset(), max = maximumContentOffset();
    auto axis = [](qreal offset, qreal v, qreal page, qreal lo, qreal hi, qreal start) {
        // A zero-sized page just clamps the offset.
        if (page <= 0)
            return qBound(lo, offset, hi);
        // Pages are measured from the start offset of the drag's page.
        qreal current = std::floor((offset + page / 2) / page);
        // Example: page 320, drag started at 640 (page 2), released at 800: floor(960 / 320) =
        // page 3, i.e. 960; a velocity of -400 picks page 1 instead.
        const qreal startPage = std::round(start / page);
        if (v > ScrollViewDetail::kPagingFlickVelocity)
            current = startPage + 1;
        else if (v < -ScrollViewDetail::kPagingFlickVelocity)
            current = startPage - 1;
        // A drag never moves more than one page from the page it started on.
        current = qBound(startPage - 1, current, startPage + 1);
        return qBound(lo, current * page, hi);
    };
    QPointF target = contentOffset();
    if (canScrollX())
        target.setX(axis(contentOffset().x(), velocity.x(), width(), min.x(), max.x(), m_dragStartOffset.x()));
    if (canScrollY())
        target.setY(axis(contentOffset().y(), velocity.y(), height(), min.y(), max.y(), m_dragStartOffset.y()));
    return target;
}

void ScrollView::beginDeceleration(const QPointF& velocity)
{
    m_velocity = velocity;
    m_decelerating = true;
    if (ScrollViewDelegate* d = delegate())
        d->scrollViewWillBeginDecelerating(this);
    startMotion(Motion::Decelerating);
}

void ScrollView::startMotion(Motion motion)
{
    m_motion = motion;
    // The clocks are reset so the first step's dt and the animation's progress count from now.
    m_lastFrameMs = Clock::shared().now();
    m_animStartMs = m_lastFrameMs;
    // An already registered callback is reused instead of adding a second one.
    if (!m_frameId) {
        QPointer<ScrollView> self(this);
        m_frameId = Clock::shared().addFrameCallback(this, [self](qint64 now) {
            if (!self)
                return false;
            const bool more = self->stepMotion(now);
            if (!more) {
                // The id is cleared before finishMotion, so it does not try to remove the callback
                // that is running now; returning false ends it.
                self->m_frameId = 0;
                self->finishMotion();
            }
            return more;
        });
    }
}

bool ScrollView::stepMotion(qint64 nowMs)
{
    // A clock that runs backwards gives dt 0, never a negative step.
    const qreal dt = qMax<qint64>(0, nowMs - m_lastFrameMs) / 1000.0;
    m_lastFrameMs = nowMs;
    if (m_motion == Motion::Animating) {
        // A zero duration jumps straight to the end.
        const qreal t = m_animSeconds > 0 ? qMin<qreal>(1, (nowMs - m_animStartMs) / 1000.0 / m_animSeconds) : 1;
        const qreal k = timingValue(TimingFunction::EaseOut, t);
        applyOffset(m_animFrom + (m_animTo - m_animFrom) * k);
        return t < 1;
    }
    if (m_motion != Motion::Decelerating)
        return false;

    const QPointF min = minimumContentOffset(), max = maximumContentOffset();
    QPointF p = contentOffset();
    bool moving = false;
    auto axis = [&](qreal& x, qreal& v, qreal lo, qreal hi) {
        const qreal target = qBound(lo, x, hi);
        if (x == target) {
            // Decay per millisecond: for example a rate of 0.998 over a 16 ms frame keeps 0.998^16
            // ≈ 0.968 of the speed.
            v *= std::pow(decelerationRate, dt * 1000.0);
            if (std::abs(v) < ScrollViewDetail::kMinVelocity) {
                v = 0;
                return;
            }
            const qreal next = x + v * dt;
            // With bounces off the content stops at the edge; with bounces on it may fly past and
            // the spring takes over on later frames.
            if (!m_bounces && (next < lo || next > hi)) {
                x = qBound(lo, next, hi);
                v = 0;
                return;
            }
            x = next;
            moving = true;
            return;
        }
        // Beyond an edge: a critically damped spring pulls the content back.
        const qreal w = ScrollViewDetail::kSpringOmega;
        // Spring toward the edge: the pull grows with distance, and the damping term 2wv keeps the
        // return from overshooting.
        const qreal a = -w * w * (x - target) - 2 * w * v;
        v += a * dt;
        qreal next = x + v * dt;
        // The spring snaps to the edge once it crosses it, or once it is within half a point and
        // slower than 5 points per second.
        if ((x < target && next >= target) || (x > target && next <= target)
            || (std::abs(next - target) < 0.5 && std::abs(v) < 5)) {
            next = target;
            v = 0;
        } else {
            moving = true;
        }
        x = next;
    };
    qreal x = p.x(), y = p.y(), vx = m_velocity.x(), vy = m_velocity.y();
    axis(x, vx, min.x(), max.x());
    axis(y, vy, min.y(), max.y());
    m_velocity = QPointF(vx, vy);
    applyOffset(QPointF(x, y));
    // Stepping continues while either axis is still moving.
    return moving;
}

void ScrollView::finishMotion()
{
    // Kind and paging flag are read before they are reset below, since they choose the callback.
    const Motion motion = m_motion;
    const bool paging = m_animIsPaging;
    if (m_frameId) {
        Clock::shared().removeFrameCallback(m_frameId);
        m_frameId = 0;
    }
    if (motion == Motion::Animating)
        applyOffset(m_animTo);
    m_motion = Motion::None;
    m_animIsPaging = false;
    m_velocity = QPointF();
    const bool wasDecelerating = m_decelerating;
    m_decelerating = false;
    ScrollViewDelegate* d = delegate();
    if (!d)
        return;
    if (motion == Motion::Decelerating || (motion == Motion::Animating && paging)) {
        // A deceleration end is reported only if m_decelerating was still set when the motion
        // finished.
        if (wasDecelerating)
            d->scrollViewDidEndDecelerating(this);
    } else if (motion == Motion::Animating) {
        d->scrollViewDidEndScrollingAnimation(this);
    }
}

} // namespace kit
