/*
 * Tests view controller lifecycles. Views load lazily and once, and appearance callbacks follow a
 * fixed order for push, pop, present, dismiss, tab switch and root switch. Presented screens are
 * linked in a chain, and a cross-dissolve fades the presented screen in. Screen writes each
 * callback into a shared log. World bundles a window, that log and the containers a case builds.
 * Each case is prepared, then the clock is drained and the log cleared. The action's log is then
 * checked twice: what it wrote synchronously, and what followed once the transition's animation
 * ran out.
 */
#include "KitFixture.h"
#include "kit/Clock.h"
#include "kit/NavigationController.h"
#include "kit/TabBarController.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

namespace ViewControllerTestCases {

using kit::NavigationController;
using kit::TabBarController;
using kit::ViewController;
using kit::Window;

// A screen that writes its callbacks into a shared log.
class Screen : public ViewController {
public:
    // The log is not owned and must outlive the screen.
    Screen(const QString& name, QStringList* log) : m_name(name), m_log(log) {}
    QString name() const { return m_name; }

protected:
    void loadView() override
    {
        m_log->append(m_name + " loadView");
        // The base implementation still runs, so the log shows loadView before didLoad.
        ViewController::loadView();
    }
    void viewDidLoad() override { m_log->append(m_name + " didLoad"); }
    void viewWillAppear(bool) override { m_log->append(m_name + " willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + " didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + " didDisappear"); }

private:
    QString m_name;
    QStringList* m_log;
};

struct World {
    Window window;
    QStringList log;
    // Screens are allocated with new and handed to containers or the window; every one of them
    // writes into this World's log.
    Screen* make(const QString& name) { return new Screen(name, &log); }
    NavigationController* nav = nullptr;
    TabBarController* tab = nullptr;
    // Kept so that a later action can dismiss what was presented.
    ViewController* presented = nullptr;
    // Puts a navigation stack of the named screens at the root (views loaded, appeared).
    NavigationController* rootNav(const QStringList& names)
    {
        // The first name becomes the root, and the rest are pushed without animation.
        nav = new NavigationController(make(names.first()));
        window.setRootViewController(nav);
        for (int i = 1; i < names.size(); ++i)
            nav->pushViewController(make(names[i]), false);
        return nav;
    }
};

// Joins with ", " to compare against the cases' expected strings; an empty log gives "".
std::string text(const QStringList& l)
{
    return l.join(QStringLiteral(", ")).toStdString();
}

class ViewControllerTest : public ::testing::Test {
protected:
    // First made, last gone: the clock is stepped for the whole test and given back after it.
    KitFixtureDetail::SteppedClock stepped;
    // The clock is drained so that pending transitions finish before the stepped clock is given
    // back.
    void TearDown() override { kit::Clock::shared().runUntilIdle(); }
};

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstAccess)
{
    QStringList log;
    Screen s(QStringLiteral("A"), &log);
    EXPECT_FALSE(s.isViewLoaded());
    kit::View* v = s.view();
    EXPECT_EQ(s.view(), v);
    EXPECT_TRUE(s.isViewLoaded());
    EXPECT_EQ(text(log), "A loadView, A didLoad");
}

// Appearance callbacks: what is heard at once, and what after the transition's animation has run.
TEST_F(ViewControllerTest, AppearanceCallbacksFollowThePhoneOrder)
{
    struct Case {
        const char* name;
        std::function<void(World&)> prepare;
        std::function<void(World&)> act;
        const char* atOnce;
        const char* afterwards;
    };
    // Animated transitions defer the did callbacks to when the clock runs out, while unanimated
    // ones log everything at once. Presenting logs M didAppear before A didDisappear, and
    // dismissing logs A didAppear before M didDisappear. A navigation controller that is not on
    // screen logs nothing.
    const Case cases[] = {
        {"push animated", [](World& w) { w.rootNav({"A"}); },
         [](World& w) { w.nav->pushViewController(w.make("B"), true); },
         "B loadView, B didLoad, A willDisappear, B willAppear", "A didDisappear, B didAppear"},
        {"push not animated", [](World& w) { w.rootNav({"A"}); },
         [](World& w) { w.nav->pushViewController(w.make("B"), false); },
         "B loadView, B didLoad, A willDisappear, B willAppear, A didDisappear, B didAppear", ""},
        {"pop animated", [](World& w) { w.rootNav({"A", "B"}); },
         [](World& w) { w.nav->popViewController(true); }, "B willDisappear, A willAppear",
         "B didDisappear, A didAppear"},
        {"pop to root skips the middle", [](World& w) { w.rootNav({"A", "B", "C"}); },
         [](World& w) { w.nav->popToRootViewController(true); }, "C willDisappear, A willAppear",
         "C didDisappear, A didAppear"},
        {"push while a push runs completes the first at once", [](World& w) { w.rootNav({"A"}); },
         [](World& w) {
             w.nav->pushViewController(w.make("B"), true);
             // The second push arrives while the first is animating, so B's pending did callbacks
             // fire at once before C loads.
             w.nav->pushViewController(w.make("C"), true);
         },
         "B loadView, B didLoad, A willDisappear, B willAppear, A didDisappear, B didAppear, C loadView, "
         "C didLoad, B willDisappear, C willAppear",
         "B didDisappear, C didAppear"},
        {"present over a stack", [](World& w) { w.rootNav({"A"}); },
         [](World& w) {
             w.presented = w.make("M");
             w.nav->topViewController()->presentViewController(w.presented, true);
         },
         "M loadView, M didLoad, A willDisappear, M willAppear", "M didAppear, A didDisappear"},
        {"dismiss", [](World& w) {
             w.rootNav({"A"});
             w.presented = w.make("M");
             w.nav->presentViewController(w.presented, false);
         },
         [](World& w) { w.presented->dismissViewController(true); }, "M willDisappear, A willAppear",
         "A didAppear, M didDisappear"},
        {"tab switch", [](World& w) {
             w.tab = new TabBarController();
             w.tab->setViewControllers({w.make("A"), w.make("B")});
             w.window.setRootViewController(w.tab);
         },
         [](World& w) { w.tab->setSelectedIndex(1); },
         "B loadView, B didLoad, A willDisappear, B willAppear, A didDisappear, B didAppear", ""},
        {"tab switch to a stack reaches its top", [](World& w) {
             w.tab = new TabBarController();
             auto* nav = new NavigationController(w.make("N1"));
             // N2 is pushed before the stack is on screen, so its view loads only when its tab is
             // selected.
             nav->pushViewController(w.make("N2"), false);
             w.tab->setViewControllers({w.make("A"), nav});
             w.window.setRootViewController(w.tab);
         },
         [](World& w) { w.tab->setSelectedIndex(1); },
         "N2 loadView, N2 didLoad, A willDisappear, N2 willAppear, A didDisappear, N2 didAppear", ""},
        {"root switch", [](World& w) { w.window.setRootViewController(w.make("A")); },
         [](World& w) { w.window.setRootViewController(w.make("B")); },
         "A willDisappear, B loadView, B didLoad, B willAppear, A didDisappear, B didAppear", ""},
        {"root switch under a presented screen takes it along", [](World& w) {
             auto* a = w.make("A");
             w.window.setRootViewController(a);
             w.presented = w.make("M");
             a->presentViewController(w.presented, false);
         },
         [](World& w) { w.window.setRootViewController(w.make("B")); },
         "M willDisappear, B loadView, B didLoad, B willAppear, M didDisappear, B didAppear", ""},
        {"push off screen says nothing", [](World& w) { w.nav = new NavigationController(w.make("A"), &w.window); },
         [](World& w) { w.nav->pushViewController(w.make("B"), true); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // The window is made key before preparing, so the prepared screens actually appear.
        w.window.makeKey();
        c.prepare(w);
        // The preparation is settled and its log discarded, so only the action's callbacks are
        // compared.
        kit::Clock::shared().runUntilIdle();
        w.log.clear();
        c.act(w);
        EXPECT_EQ(text(w.log), c.atOnce);
        w.log.clear();
        kit::Clock::shared().runUntilIdle();
        EXPECT_EQ(text(w.log), c.afterwards);
    }
}

TEST_F(ViewControllerTest, PresentationLinksAndDismissalFromEitherSide)
{
    World w;
    w.window.makeKey();
    NavigationController* nav = w.rootNav({"A"});
    ViewController* a = nav->topViewController();
    auto* m = w.make("M");
    auto* m2 = w.make("M2");
    bool presentedDone = false;
    a->presentViewController(m, true, [&] { presentedDone = true; });
    // The presentation is made by the navigation controller, while a still reports m as its
    // presented screen.
    EXPECT_EQ(m->presentingViewController(), nav);
    EXPECT_EQ(a->presentedViewController(), m);
    EXPECT_EQ(nav->presentedViewController(), m);
    // The completion waits for the animation and runs only once the clock is drained.
    EXPECT_FALSE(presentedDone);
    kit::Clock::shared().runUntilIdle();
    EXPECT_TRUE(presentedDone);
    // The presented screen fills the window, above the root, which is no longer drawn.
    EXPECT_EQ(m->view()->frame(), QRectF(0, 0, 375, 667));
    EXPECT_TRUE(nav->view()->isHidden());

    // Presenting again from below goes over the top-most screen.
    a->presentViewController(m2, false);
    // a already has a presented screen, so m2 is presented from m, the top-most one.
    EXPECT_EQ(m2->presentingViewController(), m);

    // Dismissing from the root takes both away; the completion runs once.
    int dismissed = 0;
    QPointer<ViewController> pm(m), pm2(m2);
    // Dismissing from the root removes both m and m2, yet the completion runs once.
    a->dismissViewController(true, [&] { ++dismissed; });
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_FALSE(nav->view()->isHidden());
    // The dismissed controllers are deleted later, so posted deferred deletions are flushed before
    // the guards are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pm.isNull());
    EXPECT_TRUE(pm2.isNull());
}

TEST_F(ViewControllerTest, CrossDissolveFadesTheScreenIn)
{
    World w;
    w.window.makeKey();
    auto* a = w.make("A");
    w.window.setRootViewController(a);
    auto* m = w.make("M");
    // A cross-dissolve sets the full-window frame at once and animates only the alpha.
    m->modalTransitionStyle = kit::ModalTransitionStyle::CrossDissolve;
    a->presentViewController(m, true);
    EXPECT_EQ(m->view()->frame(), QRectF(0, 0, 375, 667));
    // 200 ms in, the alpha must lie strictly between 0 and 1.
    kit::Clock::shared().advance(200);
    const qreal mid = m->view()->presentationAlpha();
    EXPECT_GT(mid, 0.0);
    EXPECT_LT(mid, 1.0);
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(m->view()->presentationAlpha(), 1.0);
}

} // namespace ViewControllerTestCases
