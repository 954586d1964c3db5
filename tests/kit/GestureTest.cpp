/*
 * Drives the kit's gesture recognisers with synthetic touches on a window and a manual clock, so
 * timeouts pass only when a test advances the clock. `TouchLog` records which touch callbacks
 * reach a view, showing when a recogniser takes over and cancels the view's own touch. The tests
 * cover taps next to controls, a single tap waiting for a double tap to fail, the long-press
 * duration and movement limit, swipe directions and lengths, and pan translation and velocity
 * winning over a child's tap.
 */
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

namespace GestureTestCases {

using kit::Clock;
using kit::GestureRecognizer;
using State = kit::GestureRecognizer::State;

// Joining the list into one string makes an unexpected order show in full in the failure message.
std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

class TouchLog : public kit::View {
public:
    using View::View;
    QStringList events;
    void touchesBegan(const kit::Touch&) override { events << QStringLiteral("began"); }
    // Moves are not logged, so the log shows only how a touch began and ended.
    void touchesMoved(const kit::Touch&) override {}
    void touchesEnded(const kit::Touch&) override { events << QStringLiteral("ended"); }
    void touchesCancelled(const kit::Touch&) override { events << QStringLiteral("cancelled"); }
};

class Gesture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::shared().setManual(true);
        // The shared clock outlives each test; jumping 10 s ahead keeps a tap from an earlier test
        // from counting toward a multi-tap.
        Clock::shared().advance(10000); // far from any earlier tap
        view = new TouchLog(QRectF(0, 100, 375, 400), &window);
    }
    void TearDown() override
    {
        // Pending timers run on the manual clock before it is handed back, so none of them fires
        // during a later test.
        Clock::shared().runUntilIdle();
        Clock::shared().setManual(false);
    }
    kit::Window window;
    TouchLog* view = nullptr;
};

TEST_F(Gesture, TapRecognisesCancelsTheViewsTouchAndLeavesControlsAlone)
{
    int taps = 0;
    view->addGestureRecognizer(new kit::TapGestureRecognizer([&](GestureRecognizer* g) {
        ++taps;
        EXPECT_EQ(g->locationInView(view), QPointF(100, 100));
    }));
    window.tap(QPointF(100, 200));
    EXPECT_EQ(taps, 1);
    // The recogniser fired, and the view saw its touch begin and then be cancelled rather than
    // end.
    EXPECT_EQ(joined(view->events), "began | cancelled");

    // One second apart, so the next touch starts a new gesture rather than a second tap.
    Clock::shared().advance(1000);
    // 60 points in 3 steps is too far for a tap.
    window.drag(QPointF(100, 200), QPointF(100, 260), 3); // moved too far for a tap
    EXPECT_EQ(taps, 1);

    // The button covers window x 10..90 and y 110..150, so the tap at (50, 130) hits it. The
    // control gets the click and the view's tap recogniser does not fire.
    auto* button = new kit::Button(QRectF(10, 10, 80, 40), view);
    int clicks = 0;
    button->addTarget(kit::ControlEventTouchUpInside, [&](kit::Button*) { ++clicks; });
    Clock::shared().advance(1000);
    window.tap(QPointF(50, 130));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(Gesture, SingleTapWaitsForTheDoubleTapToFail)
{
    QStringList log;
    auto* single = new kit::TapGestureRecognizer([&](GestureRecognizer*) { log << QStringLiteral("single"); });
    auto* twice = new kit::TapGestureRecognizer([&](GestureRecognizer*) { log << QStringLiteral("double"); });
    twice->numberOfTapsRequired = 2;
    // The single tap cannot end until the double tap has failed.
    single->requireGestureRecognizerToFail(twice);
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);

    window.tap(QPointF(100, 200));
    // Nothing is reported at 300 ms and "single" is reported by 400 ms, so the double tap gives up
    // between the two.
    Clock::shared().advance(300);
    EXPECT_TRUE(log.isEmpty());
    Clock::shared().advance(100);
    EXPECT_EQ(joined(log), "single");

    log.clear();
    Clock::shared().advance(1000);
    window.tap(QPointF(100, 200));
    Clock::shared().advance(150);
    // A second tap 150 ms later and 3 points away completes the double tap, and the single tap
    // never fires.
    window.tap(QPointF(103, 200));
    Clock::shared().advance(1000);
    EXPECT_EQ(joined(log), "double");

    log.clear();
    Clock::shared().advance(1000);
    window.tap(QPointF(100, 200));
    Clock::shared().advance(1000);
    EXPECT_EQ(joined(log), "single");
}

TEST_F(Gesture, LongPressBeginsAfterTheMinimumDurationUnlessTheFingerWanders)
{
    QStringList log;
    auto* lp = new kit::LongPressGestureRecognizer([&](GestureRecognizer* g) {
        // Indexed by `int(state)`, so this order has to follow the State enum.
        static const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
        log << QString::fromLatin1(names[int(g->state())]);
    });
    view->addGestureRecognizer(lp);
    window.press(QPointF(100, 200));
    // Nothing at 400 ms and "began" by 550 ms: the minimum duration lies between the two.
    Clock::shared().advance(400);
    EXPECT_TRUE(log.isEmpty());
    Clock::shared().advance(150);
    window.move(QPointF(140, 200));
    window.release(QPointF(140, 200));
    EXPECT_EQ(joined(log), "began | changed | ended");
    EXPECT_EQ(joined(view->events), "began | cancelled");

    log.clear();
    Clock::shared().advance(1000);
    window.press(QPointF(100, 200));
    // Wandering 15 points before the duration has passed fails the press, so the later release
    // reports nothing.
    window.move(QPointF(115, 200));
    Clock::shared().advance(1000);
    window.release(QPointF(115, 200));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(lp->state(), State::Possible); // ready for the next touch
}

TEST_F(Gesture, SwipeRecognisesOnlyItsDirections)
{
    struct Case {
        int directions;
        QPointF to;
        bool recognised;
    };
    // Every drag starts at (200, 300). Going right to 260 is 60 points and left to 140 is 60
    // points. Up to 200 is 100 points, down to 320 only 20, and to (270, 370) is 70 across and 70
    // down.
    const Case cases[] = {
        {kit::SwipeGestureRecognizer::DirectionRight, {260, 300}, true},
        {kit::SwipeGestureRecognizer::DirectionRight, {140, 300}, false},
        {kit::SwipeGestureRecognizer::DirectionLeft | kit::SwipeGestureRecognizer::DirectionRight, {140, 300}, true},
        {kit::SwipeGestureRecognizer::DirectionUp, {200, 200}, true},
        {kit::SwipeGestureRecognizer::DirectionDown, {200, 200}, false},
        {kit::SwipeGestureRecognizer::DirectionDown, {200, 320}, false}, // too short
        {kit::SwipeGestureRecognizer::DirectionRight, {270, 370}, false}, // diagonal
    };
    for (const Case& c : cases) {
        // A fresh view per case, deleted at the end of it, so recognisers from earlier cases take
        // no part.
        auto* target = new kit::View(QRectF(0, 100, 375, 400), &window);
        int swipes = 0;
        auto* swipe = new kit::SwipeGestureRecognizer([&](GestureRecognizer*) { ++swipes; });
        swipe->direction = c.directions;
        target->addGestureRecognizer(swipe);
        Clock::shared().advance(1000);
        window.drag(QPointF(200, 300), c.to, 6);
        EXPECT_EQ(swipes, c.recognised ? 1 : 0) << c.directions << " to " << c.to.x() << "," << c.to.y();
        delete target;
    }
}

TEST_F(Gesture, PanReportsTranslationAndVelocityAndWinsOverATap)
{
    // The cell lies at window y 100..150, so the press at (100, 120) lands in it and its tap
    // recogniser competes with the pan.
    auto* cell = new TouchLog(QRectF(0, 0, 375, 50), view);
    int cellTaps = 0;
    cell->addGestureRecognizer(new kit::TapGestureRecognizer([&](GestureRecognizer*) { ++cellTaps; }));
    QStringList log;
    QPointF lastTranslation, lastVelocity;
    auto* pan = new kit::PanGestureRecognizer([&](GestureRecognizer* g) {
        auto* p = static_cast<kit::PanGestureRecognizer*>(g);
        static const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
        log << QString::fromLatin1(names[int(g->state())]);
        lastTranslation = p->translationInView(view);
        lastVelocity = p->velocityInView(view);
    });
    view->addGestureRecognizer(pan);

    window.press(QPointF(100, 120));
    Clock::shared().advance(16);
    window.move(QPointF(100, 125)); // within the hysteresis
    EXPECT_TRUE(log.isEmpty());
    Clock::shared().advance(16);
    // 20 points from the press passes the hysteresis: the pan begins with translation (0, 20) and
    // cancels the cell's touch.
    window.move(QPointF(100, 140));
    EXPECT_EQ(joined(log), "began");
    EXPECT_EQ(lastTranslation, QPointF(0, 20));
    EXPECT_EQ(joined(cell->events), "began | cancelled");
    // Three moves of 10 points every 20 ms give 500 points per second.
    for (int i = 1; i <= 3; ++i) {
        Clock::shared().advance(20);
        window.move(QPointF(100, 140 + 10 * i));
    }
    EXPECT_EQ(lastTranslation, QPointF(0, 50));
    EXPECT_NEAR(lastVelocity.y(), 500, 5); // 10 points per 20 ms, smoothed
    // With the translation reset at y = 170, the move to 175 reads as (0, 5).
    pan->setTranslation(QPointF(0, 0), view);
    Clock::shared().advance(20);
    window.move(QPointF(100, 175));
    EXPECT_EQ(lastTranslation, QPointF(0, 5));
    window.release(QPointF(100, 175));
    // Three "changed" come from the loop and one from the move after the reset. The cell's tap
    // never fires because the pan won.
    EXPECT_EQ(joined(log), "began | changed | changed | changed | changed | ended");
    EXPECT_EQ(cellTaps, 0);
}

} // namespace GestureTestCases
