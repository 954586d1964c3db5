/*
 * Subclasses turn touches into states through setState, which gates the step out of Possible to
 * Began or Ended: shouldBegin can refuse it, a required recogniser that is still undecided makes
 * it wait as a pending state, and the window can refuse it. applyState records the state, tells
 * dependents whether this recogniser failed or was recognised, and then calls the actions. Tap and
 * long-press timers run on the shared Clock and are cancelled on reset, so a stale timer cannot
 * act on a new touch sequence.
 */
#include "kit/GestureRecognizer.h"

#include "kit/Clock.h"
#include "kit/Window.h"

#include <QLineF>
#include <cmath>

namespace kit {

namespace GestureRecognizerDetail {
// A tap after the first that begins more than 45 window units from where the first began fails the
// recogniser.
constexpr qreal kMultiTapDistance = 45;
// If more than 100 ms pass between pan samples, the pan uses the raw speed instead of a blend, and
// a lift after such a pause gives zero velocity.
constexpr qint64 kVelocityStaleMs = 100;
} // namespace GestureRecognizerDetail

GestureRecognizer::GestureRecognizer(Action action, QObject* parent) : QObject(parent)
{
    if (action)
        m_actions.append(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        m_actions.append(std::move(action));
}

// Disabling cancels a gesture in Began or Changed, so its actions see Cancelled, then resets to
// Possible. Enabling only sets the flag.
void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        if (m_state == State::Began || m_state == State::Changed)
            applyState(State::Cancelled);
        reset();
    }
}

// A null view gives the raw window location; otherwise the point is converted from window
// coordinates.
QPointF GestureRecognizer::locationInView(const View* v) const
{
    return v ? v->convertPointFrom(m_lastWindowLocation, nullptr) : m_lastWindowLocation;
}

// Both sides are linked: this recogniser waits for other, and other lists this one as a dependent
// so it can report failure or recognition.
void GestureRecognizer::requireGestureRecognizerToFail(GestureRecognizer* other)
{
    if (!other || other == this)
        return;
    m_requires.append(other);
    other->m_dependents.append(this);
}

// Only a requirement that still exists, is enabled, is engaged and is still Possible holds this
// recogniser back.
bool GestureRecognizer::waitsForRequirement() const
{
    for (const auto& r : m_requires)
        if (r && r->m_enabled && r->m_engaged && r->m_state == State::Possible)
            return true;
    return false;
}

// Repeating the same state does nothing, except Changed, which fires again on each move.
void GestureRecognizer::setState(State state)
{
    if (state == m_state && state != State::Changed)
        return;
    const bool leavingPossible = m_state == State::Possible && (state == State::Began || state == State::Ended);
    if (leavingPossible) {
        if (shouldBegin && !shouldBegin(this)) {
            applyState(State::Failed);
            return;
        }
        if (waitsForRequirement()) {
            // The wanted state is kept; requirementFailed applies it once no requirement is left
            // waiting.
            m_hasPending = true;
            m_pending = state;
            return;
        }
        Window* w = m_view ? m_view->window() : nullptr;
        if (w && !w->recognizerDidBegin(this)) {
            applyState(State::Failed);
            return;
        }
    }
    applyState(state);
}

void GestureRecognizer::applyState(State state)
{
    // Dependents or actions may delete this recogniser, so every later step checks self before
    // touching members.
    QPointer<GestureRecognizer> self(this);
    m_state = state;
    if (state == State::Failed || state == State::Cancelled)
        m_hasPending = false;
    // The lists are copied so callbacks that link or unlink recognisers do not disturb the loop.
    const auto dependents = m_dependents;
    // A failure releases dependents that are waiting on it; Began, or Ended for a discrete
    // recogniser, makes dependents that are still Possible fail.
    if (state == State::Failed) {
        for (const auto& d : dependents)
            if (d)
                d->requirementFailed(this);
    } else if (state == State::Began || (state == State::Ended && isDiscrete())) {
        for (const auto& d : dependents)
            if (d)
                d->requirementRecognized(this);
    }
    if (!self)
        return;
    // Discrete recognisers fire only on Ended. Continuous ones fire on Began, Changed, Ended and
    // Cancelled. Failed never fires.
    const bool fire = isDiscrete() ? state == State::Ended
                                   : (state == State::Began || state == State::Changed || state == State::Ended
                                      || state == State::Cancelled);
    if (!fire)
        return;
    const auto actions = m_actions;
    for (const auto& a : actions) {
        if (!self)
            return;
        a(this);
    }
}

void GestureRecognizer::finishOutsideTouch()
{
    // A recogniser that reached its end with no touch of its own in progress starts over at once.
    Window* w = m_view ? m_view->window() : nullptr;
    if (isFinalState() && !(w && w->tracksRecognizer(this)))
        reset();
}

// The pending state is applied only when it exists and no other requirement still waits. The
// window's approval is asked first, as setState does.
void GestureRecognizer::requirementFailed(GestureRecognizer*)
{
    if (!m_hasPending || waitsForRequirement())
        return;
    m_hasPending = false;
    QPointer<GestureRecognizer> self(this);
    Window* w = m_view ? m_view->window() : nullptr;
    if (w && !w->recognizerDidBegin(this))
        applyState(State::Failed);
    else
        applyState(m_pending);
    if (self)
        finishOutsideTouch();
}

// A recogniser still Possible loses to its recognised requirement, even while it holds a pending
// state.
void GestureRecognizer::requirementRecognized(GestureRecognizer*)
{
    if (m_state != State::Possible)
        return;
    m_hasPending = false;
    applyState(State::Failed);
    finishOutsideTouch();
}

// Gestures in progress are cancelled, Possible ones fail, and final states are left as they are.
void GestureRecognizer::forceFail()
{
    if (m_state == State::Began || m_state == State::Changed)
        applyState(State::Cancelled);
    else if (!isFinalState())
        applyState(State::Failed);
}

// Resetting neither notifies dependents nor fires actions.
void GestureRecognizer::reset()
{
    m_state = State::Possible;
    m_hasPending = false;
    m_engaged = false;
}

void GestureRecognizer::touchBegan(const Touch&) {}
void GestureRecognizer::touchMoved(const Touch&) {}
void GestureRecognizer::touchEnded(const Touch&) {}
void GestureRecognizer::touchCancelled(const Touch&) {}

// ---- tap ---------------------------------------------------------------------------------------------

void TapGestureRecognizer::touchBegan(const Touch& touch)
{
    // Once its taps are counted and it waits for a requirement, further touches are ignored.
    if (hasPendingState())
        return; // already counted; waiting for a required recogniser
    // A new touch stops the interval timer started by the previous tap.
    if (m_timer) {
        Clock::shared().cancel(m_timer);
        m_timer = 0;
    }
    // For example, with two taps required, a first tap at (0,0) and a second beginning at (50,0)
    // are 50 apart, more than 45, so it fails.
    if (m_count > 0 && QLineF(touch.windowLocation, m_start).length() > GestureRecognizerDetail::kMultiTapDistance) {
        setState(State::Failed);
        return;
    }
    // m_start anchors the multi-tap distance to the first tap; m_touchStart anchors the movement
    // check for the current touch.
    if (m_count == 0)
        m_start = touch.windowLocation;
    m_touchStart = touch.windowLocation;
}

void TapGestureRecognizer::touchMoved(const Touch& touch)
{
    if (hasPendingState())
        return;
    if (QLineF(touch.windowLocation, m_touchStart).length() > kMaxMovement)
        setState(State::Failed);
}

void TapGestureRecognizer::touchEnded(const Touch& touch)
{
    if (hasPendingState())
        return;
    // With two taps required, the first lift makes the count 1 and starts the interval timer. The
    // second touchBegan cancels that timer, and the second lift reaches 2 and ends.
    ++m_count;
    if (m_count >= numberOfTapsRequired) {
        setState(State::Ended);
        return;
    }
    m_timer = Clock::shared().afterDelay(this, kMaxTapIntervalMs, [this] {
        // The id is cleared first so a later reset does not cancel a timer that has already fired.
        m_timer = 0;
        failAfterTimeout();
    });
}

void TapGestureRecognizer::touchCancelled(const Touch&)
{
    if (!hasPendingState())
        setState(State::Failed);
}

void TapGestureRecognizer::failAfterTimeout()
{
    // A timeout only fails a recogniser that is still undecided and not waiting. It then resets it
    // if no touch of its own is in progress.
    if (state() != State::Possible || hasPendingState())
        return;
    QPointer<GestureRecognizer> self(this);
    setState(State::Failed);
    if (self)
        finishOutsideTouch();
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_count = 0;
    if (m_timer) {
        Clock::shared().cancel(m_timer);
        m_timer = 0;
    }
}

// ---- long press --------------------------------------------------------------------------------------

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    // The timer's callback captures this, so it is cancelled before destruction.
    if (m_timer)
        Clock::shared().cancel(m_timer);
}

void LongPressGestureRecognizer::touchBegan(const Touch& touch)
{
    m_start = touch.windowLocation;
    if (m_timer)
        Clock::shared().cancel(m_timer);
    // minimumPressDuration is in seconds: 0.5 gives a 500 ms timer. On firing, it begins only if
    // still Possible and not waiting.
    m_timer = Clock::shared().afterDelay(this, qint64(std::llround(minimumPressDuration * 1000)), [this] {
        m_timer = 0;
        if (state() == State::Possible && !hasPendingState())
            setState(State::Began);
    });
}

// Before Began, moving past allowableMovement cancels the timer and fails. After Began, each move
// reports Changed.
void LongPressGestureRecognizer::touchMoved(const Touch& touch)
{
    if (state() == State::Possible) {
        if (QLineF(touch.windowLocation, m_start).length() > allowableMovement) {
            if (m_timer) {
                Clock::shared().cancel(m_timer);
                m_timer = 0;
            }
            setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

// A lift before the timer fired fails; after Began, it ends the gesture.
void LongPressGestureRecognizer::touchEnded(const Touch&)
{
    if (m_timer) {
        Clock::shared().cancel(m_timer);
        m_timer = 0;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else
        setState(State::Failed);
}

void LongPressGestureRecognizer::touchCancelled(const Touch&)
{
    if (m_timer) {
        Clock::shared().cancel(m_timer);
        m_timer = 0;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Cancelled);
    else
        setState(State::Failed);
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    if (m_timer) {
        Clock::shared().cancel(m_timer);
        m_timer = 0;
    }
}

// ---- swipe -------------------------------------------------------------------------------------------

void SwipeGestureRecognizer::touchBegan(const Touch& touch)
{
    m_start = touch.windowLocation;
    m_startTime = touch.timestamp;
}

void SwipeGestureRecognizer::touchMoved(const Touch& touch)
{
    if (state() != State::Possible || hasPendingState())
        return;
    // A swipe that takes longer than kMaxDurationMs from touchBegan fails.
    if (touch.timestamp - m_startTime > kMaxDurationMs) {
        setState(State::Failed);
        return;
    }
    const QPointF d = touch.windowLocation - m_start;
    const qreal ax = std::abs(d.x()), ay = std::abs(d.y());
    int dir = 0;
    // One axis must reach kMinDistance and be at least twice the other. For d=(60,20), 20 ≤ 30, so
    // it is horizontal if 60 ≥ kMinDistance. If both axes reach kMinDistance without either
    // dominating, it is diagonal (-1). Below both, it keeps waiting.
    if (ax >= kMinDistance && ay <= ax / 2)
        dir = d.x() > 0 ? DirectionRight : DirectionLeft;
    else if (ay >= kMinDistance && ax <= ay / 2)
        dir = d.y() > 0 ? DirectionDown : DirectionUp;
    else if (ax >= kMinDistance && ay >= kMinDistance)
        dir = -1; // diagonal
    if (dir == 0)
        return;
    // It ends only if a straight direction was found and is in the direction mask; diagonals fail.
    setState(dir > 0 && (direction & dir) ? State::Ended : State::Failed);
}

void SwipeGestureRecognizer::touchEnded(const Touch&)
{
    // Lifting before any direction was recognised fails.
    if (state() == State::Possible && !hasPendingState())
        setState(State::Failed);
}

void SwipeGestureRecognizer::touchCancelled(const Touch&)
{
    if (!hasPendingState())
        setState(State::Failed);
}

// ---- pan ---------------------------------------------------------------------------------------------

QPointF PanGestureRecognizer::translationInView(const View* v) const
{
    // The difference of converted points is in the view's units; a null view gives window units.
    if (!v)
        return m_lastWindowLocation - m_start;
    return v->convertPointFrom(m_lastWindowLocation, nullptr) - v->convertPointFrom(m_start, nullptr);
}

void PanGestureRecognizer::setTranslation(const QPointF& translation, const View* v)
{
    if (!v) {
        m_start = m_lastWindowLocation - translation;
        return;
    }
    // m_start is moved so that translationInView(v) returns translation from now on, then
    // converted back to window coordinates.
    const QPointF now = v->convertPointFrom(m_lastWindowLocation, nullptr);
    m_start = v->convertPoint(now - translation, nullptr);
}

QPointF PanGestureRecognizer::velocityInView(const View* v) const
{
    if (!v)
        return m_velocity;
    // Velocity is a vector, so the converted origin is subtracted to remove the view's offset.
    return v->convertPointFrom(m_velocity, nullptr) - v->convertPointFrom(QPointF(0, 0), nullptr);
}

void PanGestureRecognizer::touchBegan(const Touch& touch)
{
    m_start = touch.windowLocation;
    m_prevLoc = touch.windowLocation;
    m_prevTime = touch.timestamp;
    m_velocity = QPointF();
}

void PanGestureRecognizer::touchMoved(const Touch& touch)
{
    const qint64 dt = touch.timestamp - m_prevTime;
    // Velocity is in window units per second: 10 units in 20 ms gives 500. Samples with no time
    // gap are skipped, avoiding division by zero.
    if (dt > 0) {
        const QPointF v = (touch.windowLocation - m_prevLoc) * (1000.0 / dt);
        // Recent samples are blended 80% new, 20% old to smooth jitter.
        m_velocity = dt > GestureRecognizerDetail::kVelocityStaleMs ? v : v * 0.8 + m_velocity * 0.2;
        m_prevLoc = touch.windowLocation;
        m_prevTime = touch.timestamp;
    }
    if (state() == State::Possible) {
        // It begins once the touch is kHysteresis or more from where it started.
        if (!hasPendingState() && QLineF(touch.windowLocation, m_start).length() >= kHysteresis)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch& touch)
{
    // A finger that rested before lifting has no speed left.
    if (touch.timestamp - m_prevTime > GestureRecognizerDetail::kVelocityStaleMs)
        m_velocity = QPointF();
    // A touch that never passed the hysteresis fails on lift.
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else
        setState(State::Failed);
}

void PanGestureRecognizer::touchCancelled(const Touch&)
{
    if (state() == State::Began || state() == State::Changed)
        setState(State::Cancelled);
    else
        setState(State::Failed);
}

void PanGestureRecognizer::reset()
{
    // Pan state needs no clearing here: touchBegan sets the start, last sample and velocity anew.
    GestureRecognizer::reset();
}

} // namespace kit
