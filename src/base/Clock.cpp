/*
 * Delayed calls live in a map ordered by (due time, id), with an id-to-due index beside it. Frame
 * callbacks live in a vector of shared Frames, which are only nulled while a frame runs and are
 * erased by compactFrames() afterwards. In real mode two QTimers drive them, and rearm() aims the
 * single-shot timer at the earliest call after every change. In manual mode both timers stay
 * stopped and advance() steps m_manualNow from event to event in time order.
 */
#include "base/Clock.h"

#include <QDebug>
#include <algorithm>
#include <limits>

namespace base {

Clock& Clock::shared()
{
    // Never destroyed: delayed calls and animations may still be cancelled during static destruction.
    static Clock* clock = new Clock;
    return *clock;
}

Clock::Clock(QObject* parent) : QObject(parent)
{
    m_elapsed.start();
    m_callTimer.setSingleShot(true);
    m_callTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_callTimer, &QTimer::timeout, this, &Clock::onCallTimer);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setInterval(int(kFrameMs));
    connect(&m_frameTimer, &QTimer::timeout, this, &Clock::onFrameTimer);
}

qint64 Clock::now() const
{
    return m_manual ? m_manualNow : m_elapsed.elapsed() + m_realOffset;
}

void Clock::setManual(bool manual)
{
    if (manual == m_manual)
        return;
    if (manual) {
        m_manualNow = now();
        m_manual = true;
        m_callTimer.stop();
        m_frameTimer.stop();
        // Frames resume one step after the switch when callbacks exist: switching at 1000 puts the
        // next frame at 1016.
        m_nextFrameAt = m_frames.empty() ? -1 : m_manualNow + kFrameMs;
    } else {
        // Real time continues from where manual time stood, so now() never goes back.
        m_realOffset = m_manualNow - m_elapsed.elapsed();
        m_manual = false;
        m_nextFrameAt = -1;
        rearm();
        if (!m_frames.empty())
            m_frameTimer.start();
    }
}

int Clock::nextId()
{
    if (m_lastId == std::numeric_limits<int>::max())
        m_lastId = 0;
    return ++m_lastId;
}

int Clock::afterDelay(QObject* target, qint64 ms, std::function<void()> fn)
{
    if (!fn)
        return 0;
    const int id = nextId();
    const qint64 due = now() + std::max<qint64>(0, ms);
    Call call;
    call.target = target;
    call.hasTarget = target != nullptr;
    call.fn = std::move(fn);
    // Both maps change together: m_calls gives the time order, and m_callDue lets cancel() rebuild
    // a call's key from its id alone.
    m_calls.emplace(CallKey(due, id), std::move(call));
    m_callDue.emplace(id, due);
    rearm();
    return id;
}

void Clock::cancel(int id)
{
    auto it = m_callDue.find(id);
    if (it == m_callDue.end())
        return;
    m_calls.erase(CallKey(it->second, id));
    m_callDue.erase(it);
    rearm();
}

void Clock::cancelAll(QObject* target)
{
    if (!target)
        return;
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (it->second.hasTarget && it->second.target.data() == target) {
            m_callDue.erase(it->first.second);
            it = m_calls.erase(it);
        } else {
            ++it;
        }
    }
    rearm();
}

bool Clock::isPending(int id) const
{
    return m_callDue.count(id) != 0;
}

int Clock::pendingCount() const
{
    return int(m_calls.size());
}

int Clock::addFrameCallback(QObject* owner, std::function<bool(qint64)> fn)
{
    if (!fn)
        return 0;
    // Held by shared_ptr so runFrame() keeps this Frame alive through its call, even when a
    // callback adds one and the vector reallocates.
    auto frame = std::make_shared<Frame>();
    frame->id = nextId();
    frame->owner = owner;
    frame->hasOwner = owner != nullptr;
    frame->fn = std::move(fn);
    m_frames.push_back(frame);
    if (m_manual) {
        // Only an idle clock starts a new cadence: a callback added at 200 sees its first frame at
        // 216, while one added when frames already run joins their steps.
        if (m_nextFrameAt < 0)
            m_nextFrameAt = m_manualNow + kFrameMs;
    } else if (!m_frameTimer.isActive()) {
        m_frameTimer.start();
    }
    return frame->id;
}

void Clock::removeFrameCallback(int id)
{
    for (auto& frame : m_frames) {
        if (frame->id == id) {
            // Only nulled here, because erasing during a frame would shift the indexes runFrame()
            // is walking.
            frame->fn = nullptr;
            break;
        }
    }
    if (!m_inFrame)
        compactFrames();
}

int Clock::frameCallbackCount() const
{
    return int(std::count_if(m_frames.begin(), m_frames.end(), [](const std::shared_ptr<Frame>& f) {
        return f->fn && (!f->hasOwner || f->owner);
    }));
}

void Clock::compactFrames()
{
    m_frames.erase(std::remove_if(m_frames.begin(), m_frames.end(),
                                  [](const std::shared_ptr<Frame>& f) { return !f->fn || (f->hasOwner && !f->owner); }),
                   m_frames.end());
    if (m_frames.empty()) {
        m_nextFrameAt = -1;
        m_frameTimer.stop();
    }
}

bool Clock::runNextDueCall(qint64 until, int maxId)
{
    auto it = m_calls.begin();
    // Skips calls scheduled during this batch: with maxId 7, a call with id 8 due at 90 and one
    // with id 5 due at 100, and until 100, call 5 runs and call 8 waits.
    while (it != m_calls.end() && it->first.first <= until) {
        if (it->first.second <= maxId)
            break;
        ++it; // scheduled during this batch: runs in the next one
    }
    if (it == m_calls.end() || it->first.first > until)
        return false;
    // Taken out of both maps before it runs, so fn may cancel or schedule calls without touching
    // its own entry.
    auto node = m_calls.extract(it);
    m_callDue.erase(node.key().second);
    Call& call = node.mapped();
    if (call.hasTarget && !call.target)
        return true; // its target is gone: dropped silently
    call.fn();
    return true;
}

void Clock::runFrame(qint64 at)
{
    const bool nested = m_inFrame;
    m_inFrame = true;
    const size_t count = m_frames.size(); // callbacks added during this frame start on the next one
    for (size_t i = 0; i < count && i < m_frames.size(); ++i) {
        std::shared_ptr<Frame> frame = m_frames[i];
        if (!frame->fn || (frame->hasOwner && !frame->owner))
            continue;
        // A copy, so the running function survives when the callback removes itself and nulls
        // frame->fn.
        auto fn = frame->fn;
        if (!fn(at))
            frame->fn = nullptr;
    }
    m_inFrame = nested;
    if (!m_inFrame)
        compactFrames();
}

void Clock::advance(qint64 ms)
{
    if (!m_manual || ms < 0)
        return;
    if (m_advancing) {
        qWarning("Clock::advance called from inside a clock callback; ignored");
        return;
    }
    m_advancing = true;
    const qint64 target = m_manualNow + ms;
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    for (;;) {
        compactFrames();
        const qint64 nextCall = m_calls.empty() ? kNone : m_calls.begin()->first.first;
        const qint64 nextFrame = (m_frames.empty() || m_nextFrameAt < 0) ? kNone : m_nextFrameAt;
        const qint64 t = std::min(nextCall, nextFrame);
        if (t > target)
            break;
        m_manualNow = std::max(m_manualNow, t);
        // A call wins a tie: with a call and a frame both due at 32, the call runs first.
        if (nextCall <= nextFrame) {
            // No id limit here: calls scheduled while advancing run in this same advance if they
            // fall due by target.
            runNextDueCall(m_manualNow, std::numeric_limits<int>::max());
        } else {
            // The next frame is set before this one runs, which gives a fixed step: 16, 32, 48.
            m_nextFrameAt = m_manualNow + kFrameMs;
            runFrame(m_manualNow);
        }
    }
    m_manualNow = target;
    m_advancing = false;
}

bool Clock::runUntilIdle(qint64 maxMs)
{
    if (!m_manual)
        return false;
    const qint64 end = m_manualNow + std::max<qint64>(0, maxMs);
    for (;;) {
        compactFrames();
        if (m_calls.empty() && m_frames.empty())
            return true;
        if (m_manualNow >= end)
            return false;
        // Steps to the next call or frame, or to end: at 0 with a call due at 40, it advances by
        // 40.
        qint64 next = end;
        if (!m_calls.empty())
            next = std::min(next, m_calls.begin()->first.first);
        if (!m_frames.empty() && m_nextFrameAt >= 0)
            next = std::min(next, m_nextFrameAt);
        advance(std::max<qint64>(0, next - m_manualNow));
        // advance() ignores a nested call and leaves m_advancing set, so returning here stops a
        // loop that would never move time.
        if (m_advancing)
            return false; // called from inside a callback
    }
}

void Clock::rearm()
{
    if (m_manual)
        return;
    if (m_calls.empty()) {
        m_callTimer.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, m_calls.begin()->first.first - now());
    // QTimer takes an int, so a longer wait is cut; the timer then fires early, finds nothing due
    // and rearms.
    m_callTimer.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void Clock::onCallTimer()
{
    if (m_manual)
        return;
    // Calls scheduled while this batch runs wait for the next timer shot, so a zero-delay chain can not
    // starve the event loop.
    const int maxId = m_lastId;
    const qint64 until = now();
    while (runNextDueCall(until, maxId)) {
        if (m_manual)
            return;
    }
    rearm();
}

void Clock::onFrameTimer()
{
    if (m_manual)
        return;
    runFrame(now());
}

} // namespace base
