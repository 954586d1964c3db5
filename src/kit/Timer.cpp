#include "kit/Timer.h"

#include "kit/Clock.h"

#include <QPointer>
#include <algorithm>

namespace kit {

namespace TimerDetail {
// A repeating timer never fires faster than this, so a zero interval can not stall the clock.
constexpr qint64 kMinRepeatMs = 1;
} // namespace TimerDetail

Timer::Timer(QObject* parent) : QObject(parent) {}

Timer::~Timer()
{
    if (m_callId)
        Clock::shared().cancel(m_callId);
}

Timer* Timer::scheduled(QObject* parent, qint64 intervalMs, bool repeats, std::function<void()> fn)
{
    auto* timer = new Timer(parent);
    timer->setInterval(intervalMs);
    timer->setRepeats(repeats);
    timer->setCallback(std::move(fn));
    timer->start();
    return timer;
}

void Timer::start()
{
    stop();
    const qint64 step = m_repeats ? std::max(TimerDetail::kMinRepeatMs, m_interval) : std::max<qint64>(0, m_interval);
    schedule(Clock::shared().now() + step);
}

void Timer::stop()
{
    if (m_callId)
        Clock::shared().cancel(m_callId);
    m_callId = 0;
}

void Timer::schedule(qint64 due)
{
    Clock& clock = Clock::shared();
    m_due = due;
    m_callId = clock.afterDelay(this, std::max<qint64>(0, due - clock.now()), [this] { onDue(); });
}

void Timer::onDue()
{
    m_callId = 0;
    if (m_repeats) {
        // The next firing keeps the original cadence; it never lands in the past.
        const qint64 step = std::max(TimerDetail::kMinRepeatMs, m_interval);
        schedule(std::max(m_due + step, Clock::shared().now()));
    }
    deliver();
}

void Timer::fire()
{
    if (!isValid())
        return;
    if (!m_repeats)
        stop();
    deliver();
}

void Timer::deliver()
{
    QPointer<Timer> self(this);
    auto fn = m_callback; // the callback may replace itself or delete the timer
    if (fn)
        fn();
    if (self)
        Q_EMIT self->fired();
}

} // namespace kit
