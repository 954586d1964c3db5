#pragma once
#include "kit/View.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

namespace kit {

// Turns the touches of its view (and of the view's subviews) into a gesture. Attach with
// View::addGestureRecognizer; the window feeds it the touch before the hit view sees it.
//
// Discrete recognisers (tap, swipe) go Possible -> Ended (recognised) or Failed; continuous ones (long
// press, pan) go Possible -> Began -> Changed... -> Ended or Cancelled. Actions run on Ended for discrete
// recognisers and on Began, Changed, Ended and Cancelled for continuous ones. When a recogniser begins (or
// recognises) the hit view's touch is cancelled (cancelsTouchesInView) and the other recognisers of that
// touch fail unless shouldRecognizeSimultaneously allows them.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer*)>;

    explicit GestureRecognizer(Action action = {}, QObject* parent = nullptr);
    ~GestureRecognizer() override;

    void addTarget(Action action);
    State state() const { return m_state; }
    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Location of the touch (the last one) in v's coordinates (window coordinates for nullptr).
    QPointF locationInView(const View* v) const;

    bool cancelsTouchesInView = true;
    // Asked before leaving Possible; false makes the recogniser fail.
    std::function<bool(GestureRecognizer*)> shouldBegin;
    // Asked when another recogniser of the same touch begins; true lets both run.
    std::function<bool(GestureRecognizer* self, GestureRecognizer* other)> shouldRecognizeSimultaneously;
    // This recogniser waits with recognising until other has failed (and fails when other recognises).
    void requireGestureRecognizerToFail(GestureRecognizer* other);

    virtual bool isDiscrete() const { return true; }

    // Driven by the window.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible (the window calls it when a touch sequence ends in a final state).
    virtual void reset();
    bool isFinalState() const
    {
        return m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed;
    }
    // Ends the gesture because another one took the touch.
    void forceFail();

protected:
    void setState(State state);
    // A recognition waits for a required recogniser to fail.
    bool hasPendingState() const { return m_hasPending; }
    // Resets a recogniser that ended while no touch of its own is in progress.
    void finishOutsideTouch();
    QPointF m_lastWindowLocation;

private:
    friend class View;
    friend class Window;
    void applyState(State state);
    void requirementFailed(GestureRecognizer* other);
    void requirementRecognized(GestureRecognizer* other);
    bool waitsForRequirement() const;

    QPointer<View> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    QList<Action> m_actions;
    QList<QPointer<GestureRecognizer>> m_requires;
    QList<QPointer<GestureRecognizer>> m_dependents;
    bool m_hasPending = false;
    State m_pending = State::Possible;
    bool m_engaged = false; // has taken part in a touch since its last reset
};

// Recognises a number of taps in quick succession at about the same place.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit TapGestureRecognizer(Action action = {}, QObject* parent = nullptr) : GestureRecognizer(std::move(action), parent) {}
    int numberOfTapsRequired = 1;
    static constexpr qreal kMaxMovement = 20;       // points a finger may move during a tap
    static constexpr qint64 kMaxTapIntervalMs = 350; // between one release and the next press

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    void reset() override;

private:
    void failAfterTimeout();
    int m_count = 0;
    QPointF m_start;      // first tap
    QPointF m_touchStart; // current tap
    int m_timer = 0;
};

// Begins when the finger stays down (within allowableMovement) for minimumPressDuration seconds.
class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(Action action = {}, QObject* parent = nullptr) : GestureRecognizer(std::move(action), parent) {}
    ~LongPressGestureRecognizer() override;
    qreal minimumPressDuration = 0.5;
    qreal allowableMovement = 10;
    bool isDiscrete() const override { return false; }

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    void reset() override;

private:
    QPointF m_start;
    int m_timer = 0;
};

// Recognises a quick straight stroke in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum Direction { DirectionRight = 1, DirectionLeft = 2, DirectionUp = 4, DirectionDown = 8 };
    explicit SwipeGestureRecognizer(Action action = {}, QObject* parent = nullptr) : GestureRecognizer(std::move(action), parent) {}
    int direction = DirectionRight;
    static constexpr qreal kMinDistance = 50;
    static constexpr qint64 kMaxDurationMs = 700;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    QPointF m_start;
    qint64 m_startTime = 0;
};

// Follows a dragging finger once it has moved kHysteresis points.
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PanGestureRecognizer(Action action = {}, QObject* parent = nullptr) : GestureRecognizer(std::move(action), parent) {}
    static constexpr qreal kHysteresis = 10;
    bool isDiscrete() const override { return false; }

    // Movement since the touch went down, in v's coordinate units (window units for nullptr).
    QPointF translationInView(const View* v) const;
    void setTranslation(const QPointF& translation, const View* v);
    // Points per second in v's units, from the most recent movement.
    QPointF velocityInView(const View* v) const;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    void reset() override;

private:
    QPointF m_start;      // window location the translation counts from
    QPointF m_prevLoc;
    qint64 m_prevTime = 0;
    QPointF m_velocity;   // window points per second
};

} // namespace kit
