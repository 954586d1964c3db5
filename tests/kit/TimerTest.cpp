/*
 * Checks the scheduled timer against the stepped shared clock. A repeating timer fires at each
 * multiple of its interval until its own callback stops it. A one-shot is spent by its single
 * firing, whether that comes from the clock or from fire(). Deleting the owner takes the timer
 * with it.
 */
#include "KitFixture.h"
#include "kit/Clock.h"
#include "kit/Timer.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace TimerTestCases {

class TimerTest : public ::testing::Test {
protected:
    // First made, last gone: the clock is stepped for the whole test and given back after it.
    KitFixtureDetail::SteppedClock stepped;
    kit::Clock& clock = kit::Clock::shared();
};

TEST_F(TimerTest, RepeatingTimerKeepsItsCadenceUntilStoppedFromItsCallback)
{
    QObject owner;
    const qint64 t0 = clock.now();
    std::vector<qint64> fired;
    kit::Timer* timer = kit::Timer::scheduled(&owner, 100, true, nullptr);
    // The callback is set after scheduling with a null one. It captures the timer by reference, so
    // it can stop the timer from inside a firing.
    timer->setCallback([&] {
        fired.push_back(clock.now() - t0);
        if (fired.size() == 3)
            timer->stop();
    });
    QSignalSpy spy(timer, &kit::Timer::fired);
    // 1000 ms would allow ten firings at 100 ms, but the stop on the third leaves 100, 200 and
    // 300, and an invalid timer.
    clock.advance(1000);
    EXPECT_EQ(fired, (std::vector<qint64>{100, 200, 300}));
    EXPECT_EQ(spy.count(), 3);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, OneShotFiresOnceAndFireEndsIt)
{
    QObject owner;
    int count = 0;
    auto* timer = kit::Timer::scheduled(&owner, 50, false, [&] { ++count; });
    clock.advance(200);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(timer->isValid());

    // start() revives the spent one-shot so that fire() has something to spend. The following 200
    // ms bring no second call, so firing by hand also drops the pending schedule.
    timer->start();
    timer->fire(); // at once; a one-shot timer is spent by it
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(timer->isValid());
    clock.advance(200);
    EXPECT_EQ(count, 2);
    timer->fire(); // an invalid timer does nothing
    EXPECT_EQ(count, 2);
}

TEST_F(TimerTest, DestroyingTheTimerOrItsOwnerStopsIt)
{
    int count = 0;
    auto* owner = new QObject;
    QPointer<kit::Timer> timer = kit::Timer::scheduled(owner, 10, true, [&] { ++count; });
    // 25 ms at a 10 ms interval gives firings at 10 and 20.
    clock.advance(25);
    EXPECT_EQ(count, 2);
    delete owner;
    EXPECT_TRUE(timer.isNull());
    clock.advance(100);
    EXPECT_EQ(count, 2);
}

} // namespace TimerTestCases
