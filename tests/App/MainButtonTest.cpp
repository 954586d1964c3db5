/*
 * Tests KXMainButton's press scaling, shake, loading spinner and default look, with time driven
 * entirely by a manual kit::Clock. Each test gets a fresh key window holding one 200 x 44 button
 * at (50, 300), laid out before the test body runs. Animations move only when a test calls advance
 * or steps the clock one frame at a time. Running animations are read through the sorted list of
 * animation keys, so an empty list means nothing is animating. TearDown drains the clock, destroys
 * the window and then flushes deferred deletes, so nothing queued by one test reaches the next.
 */
#include "App/KXMainButton.h"
#include "Utils/AppColor.h"

#include "kit/ActivityIndicator.h"
#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace MainButtonTestDetail {

class MainButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Manual mode makes animations progress only when the test advances the clock, which keeps
        // every scale and position reading deterministic.
        kit::Clock::shared().setManual(true);
        window = std::make_unique<kit::Window>();
        window->makeKey();
        auto* root = new kit::View();
        window->setRootView(root);
        button = new KXMainButton(QRectF(50, 300, 200, 44), root);
        button->setTitle("登录");
        // Lays out pending views so the button's frame and title are in place before the first
        // press or spinner check.
        kit::View::layoutPendingViews();
    }
    void TearDown() override
    {
        // Finishes any running animations while the button and window still exist, before the
        // window is destroyed.
        kit::Clock::shared().runUntilIdle();
        window.reset();
        // Carries out deleteLater requests made during teardown so they do not run during the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Converts seconds to whole clock milliseconds, for example 0.25 s becomes 250.
    static void advance(double seconds) { kit::Clock::shared().advance(qint64(seconds * 1000)); }
    qreal scale() const { return button->layerTransform().scaleX; }
    QStringList keys() const
    {
        // Sorted so the comparison with an expected key list does not depend on the order the
        // button reports its animations.
        QStringList k = button->animationKeys();
        k.sort();
        return k;
    }

    std::unique_ptr<kit::Window> window;
    KXMainButton* button = nullptr;
};

TEST_F(MainButton, PressShrinksDragOutReturnsAndReleaseSpringsBack)
{
    // inside lies within the button's frame (x 50 to 250, y 300 to 344); outside, at y 600, is
    // well below it.
    const QPointF inside(150, 322), outside(150, 600);
    window->press(inside);
    EXPECT_EQ(keys(), QStringList({KXMainButton::kLayerScaleSmallAnimation}));
    // Advancing 50 ms past the tween length lets the shrink finish before the scale is read.
    advance(KXMainButton::kTweenSeconds + 0.05);
    EXPECT_DOUBLE_EQ(scale(), KXMainButton::kPressedScale);
    EXPECT_DOUBLE_EQ(button->layerTransform().scaleY, KXMainButton::kPressedScale);

    // Dragging out goes back to 1 with a tween, no spring.
    window->move(outside);
    EXPECT_EQ(keys(), QStringList({KXMainButton::kLayerScaleDefaultAnimation}));
    advance(KXMainButton::kTweenSeconds + 0.05);
    EXPECT_DOUBLE_EQ(scale(), 1);
    EXPECT_TRUE(keys().isEmpty());

    // Back in shrinks again; letting go inside springs from 0.95 past 1 and settles at 1.
    window->move(inside);
    EXPECT_EQ(keys(), QStringList({KXMainButton::kLayerScaleSmallAnimation}));
    advance(KXMainButton::kTweenSeconds + 0.05);
    window->release(inside);
    EXPECT_EQ(keys(), QStringList({KXMainButton::kLayerScaleSpringAnimation}));
    // Records the lowest and highest scale seen while the spring runs: the spring should start
    // near the pressed scale and overshoot past 1.
    qreal low = scale(), high = scale();
    // Steps one frame at a time and stops once no keys remain; the 200-frame cap ends the loop if
    // the spring never settles.
    for (int i = 0; i < 200 && !keys().isEmpty(); ++i) {
        kit::Clock::shared().advance(kit::Clock::kFrameMs);
        low = std::min(low, scale());
        high = std::max(high, scale());
    }
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_NEAR(low, KXMainButton::kPressedScale, 0.01);
    EXPECT_GT(high, 1.0);
    EXPECT_NEAR(scale(), 1, 1e-3);
}

TEST_F(MainButton, ShakeSpringsBackAndGivesTouchesBack)
{
    const qreal x = button->center().x();
    // Interaction is turned off before shaking; the test expects it to stay off while the position
    // animation runs and to be on again once it ends.
    button->setUserInteractionEnabled(false);
    button->shake();
    EXPECT_EQ(keys(), QStringList({KXMainButton::kPositionAnimation}));
    qreal furthest = 0;
    // At most 400 frames, tracking the largest horizontal distance from the starting centre.
    for (int i = 0; i < 400 && !keys().isEmpty(); ++i) {
        kit::Clock::shared().advance(kit::Clock::kFrameMs);
        furthest = std::max(furthest, std::abs(button->center().x() - x));
        if (!keys().isEmpty()) {
            EXPECT_FALSE(button->isUserInteractionEnabled());
        }
    }
    EXPECT_TRUE(keys().isEmpty());
    // The shake must carry the centre more than 5 points away at some frame and finish within half
    // a point of where it started.
    EXPECT_GT(furthest, 5);
    EXPECT_NEAR(button->center().x(), x, 0.5);
    EXPECT_TRUE(button->isUserInteractionEnabled());
}

TEST_F(MainButton, LoadingShowsOneSpinnerInPlaceOfTheTitle)
{
    auto spinners = [this] {
        int n = 0;
        for (kit::View* v : button->subviews())
            n += qobject_cast<kit::ActivityIndicator*>(v) != nullptr;
        return n;
    };
    EXPECT_EQ(button->loadingActivity(), nullptr);
    button->startLoading();
    // The second startLoading call checks that loading again keeps a single spinner instead of
    // adding another.
    button->startLoading();
    EXPECT_EQ(spinners(), 1);
    kit::ActivityIndicator* spinner = button->loadingActivity();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->style(), kit::ActivityIndicator::Style::Gray);
    // The spinner is expected to be 80 % of the 44-point height, 35.2 points square, centred at
    // (100, 22), the middle of the 200 x 44 bounds.
    EXPECT_NEAR(spinner->width(), 0.8 * 44, 1e-9);
    EXPECT_NEAR(spinner->height(), 0.8 * 44, 1e-9);
    EXPECT_EQ(spinner->center(), QPointF(100, 22));
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_FALSE(button->isEnabled());
    advance(KXMainButton::kTitleFadeSeconds + 0.05);
    EXPECT_DOUBLE_EQ(button->titleLabel()->alpha(), 0);

    button->stopLoading();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_TRUE(button->isEnabled());
    advance(KXMainButton::kTitleFadeSeconds + 0.05);
    EXPECT_DOUBLE_EQ(button->titleLabel()->alpha(), 1);

    // Stopping a button that never loaded only enables it and shows the title.
    KXMainButton* fresh = KXMainButton::button();
    fresh->setEnabled(false);
    fresh->stopLoading();
    EXPECT_TRUE(fresh->isEnabled());
    EXPECT_EQ(fresh->loadingActivity(), nullptr);
    EXPECT_EQ(fresh->frame(), QRectF());
    delete fresh;

    // After stopJump the button reports it is not jumping and no animation keys remain.
    button->jump();
    EXPECT_TRUE(button->jumping());
    button->stopJump();
    EXPECT_FALSE(button->jumping());
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(MainButton, DefaultLookTakesTheSizeOfTheMoment)
{
    struct Case {
        unsigned state;
        QColor fill;
    };
    // The selected fill is the main colour at 60 % opacity.
    QColor selected = AppColor::mainColor();
    selected.setAlphaF(0.6f);
    const Case cases[] = {
        {kit::ControlStateNormal, AppColor::mainColor()},
        {kit::ControlStateSelected, selected},
        {kit::ControlStateDisabled, QColor(170, 170, 170)},
    };
    button->setupDefaultColor();
    button->setupDefaultCorner();
    for (const Case& c : cases) {
        const QImage image = button->backgroundImageForState(c.state);
        EXPECT_EQ(image.size(), QSize(200, 44)) << c.state;
        // Premultiplied pixels keep the colour to within a unit per channel.
        const QColor got = image.pixelColor(100, 20);
        EXPECT_EQ(got.alpha(), c.fill.alpha()) << c.state;
        EXPECT_NEAR(got.red(), c.fill.red(), 1) << c.state;
        EXPECT_NEAR(got.green(), c.fill.green(), 1) << c.state;
        EXPECT_NEAR(got.blue(), c.fill.blue(), 1) << c.state;
    }
    EXPECT_EQ(button->titleColorForState(kit::ControlStateNormal), QColor(Qt::white));
    EXPECT_EQ(button->titleColorForState(kit::ControlStateDisabled).alpha(), 128);
    EXPECT_EQ(button->cornerRadius(), 4);
    EXPECT_TRUE(button->clipsToBounds());

    // A default-constructed button has no size, so every state is expected to get a null
    // background image.
    KXMainButton empty;
    empty.setupDefaultColor();
    for (const Case& c : cases)
        EXPECT_TRUE(empty.backgroundImageForState(c.state).isNull()) << c.state;
}

} // namespace MainButtonTestDetail
