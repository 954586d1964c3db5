#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>

namespace kit {

// Timing curves of tweens (cubic Bézier curves through (0,0) and (1,1)):
// Linear; EaseIn (0.42,0 / 1,1); EaseOut (0,0 / 0.58,1); EaseInEaseOut (0.42,0 / 0.58,1);
// Default (0.25,0.1 / 0.25,1), a gentle ease in and out.
enum class TimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

// Value of the timing curve at progress t in [0, 1].
double timingValue(TimingFunction f, double t);
// Value at progress t of a timing curve of one's own: the cubic Bézier (0,0) (x1,y1) (x2,y2) (1,1).
double timingValue(double x1, double y1, double x2, double y2, double t);

// Values the engine can interpolate: double, float, int, QPointF, QPoint, QSizeF, QSize, QRectF, QRect and
// QColor (per channel, alpha included). Other types jump to the target value at the end.
QVariant interpolate(const QVariant& from, const QVariant& to, double progress);

// Base of all animations. Owned by the engine once added (do not delete it yourself; it is deleted after it
// has been removed).
class Animation : public QObject {
    Q_OBJECT
public:
    explicit Animation(QObject* parent = nullptr) : QObject(parent) {}

    QString keyPath;               // what it animates; interpreted by the target's setter
    double beginDelay = 0;         // seconds after being added
    bool removedOnCompletion = true; // false: stays listed under its key after finishing, value kept
    // finished = false when removed or replaced before the end. Runs once, after the final value is applied.
    std::function<void(bool finished)> completion;
    // The target's destruction ends its animations silently; set this to have completion(false) run then
    // (for completions that must hear about the end whatever happens).
    bool completesWhenTargetDestroyed = false;

    bool isFinished() const { return m_finished; }

private:
    friend class AnimationEngine;
    bool m_finished = false;
};

// A tween between two values. An invalid `from` or `to` means the target's value when the animation starts
// (when it is added, unless it has a delay).
class BasicAnimation : public Animation {
    Q_OBJECT
public:
    explicit BasicAnimation(QObject* parent = nullptr) : Animation(parent) {}
    QVariant from, to;
    double duration = 0.25;        // seconds of one pass
    TimingFunction timing = TimingFunction::Default;
    double repeatCount = 0;        // passes (0 and 1 both mean one); kForever runs until removed
    bool autoreverses = false;     // each pass runs forward then back

    static constexpr double kForever = std::numeric_limits<double>::infinity();
};

// A damped spring from `from` to `to` with an initial velocity (units per second, a single number applies to
// every component). Invalid from = the current value; invalid to = spring back to the value the target had
// when the animation started (a "shake" with only a velocity).
// speed (0..20) and bounciness (0..20, 0 = no overshoot) are mapped to tension and friction; when tension > 0
// tension, friction and mass are used as given.
class SpringAnimation : public Animation {
    Q_OBJECT
public:
    explicit SpringAnimation(QObject* parent = nullptr) : Animation(parent) {}
    QVariant from, to, velocity;
    double speed = 12;
    double bounciness = 4;
    double tension = 0, friction = 0, mass = 1;

    // Tension and friction (mass 1) for a speed and bounciness.
    static std::pair<double, double> springConstants(double speed, double bounciness);
};

// Calls step(elapsed seconds) on every frame until it returns false (then completion(true)).
class CustomAnimation : public Animation {
    Q_OBJECT
public:
    explicit CustomAnimation(QObject* parent = nullptr) : Animation(parent) {}
    std::function<bool(double elapsedSeconds)> step;
};

// Keyed animations per target object. All calls on the main thread; frames come from kit::Clock.
class Animator {
public:
    using Getter = std::function<QVariant()>;
    using Setter = std::function<void(const QVariant&)>;

    // Takes ownership of anim. A running animation under the same key of the target is replaced (its
    // completion gets false). An empty key gets a unique one. The first value is applied at once when the
    // animation has no delay. current() and apply() are only called while the target lives.
    static void add(QObject* target, const QString& key, Animation* anim, Getter current, Setter apply);
    static Animation* animationForKey(QObject* target, const QString& key);
    static QStringList keys(QObject* target);
    // Removes the animation (completion(false) when it had not finished). The value stays where it is.
    static void remove(QObject* target, const QString& key);
    static void removeAll(QObject* target);
    // Number of animations still running on all targets.
    static int runningCount();
};

} // namespace kit
