/*
 * Tests view animation on the manually driven shared clock. Block animations write the model at
 * once, while the presentation follows on clock ticks with curves, delays, springs and takeovers
 * from the drawn value. Keyed animations reach view properties through key paths and are found,
 * replaced and removed by key. Completion callbacks report true only when an animation runs to its
 * end. Blocks begun before a shown window first paints wait for that paint, or for a bounded time.
 * The fixture view is 100 x 100 at the origin, so its centre starts at (50, 50).
 */
#include "kit/Animation.h"
#include "kit/BlockAnimations.h"
#include "kit/Clock.h"
#include "kit/View.h"
#include "kit/Window.h"

#include <QColor>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QSet>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace ViewAnimationTestCases {

using kit::Clock;
using kit::View;

class ViewAnimation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In manual mode time moves only through advance() and runUntilIdle(), which makes the
        // expected values exact.
        Clock::shared().setManual(true);
        view.setFrame(QRectF(0, 0, 100, 100));
    }
    void TearDown() override
    {
        // Animations are removed and the clock drained while still manual, so no completion from
        // this test is left queued when the clock runs on its own again.
        view.removeAllAnimations();
        Clock::shared().runUntilIdle();
        Clock::shared().setManual(false);
    }
    View view;
};

TEST_F(ViewAnimation, BlockChangesKeepTheModelAndMoveThePresentationOnTheClock)
{
    int calls = 0;
    bool finishedFlag = false;
    // A duration of 1.0 spans 1000 clock milliseconds: the 500 ms step below lands halfway.
    View::animate(1.0, [this] {
        view.setFrame(QRectF(100, 0, 100, 100));
        view.setAlpha(0);
    }, [&](bool finished) {
        ++calls;
        finishedFlag = finished;
    });
    // The model holds the new values at once; the screen still shows the old ones.
    EXPECT_EQ(view.frame(), QRectF(100, 0, 100, 100));
    // The new frame's centre is (150, 50), but the drawn centre still shows the old (50, 50).
    EXPECT_EQ(view.presentationCenter(), QPointF(50, 50));
    EXPECT_DOUBLE_EQ(view.opacity(), 1.0);
    EXPECT_TRUE(view.hasBlockAnimations());

    Clock::shared().advance(500); // halfway along the symmetric ease-in-ease-out curve
    EXPECT_NEAR(view.presentationCenter().x(), 100, 2);
    // The graphics item's position follows the presentation, not the model.
    EXPECT_NEAR(view.pos().x(), view.presentationCenter().x(), 1e-9);
    EXPECT_NEAR(view.opacity(), 0.5, 0.03);
    Clock::shared().advance(250);
    // At 750 ms a linear move would be at 125; the eased curve is already past it.
    EXPECT_GT(view.presentationCenter().x(), 125); // eases: faster in the middle than linear
    EXPECT_EQ(calls, 0);

    // At 1050 ms the 1000 ms animation has ended, so the presentation equals the model and the
    // completion runs once with true.
    Clock::shared().advance(300);
    EXPECT_EQ(view.presentationCenter(), QPointF(150, 50));
    EXPECT_DOUBLE_EQ(view.opacity(), 0.0);
    EXPECT_FALSE(view.hasBlockAnimations());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finishedFlag);
    Clock::shared().advance(2000);
    EXPECT_EQ(calls, 1);
}

TEST_F(ViewAnimation, DelayHoldsTheOldValueAndRemovalReportsNotFinished)
{
    std::vector<bool> results;
    // A duration of 0.5 and a delay of 0.5 give 500 ms of holding the old centre, then 500 ms of
    // motion toward (250, 50).
    View::animate(0.5, [this] { view.setCenter(QPointF(250, 50)); }, [&](bool f) { results.push_back(f); }, 0.5);
    Clock::shared().advance(400);
    EXPECT_EQ(view.presentationCenter(), QPointF(50, 50));
    Clock::shared().advance(350);
    EXPECT_GT(view.presentationCenter().x(), 50);
    // Removal mid-flight reports false exactly once, and the later 2000 ms add no second report.
    view.removeAllAnimations();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(view.presentationCenter(), QPointF(250, 50)); // snaps to the model
    Clock::shared().advance(2000);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ViewAnimation, ANewerBlockTakesOverFromWhereThePropertyIsDrawn)
{
    // With the linear curve, 500 ms of the 1000 ms move from x 50 to 150 puts x at about 100.
    View::animate(1.0, [this] { view.setCenter(QPointF(150, 50)); }, nullptr, 0, View::AnimationOptionCurveLinear);
    Clock::shared().advance(500);
    const double midway = view.presentationCenter().x();
    EXPECT_NEAR(midway, 100, 2);
    // The second block starts from the drawn midway value, not from the model's 150, so there is
    // no jump.
    View::animate(1.0, [this] { view.setCenter(QPointF(50, 50)); }, nullptr, 0, View::AnimationOptionCurveLinear);
    EXPECT_NEAR(view.presentationCenter().x(), midway, 1e-9);
    Clock::shared().advance(500);
    // Halfway through the linear move from midway to 50 gives their mean.
    EXPECT_NEAR(view.presentationCenter().x(), (midway + 50) / 2, 2);
    Clock::shared().advance(600);
    EXPECT_EQ(view.presentationCenter(), QPointF(50, 50));
}

TEST_F(ViewAnimation, SpringBlockOvershootsThenSettlesAndCompletesOnce)
{
    int calls = 0;
    double peak = 0;
    // The completion adds 1 when finished and 100 otherwise, so a final count of 1 proves exactly
    // one finished call and no unfinished one.
    View::animateWithSpring(1.0, 0, 0.4, 0, View::AnimationOptionNone, [this] { view.setCenter(QPointF(150, 50)); },
                            [&](bool finished) { calls += finished ? 1 : 100; });
    // The loop samples every 16 ms tick for about 1100 ms, keeping the highest x. It must
    // overshoot past 150.5 and still end exactly at 150.
    for (int t = 0; t < 1100; t += 16) {
        Clock::shared().advance(16);
        peak = std::max(peak, view.presentationCenter().x());
    }
    EXPECT_GT(peak, 150.5);
    EXPECT_EQ(view.presentationCenter(), QPointF(150, 50));
    EXPECT_EQ(calls, 1);
}

TEST_F(ViewAnimation, BlockWithNothingToAnimateCompletesOnTheNextTick)
{
    int calls = 0;
    // With nothing to animate, the completion is still deferred: it never runs inside animate(),
    // only on the next tick, even one of 0 ms.
    View::animate(0.3, [] {}, [&](bool finished) { calls += finished ? 1 : 100; });
    EXPECT_EQ(calls, 0); // never from inside animate()
    Clock::shared().advance(0);
    EXPECT_EQ(calls, 1);
}

// Keyed animations reach the view's setters through their key paths.
TEST_F(ViewAnimation, KeyPathsDriveTheViewsProperties)
{
    struct Case {
        const char* keyPath;
        QVariant from, to;
        std::function<bool(const View&)> holds;
    };
    // Each case gives a key path, from and to values, and a check on the model once the animation
    // has ended. For instance, bounds.size to 40 x 30 keeps the centre at (50, 50), so the frame
    // becomes (30, 35, 40, 30). scaleXY accepts a QSizeF or a QPointF.
    const Case cases[] = {
        {"opacity", 1.0, 0.25, [](const View& v) { return v.alpha() == 0.25; }},
        {"alpha", 1.0, 0.5, [](const View& v) { return v.alpha() == 0.5; }},
        {"position", QPointF(50, 50), QPointF(10, 20), [](const View& v) { return v.center() == QPointF(10, 20); }},
        {"center", QPointF(50, 50), QPointF(1, 2), [](const View& v) { return v.center() == QPointF(1, 2); }},
        {"position.x", 50.0, 80.0, [](const View& v) { return v.center() == QPointF(80, 50); }},
        {"positionY", 50.0, 70.0, [](const View& v) { return v.center() == QPointF(50, 70); }},
        {"bounds.size", QSizeF(100, 100), QSizeF(40, 30), [](const View& v) { return v.frame() == QRectF(30, 35, 40, 30); }},
        {"bounds", QRectF(0, 0, 100, 100), QRectF(0, 10, 100, 100), [](const View& v) { return v.bounds().y() == 10; }},
        {"transform.scale", 1.0, 2.0, [](const View& v) { return v.layerTransform().scaleX == 2 && v.layerTransform().scaleY == 2; }},
        {"scaleXY", QSizeF(1, 1), QSizeF(0.95, 0.9), [](const View& v) { return v.layerTransform().scaleX == 0.95 && v.layerTransform().scaleY == 0.9; }},
        {"scaleXY", QPointF(1, 1), QPointF(0.5, 0.5), [](const View& v) { return v.layerTransform().scaleY == 0.5; }},
        {"transform.scale.y", 1.0, 3.0, [](const View& v) { return v.layerTransform().scaleX == 1 && v.layerTransform().scaleY == 3; }},
        {"transform.rotation.z", 0.0, M_PI, [](const View& v) { return v.layerTransform().rotation == M_PI; }},
        {"transform.rotation.x", 0.0, 1.0, [](const View& v) { return v.layerTransform().rotationX == 1.0; }},
        {"transform.rotation.y", 0.0, -1.0, [](const View& v) { return v.layerTransform().rotationY == -1.0; }},
        {"backgroundColor", QColor(Qt::red), QColor(Qt::blue), [](const View& v) { return v.backgroundColor() == QColor(Qt::blue); }},
        {"cornerRadius", 0.0, 8.0, [](const View& v) { return v.cornerRadius() == 8; }},
        {"shadowOpacity", 1.0, 0.6, [](const View& v) { return v.shadowOpacity() == 0.6; }},
    };
    for (const Case& c : cases) {
        View v(QRectF(0, 0, 100, 100));
        auto* anim = new kit::BasicAnimation;
        anim->keyPath = QString::fromLatin1(c.keyPath);
        anim->from = c.from;
        anim->to = c.to;
        anim->duration = 0.2;
        v.addAnimation(anim, QStringLiteral("k"));
        EXPECT_EQ(v.animationKeys(), QStringList{QStringLiteral("k")}) << c.keyPath;
        // 300 ms outlasts the 200 ms duration. The ended animation is gone from its key, and its
        // to value has been written into the model.
        Clock::shared().advance(300);
        EXPECT_TRUE(c.holds(v)) << c.keyPath;
        EXPECT_EQ(v.animationForKey(QStringLiteral("k")), nullptr) << c.keyPath;
    }
}

TEST_F(ViewAnimation, BlocksBegunBeforeAShownWindowPaintsStartWithItsFirstFrame)
{
    // A window on the desktop that has not painted yet: the animation waits at its start.
    kit::Window painted;
    auto* fading = new View(QRectF(0, 0, 100, 100), &painted);
    painted.show();
    // A shown window that has not painted yet waits for its first frame.
    ASSERT_TRUE(painted.awaitsFirstFrame());
    int done = 0;
    View::animate(0.5, [fading] { fading->setAlpha(0); }, [&](bool) { ++done; });
    // 600 ms is more than the 500 ms duration, yet alpha is still 1: the animation has not
    // started.
    Clock::shared().advance(600);
    EXPECT_EQ(fading->presentationAlpha(), 1);
    QCoreApplication::processEvents(); // the desktop view is exposed and paints
    // Forcing the paint ends the wait, and the animation runs from here. It is mid-fade at 250 ms
    // and done with one completion at 550 ms.
    painted.graphicsView()->viewport()->repaint();
    ASSERT_FALSE(painted.awaitsFirstFrame());
    Clock::shared().advance(250);
    EXPECT_GT(fading->presentationAlpha(), 0.1);
    EXPECT_LT(fading->presentationAlpha(), 0.9);
    Clock::shared().advance(300);
    EXPECT_EQ(fading->presentationAlpha(), 0);
    EXPECT_EQ(done, 1);

    // A window that never paints holds its animations for a second at most.
    kit::Window unpainted;
    auto* other = new View(QRectF(0, 0, 100, 100), &unpainted);
    unpainted.show();
    View::animate(0.5, [other] { other->setAlpha(0); });
    // Just short of the wait limit, alpha is still 1. The next 600 ms pass the limit and then the
    // whole 500 ms fade.
    Clock::shared().advance(kit::ViewDetail::BlockAnimations::kFirstFrameWaitMs - 16);
    EXPECT_EQ(other->presentationAlpha(), 1);
    Clock::shared().advance(600);
    EXPECT_EQ(other->presentationAlpha(), 0);
    painted.hideDesktopView();
    unpainted.hideDesktopView();
}

TEST_F(ViewAnimation, EveryAnimatableKeyPathReadsBackWhatItSets)
{
    const QStringList keys = View::animatableKeyPaths();
    // The key path list holds no duplicates: the set built from it has the same size.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    for (const QString& key : keys) {
        View v(QRectF(0, 0, 100, 100));
        const QVariant before = v.valueForKeyPath(key);
        QVariant value;
        // A new value is picked by the type that is read back, a bool being flipped so that the
        // set really changes something. Any other type fails the test for that key.
        switch (before.typeId()) {
        case QMetaType::Bool: value = !before.toBool(); break;
        case QMetaType::Double: value = 0.5; break;
        case QMetaType::QPointF: value = QPointF(3, 4); break;
        case QMetaType::QSizeF: value = QSizeF(30, 40); break;
        case QMetaType::QRectF: value = QRectF(10, 20, 30, 40); break;
        case QMetaType::QColor: value = QColor(Qt::red); break;
        default: ADD_FAILURE() << qPrintable(key) << " reads as " << before.typeName(); continue;
        }
        EXPECT_TRUE(v.setValueForKeyPath(key, value)) << qPrintable(key);
        EXPECT_EQ(v.valueForKeyPath(key), value) << qPrintable(key);
    }
    // An unknown key path reads as invalid, and setting it reports false.
    View v;
    EXPECT_FALSE(v.valueForKeyPath(QStringLiteral("nothing")).isValid());
    EXPECT_FALSE(v.setValueForKeyPath(QStringLiteral("nothing"), 1.0));
}

TEST_F(ViewAnimation, KeyedAnimationsCanBeFoundReplacedAndRemoved)
{
    std::vector<bool> results;
    auto make = [&](double to) {
        auto* a = new kit::BasicAnimation;
        a->keyPath = QStringLiteral("opacity");
        a->to = to;
        a->duration = 1;
        // Each made animation appends its finished flag to results, so the order of entries traces
        // the replacements and removals.
        a->completion = [&results](bool f) { results.push_back(f); };
        return a;
    };
    kit::BasicAnimation* first = make(0);
    view.addAnimation(first, QStringLiteral("fade"));
    EXPECT_EQ(view.animationForKey(QStringLiteral("fade")), first);
    // Adding under a used key ends the running animation with false.
    view.addAnimation(make(0.5), QStringLiteral("fade")); // replaces the running one
    EXPECT_EQ(results, std::vector<bool>{false});
    view.addAnimation(make(1), QStringLiteral("other"));
    EXPECT_EQ(view.animationKeys().size(), 2);
    // Removing by key reports false as well. Only the 0.5 fade then runs to its end, which reports
    // true and leaves alpha at 0.5.
    view.removeAnimationForKey(QStringLiteral("other"));
    EXPECT_EQ(view.animationKeys(), QStringList{QStringLiteral("fade")});
    Clock::shared().advance(1100);
    EXPECT_DOUBLE_EQ(view.alpha(), 0.5);
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));

    auto* unknown = new kit::BasicAnimation;
    unknown->keyPath = QStringLiteral("no.such.path");
    view.addAnimation(unknown, QStringLiteral("x"));
    // An animation on an unknown key path is not kept under any key.
    EXPECT_TRUE(view.animationKeys().isEmpty());
}

TEST_F(ViewAnimation, SpringShakeReturnsToWhereItStarted)
{
    auto* shake = new kit::SpringAnimation;
    // The spring is given only a velocity and no target. It pushes x past 50 within 50 ms, then
    // settles back at the start.
    shake->keyPath = QStringLiteral("positionX");
    shake->velocity = 2000.0;
    shake->bounciness = 20;
    bool done = false;
    shake->completion = [&done](bool) { done = true; };
    view.addAnimation(shake, QStringLiteral("positionAnimation"));
    Clock::shared().advance(50);
    EXPECT_GT(view.center().x(), 50);
    Clock::shared().runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_NEAR(view.center().x(), 50, 1e-6);
}

} // namespace ViewAnimationTestCases
