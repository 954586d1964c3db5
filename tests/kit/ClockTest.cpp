/*
 * Tests the shared kit::Clock while it is stepped by hand. Calls made with afterDelay run in time
 * order as advance moves time forward, including calls scheduled during that same advance. They
 * can be dropped by id, by target, or by destroying the target. Frame callbacks come every
 * kFrameMs until they return false or their owner is destroyed, and runUntilIdle stops at its time
 * limit if work never ends.
 */
#include "KitFixture.h"
#include "kit/Clock.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace ClockTestCases {

class ClockTest : public ::testing::Test {
protected:
    // First made, last gone: the clock is stepped for the whole test and given back after it.
    KitFixtureDetail::SteppedClock stepped;
    kit::Clock& clock = kit::Clock::shared();
};

// Calls due at the same time run in the order they were scheduled: a1 runs before a2. The call
// that a1 schedules for 10 + 5 still runs inside the same advance, at 15. After 25 ms only c, due
// at 30, is left pending.
TEST_F(ClockTest, RunsDueCallsInTimeOrderIncludingOnesScheduledWhileAdvancing)
{
    QObject owner;
    const qint64 t0 = clock.now();
    QStringList log;
    auto at = [&](const QString& name) { log << QStringLiteral("%1@%2").arg(name).arg(clock.now() - t0); };
    clock.afterDelay(&owner, 30, [&] { at("c"); });
    clock.afterDelay(&owner, 10, [&] {
        at("a1");
        clock.afterDelay(&owner, 5, [&] { at("nested"); });
    });
    clock.afterDelay(&owner, 20, [&] { at("b"); });
    clock.afterDelay(&owner, 10, [&] { at("a2"); });

    clock.advance(25);
    EXPECT_EQ(log, QStringList({"a1@10", "a2@10", "nested@15", "b@20"}));
    EXPECT_EQ(clock.now() - t0, 25);
    EXPECT_EQ(clock.pendingCount(), 1);

    clock.advance(5);
    EXPECT_EQ(log.last(), "c@30");
}

// A call with a null target is bound to no object, so nothing can cancel it by target. It runs at
// 15, before b2 at 20.
TEST_F(ClockTest, CancellationPerCallAndPerTarget)
{
    auto a = std::make_unique<QObject>();
    QObject b;
    QStringList ran;
    clock.afterDelay(a.get(), 10, [&] { ran << "a1"; });
    clock.afterDelay(a.get(), 20, [&] { ran << "a2"; });
    const int b1 = clock.afterDelay(&b, 10, [&] { ran << "b1"; });
    clock.afterDelay(&b, 20, [&] { ran << "b2"; });
    auto gone = std::make_unique<QObject>();
    clock.afterDelay(gone.get(), 5, [&] { ran << "gone"; });
    clock.afterDelay(nullptr, 15, [&] { ran << "free"; });

    clock.cancelAll(a.get());
    clock.cancel(b1);
    gone.reset(); // a destroyed target's calls are dropped silently

    clock.advance(50);
    EXPECT_EQ(ran, QStringList({"free", "b2"}));
    EXPECT_FALSE(clock.isPending(b1));
}

// The first callback returns false on its fourth frame and is never called again. The owned one
// gets two frames before its owner is destroyed.
TEST_F(ClockTest, FramesComeAtAFixedStepUntilTheCallbackDeclines)
{
    const qint64 t0 = clock.now();
    std::vector<qint64> times;
    clock.addFrameCallback(nullptr, [&](qint64 now) {
        times.push_back(now - t0);
        return times.size() < 4;
    });
    auto owner = std::make_unique<QObject>();
    int ownedFrames = 0;
    clock.addFrameCallback(owner.get(), [&](qint64) { return ++ownedFrames < 100; });

    clock.advance(2 * kit::Clock::kFrameMs);
    owner.reset();
    clock.advance(10 * kit::Clock::kFrameMs);

    const qint64 f = kit::Clock::kFrameMs;
    EXPECT_EQ(times, (std::vector<qint64>{f, 2 * f, 3 * f, 4 * f}));
    EXPECT_EQ(ownedFrames, 2);
}

// The callback never declines, so runUntilIdle returns false after advancing exactly the 160 ms
// limit, which is 10 frames. Once the callback is removed, it is idle at once.
TEST_F(ClockTest, RunUntilIdleStopsAtTheLimitWhenWorkNeverEnds)
{
    QObject owner;
    int frames = 0;
    const int id = clock.addFrameCallback(&owner, [&](qint64) { ++frames; return true; });
    const qint64 t0 = clock.now();
    EXPECT_FALSE(clock.runUntilIdle(160));
    EXPECT_EQ(clock.now() - t0, 160);
    EXPECT_EQ(frames, 10);
    clock.removeFrameCallback(id);
    EXPECT_TRUE(clock.runUntilIdle(10));
}

} // namespace ClockTestCases
