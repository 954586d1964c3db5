/*
 * Animates values held by QObjects, keyed per target and key and driven by a single process-wide
 * engine. Animator::add passes an Animation with a getter and a setter to AnimationEngine, which
 * stores one Entry per target and key and keeps a Clock frame callback registered only while some
 * entry is running. Each tick steps the entries: basic animations interpolate along a cubic Bézier
 * timing curve, springs solve a damped oscillator for each component, and custom ones call their
 * step function. components and compose flatten numbers, points, sizes, rects and colours into
 * vectors of doubles and rebuild them. An entry ends through finish, with completion(true), or
 * through removeEntry, with completion(false).
 */
#include "kit/Animation.h"

#include "kit/Clock.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

namespace AnimationDetail {

using Components = std::vector<double>;

// Types not listed give nullopt, which makes interpolate jump instead of blend.
std::optional<Components> components(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Every integer type becomes a single double.
        return Components{v.toDouble()};
    case QMetaType::QPointF: {
        const QPointF p = v.toPointF();
        return Components{p.x(), p.y()};
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return Components{double(p.x()), double(p.y())};
    }
    case QMetaType::QSizeF: {
        const QSizeF s = v.toSizeF();
        return Components{s.width(), s.height()};
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return Components{double(s.width()), double(s.height())};
    }
    case QMetaType::QRectF: {
        const QRectF r = v.toRectF();
        return Components{r.x(), r.y(), r.width(), r.height()};
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return Components{double(r.x()), double(r.y()), double(r.width()), double(r.height())};
    }
    case QMetaType::QColor: {
        // toRgb lets colours given in any colour model blend channel by channel in RGB.
        const QColor c = v.value<QColor>().toRgb();
        return Components{c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    }
    default:
        return std::nullopt;
    }
}

// Builds a value of the same type as `like` from components.
QVariant compose(const QVariant& like, const Components& c)
{
    // The type comes from like. Integers are rounded half away from zero, so 2.5 becomes 3, and
    // unsigned types clamp negative values to 0.
    switch (like.typeId()) {
    case QMetaType::Double:
        return c[0];
    case QMetaType::Float:
        return float(c[0]);
    case QMetaType::Int:
        return int(std::lround(c[0]));
    case QMetaType::UInt:
        return uint(std::lround(std::max(0.0, c[0])));
    case QMetaType::LongLong:
        return qlonglong(std::llround(c[0]));
    case QMetaType::ULongLong:
        return qulonglong(std::llround(std::max(0.0, c[0])));
    case QMetaType::QPointF:
        return QPointF(c[0], c[1]);
    case QMetaType::QPoint:
        return QPoint(int(std::lround(c[0])), int(std::lround(c[1])));
    case QMetaType::QSizeF:
        return QSizeF(c[0], c[1]);
    case QMetaType::QSize:
        return QSize(int(std::lround(c[0])), int(std::lround(c[1])));
    case QMetaType::QRectF:
        return QRectF(c[0], c[1], c[2], c[3]);
    case QMetaType::QRect:
        return QRect(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2])), int(std::lround(c[3])));
    case QMetaType::QColor: {
        // Channels are clamped because a spring can overshoot past 0 or 1.
        auto ch = [](double x) { return float(std::clamp(x, 0.0, 1.0)); };
        return QColor::fromRgbF(ch(c[0]), ch(c[1]), ch(c[2]), ch(c[3]));
    }
    default:
        // An unsupported type is returned unchanged.
        return like;
    }
}

double bezierComponent(double s, double p1, double p2)
{
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// The derivative of bezierComponent with respect to s, used for the Newton steps.
double bezierSlope(double s, double p1, double p2)
{
    const double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// y of the cubic Bézier (0,0) (x1,y1) (x2,y2) (1,1) at the point whose x is t.
double cubicBezier(double x1, double y1, double x2, double y2, double t)
{
    // Newton's method starts from s = t and returns y as soon as x is within 1e-9 of t.
    double s = t;
    for (int i = 0; i < 8; ++i) { // Newton steps; the curve is monotonic in x for these control points
        const double err = bezierComponent(s, x1, x2) - t;
        if (std::abs(err) < 1e-9)
            return bezierComponent(s, y1, y2);
        const double d = bezierSlope(s, x1, x2);
        // A near-flat slope would make the step blow up, so the search falls back to bisection.
        if (std::abs(d) < 1e-9)
            break;
        s = std::clamp(s - err / d, 0.0, 1.0);
    }
    // Bisection starts from s = t, not the midpoint; each probe raises lo when x is below t and
    // lowers hi otherwise.
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 60; ++i) { // bisection fallback
        const double x = bezierComponent(s, x1, x2);
        if (std::abs(x - t) < 1e-9)
            break;
        (x < t ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bezierComponent(s, y1, y2);
}

// One component of a damped spring: displacement x from the rest point after t seconds.
struct Oscillator {
    double omega = 0; // undamped angular frequency
    double zeta = 1;  // damping ratio

    // Closed-form solutions for the underdamped, critically damped (within 1e-6 of 1) and
    // overdamped cases.
    double position(double x0, double v0, double t) const
    {
        // With no stiffness the component counts as already at rest.
        if (omega <= 0)
            return 0;
        if (zeta < 1 - 1e-6) {
            const double wd = omega * std::sqrt(1 - zeta * zeta);
            const double decay = std::exp(-zeta * omega * t);
            return decay * (x0 * std::cos(wd * t) + (v0 + zeta * omega * x0) / wd * std::sin(wd * t));
        }
        if (zeta <= 1 + 1e-6)
            return (x0 + (v0 + omega * x0) * t) * std::exp(-omega * t);
        const double root = omega * std::sqrt(zeta * zeta - 1);
        const double r1 = -zeta * omega + root, r2 = -zeta * omega - root;
        // c1 and c2 are fitted so that the position is x0 and the velocity is v0 at t = 0.
        const double c2 = (v0 - r1 * x0) / (r2 - r1);
        const double c1 = x0 - c2;
        return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    double velocity(double x0, double v0, double t) const
    {
        const double h = 1e-5;
        // A central difference, made one-sided near t = 0: at t = 0 it is (x(h) - x(0)) / h.
        return (position(x0, v0, t + h) - position(x0, v0, std::max(0.0, t - h))) / (t + h - std::max(0.0, t - h));
    }
};

// A spring that has not settled after 30 seconds jumps to its end value.
constexpr double kSpringMaxSeconds = 30;

// One running animation: its target, its key, its accessors, its timing state, and the values
// resolved when it starts.
struct Entry {
    QPointer<QObject> target;
    QObject* targetKey = nullptr; // identity only, never dereferenced
    QString key;
    Animation* anim = nullptr;
    Animator::Getter get;
    Animator::Setter set;
    qint64 startAt = 0;
    bool started = false;
    bool done = false;
    bool removed = false;
    QVariant from, to;
    // springs
    Components x0, v0;
    Oscillator osc;
    // A spring counts as settled once both displacement and velocity fall below this threshold.
    double epsilon = 0;
};

} // namespace AnimationDetail

double timingValue(double x1, double y1, double x2, double y2, double t)
{
    return AnimationDetail::cubicBezier(x1, y1, x2, y2, std::clamp(t, 0.0, 1.0));
}

double timingValue(TimingFunction f, double t)
{
    // Clamped, so values of t beyond the ends give 0 or 1 for every curve.
    t = std::clamp(t, 0.0, 1.0);
    switch (f) {
    case TimingFunction::Linear:
        return t;
    case TimingFunction::EaseIn:
        return AnimationDetail::cubicBezier(0.42, 0, 1, 1, t);
    case TimingFunction::EaseOut:
        return AnimationDetail::cubicBezier(0, 0, 0.58, 1, t);
    case TimingFunction::EaseInEaseOut:
        return AnimationDetail::cubicBezier(0.42, 0, 0.58, 1, t);
    case TimingFunction::Default:
        return AnimationDetail::cubicBezier(0.25, 0.1, 0.25, 1, t);
    }
    // Reached only for a value outside the enum.
    return t;
}

QVariant interpolate(const QVariant& from, const QVariant& to, double progress)
{
    const auto a = AnimationDetail::components(from);
    const auto b = AnimationDetail::components(to);
    // Unsupported or mismatched values jump: from is kept until progress reaches 1, then to is
    // returned.
    if (!a || !b || a->size() != b->size())
        return progress >= 1 ? to : from;
    AnimationDetail::Components c(a->size());
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = (*a)[i] + ((*b)[i] - (*a)[i]) * progress;
    // The result takes to's type, so an Int animation gives rounded ints at every step.
    return AnimationDetail::compose(to, c);
}

std::pair<double, double> SpringAnimation::springConstants(double speed, double bounciness)
{
    // Speed sets the natural frequency, bounciness the damping: 0 is critically damped (no overshoot),
    // 20 rings for a good second.
    const double omega = 6 + std::clamp(speed, 0.0, 20.0);
    const double zeta = 1 - 0.75 * std::clamp(bounciness, 0.0, 20.0) / 20;
    // Returned as tension ω² and friction 2ζω for unit mass; start recovers ω and ζ from them.
    return {omega * omega, 2 * zeta * omega};
}

// The one engine behind Animator: a list of keyed entries driven by a Clock frame callback.
class AnimationEngine {
public:
    using EntryPtr = std::shared_ptr<AnimationDetail::Entry>;

    static AnimationEngine& instance()
    {
        static AnimationEngine* engine = new AnimationEngine; // lives for the whole process
        return *engine;
    }

    void add(QObject* target, QString key, Animation* anim, Animator::Getter get, Animator::Setter set)
    {
        if (!anim)
            return;
        // The engine takes ownership of anim, so with no target it deletes it.
        if (!target) {
            delete anim;
            return;
        }
        if (key.isEmpty())
            key = QStringLiteral("#anim-%1").arg(++m_anonymous);
        // A loop, because removing the old entry runs its completion(false), which may add another
        // animation under the same key.
        while (EntryPtr old = find(target, key)) // a completion may add under the same key again
            removeEntry(old, true);
        // From here the engine owns the animation and deletes it later on removal.
        anim->setParent(nullptr);
        anim->m_finished = false;
        auto e = std::make_shared<AnimationDetail::Entry>();
        e->target = target;
        e->targetKey = target;
        e->key = key;
        e->anim = anim;
        e->get = std::move(get);
        e->set = std::move(set);
        // beginDelay is in seconds; 0.25 becomes a start 250 ms from now.
        e->startAt = Clock::shared().now() + qint64(std::llround(std::max(0.0, anim->beginDelay) * 1000));
        m_entries.push_back(e);
        watch(target);
        ensureFrames();
        // Without a delay the first value is applied now rather than on the next frame.
        if (anim->beginDelay <= 0)
            step(e, Clock::shared().now());
    }

    EntryPtr find(QObject* target, const QString& key) const
    {
        for (const EntryPtr& e : m_entries)
            if (e->targetKey == target && e->key == key && e->target)
                return e;
        return nullptr;
    }

    QStringList keys(QObject* target) const
    {
        QStringList out;
        for (const EntryPtr& e : m_entries)
            if (e->targetKey == target && e->target)
                out << e->key;
        return out;
    }

    void removeAll(QObject* target)
    {
        std::vector<EntryPtr> mine;
        for (const EntryPtr& e : m_entries)
            if (e->targetKey == target)
                mine.push_back(e);
        for (const EntryPtr& e : mine)
            removeEntry(e, true);
    }

    // The removed flag makes a second call do nothing. completion(false) runs only for an entry
    // that has not finished and when notify is set.
    void removeEntry(const EntryPtr& e, bool notify)
    {
        if (e->removed)
            return;
        e->removed = true;
        m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), e), m_entries.end());
        unwatchIfUnused(e->targetKey);
        Animation* anim = e->anim;
        if (!e->done && notify && anim->completion) {
            // A copy keeps the function alive while it runs, even if it changes anim->completion.
            auto completion = anim->completion;
            completion(false);
        }
        anim->deleteLater();
        stopFramesWhenIdle();
    }

    int runningCount() const
    {
        // Finished entries that were kept because removedOnCompletion was false do not count.
        return int(std::count_if(m_entries.begin(), m_entries.end(),
                                 [](const EntryPtr& e) { return !e->done && e->target; }));
    }

private:
    void watch(QObject* target)
    {
        if (m_watched.contains(target))
            return;
        // One destroyed connection per target, however many entries it has.
        m_watched.insert(target, QObject::connect(target, &QObject::destroyed, [this, target] { targetDestroyed(target); }));
    }

    void unwatchIfUnused(QObject* target)
    {
        // The connection is kept while any entry still refers to the target.
        for (const EntryPtr& e : m_entries)
            if (e->targetKey == target)
                return;
        auto it = m_watched.find(target);
        if (it != m_watched.end()) {
            QObject::disconnect(it.value());
            m_watched.erase(it);
        }
    }

    void targetDestroyed(QObject* target)
    {
        m_watched.remove(target);
        std::vector<EntryPtr> mine;
        for (const EntryPtr& e : m_entries)
            if (e->targetKey == target)
                mine.push_back(e);
        for (const EntryPtr& e : mine) {
            // Clearing the accessors ensures nothing calls into the destroyed target; completion
            // runs only if the animation asks to complete on destruction.
            e->get = nullptr;
            e->set = nullptr;
            removeEntry(e, e->anim->completesWhenTargetDestroyed);
        }
    }

    void ensureFrames()
    {
        if (m_frameId)
            return;
        // Each registration captures the generation; stopping bumps it, so a callback from an
        // earlier registration returns false instead of ticking.
        const int generation = ++m_generation;
        m_frameId = Clock::shared().addFrameCallback(nullptr, [this, generation](qint64 now) {
            return generation == m_generation && tick(now);
        });
    }

    // Frames stop as soon as nothing runs, so the next animation starts on a fresh frame cadence.
    void stopFramesWhenIdle()
    {
        if (!m_frameId || runningCount() > 0)
            return;
        Clock::shared().removeFrameCallback(m_frameId);
        m_frameId = 0;
        ++m_generation;
    }

    bool tick(qint64 now)
    {
        // Iterates over a copy, because completions and setters may add or remove entries during
        // the loop.
        const std::vector<EntryPtr> snapshot = m_entries;
        for (const EntryPtr& e : snapshot) {
            if (e->removed || e->done || !e->target)
                continue;
            step(e, now);
        }
        stopFramesWhenIdle();
        // False once stopFramesWhenIdle has dropped the callback.
        return m_frameId != 0;
    }

    void apply(const EntryPtr& e, const QVariant& value)
    {
        if (e->set && e->target)
            e->set(value);
    }

    void start(const EntryPtr& e)
    {
        e->started = true;
        // The current value is read when the animation starts, not when it is added, so a delayed
        // animation starts from the value at that moment.
        const QVariant current = (e->get && e->target) ? e->get() : QVariant();
        if (auto* basic = qobject_cast<BasicAnimation*>(e->anim)) {
            // A missing from or to defaults to the current value.
            e->from = basic->from.isValid() ? basic->from : current;
            e->to = basic->to.isValid() ? basic->to : current;
        } else if (auto* spring = qobject_cast<SpringAnimation*>(e->anim)) {
            e->from = spring->from.isValid() ? spring->from : current;
            e->to = spring->to.isValid() ? spring->to : current;
            const auto a = AnimationDetail::components(e->from);
            const auto b = AnimationDetail::components(e->to);
            if (a && b && a->size() == b->size()) {
                double k = spring->tension, c = spring->friction, m = spring->mass > 0 ? spring->mass : 1;
                // Without a positive tension, the spring constants come from speed and bounciness;
                // a mass of 0 or less counts as 1.
                if (k <= 0)
                    std::tie(k, c) = SpringAnimation::springConstants(spring->speed, spring->bounciness);
                e->osc.omega = std::sqrt(k / m);
                // ζ = c / (2√(km)); negative friction counts as none.
                e->osc.zeta = std::max(0.0, c) / (2 * std::sqrt(k * m));
                e->x0.resize(a->size());
                e->v0.assign(a->size(), 0);
                for (size_t i = 0; i < a->size(); ++i)
                    e->x0[i] = (*a)[i] - (*b)[i];
                if (const auto v = AnimationDetail::components(spring->velocity)) {
                    for (size_t i = 0; i < e->v0.size(); ++i)
                        e->v0[i] = v->size() == 1 ? (*v)[0] : (i < v->size() ? (*v)[i] : 0);
                }
                double scale = 0;
                for (size_t i = 0; i < e->x0.size(); ++i)
                    scale = std::max({scale, std::abs(e->x0[i]), std::abs(e->v0[i]) / e->osc.omega});
                // The threshold is 0.2% of the largest displacement or velocity / ω, but at least
                // 1e-4; x0 = 60 gives 0.12.
                e->epsilon = std::max(1e-4, scale * 2e-3);
            }
        }
    }

    // Applies the value for `now`; finishes the animation when its time is up.
    void step(const EntryPtr& e, qint64 now)
    {
        // Nothing is applied before the delay has passed.
        if (now < e->startAt)
            return;
        if (!e->started)
            start(e);
        // Setters or completions run during start may already have removed the entry.
        if (e->removed || !e->target)
            return;
        const double t = double(now - e->startAt) / 1000.0;
        if (auto* basic = qobject_cast<BasicAnimation*>(e->anim)) {
            stepBasic(e, basic, t);
        } else if (qobject_cast<SpringAnimation*>(e->anim)) {
            stepSpring(e, t);
        } else if (auto* custom = qobject_cast<CustomAnimation*>(e->anim)) {
            auto fn = custom->step;
            // A missing step function, or one that returns false, finishes the animation.
            if (!fn || !fn(t))
                finish(e);
        } else {
            // Any other Animation subclass finishes on its first step.
            finish(e);
        }
    }

    void stepBasic(const EntryPtr& e, BasicAnimation* a, double t)
    {
        const double d = a->duration;
        // A repeatCount of 0 or less means one pass. Autoreverse doubles the pass length: duration
        // 0.5, autoreversing and repeated twice, lasts 2 s.
        const double passes = a->repeatCount > 0 ? a->repeatCount : 1;
        const double passLength = d * (a->autoreverses ? 2 : 1);
        const double total = passes * passLength; // infinite for kForever
        if (d <= 0 || t >= total) {
            // With zero duration the animation jumps straight to its end, which is from when it
            // autoreverses.
            apply(e, d <= 0 ? (a->autoreverses ? e->from : e->to) : valueAt(e, a, total, true));
            // Applying the value may have removed the entry through a setter or completion.
            if (!e->removed)
                finish(e);
            return;
        }
        apply(e, valueAt(e, a, t, false));
    }

    QVariant valueAt(const EntryPtr& e, BasicAnimation* a, double t, bool atEnd) const
    {
        const double d = a->duration;
        const double passLength = d * (a->autoreverses ? 2 : 1);
        double pos = std::fmod(t, passLength);
        // Without this, a non-reversing animation of d = 0.5 repeated twice would end at fmod(1.0,
        // 0.5) = 0, its start value.
        if (atEnd && pos < 1e-9 && t > 0)
            pos = passLength; // a whole number of passes ends at the end of the last pass
        // The first half of a pass runs forward and the second half back: d = 0.5 with autoreverse
        // at t = 0.7 gives u = (1.0 - 0.7) / 0.5 = 0.6.
        const double u = pos <= d ? pos / d : (2 * d - pos) / d;
        return interpolate(e->from, e->to, timingValue(a->timing, u));
    }

    void stepSpring(const EntryPtr& e, double t)
    {
        if (e->x0.empty()) { // nothing to interpolate: jump
            apply(e, e->to);
            if (!e->removed)
                finish(e);
            return;
        }
        bool settled = true;
        AnimationDetail::Components value(e->x0.size());
        const auto target = AnimationDetail::components(e->to);
        for (size_t i = 0; i < e->x0.size(); ++i) {
            const double x = e->osc.position(e->x0[i], e->v0[i], t);
            const double v = e->osc.velocity(e->x0[i], e->v0[i], t);
            // The velocity limit scales with ω, so stiff springs are not held back by their fast
            // motion.
            if (std::abs(x) > e->epsilon || std::abs(v) > e->epsilon * std::max(1.0, e->osc.omega))
                settled = false;
            // The displacement is added back onto the end value.
            value[i] = (*target)[i] + x;
        }
        // The final frame applies to exactly, so no rounding remainder of the oscillation is left
        // behind.
        if (settled || t >= AnimationDetail::kSpringMaxSeconds) {
            apply(e, e->to);
            if (!e->removed)
                finish(e);
            return;
        }
        apply(e, AnimationDetail::compose(e->to, value));
    }

    void finish(const EntryPtr& e)
    {
        e->done = true;
        Animation* anim = e->anim;
        anim->m_finished = true;
        auto completion = anim->completion;
        // When removedOnCompletion is false, the entry stays listed as done, so animationForKey
        // still finds it but runningCount does not count it.
        if (anim->removedOnCompletion) {
            e->removed = true;
            m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), e), m_entries.end());
            unwatchIfUnused(e->targetKey);
            anim->deleteLater();
        }
        // Runs after the entry is removed, so the completion can add a new animation under the
        // same key.
        if (completion)
            completion(true);
        stopFramesWhenIdle();
    }

    std::vector<EntryPtr> m_entries;
    // The destroyed connection for each watched target.
    QHash<QObject*, QMetaObject::Connection> m_watched;
    int m_frameId = 0;
    int m_generation = 0;
    int m_anonymous = 0;
};

void Animator::add(QObject* target, const QString& key, Animation* anim, Getter current, Setter apply)
{
    AnimationEngine::instance().add(target, key, anim, std::move(current), std::move(apply));
}

Animation* Animator::animationForKey(QObject* target, const QString& key)
{
    auto e = AnimationEngine::instance().find(target, key);
    return e ? e->anim : nullptr;
}

QStringList Animator::keys(QObject* target)
{
    return AnimationEngine::instance().keys(target);
}

void Animator::remove(QObject* target, const QString& key)
{
    // An explicit removal runs the completion with false when the animation had not finished.
    if (auto e = AnimationEngine::instance().find(target, key))
        AnimationEngine::instance().removeEntry(e, true);
}

void Animator::removeAll(QObject* target)
{
    AnimationEngine::instance().removeAll(target);
}

int Animator::runningCount()
{
    return AnimationEngine::instance().runningCount();
}

} // namespace kit
