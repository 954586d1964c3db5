/*
 * Tests for the screen bases VQViewController and KXScene, run in a kit::Window whose shared clock
 * is manual, so animations and delayed work move only when a test calls advance or runUntilIdle.
 * The fixture makes a key window for each test, and rootNav mounts a root screen in a navigation
 * controller and lays it out. TearDown drains the clock, destroys the window and flushes deferred
 * deletions. LoggingScreen and CountingScene write their hook calls into lists that the tests
 * filter and compare. The tests allocate screens with new and hand them to the navigation
 * controller or the window, never deleting them.
 */
#include "App/KXScene.h"
#include "App/MessageBanner.h"
#include "App/PushToBounceWrapper.h"
#include "App/VQViewController.h"
#include "ScreenBasesTest.h"

#include "kit/Clock.h"
#include "kit/NavigationController.h"
#include "kit/ScrollView.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace ScreenBasesTestDetail {

// A screen of the plain base that logs its hooks (and its own appearance handling after the base's).
class LoggingScreen : public VQViewController {
public:
    // The log is shared and not owned. Each entry is prefixed with m_name and a space, so that
    // only() can pull one screen's entries out of a log that several screens write to.
    LoggingScreen(const QString& name, QStringList* log) : m_name(name), m_log(log) {}
    int goBackCalls = 0;

    // Counts calls instead of logging them; the push/pop test expects exactly one after B is
    // popped.
    void will_load_from_go_back() override { ++goBackCalls; }

protected:
    void note(const QString& what) { m_log->append(m_name + " " + what); }
    void init_data() override
    {
        // The base runs first, so whatever it prepares exists before the entry is logged.
        VQViewController::init_data();
        note("init_data");
    }
    void init_ui() override { note("init_ui"); }
    void fix_ui() override { note("fix_ui"); }
    void init_update_view_constraints() override { note("init_update_view_constraints"); }
    void update_view_constraints() override { note("update_view_constraints"); }
    void init_when_view_will_appear() override { note("init_when_view_will_appear"); }
    void init_when_view_did_appear() override { note("init_when_view_did_appear"); }
    void init_when_view_will_disappear() override { note("init_when_view_will_disappear"); }
    void init_when_view_did_disappear() override { note("init_when_view_did_disappear"); }
    // Each appearance override calls the base before logging, so the test can check that the
    // base's init_when_* hooks come before these entries.
    void viewWillAppear(bool animated) override
    {
        VQViewController::viewWillAppear(animated);
        note("willAppear");
    }
    void viewDidAppear(bool animated) override
    {
        VQViewController::viewDidAppear(animated);
        note("didAppear");
    }
    void viewWillDisappear(bool animated) override
    {
        VQViewController::viewWillDisappear(animated);
        note("willDisappear");
    }
    void viewDidDisappear(bool animated) override
    {
        VQViewController::viewDidDisappear(animated);
        note("didDisappear");
    }

private:
    QString m_name;
    QStringList* m_log;
};

// A scene that records the count it sees when it handles its appearance after the base.
class CountingScene : public KXScene {
public:
    // One entry per did-appear, holding appearCount() as read after the base handler.
    QList<int> seen;

protected:
    void viewDidAppear(bool animated) override
    {
        KXScene::viewDidAppear(animated);
        // Read after the base call, so the first appearance records 1, not 0.
        seen.append(appearCount());
    }
};

class ScreenBases : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With a manual clock, animation timing is deterministic: nothing moves between explicit
        // advances.
        kit::Clock::shared().setManual(true);
        window = std::make_unique<kit::Window>();
        window->makeKey();
    }
    void TearDown() override
    {
        // Runs queued work before the window goes, so none of it is left pending when the window
        // is destroyed.
        kit::Clock::shared().runUntilIdle();
        window.reset();
        // Objects released with deleteLater are destroyed here instead of lingering into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    kit::NavigationController* rootNav(kit::ViewController* root)
    {
        auto* nav = new kit::NavigationController(root);
        window->setRootViewController(nav);
        // Forces the first layout, so the root's load and appearance hooks have already run when
        // rootNav returns.
        kit::View::layoutPendingViews();
        return nav;
    }
    // Keeps matching lines in order and strips the prefix, e.g. with "A ", "A init_ui" becomes
    // "init_ui" and "B init_ui" is dropped.
    static QStringList only(const QStringList& log, const QString& prefix)
    {
        QStringList out;
        for (const QString& line : log)
            if (line.startsWith(prefix))
                out << line.mid(prefix.size());
        return out;
    }
    std::unique_ptr<kit::Window> window;
};

TEST_F(ScreenBases, PlainScreenHooksRunInOrderAndOnceOnlyAcrossPushPopAndPresent)
{
    QStringList log;
    auto* a = new LoggingScreen("A", &log);
    kit::NavigationController* nav = rootNav(a);

    QStringList first = only(log, "A ");
    // Load: init_data then init_ui; the once-only appearance hooks before the screen's own handling.
    ASSERT_GE(first.size(), 6);
    EXPECT_EQ(first.mid(0, 2), QStringList({"init_data", "init_ui"}));
    EXPECT_LT(first.indexOf("init_when_view_will_appear"), first.indexOf("willAppear"));
    EXPECT_LT(first.indexOf("init_when_view_did_appear"), first.indexOf("didAppear"));
    EXPECT_LT(first.indexOf("init_update_view_constraints"), first.indexOf("update_view_constraints"));
    EXPECT_TRUE(first.contains("fix_ui"));
    EXPECT_TRUE(a->is_first_viewWillAppear);
    EXPECT_TRUE(a->is_first_viewDidAppear);
    EXPECT_FALSE(a->is_first_viewWillDisappear);
    EXPECT_TRUE(a->is_init_update_view_constraints);
    EXPECT_EQ(a->preferredStatusBarStyle(), kit::StatusBarStyle::LightContent);

    // Hidden by a push, shown by the pop, hidden by a presentation, shown when it is dismissed.
    log.clear();
    auto* b = new LoggingScreen("B", &log);
    // After go_next, b records a as its last_view_controller.
    a->go_next(b, false);
    EXPECT_EQ(b->last_view_controller, a);
    nav->popViewController(false);
    auto* c = new LoggingScreen("C", &log);
    nav->presentViewController(c, false);
    // Waited out even though the transition is not animated; the log checks below need the
    // presentation to be finished.
    kit::Clock::shared().runUntilIdle();
    nav->dismissViewController(false);
    kit::Clock::shared().runUntilIdle();
    // The once-only init_when_*disappear hooks show up only for the first hiding (the push). Later
    // hidings and showings log only the plain appearance entries.
    EXPECT_EQ(only(log, "A "), QStringList({"init_when_view_will_disappear", "willDisappear",
                                            "init_when_view_did_disappear", "didDisappear", "willAppear",
                                            "didAppear", "willDisappear", "didDisappear", "willAppear",
                                            "didAppear"}));
    // B left the stack once: the screen that pushed it heard of it.
    EXPECT_EQ(a->goBackCalls, 1);

    // Layout and constraint hooks run at every pass; their once-only hook never again.
    log.clear();
    // Two forced passes of constraints and layout. Each pass must log update_view_constraints then
    // fix_ui, and init_update_view_constraints must not appear again.
    for (int i = 0; i < 2; ++i) {
        a->setNeedsUpdateConstraints();
        a->view()->setNeedsLayout();
        kit::View::layoutPendingViews();
    }
    EXPECT_EQ(only(log, "A "),
              QStringList({"update_view_constraints", "fix_ui", "update_view_constraints", "fix_ui"}));
}

TEST_F(ScreenBases, NavigationHelpersFindScreensAndPassDataBack)
{
    auto* lower = new LowerScreen;
    lower->tag = 1;
    kit::NavigationController* nav = rootNav(lower);
    auto* upper = new UpperScreen;
    upper->tag = 2;
    // The stack becomes lower, upper, plain, top. The static go_next is used because plain is not
    // a VQViewController.
    lower->go_next(upper, false);
    auto* plain = new kit::ViewController;
    nav->pushViewController(plain, false);
    auto* top = new LowerScreen;
    VQViewController::go_next(plain, top, false);
    EXPECT_EQ(top->last_view_controller, plain);

    struct Case {
        const char* what;
        kit::ViewController* got;
        kit::ViewController* expected;
    };
    // Built with the window as argument but never pushed, so it belongs to no navigation stack.
    auto* stray = new LowerScreen(window.get());
    // find_with_class searches from the bottom: LowerScreen matches lower, upper and top, yet
    // lower is expected. find_last_except_self gives the screen directly below, and nullptr at the
    // root or outside a stack.
    const Case cases[] = {
        {"class of two screens: the lower one", top->find_with_class<LowerScreen>(), lower},
        {"derived class", top->find_with_class<UpperScreen>(), upper},
        {"any screen", VQViewController::find_with_class<kit::ViewController>(plain), lower},
        {"tag", top->find_with_tag(2), upper},
        {"unknown tag", top->find_with_tag(9), nullptr},
        {"below the top", top->find_last_except_self(), plain},
        {"below a plain screen", VQViewController::find_last_except_self(plain), upper},
        {"below the root", lower->find_last_except_self(), nullptr},
        {"not in a stack", stray->find_last_except_self(), nullptr},
        {"no stack, no class", stray->find_with_class<LowerScreen>(), nullptr},
    };
    // Each failure message names the case.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // Data goes back only to a previous screen that set a closure.
    QVariantList received;
    // top's previous screen is plain, which cannot take data. upper's previous screen is lower,
    // which has no closure until the line after next, so only "picked" arrives.
    top->set_data_for_go_back("ignored"); // plain screen below: nothing
    upper->set_data_for_go_back("no closure yet");
    lower->block_go_back_handle = [&](const QVariant& v) { received << v; };
    upper->set_data_for_go_back("picked");
    EXPECT_EQ(received, QVariantList({"picked"}));

    // Pops only top, leaving plain as the top screen.
    top->go_back(false);
    EXPECT_EQ(nav->topViewController(), plain);
    // Set again before go_back_to. The check afterwards shows that go_back_to clears it.
    upper->last_view_controller = lower;
    VQViewController::go_back_to(upper, lower, false);
    EXPECT_EQ(nav->viewControllers(), QList<kit::ViewController*>({lower}));
    EXPECT_EQ(upper->last_view_controller, nullptr);

    lower->go_next(new LowerScreen, false);
    nav->pushViewController(new kit::ViewController, false);
    // Called from a plain controller on top; only the root remains afterwards.
    VQViewController::go_root(nav->topViewController(), false);
    EXPECT_EQ(nav->viewControllers(), QList<kit::ViewController*>({lower}));
}

TEST_F(ScreenBases, SceneCountsAppearancesAndKeepsContentBelowTheBars)
{
    auto* scene = new CountingScene;
    kit::NavigationController* nav = rootNav(scene);
    // Defaults of a scene: no automatic scroll insets, and no edges extended under the bars.
    EXPECT_FALSE(scene->automaticallyAdjustsScrollViewInsets);
    EXPECT_TRUE(scene->extendedLayoutIncludesOpaqueBars);
    EXPECT_EQ(scene->edgesForExtendedLayout, int(kit::RectEdgeNone));
    // There is no wrapper until pull-to-refresh is enabled.
    EXPECT_EQ(scene->pushToBounceWrapper(), nullptr);

    // The scene appears three times: on mounting, after the pop and after the dismissal. Hence
    // seen is {1, 2, 3}.
    nav->pushViewController(new kit::ViewController, false);
    nav->popViewController(false);
    nav->presentViewController(new kit::ViewController, false);
    kit::Clock::shared().runUntilIdle();
    nav->dismissViewController(false);
    kit::Clock::shared().runUntilIdle();
    // A subclass handling its appearance after the base sees 1 the first time.
    EXPECT_EQ(scene->seen, QList<int>({1, 2, 3}));
    EXPECT_EQ(scene->appearCount(), 3);
}

TEST_F(ScreenBases, ScenePullToRefreshWrapsTheScrollView)
{
    auto* scene = new CountingScene;
    kit::NavigationController* nav = rootNav(scene);
    // The content (2000) is taller than the frame (500). The cover is added after the scroll view,
    // so it is in front of it until pull-to-refresh is enabled.
    auto* scroll = new kit::ScrollView(QRectF(0, 0, 375, 500), scene->view());
    scroll->setContentSize(QSizeF(375, 2000));
    scroll->alwaysBounceVertical = true;
    auto* cover = new kit::View(QRectF(0, 0, 10, 10), scene->view());

    int refreshes = 0;
    scene->enablePushToRefresh(scroll, [&] { ++refreshes; });
    // A QPointer lets the last check see that the wrapper was deleted.
    QPointer<PushToBounceWrapper> wrapper = scene->pushToBounceWrapper();
    ASSERT_NE(wrapper, nullptr);
    const QList<kit::View*> order = scene->view()->subviews();
    // The wrapper lies behind the scroll view, which comes to the front.
    EXPECT_EQ(order.last(), scroll);
    EXPECT_LT(order.indexOf(wrapper.data()), order.indexOf(scroll));
    EXPECT_TRUE(order.contains(cover));
    EXPECT_EQ(wrapper->frame(), scroll->frame());

    // The wrapper follows the scroll view's frame at every appearance.
    scroll->setFrame(QRectF(0, 40, 375, 400));
    nav->pushViewController(new kit::ViewController, false);
    nav->popViewController(false);
    EXPECT_EQ(wrapper->frame(), QRectF(0, 40, 375, 400));

    // Starting by hand runs the closure once and bounces the ball in the gap above the content.
    scene->startRefresh();
    // A second start while loading does not run the closure again, so refreshes stays at 1.
    scene->startRefresh();
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(wrapper->isLoading());
    EXPECT_FALSE(wrapper->ball()->isHidden());
    EXPECT_NE(wrapper->ball()->animationForKey(PushToBounceWrapper::kBounceAnimation), nullptr);
    // The inset opens a gap of kPullDistance above the content. After the clock advances, the
    // offset settles at -kPullDistance.
    EXPECT_EQ(scroll->contentInset().top, PushToBounceWrapper::kPullDistance);
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(scroll->contentOffset().y(), -PushToBounceWrapper::kPullDistance);
    // Stopping and letting the animation finish hides the ball, removes its animations, and
    // returns the inset and offset to 0.
    scene->stopRefreshAnimation();
    kit::Clock::shared().advance(1000);
    EXPECT_FALSE(wrapper->isLoading());
    EXPECT_TRUE(wrapper->ball()->isHidden());
    EXPECT_TRUE(wrapper->ball()->animationKeys().isEmpty());
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y(), 0);

    // A refresh that ends before the content has come down (at once, or half-way) leaves no gap.
    for (qint64 loadingMs : {0, 100}) {
        scene->startRefresh();
        kit::Clock::shared().advance(loadingMs);
        scene->stopRefreshAnimation();
        kit::Clock::shared().advance(1000);
        EXPECT_EQ(scroll->contentOffset().y(), 0) << loadingMs;
    }
    EXPECT_EQ(refreshes, 3);

    // A short pull springs back; a long one starts loading.
    const QPointF from(100, 200);
    // 20 moves 30 ms apart, then a 200 ms pause before release. A drag of 40 moves 2 px a step and
    // springs back; one of 220 moves 11 px a step and starts loading, so refreshes reaches 4.
    for (qreal dy : {40.0, 220.0}) {
        window->press(from);
        for (int i = 1; i <= 20; ++i) {
            kit::Clock::shared().advance(30);
            window->move(from + QPointF(0, dy * i / 20));
        }
        kit::Clock::shared().advance(200);
        window->release(from + QPointF(0, dy));
        kit::Clock::shared().advance(1000);
    }
    EXPECT_EQ(refreshes, 4);
    EXPECT_TRUE(wrapper->isLoading());
    EXPECT_EQ(scroll->contentOffset().y(), -PushToBounceWrapper::kPullDistance);

    // Released with its screen.
    window->setRootViewController(new kit::ViewController);
    kit::Clock::shared().runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wrapper, nullptr);
}

TEST_F(ScreenBases, SceneBanners)
{
    auto* scene = new KXScene;
    kit::NavigationController* nav = rootNav(scene);

    // The failure banner becomes MessageBanner::current() with type 2.
    scene->showFailWithText("Failed", "Try again");
    MessageBanner* fail = MessageBanner::current();
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->type(), 2);
    EXPECT_EQ(fail->title(), "Failed");
    EXPECT_EQ(fail->subTitle(), "Try again");

    // Inside the screen over its navigation bar, gone after its automatic time.
    QPointer<MessageBanner> banner = scene->showMessageInViewControllerWithTitle("Saved", "", 3);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->superview(), nav->view());
    EXPECT_EQ(banner->type(), 3);
    // Just past the slide time, the banner rests at the top edge.
    kit::Clock::shared().advance(qint64(MessageBanner::kSlideSeconds * 1000) + 50);
    EXPECT_EQ(banner->frame().top(), 0);
    // Well past the automatic dismissal; the banner is deleted once deferred deletions run.
    kit::Clock::shared().advance(10000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(banner, nullptr);

    // A tap dismisses it; a new one replaces the one before.
    banner = scene->showMessageInViewControllerWithTitle("One", "", 0);
    // Showing "Two" removes "One" without any timeout being involved.
    QPointer<MessageBanner> second = scene->showMessageInViewControllerWithTitle("Two", "", 1);
    kit::Clock::shared().advance(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(banner, nullptr);
    ASSERT_NE(second, nullptr);
    // A tap at the banner's centre dismisses it.
    window->tap(second->frame().center());
    kit::Clock::shared().advance(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(second, nullptr);
}

} // namespace ScreenBasesTestDetail
