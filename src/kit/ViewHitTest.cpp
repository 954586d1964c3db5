// kit::View: hit testing, touches and gesture recognisers.
#include "kit/View.h"

#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"

namespace kit {

QPointF Touch::locationInView(const View* v) const
{
    // Touch positions are kept in window coordinates and converted on request; a null view returns
    // them unchanged.
    return v ? v->convertPointFrom(windowLocation, nullptr) : windowLocation;
}

QPointF Touch::previousLocationInView(const View* v) const
{
    return v ? v->convertPointFrom(previousWindowLocation, nullptr) : previousWindowLocation;
}

// ---- hit testing and touches -------------------------------------------------------------------------

View* View::hitTest(const QPointF& point)
{
    // A prompt closing, or opening, is the end of the touch: neither its controls nor what lies beneath take it.
    if (m_superview && !m_hidden && holdsTouches())
        return pointInside(point) ? this : nullptr;
    // A hidden view, one with interaction disabled, or one at alpha 0.01 or below takes no touch,
    // and neither do its subviews. `point` is in this view's bounds coordinates.
    if (m_hidden || !m_userInteractionEnabled || m_alpha <= 0.01)
        return nullptr;
    if (!pointInside(point))
        return nullptr;
    // Subviews are tried from last to first, the front-most first. A subview lying outside this
    // view's bounds is never hit, because the check above fails first.
    for (int i = int(m_subviews.size()) - 1; i >= 0; --i) {
        View* s = m_subviews[i];
        bool invertible = false;
        // Maps the point into the subview's bounds coordinates. A transform that cannot be
        // inverted (zero scale) skips that subview.
        const QTransform inv = s->transformToSuperview().inverted(&invertible);
        if (!invertible)
            continue;
        if (View* hit = s->hitTest(inv.map(point)))
            return hit;
    }
    return this;
}

void View::holdTouchesWhileOpening(qint64 ms)
{
    // A negative duration counts as zero; the deadline is a time on the shared clock.
    m_holdsTouchesUntil = Clock::shared().now() + qMax<qint64>(0, ms);
}

bool View::holdsTouches() const
{
    // A deadline of 0 means none is set.
    return m_holdsTouches || (m_holdsTouchesUntil != 0 && Clock::shared().now() < m_holdsTouchesUntil);
}

bool View::pointInside(const QPointF& point) const
{
    return m_bounds.contains(point);
}

// By default, touches pass up the superview chain; the top view drops them.
void View::touchesBegan(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesEnded(touch);
}

void View::touchesCancelled(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesCancelled(touch);
}

void View::addGestureRecognizer(GestureRecognizer* recognizer)
{
    // Null or already-attached recognisers are ignored. A recogniser attached elsewhere moves here
    // and becomes a QObject child of this view; its destruction removes it from the list.
    if (!recognizer || m_recognizers.contains(recognizer))
        return;
    if (View* old = recognizer->m_view)
        old->m_recognizers.removeOne(recognizer);
    recognizer->setParent(this);
    recognizer->m_view = this;
    m_recognizers.append(recognizer);
    connect(recognizer, &QObject::destroyed, this, [this, recognizer] { m_recognizers.removeOne(recognizer); });
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer)
{
    // A recogniser not attached here is left alone; a removed one is detached and deleted later.
    if (!recognizer || !m_recognizers.removeOne(recognizer))
        return;
    recognizer->m_view = nullptr;
    recognizer->deleteLater();
}

QList<GestureRecognizer*> View::gestureRecognizers() const
{
    return m_recognizers;
}

} // namespace kit
