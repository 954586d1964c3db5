/*
 * Runs block animations. run records each property changed inside a block as a track under a
 * transaction, and one frame callback on kit::Clock moves each track's presentation value from its
 * recorded start to the view's current model value. The shared instance keeps the transaction
 * being recorded, every live track and every live transaction. Each transaction counts its own
 * tracks, and that count decides when endless transactions end. A transaction ends in step when
 * its time is up, earlier through removeForView, or on the next tick when nothing was recorded.
 * finish clears the presentation values it still holds and then calls the completion once.
 */
#include "kit/BlockAnimations.h"

#include "kit/Clock.h"
#include "kit/Window.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace kit {
namespace ViewDetail {

namespace BlockAnimationsDetail {

// EaseIn and EaseOut get their single Bézier segments. Linear gets Qt's plain linear curve. Every
// other value in the curve bits, including the default, gets the ease-in-out segment
// (0.42,0)/(0.58,1).
QEasingCurve curveFor(View::AnimationOptions options)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    // Only bits 16 and 17 choose the curve; the other option bits are ignored here.
    switch (options & (3u << 16)) {
    case View::AnimationOptionCurveEaseIn:
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        break;
    case View::AnimationOptionCurveEaseOut:
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    case View::AnimationOptionCurveLinear:
        return QEasingCurve(QEasingCurve::Linear);
    default:
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    }
    return c;
}


} // namespace BlockAnimationsDetail

BlockAnimations& BlockAnimations::instance()
{
    static BlockAnimations b;
    return b;
}

std::shared_ptr<BlockAnimations::Transaction> BlockAnimations::makeTransaction(qreal duration, qreal delay,
                                                                               View::AnimationOptions options,
                                                                               std::function<void(bool)> completion)
{
    auto tx = std::make_shared<Transaction>();
    // A duration of 0 makes each track end on the first frame after the delay (see step).
    tx->duration = qMax<qreal>(0, duration);
    tx->delay = qMax<qreal>(0, delay);
    tx->options = options;
    tx->curve = BlockAnimationsDetail::curveFor(options);
    tx->completion = std::move(completion);
    return tx;
}

void BlockAnimations::run(const std::shared_ptr<Transaction>& tx, const std::function<void()>& changes)
{
    // Saves the outer block's recording state so that nested blocks record into the inner
    // transaction and then hand back to the outer one. suspended is zeroed so that a Suspend
    // active outside does not block recording inside this block.
    auto outer = recording;
    const int outerSuspended = suspended;
    recording = tx;
    suspended = 0;
    if (changes)
        changes();
    recording = outer;
    suspended = outerSuspended;
    // start runs even when changes set nothing. The transaction then has no tracks and completes
    // on the next tick.
    start(tx);
}

void BlockAnimations::record(View* view, int property, const QVariant& from)
{
    // A newer animation of the same property takes over from where the older one is drawn.
    for (auto it = tracks.begin(); it != tracks.end(); ++it) {
        if (it->view == view && it->property == property) {
            if (it->tx == recording)
                return; // set twice in one block: keep the first starting point
            it->tx->tracks--;
            tracks.erase(it);
            break;
        }
    }
    tracks.push_back({view, property, from, recording});
    recording->tracks++;
    // The view goes on drawing where it was, even though its model value has already changed.
    view->setPresentationValue(property, from);
}

void BlockAnimations::start(const std::shared_ptr<Transaction>& tx)
{
    tx->start = Clock::shared().now();
    transactions.push_back(tx);
    if (tx->tracks == 0) {
        // Nothing animates: the completion follows on the next tick.
        Clock::shared().afterDelay(nullptr, 0, [this, tx] { finish(tx, true); });
        return;
    }
    holdUntilFirstFrame(tx);
    ensureFrames();
}

// Takes the window of the first live track. If that window is still waiting for its first frame,
// the transaction stays at progress 0 until firstFramePresented fires or kFirstFrameWaitMs passes.
// The first of these restarts the clock from that moment; the second finds waitsForFrame already
// false and does nothing. A weak pointer is used so that these pending callbacks do not keep a
// finished transaction alive.
void BlockAnimations::holdUntilFirstFrame(const std::shared_ptr<Transaction>& tx)
{
    Window* window = nullptr;
    for (const Track& t : tracks)
        if (t.tx == tx && t.view && (window = t.view->window()))
            break;
    if (!window || !window->awaitsFirstFrame())
        return;
    tx->waitsForFrame = true;
    const std::weak_ptr<Transaction> weak = tx;
    auto release = [weak] {
        const auto held = weak.lock();
        if (!held || !held->waitsForFrame)
            return;
        held->waitsForFrame = false;
        held->start = Clock::shared().now();
    };
    QObject::connect(window, &Window::firstFramePresented, window, release, Qt::SingleShotConnection);
    Clock::shared().afterDelay(window, kFirstFrameWaitMs, release);
}

void BlockAnimations::ensureFrames()
{
    // Only one frame callback exists at a time. step sets frameId back to 0 when it stops.
    if (frameId)
        return;
    frameId = Clock::shared().addFrameCallback(nullptr, [this](qint64 now) { return step(now); });
}

// omega is chosen so that the decay envelope exp(-zeta·omega·secs) reaches 1/1000 at the end of
// the duration. For example, with duration 0.5 and damping 1, omega is about 13.8, and at t = 1
// the displacement is 7.9·e^-6.9 ≈ 0.008, giving a progress of about 0.992. Damping below 1
// overshoots, so progress can go past 1.
qreal BlockAnimations::springProgress(const Transaction& tx, qreal t)
{
    // Normalised damped spring: displacement from 1 down to 0, settling within the duration.
    const qreal zeta = qBound<qreal>(0.01, tx.damping, 1.0);
    const qreal secs = t * tx.duration;
    // The 0.001 floor keeps a zero duration from dividing by zero.
    const qreal omega = std::log(1000.0) / (zeta * qMax<qreal>(tx.duration, 0.001));
    const qreal v0 = -tx.velocity; // displacement velocity (towards the target is negative)
    qreal x;
    if (zeta >= 0.999) {
        x = (1 + (v0 + omega) * secs) * std::exp(-omega * secs);
    } else {
        const qreal wd = omega * std::sqrt(1 - zeta * zeta);
        x = std::exp(-zeta * omega * secs)
            * (std::cos(wd * secs) + (v0 + zeta * omega) / wd * std::sin(wd * secs));
    }
    return 1 - x;
}

qreal BlockAnimations::progressOf(const Transaction& tx, qreal t)
{
    if (tx.spring)
        return springProgress(tx, t);
    // Curve progress is clamped to [0, 1]; spring progress is not.
    return tx.curve.valueForProgress(qBound<qreal>(0, t, 1));
}

bool BlockAnimations::step(qint64 now)
{
    // Advance tracks.
    for (size_t i = 0; i < tracks.size();) {
        Track& tr = tracks[i];
        // A track whose view has been destroyed is dropped and stops counting for its transaction.
        if (!tr.view) {
            tr.tx->tracks--;
            tracks.erase(tracks.begin() + long(i));
            continue;
        }
        const Transaction& tx = *tr.tx;
        // A held transaction gets elapsed -1, so its tracks stay at `from`.
        const qreal elapsed = tx.waitsForFrame ? -1 : (now - tx.start) / 1000.0 - tx.delay;
        bool ended = false;
        qreal p = 0;
        if (elapsed < 0) {
            p = 0;
        } else if (tx.duration <= 0) {
            ended = true;
        } else {
            qreal t = elapsed / tx.duration;
            const bool repeat = tx.options & View::AnimationOptionRepeat;
            const bool reverse = tx.options & View::AnimationOptionAutoreverse;
            // With autoreverse a cycle is two passes long, and the second pass is mirrored. For
            // example, t = 1.25 gives cycle 0.75. Without repeat the track ends at t ≥ 2 (or at t
            // ≥ 1 without reverse). With repeat, fmod wraps forever.
            if (repeat || reverse) {
                const qreal passes = reverse ? 2 : 1;
                if (!repeat && t >= passes) {
                    ended = true;
                } else {
                    qreal cycle = std::fmod(t, passes);
                    if (reverse && cycle > 1)
                        cycle = 2 - cycle;
                    p = progressOf(tx, cycle);
                }
            } else if (t >= 1) {
                ended = true;
            } else {
                p = progressOf(tx, t);
            }
        }
        if (ended) {
            View* v = tr.view;
            const int prop = tr.property;
            tr.tx->tracks--;
            tracks.erase(tracks.begin() + long(i));
            // The track is erased before its presentation value is cleared, so the view falls back
            // to its model value.
            v->clearPresentationValue(prop);
            continue;
        }
        // The model value is read on every frame, so a model change during the animation moves the
        // target.
        tr.view->setPresentationValue(tr.property, blend(tr.property, tr.from, tr.view->modelValue(tr.property), p));
        ++i;
    }
    // Finish transactions whose time is over.
    const auto txs = transactions;
    for (const auto& tx : txs) {
        if (tx->waitsForFrame)
            continue;
        const bool endless = tx->options & View::AnimationOptionRepeat;
        const qreal passes = (tx->options & View::AnimationOptionAutoreverse) ? 2 : 1;
        // For example, delay 0.1 and duration 0.25 with autoreverse give an end at start + 600 ms.
        const qint64 end = tx->start + qint64(std::llround((tx->delay + tx->duration * passes) * 1000));
        // An endless transaction ends only when it has no tracks left, and it always reports
        // false. A cancelled one reports false too.
        if ((!endless && now >= end) || (endless && tx->tracks == 0))
            finish(tx, !tx->cancelled && !endless);
    }
    // The frame callback stops once nothing is left; ensureFrames starts it again.
    if (tracks.empty() && transactions.empty()) {
        frameId = 0;
        return false;
    }
    return true;
}

void BlockAnimations::finish(const std::shared_ptr<Transaction>& tx, bool finished)
{
    // Guards against a second finish, for example the zero-delay tick after step has already
    // finished the transaction.
    if (tx->done)
        return;
    tx->done = true;
    for (size_t i = 0; i < tracks.size();) {
        if (tracks[i].tx == tx) {
            QPointer<View> v = tracks[i].view;
            const int prop = tracks[i].property;
            tracks.erase(tracks.begin() + long(i));
            if (v)
                v->clearPresentationValue(prop);
        } else {
            ++i;
        }
    }
    tx->tracks = 0;
    transactions.erase(std::remove(transactions.begin(), transactions.end(), tx), transactions.end());
    if (tx->completion) {
        // The completion is taken out before it is called. The lists are already updated at that
        // point, so a completion that starts new animations or triggers finish again cannot run it
        // twice.
        auto completion = std::move(tx->completion);
        tx->completion = nullptr;
        completion(finished);
    }
}

// With notify false, tracks are dropped without clearing presentation values or finishing
// transactions. Their transactions are still marked cancelled, so they later report false. With
// notify true, transactions left with no tracks finish at once.
void BlockAnimations::removeForView(View* view, bool notify)
{
    std::vector<std::shared_ptr<Transaction>> touched;
    for (size_t i = 0; i < tracks.size();) {
        if (tracks[i].view == view) {
            auto tx = tracks[i].tx;
            const int prop = tracks[i].property;
            tx->tracks--;
            tx->cancelled = true;
            tracks.erase(tracks.begin() + long(i));
            if (notify)
                view->clearPresentationValue(prop);
            if (std::find(touched.begin(), touched.end(), tx) == touched.end())
                touched.push_back(tx);
        } else {
            ++i;
        }
    }
    if (!notify)
        return;
    for (const auto& tx : touched)
        if (tx->tracks == 0)
            finish(tx, false);
}

bool BlockAnimations::hasTracks(const View* view) const
{
    return std::any_of(tracks.begin(), tracks.end(), [view](const Track& t) { return t.view == view; });
}

QVariant BlockAnimations::blend(int property, const QVariant& a, const QVariant& b, qreal p)
{
    // p outside [0, 1] (a spring overshoot) extrapolates. Sizes are floored at 0 and alpha is
    // clamped to [0, 1].
    auto mix = [p](qreal x, qreal y) { return x + (y - x) * p; };
    switch (property) {
    case PCenter: {
        const QPointF x = a.toPointF(), y = b.toPointF();
        return QPointF(mix(x.x(), y.x()), mix(x.y(), y.y()));
    }
    case PBounds: {
        const QRectF x = a.toRectF(), y = b.toRectF();
        return QRectF(mix(x.x(), y.x()), mix(x.y(), y.y()), qMax<qreal>(0, mix(x.width(), y.width())),
                      qMax<qreal>(0, mix(x.height(), y.height())));
    }
    case PAlpha:
        return qBound<qreal>(0, mix(a.toDouble(), b.toDouble()), 1);
    case PTransform:
        return QVariant::fromValue(
            ViewTransform::interpolate(a.value<ViewTransform>(), b.value<ViewTransform>(), p));
    case PBackground: {
        QColor x = a.value<QColor>(), y = b.value<QColor>();
        // An invalid colour counts as the other colour at alpha 0, so fading to or from no
        // background changes only the alpha. For example, invalid to opaque red at p 0.5 gives red
        // at alpha 0.5.
        if (!x.isValid())
            x = QColor(y.red(), y.green(), y.blue(), 0);
        if (!y.isValid())
            y = QColor(x.red(), x.green(), x.blue(), 0);
        x = x.toRgb();
        y = y.toRgb();
        QColor c;
        c.setRgbF(float(qBound<qreal>(0, mix(x.redF(), y.redF()), 1)),
                  float(qBound<qreal>(0, mix(x.greenF(), y.greenF()), 1)),
                  float(qBound<qreal>(0, mix(x.blueF(), y.blueF()), 1)),
                  float(qBound<qreal>(0, mix(x.alphaF(), y.alphaF()), 1)));
        return c;
    }
    default:
        // Any other property jumps straight to the model value.
        return b;
    }
}

} // namespace ViewDetail
} // namespace kit
