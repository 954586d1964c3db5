/*
 * Tests kit::Animator by driving it with the shared clock, which is stepped by hand. Each test
 * gives Animator::add a Target: a getter and a setter around one QVariant, with the setter logging
 * every value it is given. The test then advances the clock by whole frames and checks the values
 * applied, the keys still registered and how each Completion was called. The fixture declares its
 * SteppedClock member first, and TearDown delivers the DeferredDelete events posted during the
 * test before the fixture goes.
 */
#include "KitFixture.h"
#include "kit/Animation.h"
#include "kit/Clock.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointF>
#include <QRectF>
#include <gtest/gtest.h>
#include <memory>

namespace AnimationTestCases {

// An object with one animatable value, recording every value applied.
struct Target {
    // Held by pointer so a test can destroy the animated object while its animations are still
    // registered.
    std::unique_ptr<QObject> object = std::make_unique<QObject>();
    QVariant value;
    std::vector<QVariant> applied;

    // Both lambdas capture this, so the Target has to stay where it is for as long as the
    // animation may call them.
    void animate(const QString& key, kit::Animation* a)
    {
        kit::Animator::add(object.get(), key, a, [this] { return value; }, [this](const QVariant& v) {
            value = v;
            applied.push_back(v);
        });
    }
};

// How a completion was called: how often, with what, and what value the target showed at that moment.
struct Completion {
    int calls = 0;
    bool finished = false;
    QVariant valueAtCompletion;
    // The returned callback holds this and t by reference, so both must outlive the animation. It
    // copies t.value at call time, which lets a test see whether the final value was applied
    // before the completion ran.
    std::function<void(bool)> bind(Target& t)
    {
        return [this, &t](bool f) {
            ++calls;
            finished = f;
            valueAtCompletion = t.value;
        };
    }
};

class AnimationTest : public ::testing::Test {
protected:
    // First made, last gone: the clock is stepped for the whole test and given back after it.
    KitFixtureDetail::SteppedClock stepped;
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    kit::Clock& clock = kit::Clock::shared();
    // A frame length in milliseconds; durations are in seconds, hence the /1000 below.
    static constexpr qint64 kFrame = kit::Clock::kFrameMs;
};

TEST_F(AnimationTest, TweenFollowsItsTimingCurve)
{
    struct Case {
        kit::TimingFunction timing;
        double midpoint;
    };
    const Case cases[] = {
        {kit::TimingFunction::Linear, 0.5},          {kit::TimingFunction::EaseIn, 0.3153568},
        {kit::TimingFunction::EaseOut, 0.6846432},   {kit::TimingFunction::EaseInEaseOut, 0.5},
        {kit::TimingFunction::Default, 0.8024034},
    };
    for (const Case& c : cases) {
        Target t;
        t.value = 0.0;
        auto* a = new kit::BasicAnimation;
        a->to = 100.0;
        // The duration is 32 frames, so after 16 frames the tween is half done and x must be 100
        // times the curve's value at the midpoint, e.g. 50 for Linear.
        a->duration = 32 * kFrame / 1000.0;
        a->timing = c.timing;
        t.animate("x", a);
        clock.advance(16 * kFrame);
        EXPECT_NEAR(t.value.toDouble(), 100 * c.midpoint, 1e-4) << int(c.timing);
        clock.advance(16 * kFrame);
        EXPECT_DOUBLE_EQ(t.value.toDouble(), 100);
        // A finished animation is removed from its key unless removedOnCompletion is turned off.
        EXPECT_TRUE(kit::Animator::keys(t.object.get()).isEmpty());
    }
}

// One 10-frame leg from 0 to 10, played back in reverse and repeated twice, makes four legs: up,
// down, up, down. The run ends on 0, and the completion runs once, after that last value has been
// applied.
TEST_F(AnimationTest, RepeatAndAutoreverseEndOnTheStartValue)
{
    Target t;
    t.value = 5.0;
    Completion done;
    auto* a = new kit::BasicAnimation;
    a->from = 0.0;
    a->to = 10.0;
    a->duration = 10 * kFrame / 1000.0;
    a->timing = kit::TimingFunction::Linear;
    a->autoreverses = true;
    a->repeatCount = 2;
    a->completion = done.bind(t);
    t.animate("x", a);
    EXPECT_DOUBLE_EQ(t.value.toDouble(), 0); // the first value is applied at once

    std::vector<double> turns;
    for (int i = 0; i < 4; ++i) {
        clock.advance(10 * kFrame);
        turns.push_back(t.value.toDouble());
    }
    const double expected[] = {10, 0, 10, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(turns[i], expected[i], 1e-9) << i;
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.finished);
    EXPECT_DOUBLE_EQ(done.valueAtCompletion.toDouble(), 0);
    clock.advance(20 * kFrame);
    EXPECT_EQ(done.calls, 1);
}

// a has no duration and repeats forever, so it never completes by itself. b keeps its default
// duration and ends within the 5000 ms. Because b is not removed on completion, it stays listed
// after finishing, and removing it later does not call its completion again.
TEST_F(AnimationTest, ForeverRunsUntilRemovedAndKeptAnimationsStayListed)
{
    Target t;
    t.value = 0.0;
    Completion endless, kept;
    auto* a = new kit::BasicAnimation;
    a->to = 1.0;
    a->repeatCount = kit::BasicAnimation::kForever;
    a->completion = endless.bind(t);
    t.animate("spin", a);
    auto* b = new kit::BasicAnimation;
    b->to = 0.6;
    b->removedOnCompletion = false;
    b->completion = kept.bind(t);
    Target other;
    other.value = 1.0;
    other.animate("fade", b);

    clock.advance(5000);
    EXPECT_EQ(endless.calls, 0);
    EXPECT_EQ(kit::Animator::animationForKey(t.object.get(), "spin"), a);
    EXPECT_EQ(kept.calls, 1);
    ASSERT_EQ(kit::Animator::animationForKey(other.object.get(), "fade"), b);
    EXPECT_TRUE(b->isFinished());
    EXPECT_DOUBLE_EQ(other.value.toDouble(), 0.6);

    kit::Animator::remove(t.object.get(), "spin");
    kit::Animator::remove(other.object.get(), "fade");
    EXPECT_EQ(endless.calls, 1);
    // Removing a running animation calls its completion with false.
    EXPECT_FALSE(endless.finished);
    EXPECT_EQ(kept.calls, 1); // a completion runs once
    EXPECT_TRUE(kit::Animator::keys(t.object.get()).isEmpty());
}

// runUntilIdle returning true means the spring came to rest within 10000 ms of clock time. A
// bounciness of 10 has to carry x past 100 before it settles exactly on (100, 50).
TEST_F(AnimationTest, SpringOvershootsAndSettlesExactlyOnTarget)
{
    Target t;
    t.value = QPointF(0, 0);
    Completion done;
    auto* s = new kit::SpringAnimation;
    s->to = QPointF(100, 50);
    s->bounciness = 10;
    s->completion = done.bind(t);
    t.animate("position", s);
    ASSERT_TRUE(clock.runUntilIdle(10000));

    double maxX = 0;
    for (const QVariant& v : t.applied)
        maxX = std::max(maxX, v.toPointF().x());
    EXPECT_GT(maxX, 100.5);
    EXPECT_EQ(t.value.toPointF(), QPointF(100, 50));
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.finished);
    EXPECT_EQ(done.valueAtCompletion.toPointF(), QPointF(100, 50));
}

// With no to value, the spring is pushed only by its starting velocity and must come back to the
// value it started from, 50.
TEST_F(AnimationTest, VelocityOnlySpringShakesAndReturnsToStart)
{
    Target t;
    t.value = 50.0;
    Completion done;
    auto* s = new kit::SpringAnimation;
    s->velocity = 2000.0;
    s->bounciness = 20;
    s->completion = done.bind(t);
    t.animate("positionX", s);
    ASSERT_TRUE(clock.runUntilIdle(10000));

    double lo = 50, hi = 50;
    for (const QVariant& v : t.applied) {
        lo = std::min(lo, v.toDouble());
        hi = std::max(hi, v.toDouble());
    }
    EXPECT_GT(hi, 80);
    EXPECT_LT(lo, 45); // it swings back past the start
    EXPECT_DOUBLE_EQ(t.value.toDouble(), 50);
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.finished);
}

// Adding under a key that is already in use calls the old animation's completion with false before
// the new one takes over. The old one does not jump to its end first, so the value seen at that
// moment is still the midway one.
TEST_F(AnimationTest, ReplacementUnderAKeyTellsTheOldOneItDidNotFinish)
{
    Target t;
    t.value = 0.0;
    Completion first, second;
    auto* a = new kit::BasicAnimation;
    a->to = 100.0;
    a->completion = first.bind(t);
    t.animate("x", a);
    clock.advance(4 * kFrame);
    const double midway = t.value.toDouble();

    auto* b = new kit::SpringAnimation;
    b->to = 10.0;
    b->completion = second.bind(t);
    t.animate("x", b);
    EXPECT_EQ(first.calls, 1);
    EXPECT_FALSE(first.finished);
    EXPECT_DOUBLE_EQ(first.valueAtCompletion.toDouble(), midway);
    EXPECT_EQ(kit::Animator::animationForKey(t.object.get(), "x"), b);

    ASSERT_TRUE(clock.runUntilIdle(10000));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(second.finished);
    EXPECT_DOUBLE_EQ(t.value.toDouble(), 10);
}

// beginDelay is in seconds, so at 96 ms nothing has been applied yet, and two frames later the
// fade has begun. Once the object is destroyed, the setter is never called again. Only the
// animation with completesWhenTargetDestroyed is told, and with false; the other stays silent.
TEST_F(AnimationTest, DelayedStartAndTargetDestroyedMidway)
{
    Target t;
    t.value = 1.0;
    Completion silent, told;
    auto* a = new kit::BasicAnimation;
    a->to = 0.0;
    a->beginDelay = 0.1;
    a->completion = silent.bind(t);
    t.animate("alpha", a);
    auto* b = new kit::CustomAnimation;
    // A step that always returns true never ends by itself, so only the object's destruction can
    // end it.
    b->step = [](double) { return true; };
    b->completesWhenTargetDestroyed = true;
    b->completion = told.bind(t);
    t.animate("custom", b);

    clock.advance(96);
    EXPECT_DOUBLE_EQ(t.value.toDouble(), 1); // not started yet
    clock.advance(2 * kFrame);
    EXPECT_LT(t.value.toDouble(), 1);

    const size_t appliedBefore = t.applied.size();
    t.object.reset();
    clock.advance(1000);
    EXPECT_EQ(t.applied.size(), appliedBefore);
    EXPECT_EQ(silent.calls, 0);
    EXPECT_EQ(told.calls, 1);
    EXPECT_FALSE(told.finished);
}

// Half of each pair is checked per kind: ints round 2.5 up to 3, a rect moves its corner and its
// size halfway, and a colour halves each channel and its alpha. A string has no halfway value: it
// stays at from until t reaches 1.
TEST_F(AnimationTest, InterpolatesEveryValueKind)
{
    struct Case {
        QVariant from, to, half;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.5},
        {0, 5, 3}, // ints round
        {QPointF(0, 10), QPointF(10, 20), QPointF(5, 15)},
        {QSizeF(2, 4), QSizeF(4, 8), QSizeF(3, 6)},
        {QRectF(0, 0, 10, 10), QRectF(10, 20, 30, 40), QRectF(5, 10, 20, 25)},
        {QColor(0, 0, 0, 0), QColor(200, 100, 50, 255), QColor::fromRgbF(100 / 255.f, 50 / 255.f, 25 / 255.f, 0.5f)},
        {QString("a"), QString("b"), QString("a")}, // not interpolable: jumps at the end
    };
    for (const Case& c : cases) {
        const QVariant half = kit::interpolate(c.from, c.to, 0.5);
        // typeName names the failing case.
        EXPECT_EQ(half, c.half) << c.to.typeName();
        EXPECT_EQ(kit::interpolate(c.from, c.to, 1.0), c.to) << c.to.typeName();
    }
}

} // namespace AnimationTestCases
