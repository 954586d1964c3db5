/*
 * Tests alerts, pop-up containers, view animations and the modal mask on a manual clock, so time
 * moves only when a test advances it. Each test gets a key window whose root is an empty host
 * view. TearDown taps button 0 of any alert still up, because the alert singleton is shared across
 * tests and shows one alert at a time. It then drains timers and deferred deletes before it drops
 * the window. settle runs the clock until idle and flushes deleteLater, and advance turns seconds
 * into clock milliseconds.
 */
#include "App/AlertContainerView.h"
#include "App/ModalMaskView.h"
#include "App/VQAlert.h"
#include "App/ViewAnimator.h"
#include "Utils/AlertViewCustomise.h"

#include "kit/AlertView.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/TextField.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace AlertTestDetail {

class Alerts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the clock manual, animations and timers run only through advance or runUntilIdle.
        kit::Clock::shared().setManual(true);
        window = std::make_unique<kit::Window>();
        window->makeKey();
        host = new kit::View();
        window->setRootView(host);
    }
    void TearDown() override
    {
        // An alert left up would make the next test's first show call return nullptr.
        if (kit::AlertView* left = VQAlert::current()->g_alertView())
            left->tapButton(0);
        settle();
        window.reset();
        // A second flush catches objects that were deleted later as the window went away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void settle()
    {
        kit::Clock::shared().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Seconds become whole milliseconds; for example 0.45 becomes 450.
    static void advance(double seconds) { kit::Clock::shared().advance(qint64(seconds * 1000)); }

    std::unique_ptr<kit::Window> window;
    kit::View* host = nullptr;
};

TEST_F(Alerts, OneAlertAtATimeAndTheVisibleOneRunsOnlyItsOwnClosure)
{
    VQAlert* alerts = VQAlert::current();
    EXPECT_EQ(VQAlert::current(), alerts);
    QStringList calls;
    auto closure = [&calls](const QString& name) {
        return [&calls, name](kit::AlertView*, int index) { calls << QString("%1:%2").arg(name).arg(index); };
    };

    // The closure factory tags each call with its alert's name, so the recorded list shows which
    // closure ran for which button.
    kit::AlertView* first = alerts->showAlertWithTitle("T", "first", QStringList({"取消", "确定"}), closure("first"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(kit::AlertView::visibleAlert(), first);
    EXPECT_EQ(alerts->g_alertView(), first);
    EXPECT_EQ(first->title(), "T");
    EXPECT_EQ(first->message(), "first");

    // A second call while the first is up is dropped, closure and all: nothing waits behind the first.
    EXPECT_EQ(alerts->showAlertWithTitle("T", "second", "OK", closure("second")), nullptr);
    // A count of zero shows the second call was dropped, not queued behind the first.
    EXPECT_EQ(kit::AlertView::queuedCount(), 0);
    first->tapButton(1);
    EXPECT_EQ(calls, QStringList({"first:1"}));
    // The current alert is cleared right at the tap, before any settle.
    EXPECT_EQ(alerts->g_alertView(), nullptr);
    settle();

    // After the tap the next call shows again.
    kit::AlertView* third = alerts->showAlertWithContent("third", "OK", closure("third"));
    ASSERT_NE(third, nullptr);
    settle();
    EXPECT_EQ(kit::AlertView::visibleAlert(), third);
    // The content-only form fills in the title "Alert".
    EXPECT_EQ(third->title(), "Alert");
    third->tapButton(0);
    EXPECT_EQ(calls, QStringList({"first:1", "third:0"}));
    settle();
}

TEST_F(Alerts, AlertButtonsFromTextOrList)
{
    struct Case {
        const char* what;
        QVariant button;
        QStringList titles; // empty: nothing is shown
    };
    // A single string, a string list and a variant list each become button titles; a number or an
    // empty variant shows nothing and returns nullptr.
    const Case cases[] = {
        {"one title", QString("好的"), {"好的"}},
        {"string list", QStringList({"a", "b", "c"}), {"a", "b", "c"}},
        {"variant list", QVariantList({"x", "y"}), {"x", "y"}},
        {"number", 5, {}},
        {"nothing", QVariant(), {}},
    };
    for (const Case& c : cases) {
        int called = 0;
        kit::AlertView* alert =
            VQAlert::current()->showTipWithContent("msg", c.button, [&called](kit::AlertView*, int) { ++called; });
        if (c.titles.isEmpty()) {
            EXPECT_EQ(alert, nullptr) << c.what;
            EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr) << c.what;
            continue;
        }
        ASSERT_NE(alert, nullptr) << c.what;
        // Every tip is titled "Tip".
        EXPECT_EQ(alert->title(), "Tip");
        QStringList titles;
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            titles << alert->buttonTitle(i);
        EXPECT_EQ(titles, c.titles) << c.what;
        // Tapping button 0 runs the closure exactly once and frees the slot for the next case.
        alert->tapButton(0);
        EXPECT_EQ(called, 1) << c.what;
        settle();
    }

    // The style variant and the form without message or closure.
    kit::AlertView* login = VQAlert::current()->showAlertWithTitle(
        "Sign in", "", "OK", kit::AlertView::Style::LoginAndPasswordInput, {});
    // This form passes a style and an empty closure; the login-and-password style provides at
    // least two text fields.
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->alertViewStyle(), kit::AlertView::Style::LoginAndPasswordInput);
    EXPECT_NE(login->textFieldAtIndex(1), nullptr);
    login->tapButton(0);
    settle();
    // The title-and-button form leaves the message empty.
    kit::AlertView* bare = VQAlert::current()->showAlertWithTitle("Only a title", "OK");
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->message().isEmpty());
    bare->tapButton(0);
    settle();
}

TEST_F(Alerts, AlertWithItsOwnCallback)
{
    QList<int> taps;
    // The helper builds an alert with its own callback but does not show it; the first title
    // becomes the cancel button at index 0.
    kit::AlertView* alert = AlertViewCustomise::alertViewWithTitle(
        "Title", "Message", {"取消", "确定"}, [&taps](kit::AlertView*, int index) { taps << index; });
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitle(1), "确定");
    EXPECT_FALSE(alert->isVisible()); // the caller shows it
    alert->show();
    alert->tapButton(1);
    // Only the first tap reaches the callback.
    alert->tapButton(0); // later taps are ignored
    EXPECT_EQ(taps, QList<int>({1}));
    settle();

    kit::AlertView* form = AlertViewCustomise::alertViewWithTitle("Sign in", "", {"OK"}, {});
    form->setAlertViewStyle(kit::AlertView::Style::LoginAndPasswordInput);
    // The name and password helpers return text fields 0 and 1 of the login-and-password style.
    EXPECT_EQ(AlertViewCustomise::nameTextField(form), form->textFieldAtIndex(0));
    EXPECT_EQ(AlertViewCustomise::passwordTextField(form), form->textFieldAtIndex(1));
    EXPECT_NE(AlertViewCustomise::passwordTextField(form), nullptr);
    // This alert was never shown, so the test deletes it directly.
    delete form;
}

TEST_F(Alerts, ContainerDimsTakesStrayTapsAndLeavesAfterItsFade)
{
    int behindTaps = 0, hostTaps = 0, popupTaps = 0;
    // A full-screen button and a tap recognizer on the host detect any tap that leaks past the
    // container.
    auto* behind = new kit::Button(QRectF(0, 0, 375, 667), host);
    behind->addTarget(kit::ControlEventTouchUpInside, [&](kit::Button*) { ++behindTaps; });
    host->addGestureRecognizer(new kit::TapGestureRecognizer([&](kit::GestureRecognizer*) { ++hostTaps; }));

    auto* popup = new kit::View(QRectF(50, 200, 275, 200));
    auto* close = new kit::Button(QRectF(10, 10, 60, 40), popup);
    close->addTarget(kit::ControlEventTouchUpInside, [&](kit::Button*) { ++popupTaps; });
    QPointer<AlertContainerView> container = AlertContainerView::showView(popup, host);
    ASSERT_NE(container, nullptr);
    // The container covers the host's bounds and is added as its topmost subview, above the
    // button.
    EXPECT_EQ(container->frame(), host->bounds());
    EXPECT_EQ(host->subviews().last(), container.data());
    kit::View* backdrop = container->backgroundView();
    EXPECT_EQ(backdrop->backgroundColor(), QColor(Qt::black));
    // The backdrop itself takes no input, yet the tap at (20, 20) below reaches neither the button
    // nor the host, so the container absorbs it.
    EXPECT_FALSE(backdrop->isUserInteractionEnabled());
    EXPECT_EQ(container->subviews(), QList<kit::View*>({backdrop, popup}));
    EXPECT_EQ(popup->frame(), QRectF(50, 200, 275, 200));
    EXPECT_NE(backdrop->animationForKey(AlertContainerView::kOpacity), nullptr);
    // The backdrop's opacity animation starts near 0 and reaches kDimAlpha once kFadeSeconds has
    // passed.
    EXPECT_LT(backdrop->alpha(), 0.1);
    advance(AlertContainerView::kFadeSeconds + 0.05);
    EXPECT_DOUBLE_EQ(backdrop->alpha(), AlertContainerView::kDimAlpha);

    window->tap(QPointF(20, 20));   // backdrop
    // (90, 230) lies inside the pop-up's close button, at pop-up origin (50, 200) plus (10, 10,
    // 60, 40).
    window->tap(QPointF(90, 230));  // the pop-up's button
    EXPECT_EQ(behindTaps, 0);
    EXPECT_EQ(hostTaps, 0);
    EXPECT_EQ(popupTaps, 1);

    QPointer<kit::View> shown(popup);
    AlertContainerView::dismiss(container);
    // Just before the fade ends the container still exists and the pop-up has not moved.
    advance(AlertContainerView::kFadeSeconds - 0.1);
    EXPECT_NE(container, nullptr);
    EXPECT_EQ(popup->frame(), QRectF(50, 200, 275, 200));
    advance(0.2);
    // The container leaves through deferred deletion and takes the pop-up with it, so both guarded
    // pointers go null only after the flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(shown, nullptr);
    // A null dismiss is ignored, and showView without a host returns nullptr.
    AlertContainerView::dismiss(nullptr);
    kit::View loose;
    EXPECT_EQ(AlertContainerView::showView(&loose, nullptr), nullptr);
}

TEST_F(Alerts, PopupAnimationsUseTheirKeysAndCompleteWithTheView)
{
    // One row per animation: the animation keys it adds, its tween length (0 for springs), whether
    // the completion fires, and the center and alpha it ends at.
    struct Case {
        const char* what;
        std::function<void(kit::View*, ViewAnimator::Completion)> run;
        QStringList keys;
        double seconds;            // tween length (0 for springs)
        bool completes;
        QPointF center;            // where the view ends
        qreal alpha;
    };
    const QPointF start(100, 100), target(200, 300);
    const Case cases[] = {
        {"showUp", [&](kit::View* v, auto c) { ViewAnimator::showUp(v, target, c); },
         {"positionAnimation", "scaleAnimation"}, 0, true, target, 1},
        {"moveViewCenter", [&](kit::View* v, auto c) { ViewAnimator::moveViewCenter(v, target, c); },
         {"positionAnimation", "scaleAnimation"}, 0, true, target, 1},
        {"showUpStraight", [&](kit::View* v, auto c) { ViewAnimator::showUpStraight(v, target, c); },
         {"positionAnimation"}, 0.4, true, target, 1},
        {"dismiss", [&](kit::View* v, auto c) { ViewAnimator::dismiss(v, target, c); },
         {"offscreenAnimation"}, 0.5, true, target, 1},
        {"fadeOut", [&](kit::View* v, auto c) { ViewAnimator::fadeOut(v, c); }, {"fade"}, 0.4, true, start, 0},
        {"showUpWithScale", [&](kit::View* v, auto c) { ViewAnimator::showUpWithScale(v, c); },
         {"scaleAnimation"}, 0, false, start, 1},
        {"showUpWithShareView",
         [&](kit::View* v, auto c) { ViewAnimator::showUpWithShareView(v, QPointF(0, 0), target, c); },
         {"shareAnimation"}, 0.25, false, target, 1},
    };
    // A fresh view per case centered at (100, 100) keeps keys and completions from leaking between
    // cases.
    for (const Case& c : cases) {
        auto* view = new kit::View(QRectF(0, 0, 80, 60), host);
        view->setCenter(start);
        QList<kit::View*> completions;
        c.run(view, [&completions](kit::View* v) { completions << v; });
        QStringList keys = view->animationKeys();
        keys.sort();
        QStringList expected = c.keys;
        expected.sort();
        EXPECT_EQ(keys, expected) << c.what;
        // The completion must not fire 0.05 s before the tween ends; 0.07 s later it has passed
        // its end by 0.02 s.
        if (c.seconds > 0) {
            advance(c.seconds - 0.05);
            EXPECT_TRUE(completions.isEmpty()) << c.what;
            advance(0.07);
        }
        // Springs have no fixed length and finish only when the clock runs until idle.
        kit::Clock::shared().runUntilIdle();
        EXPECT_EQ(completions, c.completes ? QList<kit::View*>({view}) : QList<kit::View*>()) << c.what;
        EXPECT_NEAR(view->center().x(), c.center.x(), 0.5) << c.what;
        EXPECT_NEAR(view->center().y(), c.center.y(), 0.5) << c.what;
        EXPECT_NEAR(view->alpha(), c.alpha, 1e-6) << c.what;
        // Every animation leaves the view at unit scale, including the ones that scale during the
        // animation.
        EXPECT_NEAR(view->layerTransform().scaleX, 1, 1e-3) << c.what;
        EXPECT_NEAR(view->layerTransform().scaleY, 1, 1e-3) << c.what;
        delete view;
    }
}

TEST_F(Alerts, PopupAnimationStartsReplacementsAndReleasedViews)
{
    auto* view = new kit::View(QRectF(0, 0, 80, 60), host);
    view->setLayerTransform(kit::ViewTransform::makeScale(0.5, 0.5));
    QList<kit::View*> completions;
    auto record = [&completions](kit::View* v) { completions << v; };

    // The pop-up starts stretched and springs back to its own scale.
    ViewAnimator::showUp(view, QPointF(150, 150), record);
    // showUp starts from a 1.2 by 1.4 stretch whatever the view's scale was, and springs back to
    // the view's own 0.5, as checked after idle.
    EXPECT_NEAR(view->layerTransform().scaleX, 1.2, 1e-6);
    EXPECT_NEAR(view->layerTransform().scaleY, 1.4, 1e-6);
    // A new animation under the same key ends the running one: its completion runs at once.
    ViewAnimator::showUpStraight(view, QPointF(10, 10), record);
    // showUpStraight reuses the "positionAnimation" key, so the running showUp completes at once
    // with the view.
    EXPECT_EQ(completions, QList<kit::View*>({view}));
    kit::Clock::shared().runUntilIdle();
    // The second completion comes from showUpStraight itself once the clock idles.
    EXPECT_EQ(completions.size(), 2);
    EXPECT_NEAR(view->layerTransform().scaleX, 0.5, 1e-3);

    // A view released during the spring: the completion gets nothing.
    completions.clear();
    ViewAnimator::showUp(view, QPointF(300, 300), record);
    advance(0.1);
    delete view;
    // Deleting the view mid-spring still runs the completion, but with nullptr instead of the
    // view.
    EXPECT_EQ(completions, QList<kit::View*>({nullptr}));

    // Nothing at all for a missing view.
    ViewAnimator::fadeOut(nullptr, record);
    // fadeOut on a null view never calls the completion, so the count stays at 1.
    EXPECT_EQ(completions.size(), 1);
}

TEST_F(Alerts, MaskCloseActionRunsItsClosure)
{
    ModalMaskView mask(QRectF(0, 0, 100, 60));
    QObject sender;
    // Without a closeBlock, closeAction does nothing; once one is set, it receives the sender.
    mask.closeAction(&sender); // no closure: nothing
    QObject* got = nullptr;
    mask.closeBlock = [&got](QObject* s) { got = s; };
    mask.closeAction(&sender);
    EXPECT_EQ(got, &sender);
}

} // namespace AlertTestDetail
