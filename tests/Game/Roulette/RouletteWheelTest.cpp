/*
 * Tests RouletteView's spinning wheel against a manually stepped shared kit::Clock. They cover the
 * turn speed of each level, where and when a roll comes to rest, how charge ticks on the ball
 * button become a level, and what reset and an empty wheel do. SetUp puts the clock in manual
 * mode, and make builds the wheel each case uses. TearDown destroys the wheel, drains the clock
 * and flushes deferred deletes, so no animation or object outlives its test.
 */
#include "App/Views/KXCircleView.h"
#include "App/KXMainButton.h"
#include "Game/Roulette/RouletteView.h"
#include "kit/Animation.h"
#include "kit/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace RouletteWheelTestCases {

namespace RouletteWheelTestDetail {

// Gives n segment maps whose "id" cycles through 1 to 6: n = 8 gives ids 1,2,3,4,5,6,1,2, and n =
// 0 gives an empty list.
QVariantList segments(int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list.append(QVariantMap{{"id", i % 6 + 1}});
    return list;
}

// std::remainder lands in [-π, π], and -π is moved to π, so the result is in (-π, π]: 3π/2 becomes
// -π/2, and 2π becomes 0.
double normalized(double a)
{
    a = std::remainder(a, 2 * M_PI);
    return a <= -M_PI ? a + 2 * M_PI : a;
}

class RouletteWheel : public ::testing::Test {
protected:
    // Manual mode means animations move only when advance is called, which makes every timing
    // check deterministic.
    void SetUp() override { kit::Clock::shared().setManual(true); }
    void TearDown() override
    {
        // The wheel is destroyed first, so the clock drain and the deferred-delete flush that
        // follow also finish whatever its destruction left pending.
        wheel.reset();
        kit::Clock::shared().runUntilIdle(20000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    RouletteView* make(int n)
    {
        // Assigning to the unique_ptr destroys the previous wheel, so each make call leaves
        // exactly one live wheel.
        wheel = std::make_unique<RouletteView>(QRectF(0, 0, 375, 400), segments(n));
        return wheel.get();
    }
    // Rounds seconds to whole milliseconds: advance(0.72 * 0.5) steps 360 ms.
    static void advance(double seconds) { kit::Clock::shared().advance(qint64(std::llround(seconds * 1000))); }
    std::unique_ptr<RouletteView> wheel;
};

} // namespace RouletteWheelTestDetail

using namespace RouletteWheelTestDetail;

TEST_F(RouletteWheel, LevelsSetTheTurnTime)
{
    const struct {
        int level;
        double seconds;
    } cases[] = {{1, 0.96}, {2, 0.88}, {3, 0.80}, {4, 0.76}, {5, 0.72}, {0, 1.0}, {6, 1.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RouletteView::rollVelocityByLevel(c.level), 2 * M_PI / c.seconds) << c.level;
    }
    // A turning wheel comes back to where it started after one turn time.
    RouletteView* w = make(6);
    w->rollInfinite(5);
    advance(0.72 * 0.5);
    // Half a turn puts the disc at ±π; the sign depends on the spin direction, hence the abs.
    EXPECT_NEAR(std::abs(w->discAngle()), M_PI, 0.15);
    // 0.36 s + 1.08 s = 1.44 s, which is two full turns at level 5, so the angle is back near 0.
    advance(0.72 * 1.5);
    EXPECT_NEAR(w->discAngle(), 0, 0.15);
}

TEST_F(RouletteWheel, StopsWithTheNamedSegmentUnderThePointer)
{
    const struct {
        int segments;
        int index;
        int level;
        // Expected values follow 2π - (index mod n)·2π/n. Index 0 gives 2π rather than 0. {12, 11}
        // gives 2π - 11·2π/12 = 2π/12.
        double stopRadian; // before the roll
    } cases[] = {
        {6, 0, 5, 2 * M_PI},
        {6, 2, 1, 2 * M_PI - 2 * M_PI / 3},
        {6, 8, 3, 2 * M_PI - 2 * M_PI / 3}, // n or more is taken back by n once
        {12, 7, 4, 2 * M_PI - 7 * 2 * M_PI / 12},
        {12, 11, 2, 2 * M_PI / 12},
        {6, 5, 0, 2 * M_PI / 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 segments, index %2, level %3").arg(c.segments).arg(c.index).arg(c.level).toStdString());
        RouletteView* w = make(c.segments);
        int rested = 0;
        const qint64 start = kit::Clock::shared().now();
        qint64 restedAt = 0;
        w->roll(c.index, c.level, [&](RouletteView* wheel) {
            EXPECT_EQ(wheel, w);
            ++rested;
            restedAt = kit::Clock::shared().now();
        });
        EXPECT_DOUBLE_EQ(w->stopRadian(), c.stopRadian);
        const double v = RouletteView::rollVelocityByLevel(c.level);
        // Constant deceleration over stopRadian plus one extra turn less π/20. For 6 segments,
        // index 0, level 5: v = 2π/0.72 ≈ 8.727, distance ≈ 12.409, a ≈ 76.16 / 24.82 ≈ 3.07
        // rad/s².
        EXPECT_DOUBLE_EQ(w->stopAcceleration(), v * v / (2 * (c.stopRadian + 2 * M_PI - M_PI / 20)));
        EXPECT_EQ(w->state(), 2);
        EXPECT_FALSE(w->isEnabled());
        // 15 s is enough for any level to brake and rest, so the callback must have run exactly
        // once.
        advance(15);
        ASSERT_EQ(rested, 1);
        // normalized makes a stopRadian of 2π compare equal to a rested angle near 0.
        EXPECT_NEAR(w->discAngle(), normalized(c.stopRadian), 1e-3);
        // Braking begins at the first full turn after 6.5 s minus the braking time.
        const double turn = RouletteView::turnSecondsByLevel(c.level);
        // The time to slow from v to 0 at stopAcceleration: about 8.727 / 3.07 ≈ 2.84 s in the
        // level-5 case above.
        const double brake = v / w->stopAcceleration();
        EXPECT_GT((restedAt - start) / 1000.0, 6.5 - turn);
        EXPECT_LT((restedAt - start) / 1000.0, 6.5 + turn + brake + 3);
    }
}

TEST_F(RouletteWheel, ChargeTicksGiveTheLevel)
{
    const struct {
        int ticks;
        int level;
    } cases[] = {{0, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 4}, {9, 5}, {10, 5}, {14, 5}};
    for (const auto& c : cases) {
        RouletteView* w = make(6);
        int released = -1;
        w->roulletteDidTouchComplete = [&](int level) { released = level; };
        w->setEnabled(true);
        w->btnBall()->sendActionsForControlEvents(kit::ControlEventTouchDown);
        // The extra 0.05 s makes sure the last expected tick has fired without reaching the next
        // one: 3 ticks means 350 ms.
        advance(c.ticks * 0.1 + 0.05);
        // Charging stops counting at 10 ticks, so 14 ticks of time still reads 10.
        EXPECT_EQ(w->chargeTicks(), std::min(c.ticks, 10)) << c.ticks;
        w->btnBall()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
        EXPECT_EQ(released, c.level) << c.ticks;
        EXPECT_EQ(w->level.get(), c.level);
        EXPECT_EQ(w->state(), 2);
        EXPECT_EQ(w->timer(), nullptr);
    }
    // A full charge is half the ring, and red.
    RouletteView* w = make(6);
    w->btnBall()->sendActionsForControlEvents(kit::ControlEventTouchDown);
    // Two seconds would be 20 ticks, but the count caps at 10, which the ring shows as half full
    // and red.
    advance(2);
    EXPECT_DOUBLE_EQ(w->progressView()->progress(), 0.5);
    EXPECT_EQ(w->progressView()->strokeColor(), QColor(255, 0, 0));
    // While the spin is the server's, a release does nothing and the ring keeps its fill.
    w->setTimeout(true);
    int released = 0;
    w->roulletteDidTouchComplete = [&](int) { ++released; };
    w->btnBall()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(w->state(), 0);
    EXPECT_DOUBLE_EQ(w->progressView()->progress(), 0.5);

    // The server's strength fills the ring up to it; more than 5 counts as 5.
    w->reset();
    w->updateProgerssBarLevel(3);
    // Level 3 fills to 6 ticks and holds there, even though a second of clock time would allow 10.
    advance(1);
    EXPECT_EQ(w->chargeTicks(), 6);
    w->reset();
    w->updateProgerssBarLevel(9);
    // Levels above 5 are clamped to 5.
    EXPECT_EQ(w->level.get(), 5);
}

TEST_F(RouletteWheel, ResetKeepsTheAngleAndAnEmptyWheelNeverTurns)
{
    RouletteView* w = make(6);
    w->roll(2, 5, {});
    advance(15);
    const double rested = w->discAngle();
    // State 1 shows the state image, which makes the reset below observable.
    w->setState(1);
    EXPECT_FALSE(w->stateImageView()->isHidden());
    w->reset();
    EXPECT_TRUE(w->stateImageView()->isHidden());
    EXPECT_EQ(w->level.get(), 0);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_DOUBLE_EQ(w->discAngle(), rested);
    // The next spin starts from there.
    w->rollInfinite(1);
    advance(0.1);
    // At level 1 the disc turns 0.1 · 2π/0.96 ≈ 0.654 rad in 0.1 s, measured from the rested
    // angle, with wraparound handled by normalized.
    EXPECT_NEAR(normalized(w->discAngle() - rested), 0.1 * RouletteView::rollVelocityByLevel(1), 0.05);

    // Calling make again destroys the rested wheel and builds one with no segments.
    RouletteView* empty = make(0);
    int rests = 0;
    empty->roll(0, 3, [&](RouletteView*) { ++rests; });
    empty->stop(4, [&](RouletteView*) { ++rests; });
    advance(15);
    EXPECT_EQ(rests, 0);
    // Neither roll nor stop started any animation on an empty wheel, and its segment angles read
    // 0.
    EXPECT_TRUE(empty->contentView()->animationKeys().isEmpty());
    EXPECT_EQ(empty->radianByIndex(3), 0);
}

} // namespace RouletteWheelTestCases
