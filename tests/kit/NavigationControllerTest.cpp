/*
 * Drives NavigationController through a fixture that owns a Window and a stepped kit::Clock. Each
 * test builds screens, installs a controller as the window's root, then pushes, pops, taps, drags
 * or presses Escape. Animations run only when a test advances or drains the clock, so a test can
 * check the state in the middle of a transition. Deletions that wait on posted events are forced
 * with QCoreApplication::sendPostedEvents before QPointer checks. A separate fixture-free test
 * checks the bar-item margins on three screen sizes.
 */
#include "KitFixture.h"
#include "NavigationControllerTest.h"

#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"
#include "kit/TabBar.h"
#include "kit/TabBarController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kit::NavigationController;
using kit::ViewController;
using kit::Window;

// Members are built in declaration order and destroyed in reverse, so the window lives wholly
// inside the stepped-clock period.
class NavigationControllerTest : public ::testing::Test {
protected:
    // First made, last gone: the clock is stepped for the whole test and given back after it.
    KitFixtureDetail::SteppedClock stepped;
    // Only the fixture's window is made key; tests that build their own Window do not do this.
    void SetUp() override
    {
        window.makeKey();
    }
    // Draining the clock lets pending animations and their completions finish before the window is
    // destroyed.
    void TearDown() override { kit::Clock::shared().runUntilIdle(); }

    // The screen has no parent; it is handed to a controller or, as in
    // TitleViewsGoWithTheirScreens, deleted by the test.
    ViewController* screen(const QString& title)
    {
        auto* vc = new ViewController();
        vc->setTitle(title);
        return vc;
    }
    // The bounds centre is converted with a null target view, giving the point in the coordinates
    // window.tap takes.
    QPointF centerOf(kit::View* v) { return v->convertPoint(v->bounds().center(), nullptr); }

    Window window;
};

TEST_F(NavigationControllerTest, BarShowsTitleBackTitleAndItemsAndTheirTapsAct)
{
    // The root screen has nothing below it, so the bar shows no back button.
    auto* nav = new NavigationController(screen("首页"));
    window.setRootViewController(nav);
    kit::NavigationBar* bar = nav->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "首页");
    EXPECT_EQ(bar->backButton(), nullptr);

    ViewController* detail = screen("详情");
    int saved = 0;
    detail->navigationItem()->setRightBarButtonItem(new kit::BarButtonItem(QStringLiteral("保存"), [&] { ++saved; }));
    nav->pushViewController(detail, false);
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->titleLabel()->text(), "详情");
    // The back button carries the title of the screen below, here the root's.
    EXPECT_EQ(bar->backButton()->currentTitle(), "首页");
    ASSERT_EQ(bar->rightItemViews().size(), 1);

    // A title set later shows at once; the back title follows the previous screen's back button title.
    detail->setTitle(QStringLiteral("资料"));
    EXPECT_EQ(bar->titleLabel()->text(), "资料");
    // The back title is set on the root's item, not on the shown screen's, yet the shown back
    // button changes.
    nav->viewControllers().first()->navigationItem()->setBackButtonTitle(QStringLiteral("返回"));
    EXPECT_EQ(bar->backButton()->currentTitle(), "返回");

    // Layout first, so the item views have frames to tap.
    window.layoutIfNeeded();
    window.tap(centerOf(bar->rightItemViews().first()));
    EXPECT_EQ(saved, 1);
    window.tap(centerOf(bar->backButton()));
    // The back tap pops with animation, so the clock must run before the stack shrinks to one.
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_EQ(bar->titleLabel()->text(), "首页");

    // Left items replace the back button, unless the screen hides it anyway.
    ViewController* third = screen("三");
    third->navigationItem()->setLeftBarButtonItem(new kit::BarButtonItem(QStringLiteral("关闭")));
    nav->pushViewController(third, false);
    EXPECT_EQ(bar->backButton(), nullptr);
    EXPECT_EQ(bar->leftItemViews().size(), 1);
}

TEST_F(NavigationControllerTest, TitleViewsGoWithTheirScreens)
{
    // A title view that the bar showed and gave back (another screen came on top), one the bar shows when
    // the stack goes, one never shown, and one that its maker owns.
    ViewController* first = screen("一");
    // QPointer turns null when its view is deleted, so each check below sees whether a title view
    // was destroyed.
    QPointer<kit::View> givenBack = new kit::View(QRectF(0, 0, 100, 44));
    first->navigationItem()->setTitleView(givenBack);
    auto* nav = new NavigationController(first);
    window.setRootViewController(nav);
    ASSERT_EQ(givenBack->superview(), nav->navigationBar());

    ViewController* second = screen("二");
    QPointer<kit::View> shown = new kit::View(QRectF(0, 0, 100, 44));
    second->navigationItem()->setTitleView(shown);
    nav->pushViewController(second, false);
    // Pushing a screen with its own title view takes the previous one out of the bar.
    EXPECT_EQ(givenBack->superview(), nullptr);
    ASSERT_EQ(shown->superview(), nav->navigationBar());

    window.setRootViewController(nullptr);
    kit::Clock::shared().runUntilIdle();
    // Delivers pending DeferredDelete events, so anything queued with deleteLater is gone before
    // the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(givenBack.isNull());
    EXPECT_TRUE(shown.isNull());

    QObject maker;
    auto* third = screen("三");
    QPointer<kit::View> neverShown = new kit::View(QRectF(0, 0, 100, 44));
    third->navigationItem()->setTitleView(neverShown);
    auto* owned = new kit::View(QRectF(0, 0, 100, 44));
    // owned gets its own parent, so deleting the screen that uses it as a title view must not
    // destroy it.
    owned->setParent(&maker);
    QPointer<kit::View> kept(owned);
    ViewController* fourth = screen("四");
    fourth->navigationItem()->setTitleView(owned);
    delete third;
    delete fourth;
    // The never-shown view goes with its screen; the parented one survives.
    EXPECT_TRUE(neverShown.isNull());
    EXPECT_FALSE(kept.isNull());
}

TEST_F(NavigationControllerTest, PushSlidesInFromTheRightAndPopSlidesOut)
{
    auto* nav = new NavigationController(screen("A"));
    window.setRootViewController(nav);
    ViewController* a = nav->topViewController();
    ViewController* b = screen("B");
    nav->pushViewController(b, true);
    EXPECT_TRUE(nav->isTransitioning());
    // 375 is the default window width, so the new screen starts just off the right edge.
    EXPECT_NEAR(b->view()->presentationFrame().x(), 375, 1);
    // kTransitionSeconds * 500 is half the transition in milliseconds (seconds times 1000,
    // halved), so both screens are caught mid-slide.
    kit::Clock::shared().advance(int(NavigationController::kTransitionSeconds * 500));
    const qreal mid = b->view()->presentationFrame().x();
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 375);
    EXPECT_LT(a->view()->presentationFrame().x(), 0); // the screen below moves a little to the left
    kit::Clock::shared().runUntilIdle();
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(b->view()->presentationFrame().x(), 0);
    EXPECT_EQ(a->view()->superview(), nullptr); // covered screens leave the view tree

    // The popped screen is deleted only once posted events are delivered.
    QPointer<ViewController> gone(b);
    EXPECT_EQ(nav->popViewController(true), b);
    // During the pop the covered screen goes back into the same parent view as the leaving one.
    EXPECT_EQ(a->view()->superview(), b->view()->superview());
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(a->view()->presentationFrame().x(), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(nav->popViewController(true), nullptr); // never below the root

    // With the swipe enabled, a drag from the left edge pops; one from the middle does not.
    nav->setInteractivePopEnabled(true);
    nav->pushViewController(screen("C"), false);
    window.layoutIfNeeded();
    // The drag starts at x 180, far from the left edge, so it is not taken as a back swipe and the
    // stack keeps both screens.
    window.drag(QPointF(180, 300), QPointF(360, 300));
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(nav->viewControllers().size(), 2);
    // Starting at x 5 counts as an edge swipe; the pop finishes while the clock drains.
    window.drag(QPointF(5, 300), QPointF(250, 300));
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(NavigationControllerTest, StackOperationsAndLookups)
{
    auto* first = new FirstKindScreen();
    auto* second = new SecondKindScreen();
    auto* nav = new NavigationController(screen("root"));
    window.setRootViewController(nav);
    nav->pushViewController(second, false);
    nav->pushViewController(first, false);
    nav->pushViewController(screen("top"), false);
    // Stack is root, second, first, top; both lookups stop at second, the lowest screen that is a
    // FirstKindScreen.
    EXPECT_EQ(nav->find<FirstKindScreen>(), second); // the lower one, a subclass counts
    EXPECT_EQ(nav->find<SecondKindScreen>(), second);
    // The lookup by class name also accepts a subclass, so it returns second too.
    EXPECT_EQ(nav->findByClassName("FirstKindScreen"), second);
    EXPECT_EQ(first->navigationController(), nav);
    nav->pushViewController(first, false); // already in the stack: ignored
    EXPECT_EQ(nav->viewControllers().size(), 4);

    // Pops first and top, lowest first, and keeps second on top.
    const QList<ViewController*> popped = nav->popToViewController(second, false);
    EXPECT_EQ(popped.size(), 2);
    EXPECT_EQ(popped.first(), first);
    EXPECT_EQ(nav->topViewController(), second);

    QPointer<ViewController> root(nav->viewControllers().first());
    ViewController* replacement = screen("new");
    // The old root is absent from the new list, so it is deleted once posted events are delivered.
    nav->setViewControllers({replacement, second}, false);
    EXPECT_EQ(nav->topViewController(), second);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(root.isNull());
    // Only second sits above the new root, so one screen is popped.
    EXPECT_EQ(nav->popToRootViewController(false).size(), 1);
    EXPECT_EQ(nav->topViewController(), replacement);
}

TEST_F(NavigationControllerTest, ContentFrameFollowsBarsAndLayoutFlags)
{
    // frame is the expected frame of the pushed screen's view in the 375 by 667 window.
    struct Case {
        const char* name;
        bool barHidden;
        bool translucent;
        int edges;
        bool inTab;
        bool hidesBottomBar;
        QRectF frame;
    };
    // 64 is the bar's bottom, 20 above it plus its 44 height: 667 - 64 = 603. With an opaque tab
    // bar, 603 - 554 leaves 49 more at the bottom; hidesBottomBarWhenPushed gives it back.
    const Case cases[] = {
        {"under a translucent bar", false, true, kit::RectEdgeAll, false, false, {0, 0, 375, 667}},
        {"no extended edges", false, true, kit::RectEdgeNone, false, false, {0, 64, 375, 603}},
        {"opaque bar", false, false, kit::RectEdgeAll, false, false, {0, 64, 375, 603}},
        {"bar hidden", true, false, kit::RectEdgeNone, false, false, {0, 0, 375, 667}},
        {"above an opaque tab bar", false, false, kit::RectEdgeAll, true, false, {0, 64, 375, 554}},
        {"hiding the tab bar", false, false, kit::RectEdgeAll, true, true, {0, 64, 375, 603}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window, so no bar or tab state carries over.
        Window w;
        ViewController* top = screen("top");
        top->edgesForExtendedLayout = c.edges;
        top->hidesBottomBarWhenPushed = c.hidesBottomBar;
        auto* nav = new NavigationController(screen("root"));
        nav->navigationBar()->setTranslucent(c.translucent);
        nav->setNavigationBarHidden(c.barHidden, false);
        if (c.inTab) {
            auto* tab = new kit::TabBarController();
            tab->tabBar()->setTranslucent(false);
            tab->setViewControllers({nav});
            w.setRootViewController(tab);
        } else {
            w.setRootViewController(nav);
        }
        // The screen is pushed after the controller is installed, so the bottom bar and the flags
        // apply at push time.
        nav->pushViewController(top, false);
        w.layoutIfNeeded();
        EXPECT_EQ(top->view()->frame(), c.frame);
    }
}

TEST_F(NavigationControllerTest, HidingTheBarAnimatesItAway)
{
    auto* nav = new NavigationController(screen("A"));
    window.setRootViewController(nav);
    kit::NavigationBar* bar = nav->navigationBar();
    // The hidden state changes at once; the bar itself stays visible until the animation ends.
    nav->setNavigationBarHidden(true, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(bar->isHidden());
    kit::Clock::shared().runUntilIdle();
    EXPECT_TRUE(bar->isHidden());
    // Hidden, the bar ends above the window's top edge.
    EXPECT_LT(bar->frame().bottom(), 1);
    nav->setNavigationBarHidden(false, false);
    EXPECT_FALSE(bar->isHidden());
    // Shown without animation, the bar sits at once below the top 20 points, 44 high.
    EXPECT_EQ(bar->frame(), QRectF(0, 20, 375, 44));
}

TEST_F(NavigationControllerTest, EscapeGoesBackInTheFrontStackOnly)
{
    // Tabs of stacks: Escape pops the selected tab's stack, one screen at a time, never its root.
    auto* first = new NavigationController(screen("一"));
    auto* second = new NavigationController(screen("二"));
    auto* tabs = new kit::TabBarController();
    tabs->setViewControllers({first, second});
    window.setRootViewController(tabs);
    first->pushViewController(screen("一.1"), false);
    second->pushViewController(screen("二.1"), false);
    second->pushViewController(screen("二.2"), false);
    // Tab 1 is selected, so Escape acts on second, which holds three screens.
    tabs->setSelectedIndex(1);

    // The first press pops 二.2 only; the other tab's stack is untouched.
    EXPECT_TRUE(window.pressEscape());
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(second->viewControllers().size(), 2);
    EXPECT_EQ(first->viewControllers().size(), 2);
    EXPECT_TRUE(window.pressEscape());
    kit::Clock::shared().runUntilIdle();
    // Only the root is left, so Escape reports it did nothing.
    EXPECT_FALSE(window.pressEscape());
    EXPECT_EQ(second->viewControllers().size(), 1);

    // A presented screen covers the stacks below it: Escape acts inside it.
    auto* modal = new NavigationController(screen("modal"));
    // The modal is presented from the second tab; selecting the first tab below leaves it in
    // front.
    tabs->selectedViewController()->presentViewController(modal, false);
    tabs->setSelectedIndex(0);
    // The modal shows only its root, so Escape does nothing, and the first tab's stack is not
    // popped instead.
    EXPECT_FALSE(window.pressEscape());
    EXPECT_EQ(first->viewControllers().size(), 2);
    modal->pushViewController(screen("modal.1"), false);
    EXPECT_TRUE(window.pressEscape());
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(modal->viewControllers().size(), 1);

    // The key itself, on the desktop window.
    modal->pushViewController(screen("modal.2"), false);
    // Showing the window lets a real key event reach its graphics view.
    window.show();
    QTest::keyClick(window.graphicsView(), Qt::Key_Escape);
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(modal->viewControllers().size(), 1);
    window.hideDesktopView();
}

} // namespace

namespace {

// Bar items keep the phone's layout margin from the bar's edges: 16 points, 20 on the widest screen; the
// back button sits closer to the left edge.
TEST(NavigationBarMargins, ItemsKeepTheLayoutMarginFromTheEdges)
{
    const struct {
        QSizeF screen;
        qreal margin;
    } cases[] = {{kit::Window::kScreen320x480, 16}, {kit::Window::kScreen375x667, 16}, {kit::Window::kScreen414x736, 20}};
    for (const auto& c : cases) {
        // Each size gets its own window; on the 414 wide screen the right item must end at 394.
        kit::Window window(c.screen);
        auto* root = new kit::ViewController();
        root->navigationItem()->setLeftBarButtonItem(new kit::BarButtonItem(QStringLiteral("取消")));
        root->navigationItem()->setRightBarButtonItem(new kit::BarButtonItem(QStringLiteral("提现")));
        auto* nav = new kit::NavigationController(root);
        window.setRootViewController(nav);
        window.layoutIfNeeded();
        kit::NavigationBar* bar = nav->navigationBar();
        ASSERT_EQ(bar->leftItemViews().size(), 1);
        ASSERT_EQ(bar->rightItemViews().size(), 1);
        EXPECT_EQ(bar->leftItemViews().first()->frame().left(), c.margin) << c.screen.width();
        EXPECT_EQ(bar->rightItemViews().first()->frame().right(), c.screen.width() - c.margin) << c.screen.width();

        auto* next = new kit::ViewController();
        nav->pushViewController(next, false);
        window.layoutIfNeeded();
        ASSERT_NE(bar->backButton(), nullptr);
        // The back button replaces the left item and starts nearer the edge than the margin.
        EXPECT_LT(bar->backButton()->frame().left(), c.margin);
        window.setRootViewController(nullptr);
    }
}

} // namespace
