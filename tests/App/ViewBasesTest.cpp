/*
 * Tests the composite view base and the layout loader. The fixture sets up a key window on a
 * hand-stepped clock, with a root view that counts the taps reaching it. The cases check four
 * things: that a panel with a layout builds its content view once and fills its bounds with it,
 * that switching off click handling lets taps on the panel fall through while its buttons still
 * take them, that the avatar overlay stays round as it resizes, and that classes and screens
 * registered by name load through VQNibLoad.
 */
#include "App/HeadOverlayView.h"
#include "App/VQNibLoad.h"
#include "ViewBasesTest.h"

#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"
#include "kit/LayoutRegistry.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace ViewBasesTestDetail {

class ViewBases : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        window = std::make_unique<kit::Window>();
        window->makeKey();
        root = new kit::View();
        window->setRootView(root);
        // This counter shows whether a tap fell through a panel to the root rather than stopping
        // at it.
        root->addGestureRecognizer(new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) { ++rootTaps; }));
    }
    void TearDown() override
    {
        // Scheduled work runs while the window still exists; then the window goes, and objects
        // queued for deferred deletion are deleted before the next test.
        kit::Clock::shared().runUntilIdle();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<kit::Window> window;
    kit::View* root = nullptr;
    int rootTaps = 0;
};

TEST_F(ViewBases, CompositeViewLoadsItsLayoutOnce)
{
    auto* panel = KXView::create<PanelWithLayout>(QRectF(20, 100, 300, 200), root);
    EXPECT_EQ(panel->setups, 1);
    EXPECT_TRUE(panel->clickEnable());
    ASSERT_NE(panel->contentView(), nullptr);
    // loadContentNib makes a 10×10 view, so this equality shows the base resizes it to the panel's
    // bounds (0,0,300,200).
    EXPECT_EQ(panel->contentView()->frame(), panel->bounds());
    EXPECT_EQ(panel->subviews(), QList<kit::View*>({panel->contentView()}));
    EXPECT_TRUE(panel->button->isDescendantOfView(panel->contentView()));

    auto* plain = KXView::create<PlainPanel>(QRectF(0, 400, 100, 100), root);
    // PlainPanel has no loadContentNib override, so no content view is made and it has no
    // subviews.
    EXPECT_EQ(plain->contentView(), nullptr);
    EXPECT_TRUE(plain->subviews().isEmpty());
}

TEST_F(ViewBases, PassThroughViewLetsTapsOnItselfReachWhatLiesBehind)
{
    auto* panel = KXView::create<PlainPanel>(QRectF(20, 100, 300, 200), root);
    int buttonTaps = 0;
    auto* button = new kit::Button(QRectF(10, 10, 60, 30), panel);
    button->addTarget(kit::ControlEventTouchUpInside, [&buttonTaps](kit::Button*) { ++buttonTaps; });

    struct Case {
        bool clickEnable;
        QPointF point;
        kit::View* hit;
    };
    // Relative to the panel at (20,100): (200,250) is (180,150), inside the panel but outside the
    // button, so it falls to root once click handling is off; (40,120) is (20,20), inside the
    // button.
    const Case cases[] = {
        {true, QPointF(200, 250), panel},
        {false, QPointF(200, 250), root},
        {false, QPointF(40, 120), button},
    };
    for (const Case& c : cases) {
        panel->setClickEnable(c.clickEnable);
        EXPECT_EQ(window->hitTest(c.point), c.hit) << c.clickEnable << " " << c.point.x();
    }
    panel->setClickEnable(false);
    window->tap(QPointF(200, 250));
    window->tap(QPointF(40, 120));
    // One tap fell through to root; the button tap did not reach root as well.
    EXPECT_EQ(rootTaps, 1);
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(ViewBases, AvatarOverlayStaysRound)
{
    auto* overlay = new HeadOverlayView(QRectF(0, 0, 44, 44), root);
    kit::View::layoutPendingViews();
    ASSERT_NE(overlay->imgHead(), nullptr);
    EXPECT_EQ(overlay->imgHead()->frame(), overlay->bounds());
    // The radius is half the 44-point side; after resizing to 60 it must become 30 once pending
    // layouts run.
    EXPECT_EQ(overlay->imgHead()->cornerRadius(), 22);
    EXPECT_TRUE(overlay->imgHead()->clipsToBounds());
    overlay->setFrame(QRectF(0, 0, 60, 60));
    kit::View::layoutPendingViews();
    EXPECT_EQ(overlay->imgHead()->cornerRadius(), 30);
}

TEST_F(ViewBases, LayoutsLoadThroughTheRegistry)
{
    kit::LayoutRegistry::registerClass<HeadOverlayView>();
    kit::LayoutRegistry::registerScreen("ViewBasesBoard", "About", [] { return new kit::ViewController; });

    std::unique_ptr<QObject> first(VQNibLoad::load_first_with_name("HeadOverlayView"));
    EXPECT_NE(qobject_cast<HeadOverlayView*>(first.get()), nullptr);
    std::unique_ptr<HeadOverlayView> typed(VQNibLoad::load_nib<HeadOverlayView>());
    EXPECT_NE(typed, nullptr);
    // Index 1 of that layout loads nothing, and neither does an unregistered name.
    EXPECT_EQ(VQNibLoad::load_with_name("HeadOverlayView", 1), nullptr);
    EXPECT_EQ(VQNibLoad::load_first_with_name("Missing"), nullptr);
    std::unique_ptr<kit::ViewController> screen(
        VQNibLoad::load_from_storyboard_with_storyboard_name("ViewBasesBoard", "About"));
    EXPECT_NE(screen, nullptr);
}

} // namespace ViewBasesTestDetail
