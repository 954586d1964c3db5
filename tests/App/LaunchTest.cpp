/*
 * Tests how AppDelegate launches: the order in which outside services start, the guide or login
 * screens, the automatic login decision and the retry picture when the server is silent. It also
 * covers URL and payment-response handling, push registration, notification handling, device-token
 * logging, a pending store purchase checked against a development server, log-line formatting,
 * charge tracking, scene lookup and the splash picture. The fixture puts the shared clock in
 * manual mode, so timers fire only on advance or runUntilIdle. Before each test it wipes the
 * defaults, cache entries and DataCenter models a launch reads, and it swaps in recording
 * subclasses of the Local services, each of which appends to g_sequence. launch() builds a new
 * delegate each time, and settle() drains events, timers and deferred deletes so that transitions
 * such as the splash leaving can finish.
 */
#include "App/AppDelegate.h"
#include "App/AutoLogin.h"
#include "App/DataCenter.h"
#include "App/LaunchRetryView.h"
#include "App/MessageBanner.h"
#include "App/SceneMap.h"
#include "App/SplashView.h"
#include "Http/KXCache.h"
#include "Utils/HMTool.h"
#include "Utils/MyCustomFormatter.h"
#include "Utils/TalkingDataTracking.h"

#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/Hud.h"
#include "kit/ImageView.h"
#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/UserDefaults.h"
#include "kit/ViewController.h"
#include "kit/Window.h"
#include "sdk/LocalAdTracking.h"
#include "sdk/LocalAnalytics.h"
#include "sdk/LocalCrashReporter.h"
#include "sdk/LocalGameAnalytics.h"
#include "sdk/LocalPush.h"
#include "sdk/LocalSocialHub.h"

#include "common/DevServerOptions.h"
#include "common/PrivateSettings.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/World.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"
#include "sdk/AppStore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace LaunchTestDetail {

// Every outside service call of the launch, across services, in order.
QStringList g_sequence;

// Each Seq class appends its method's name to g_sequence and then calls the Local base, so both
// the cross-service order and the base's own call record (read with callsOf) are available.
class SeqAnalytics : public sdk::LocalAnalytics {
public:
    void start(const QString& key, const QString& channel) override
    {
        g_sequence << "analytics.start";
        LocalAnalytics::start(key, channel);
    }
};
class SeqAdTracking : public sdk::LocalAdTracking {
public:
    void start(const QString& id, const QString& channel) override
    {
        g_sequence << "adTracking.start";
        LocalAdTracking::start(id, channel);
    }
};
class SeqGameAnalytics : public sdk::LocalGameAnalytics {
public:
    void start(const QString& id, const QString& channel) override
    {
        g_sequence << "gameAnalytics.start";
        LocalGameAnalytics::start(id, channel);
    }
    void setVerboseLogEnabled(bool on) override
    {
        g_sequence << "gameAnalytics.setVerboseLogEnabled";
        LocalGameAnalytics::setVerboseLogEnabled(on);
    }
};
class SeqSocialHub : public sdk::LocalSocialHub {
public:
    void registerApp(const QString& key, const QList<int>& platforms) override
    {
        g_sequence << "socialHub.registerApp";
        LocalSocialHub::registerApp(key, platforms);
    }
};
class SeqPush : public sdk::LocalPush {
public:
    void registerForRemoteNotificationTypes(int types) override
    {
        g_sequence << "push.registerForRemoteNotificationTypes";
        LocalPush::registerForRemoteNotificationTypes(types);
    }
    void registerUserNotificationSettings(int types, const QList<sdk::NotificationCategory>& c) override
    {
        g_sequence << "push.registerUserNotificationSettings";
        LocalPush::registerUserNotificationSettings(types, c);
    }
    void start(quint32 id, const QString& key) override
    {
        g_sequence << "push.start";
        LocalPush::start(id, key);
    }
    void handleLaunchOptions(const QVariantMap& options) override
    {
        g_sequence << "push.handleLaunchOptions";
        LocalPush::handleLaunchOptions(options);
    }
};
class SeqCrash : public sdk::LocalCrashReporter {
public:
    using LocalCrashReporter::LocalCrashReporter;
    // Unlike the other overrides, start does not call the base; it only records the id.
    void start(const QString& id) override { g_sequence << "crash.start"; recordStart(id); }
    void setUserIdentifier(const QString& id) override
    {
        g_sequence << "crash.setUserIdentifier";
        LocalCrashReporter::setUserIdentifier(id);
    }
    // The real start installs process-wide signal handlers; the order is all this test needs.
    void recordStart(const QString& id) { m_appId = id; }
    QString m_appId;
};

// start only records the id and token and counts calls without contacting anything; the tests end
// each attempt themselves through succeeded, failed or unreachable.
class FakeAutoLogin : public AutoLogin {
public:
    using AutoLogin::AutoLogin;
    void start(const QString& ID, const QString& token) override
    {
        startedID = ID;
        startedToken = token;
        ++starts;
    }
    QString startedID, startedToken;
    // Counts attempts, so a retry shows up as a second start.
    int starts = 0;
};

// id "10086" becomes the crash reporter's user identifier, and member_type "0" makes this session
// a non-host.
const char* kStoredLogin = R"({"code": 200, "value": {"id": "10086", "token": "tok-1",
    "user_info": {"member_id": "10086", "member_type": "0"}}})";

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With a manual clock, timers such as the wait for the server's answer fire only when a
        // test advances the clock.
        kit::Clock::shared().setManual(true);
        // The My screen raises the HUD's minimum display time for the whole process; these launches start
        // from the launch's own value.
        m_hudMinimum = kit::Hud::minimumDisplayTime();
        kit::Hud::setMinimumDisplayTime(0);
        // g_sequence is global and outlives each test, so it starts empty here.
        g_sequence.clear();

        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        // An absent isFirestLogin means a first launch, which shows the guide; the token and
        // notice keys are cleared so that no earlier test's values are read.
        for (const char* key : {"isFirestLogin", "LiveNotice", "ShareLiveNotice", "DEVICETOKEN"})
            defaults.removeObject(key);
        // The shared cache and the DataCenter singleton persist across tests, so both the stored
        // replies and the in-memory models are cleared; a launch then restores only what the test
        // itself stores.
        KXCache::shared().removeObjectForKey(DataCenter::kLoginReplyKey);
        KXCache::shared().removeObjectForKey(DataCenter::kConfigReplyKey);
        DataCenter::sharedInstance()->setLoginModel(nullptr);
        DataCenter::sharedInstance()->setConfigModel(nullptr);
        // Drops any factory an earlier test set.
        AppDelegate::setAutoLoginFactory(nullptr);
        // 10.3 is at or above 8.0, so the launch takes the settings-based push registration
        // checked in PushRegistrationFollowsTheSystemVersion.
        kit::Application::shared().setSystemVersion("10.3");
    }

    void TearDown() override
    {
        // The delegate goes first; its pending timers and deferred deletes then run now rather
        // than inside the next test.
        m_delegate.reset();
        kit::Clock::shared().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppDelegate::setAutoLoginFactory(nullptr);
        kit::Hud::setMinimumDisplayTime(m_hudMinimum);
    }

    // Stores the session through KXCache::setObject, the same way the app stores a reply.
    void storeSession() { KXCache::shared().setObject(QJsonDocument::fromJson(kStoredLogin).object(), DataCenter::kLoginReplyKey); }

    AppDelegate* launch(const QVariantMap& options = {})
    {
        // Replaces any earlier delegate, so a test can launch several times in a row.
        m_delegate = std::make_unique<AppDelegate>();
        EXPECT_TRUE(m_delegate->didFinishLaunchingWithOptions(options));
        return m_delegate.get();
    }

    QString rootName() const { return SceneMap::sceneName(m_delegate->window()->rootViewController()); }
    bool splashShown() const
    {
        // The splash counts as shown only while it is attached and not already on its way out.
        return m_delegate->splashView() && m_delegate->splashView()->superview() && !m_delegate->splashView()->isDismissing();
    }
    // The order matters: posted events first, then timers until none are due, then deferred
    // deletes, so that the splash's removal completes and splashView() reads null.
    void settle()
    {
        QCoreApplication::processEvents();
        kit::Clock::shared().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<AppDelegate> m_delegate;
    qreal m_hudMinimum = 0;
    // The launch's services record their calls while the fixture lives; the ones it found are back after it.
    testsupport::StandIn<sdk::Analytics, SeqAnalytics> m_analyticsStandIn;
    testsupport::StandIn<sdk::AdTracking, SeqAdTracking> m_adTrackingStandIn;
    testsupport::StandIn<sdk::GameAnalytics, SeqGameAnalytics> m_gameAnalyticsStandIn;
    testsupport::StandIn<sdk::SocialHub, SeqSocialHub> m_socialHubStandIn;
    testsupport::StandIn<sdk::Push, SeqPush> m_pushStandIn;
    testsupport::StandIn<sdk::CrashReporter, SeqCrash> m_crashStandIn;
    // These pointers are initialised after the StandIn members because they are declared after
    // them; moving them above would read objects not yet built.
    SeqAnalytics* m_analytics = m_analyticsStandIn.get();
    SeqAdTracking* m_adTracking = m_adTrackingStandIn.get();
    SeqGameAnalytics* m_gameAnalytics = m_gameAnalyticsStandIn.get();
    SeqSocialHub* m_socialHub = m_socialHubStandIn.get();
    SeqPush* m_push = m_pushStandIn.get();
    SeqCrash* m_crash = m_crashStandIn.get();
};

TEST_F(LaunchTest, StepsRunInOrderBeforeTheBody)
{
    storeSession();
    launch();
    EXPECT_EQ(g_sequence, QStringList({"analytics.start", "adTracking.start", "gameAnalytics.start",
                                       "gameAnalytics.setVerboseLogEnabled", "socialHub.registerApp",
                                       "push.registerUserNotificationSettings", "push.start",
                                       "push.handleLaunchOptions", "crash.start", "crash.setUserIdentifier"}));
    // The session is restored before crash reporting starts, so reports carry its member id.
    EXPECT_EQ(m_crash->userIdentifier(), "10086");
    // Argument 1 of each start is the channel, which must be "vt" for all three services.
    EXPECT_EQ(m_analytics->callsOf("start").value(0).args.value(1), "vt");
    EXPECT_EQ(m_adTracking->callsOf("start").value(0).args.value(1), "vt");
    EXPECT_EQ(m_gameAnalytics->callsOf("start").value(0).args.value(1), "vt");
    EXPECT_EQ(m_socialHub->activePlatforms(), QList<int>({1, 997, 998}));
    EXPECT_FALSE(HMTool::getServerURL().isEmpty());
    // Registration order is the reverse of the run order.
    QStringList registered;
    for (const auto& step : m_delegate->launchChain().steps())
        registered << step->name();
    EXPECT_EQ(registered.first(), "CrashLogLaunchStep");
    EXPECT_EQ(registered.last(), "N7LiveLaunchStep");
    // Becoming active clears the icon badge.
    kit::Application::shared().setApplicationIconBadgeNumber(3);
    // Going inactive and then active is what counts as becoming active.
    kit::Application::shared().setApplicationState(kit::Application::State::Inactive);
    kit::Application::shared().setApplicationState(kit::Application::State::Active);
    EXPECT_EQ(kit::Application::shared().applicationIconBadgeNumber(), 0);
    // The body ran after the steps: the window is up.
    ASSERT_NE(m_delegate->window(), nullptr);
    EXPECT_EQ(kit::Window::keyWindow(), m_delegate->window());
}

TEST_F(LaunchTest, FirstLaunchShowsTheGuideThenTheLogin)
{
    launch();
    EXPECT_EQ(rootName(), "GuideViewController");
    EXPECT_EQ(m_delegate->window()->rootViewController()->property("imageArray").toStringList(),
              QStringList({"guide-1", "guide-2", "guide-3", "guide-4", "guide-5"}));
    // The first launch marks itself, so the second launch below goes to the login screen instead
    // of the guide.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("isFirestLogin"), "1");
    ASSERT_NE(m_delegate->splashView(), nullptr);
    EXPECT_FALSE(m_delegate->splashView()->imageView()->image().isNull());
    // The splash covers the whole window.
    EXPECT_EQ(m_delegate->splashView()->bounds(), m_delegate->window()->bounds());
    // No stored session: the splash goes at once and no automatic login starts.
    EXPECT_EQ(m_delegate->loginSceneModel(), nullptr);
    settle();
    EXPECT_EQ(m_delegate->splashView(), nullptr);

    launch();
    EXPECT_EQ(rootName(), "loginNav");
}

TEST_F(LaunchTest, AutomaticLoginDecision)
{
    FakeAutoLogin* login = nullptr;
    AppDelegate::setAutoLoginFactory([&](QObject* parent) { return login = new FakeAutoLogin(parent); });

    // No stored session.
    launch();
    // With no stored session the factory is never called.
    EXPECT_EQ(login, nullptr);

    // A stored session with an empty token.
    KXCache::shared().setObject(QJsonDocument::fromJson(R"({"code": 200, "value": {"id": "5", "token": ""}})").object(),
                                DataCenter::kLoginReplyKey);
    launch();
    EXPECT_EQ(login, nullptr);
    settle();
    EXPECT_EQ(m_delegate->splashView(), nullptr);

    // A stored token on a first launch: the guide shows under the splash until the login ends.
    kit::UserDefaults::standard().removeObject("isFirestLogin");
    storeSession();
    launch();
    ASSERT_NE(login, nullptr);
    // The delegate keeps the automatic login it started as its login scene model.
    EXPECT_EQ(m_delegate->loginSceneModel(), login);
    EXPECT_EQ(login->startedID, "10086");
    EXPECT_EQ(login->startedToken, "tok-1");
    settle();
    EXPECT_TRUE(splashShown());
    EXPECT_EQ(rootName(), "GuideViewController");
    // Success replaces the guide with the main screen even on a first launch.
    login->succeeded();
    EXPECT_EQ(rootName(), "GameListTabBarController");
    settle();
    EXPECT_EQ(m_delegate->splashView(), nullptr);
}

TEST_F(LaunchTest, FailedAutomaticLoginKeepsTheLoginScreen)
{
    FakeAutoLogin* login = nullptr;
    AppDelegate::setAutoLoginFactory([&](QObject* parent) { return login = new FakeAutoLogin(parent); });
    // Marked as not a first launch, so a failure lands on the login screen rather than the guide.
    kit::UserDefaults::standard().setObject(QStringLiteral("1"), "isFirestLogin");
    storeSession();
    launch();
    ASSERT_NE(login, nullptr);
    login->failed();
    EXPECT_EQ(rootName(), "loginNav");
    settle();
    EXPECT_EQ(m_delegate->splashView(), nullptr);
}

// A stored session that gets no answer: the login screen (which ends the session it finds) is not made
// beneath the launch picture, so the session stays stored; after a few seconds without an answer the launch
// picture says that the server cannot be reached, and its button tries again once the attempt has ended.
// The server's answer ends the launch as ever: the main screen, or the login screen for a refusal.
TEST_F(LaunchTest, NoAnswerSaysTheServerCannotBeReachedAndKeepsTheSession)
{
    FakeAutoLogin* login = nullptr;
    AppDelegate::setAutoLoginFactory([&](QObject* parent) { return login = new FakeAutoLogin(parent); });
    kit::UserDefaults::standard().setObject(QStringLiteral("1"), "isFirestLogin");
    // Both rounds run the same silent-server sequence and differ only in the final answer; the
    // session is stored again so that each round starts the same way.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused later" : "answered later");
        storeSession();
        launch();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->starts, 1);
        QCoreApplication::processEvents();
        // One millisecond before the wait ends: there is no retry picture yet, no login screen,
        // and the session is still stored.
        kit::Clock::shared().advance(AppDelegate::kServerAnswerWaitMs - 1);
        EXPECT_NE(rootName(), "loginNav");
        EXPECT_TRUE(KXCache::shared().containsKey(DataCenter::kLoginReplyKey));
        EXPECT_EQ(m_delegate->launchRetryView(), nullptr);

        kit::Clock::shared().advance(1);
        LaunchRetryView* retry = m_delegate->launchRetryView();
        ASSERT_NE(retry, nullptr);
        EXPECT_TRUE(splashShown());
        EXPECT_TRUE(retry->isTrying());
        // A tap while the attempt runs sends nothing more.
        kit::View* button = retry->retryButton();
        // The button's centre is converted to window coordinates, so the tap goes through the
        // window's own hit testing.
        m_delegate->window()->tap(button->convertPoint(button->boundsCenter(), nullptr));
        EXPECT_EQ(login->starts, 1);

        // Ending the attempt without an answer stops the trying state but keeps the splash and the
        // stored session.
        login->unreachable();
        EXPECT_FALSE(retry->isTrying());
        EXPECT_TRUE(splashShown());
        EXPECT_TRUE(KXCache::shared().containsKey(DataCenter::kLoginReplyKey));
        kit::Clock::shared().advance(500);
        m_delegate->window()->tap(button->convertPoint(button->boundsCenter(), nullptr));
        EXPECT_EQ(login->starts, 2);
        // The retry reuses the stored token.
        EXPECT_EQ(login->startedToken, "tok-1");
        EXPECT_TRUE(retry->isTrying());

        if (refused) {
            login->failed();
            EXPECT_EQ(rootName(), "loginNav");
        } else {
            login->succeeded();
            EXPECT_EQ(rootName(), "GameListTabBarController");
        }
        settle();
        EXPECT_EQ(m_delegate->splashView(), nullptr);
        // An accepted session stays stored; a refusal leads to the login screen, which ends the
        // session it finds.
        EXPECT_EQ(KXCache::shared().containsKey(DataCenter::kLoginReplyKey), !refused);
    }
}

TEST_F(LaunchTest, UrlHandling)
{
    launch();
    AppDelegate* delegate = m_delegate.get();
    QVariantMap alipayResult;
    int alipayCalls = 0;
    // The payment SDK call is replaced by a lambda that answers at once with alipayResult, so each
    // openURL finishes synchronously.
    delegate->alipayProcessOrder = [&](const QUrl&, std::function<void(const QVariantMap&)> done) {
        ++alipayCalls;
        done(alipayResult);
    };
    int wechatCalls = 0;
    delegate->wechatHandleOpenURL = [&](const QUrl&, AppDelegate* responder) {
        ++wechatCalls;
        return responder == delegate;
    };
    int paySuccess = 0;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(&context, "paySuccess", [&](const kit::Notification&) { ++paySuccess; });

    kit::Hud::show(delegate->window(), "处理中...");
    // Status 9000 posts paySuccess and takes down the waiting HUD.
    alipayResult = {{"resultStatus", "9000"}};
    EXPECT_TRUE(delegate->openURL(QUrl("com.zuvin.live://safepay/?result=1")));
    EXPECT_EQ(paySuccess, 1);
    EXPECT_EQ(kit::Hud::forView(delegate->window()), nullptr);  // the waiting HUD goes first
    // A cancel says it was cancelled, any other status that the payment failed.
    for (const auto& [status, subtitle] : {std::pair{"6001", "支付取消"}, std::pair{"4000", "支付失败"}}) {
        alipayResult = {{"resultStatus", status}};
        EXPECT_TRUE(delegate->openURL(QUrl("com.zuvin.live://safepay/?result=2")));
        EXPECT_EQ(paySuccess, 1);
        ASSERT_NE(MessageBanner::current(), nullptr);
        EXPECT_EQ(MessageBanner::current()->title(), QString::fromUtf8("支付结果"));
        EXPECT_EQ(MessageBanner::current()->subTitle(), QString::fromUtf8(subtitle)) << status;
    }
    // One call for the success and one for each of the two failures.
    EXPECT_EQ(alipayCalls, 3);

    // A URL in the WeChat scheme goes to wechatHandleOpenURL with the delegate itself as the
    // responder.
    EXPECT_TRUE(delegate->openURL(QUrl("wx5c8e1a3f7b9d2e4c://pay/?ret=0")));
    EXPECT_EQ(wechatCalls, 1);

    struct OwnScheme { const char* url; const char* stored; };
    // The value of liveid or id is stored in ShareLiveNotice; a missing or empty value, or one
    // that decodes to a slash or an angle bracket, stores nothing.
    const OwnScheme cases[] = {
        {"zuvinapp://open?liveid=4321&from=share", "4321"},
        {"zuvinapp://open?id=abc_12-x", "abc_12-x"},
        {"zuvinapp://open", nullptr},
        {"zuvinapp://open?liveid", nullptr},
        {"zuvinapp://open?liveid=", nullptr},
        {"zuvinapp://open?liveid=12%2F..%2Fx", nullptr},
        {"zuvinapp://open?liveid=%3Cscript%3E", nullptr},
    };
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    for (const OwnScheme& c : cases) {
        // Reset to a marker each round, so a case that must store nothing shows the marker
        // unchanged.
        defaults.setObject(QStringLiteral("before"), "ShareLiveNotice");
        EXPECT_TRUE(delegate->openURL(QUrl(c.url))) << c.url;
        EXPECT_EQ(defaults.stringForKey("ShareLiveNotice"), c.stored ? c.stored : "before") << c.url;
    }

    defaults.removeObject("ShareLiveNotice");
    // A URL of any other scheme is still accepted but touches neither the notice nor the payment
    // handlers.
    EXPECT_TRUE(delegate->openURL(QUrl("https://elsewhere.example/path?x=1")));
    EXPECT_FALSE(defaults.objectForKey("ShareLiveNotice").isValid());
    EXPECT_EQ(alipayCalls, 3);
    EXPECT_EQ(wechatCalls, 1);
}

TEST_F(LaunchTest, WeChatPaymentResponse)
{
    launch();
    int paySuccess = 0;
    // Each answer names its payment (the prepay id the response returns).
    QStringList notMade;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(&context, "paySuccess", [&](const kit::Notification& n) {
        ++paySuccess;
        // Checked inside the observer, so a paySuccess posted for any other payment fails the
        // test.
        EXPECT_EQ(n.object.toString(), "wx1-600");
    });
    kit::NotificationCenter::defaultCenter().addObserver(&context, AppDelegate::kPayNotMade,
                                                         [&](const kit::Notification& n) { notMade << n.object.toString(); });
    // A response whose first field is false posts nothing, even though its code is 0.
    m_delegate->onResp({false, 0, {}});
    EXPECT_EQ(paySuccess, 0);
    // Code 0 with the prepay id posts paySuccess carrying that id.
    m_delegate->onResp({true, 0, "wx1-600"});
    EXPECT_EQ(paySuccess, 1);
    // -2: the user cancelled; any other code: the payment failed.
    for (const auto& [code, subtitle] : {std::pair{-2, "支付取消"}, std::pair{-1, "支付失败"}, std::pair{-5, "支付失败"}}) {
        m_delegate->onResp({true, code, "wx2-600"});
        EXPECT_EQ(paySuccess, 1);
        // takeLast consumes the entry, so each round checks exactly the post it made.
        EXPECT_EQ(notMade.takeLast(), "wx2-600");
        ASSERT_NE(MessageBanner::current(), nullptr);
        EXPECT_EQ(MessageBanner::current()->subTitle(), QString::fromUtf8(subtitle)) << code;
        // Failed and cancelled payments both show a banner of type 2.
        EXPECT_EQ(MessageBanner::current()->type(), 2);
    }
}

TEST_F(LaunchTest, PushRegistrationFollowsTheSystemVersion)
{
    // Below 8.0 the launch uses type registration; from 8.0 it registers settings with a category
    // and then registers for remote notifications.
    const std::pair<const char*, bool> cases[] = {{"7.1", false}, {"8.0", true}, {"10.3", true}};
    for (auto [version, withSettings] : cases) {
        // The push object persists across rounds while each round launches a new delegate, so
        // earlier calls are cleared.
        m_push->clearCalls();
        kit::Application::shared().setSystemVersion(version);
        kit::Application::shared().setApplicationIconBadgeNumber(5);
        launch();
        // Each launch resets the icon badge to 0.
        EXPECT_EQ(kit::Application::shared().applicationIconBadgeNumber(), 0);
        if (withSettings) {
            ASSERT_EQ(m_push->callsOf("registerUserNotificationSettings").size(), 1) << version;
            EXPECT_EQ(m_push->registeredTypes(), 7);
            ASSERT_EQ(m_push->categories().size(), 1);
            const sdk::NotificationCategory category = m_push->categories().first();
            EXPECT_EQ(category.identifier, "INVITE_CATEGORY");
            ASSERT_EQ(category.defaultContextActions.size(), 1);
            EXPECT_EQ(category.defaultContextActions.first().identifier, "ACCEPT_IDENTIFIER");
            EXPECT_EQ(category.defaultContextActions.first().title, "Accept");
            EXPECT_EQ(category.minimalContextActions, category.defaultContextActions);
            EXPECT_EQ(m_push->callsOf("registerForRemoteNotifications").size(), 1);
        } else {
            EXPECT_EQ(m_push->callsOf("registerForRemoteNotificationTypes").value(0).args, QVariantList{7});
            EXPECT_TRUE(m_push->callsOf("registerUserNotificationSettings").isEmpty());
        }
    }
}

TEST_F(LaunchTest, LaunchPayloadStoresTheNoticedLive)
{
    // The zhibo value in a remote-notification payload is stored as LiveNotice.
    launch({{"remoteNotification", QVariantMap{{"zhibo", "8848"}}}});
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("LiveNotice"), "8848");
    EXPECT_EQ(m_push->callsOf("handleLaunchOptions").size(), 1);

    launch({{"remoteNotification", QVariantMap{{"other", "1"}}}});
    // A payload without zhibo, or no payload at all, leaves the stored notice in place.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("LiveNotice"), "8848");
    launch();
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("LiveNotice"), "8848");
}

TEST_F(LaunchTest, ReceivedNotifications)
{
    launch();
    settle();
    // A notification of any type other than LiveNotice shows no banner.
    m_push->deliverRemoteNotification({{"type", "Other"}, {"aps", QVariantMap{{"alert", "ignored"}}}});
    settle();
    EXPECT_EQ(MessageBanner::current(), nullptr);
    m_push->deliverRemoteNotification({{"type", "LiveNotice"}, {"aps", QVariantMap{{"alert", "主播开播了"}}}});
    QCoreApplication::processEvents();
    ASSERT_NE(MessageBanner::current(), nullptr);
    EXPECT_EQ(MessageBanner::current()->title(), QString::fromUtf8("主播开播了"));
    // The banner's title is the alert text, and a live notice uses banner type 3.
    EXPECT_EQ(MessageBanner::current()->type(), 3);
    // Both notifications reach the push service, including the one that showed nothing.
    EXPECT_EQ(m_push->callsOf("handleRemoteNotification").size(), 2);

    m_delegate->didReceiveLocalNotification({{"clockID", "myid"}});
    // The local notification's key and value are passed on as arguments 1 and 2.
    const QVariantList frontEnd = m_push->callsOf("handleLocalNotification").value(0).args;
    ASSERT_EQ(frontEnd.size(), 3);
    EXPECT_EQ(frontEnd[1], "clockID");
    EXPECT_EQ(frontEnd[2], "myid");
    EXPECT_EQ(m_push->callsOf("removeLocalNotification").size(), 1);
}

QStringList g_messages;
// The message handler must be a plain function, so it collects into a global list.
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

TEST_F(LaunchTest, DeviceTokenIsStoredButNeverLogged)
{
    storeSession();
    g_messages.clear();
    // The capturing handler is active only around the launch and restored right after.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    launch();
    settle();  // the stand-in hands out its token from the event loop
    qInstallMessageHandler(previous);
    const QByteArray token = m_push->deviceToken();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(kit::UserDefaults::standard().objectForKey("DEVICETOKEN").toByteArray(), token);
    bool announced = false;
    for (const QString& line : g_messages) {
        // The token must not appear in any logged line in hex (any case) or base64, while a line
        // announcing its arrival must be there.
        EXPECT_FALSE(line.contains(QString::fromLatin1(token.toHex()), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(token.toBase64()))) << line.toStdString();
        announced = announced || line.contains("device token received");
    }
    EXPECT_TRUE(announced);
}

// A store purchase of the stored session's account waits at a launch: the launch restores the session with
// the network up and checks the purchase at once, and that first check reaches the server (its address is
// the configured host also before the launch step that chooses the server has run), with no pause before a
// later attempt.
TEST_F(LaunchTest, TheFirstStoreCheckReachesTheServer)
{
    devserver::DevServer server;
    devserver::DevServer::Options options = testsupport::devServerOptions();
    // The server is started without its demo lives.
    options.openDemoLives = false;
    ASSERT_TRUE(server.start(options));
    kit::Settings& settings = kit::Settings::shared();
    ASSERT_TRUE(testsupport::overridePrivateSettings());
    // The app's production host is pointed at the development server just started.
    settings.setOverride("http.productionHost",
                         server.appConfig().value("http").toObject().value("productionHost").toString());
    settings.setOverride("pay.store.outcome", QStringLiteral("pay"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::StandIn<sdk::AppStore> store;
    // The receipt file lives in the temporary folder.
    store->setAppStoreReceiptPath(dir.filePath("receipt"));

    devserver::World* world = server.world();
    devserver::World::User& buyer = *world->userByPhone(QStringLiteral("13900000000"));
    const qint64 before = buyer.gold;
    bool charged = false;
    // The purchase is made before any launch, for the buyer's account; charged records whether it
    // reached the Purchased state.
    store->addPayment(QStringLiteral("gold_300"), buyer.id, [&](const sdk::AppStore::Transaction& t) {
        charged = t.state == sdk::AppStore::Transaction::State::Purchased;
    });
    // Each poll advances the manual clock by one millisecond so the store's timers can run until
    // the purchase completes.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        kit::Clock::shared().advance(1);
        return charged;
    }));
    // One transaction is left unfinished; only the launch's check with the server can finish it.
    ASSERT_EQ(store->unfinishedTransactions().size(), 1);

    // The stored login reply is built from a live server session for the buyer, so the check runs
    // as that account.
    const QJsonObject login{{"id", buyer.id},
                            {"token", world->openSession(buyer.id)},
                            {"user_info", world->userJson(buyer, &buyer)}};
    KXCache::shared().setObject(QJsonObject{{"code", 200}, {"value", login}}, DataCenter::kLoginReplyKey);
    // The re-login never ends here: the check is the launch's own.
    AppDelegate::setAutoLoginFactory([](QObject* parent) { return new FakeAutoLogin(parent); });
    // The network is forced up so the launch's check is attempted right away.
    kit::Reachability::shared().forceStatus(kit::Reachability::ReachableViaWiFi);
    launch();
    // The clock stands still: a later attempt would come after a pause of seconds.
    const bool finished = testsupport::waitUntil([&] { return store->unfinishedTransactions().isEmpty(); }, 60000);
    // Overrides are cleared before the expectations, so they are undone even when a check below
    // fails.
    kit::Reachability::shared().clearForcedStatus();
    settings.clearOverrides();
    EXPECT_TRUE(finished);
    // Exactly one check reached the server, and the buyer gained the 300 coins of gold_300.
    EXPECT_EQ(server.http()->callsTo("applepay_check").size(), 1);
    EXPECT_EQ(buyer.gold, before + 300);
}

TEST(LogFormat, Lines)
{
    // Single flags 1, 2, 4, 8 and 16 get the letters E, W, I, D and V; 3 and 0 keep the separator
    // without a letter, and 17 and 32 get no prefix at all.
    const std::pair<int, const char*> cases[] = {
        {1, "E | msg\n"}, {2, "W | msg\n"}, {4, "I | msg\n"}, {8, "D | msg\n"}, {16, "V | msg\n"},
        {3, " | msg\n"},  {0, " | msg\n"},  {17, "msg\n"},     {32, "msg\n"},
    };
    for (auto [flag, line] : cases)
        EXPECT_EQ(MyCustomFormatter::formatLogMessage(flag, "msg"), line) << flag;
}

TEST_F(LaunchTest, ChargeReportsTruncateTheAmount)
{
    // The login id "77" is what the order reports name as the user.
    DataCenter::sharedInstance()->setLoginModel(
        kit::ModelMapping::create<LoginModel>(QJsonDocument::fromJson(R"({"id": "77"})").object()));
    // Amounts are counted in ten-thousandths and truncated: 1.99999 gives 19999 rather than 20000,
    // and 648 gives 6480000.
    const std::pair<double, qint64> cases[] = {{6.0, 60000}, {1.99999, 19999}, {0.5, 5000}, {648, 6480000}};
    for (auto [amount, total] : cases) {
        m_adTracking->clearCalls();
        m_gameAnalytics->clearCalls();
        TalkingDataTracking::onChargeRequst("order-1", "coins.6", amount, "alipay");
        const QVariantList request = m_gameAnalytics->callsOf("onChargeRequest").value(0).args;
        ASSERT_EQ(request.size(), 6);
        // The charge request carries the amount as given, the currency "CNY" and 1.0 in its fifth
        // argument.
        EXPECT_EQ(request[2].toDouble(), amount);
        EXPECT_EQ(request[3], "CNY");
        EXPECT_EQ(request[4].toDouble(), 1.0);
        const QVariantList placed = m_adTracking->callsOf("onOrderPlaced").value(0).args;
        ASSERT_EQ(placed.size(), 2);
        EXPECT_EQ(placed[0], "77");
        const QVariantMap order = placed[1].toMap();
        EXPECT_EQ(order.value("total").toLongLong(), total) << amount;
        const QVariantMap item = order.value("items").toList().value(0).toMap();
        EXPECT_EQ(item.value("category"), "coins");
        EXPECT_EQ(item.value("name"), "coins.6");
        // With one item, the unit price equals the order total.
        EXPECT_EQ(item.value("unitPrice").toLongLong(), total);
        EXPECT_EQ(item.value("quantity").toInt(), 1);

        TalkingDataTracking::onChargeSuccess("order-1", amount, "alipay");
        const QVariantList paid = m_adTracking->callsOf("onOrderPaid").value(0).args;
        ASSERT_EQ(paid.size(), 5);
        EXPECT_EQ(paid[0], "77");
        EXPECT_EQ(paid[2].toLongLong(), total);
        EXPECT_EQ(m_gameAnalytics->callsOf("onChargeSuccess").size(), 1);
    }
    // NaN maps to 0 and an amount beyond range saturates at the qint64 maximum.
    EXPECT_EQ(TalkingDataTracking::amountInTenThousandths(std::nan("")), 0);
    EXPECT_EQ(TalkingDataTracking::amountInTenThousandths(1e300), std::numeric_limits<qint64>::max());

    TalkingDataTracking::logUser("77", true);
    TalkingDataTracking::logUser("77", false);
    // A registration reports onRegister and a plain login onLogin; game analytics keeps the
    // account.
    EXPECT_EQ(m_adTracking->methods().mid(m_adTracking->methods().size() - 2), QStringList({"onRegister", "onLogin"}));
    EXPECT_EQ(m_gameAnalytics->account(), "77");
}

TEST(SceneMapTest, RegisteredScreensWinOverPlaceholders)
{
    // A class name with no registered screen yields a placeholder named after it, with an empty
    // title.
    std::unique_ptr<kit::ViewController> placeholder(SceneMap::viewControllerWithClass("SceneMapTestUnbuilt"));
    EXPECT_EQ(SceneMap::sceneName(placeholder.get()), "SceneMapTestUnbuilt");
    EXPECT_TRUE(placeholder->title().isEmpty());

    kit::LayoutRegistry::registerScreen("SceneMapTestBoard", "Nav",
                                        [] { return new kit::NavigationController(new kit::ViewController); });
    std::unique_ptr<kit::ViewController> registered(SceneMap::viewControllerFromStoryboard("SceneMapTestBoard", "Nav"));
    EXPECT_EQ(SceneMap::sceneName(registered.get()), "Nav");
    // An unknown identifier in a registered board also yields a placeholder named after the
    // identifier.
    std::unique_ptr<kit::ViewController> missing(SceneMap::viewControllerFromStoryboard("SceneMapTestBoard", "Other"));
    EXPECT_EQ(SceneMap::sceneName(missing.get()), "Other");

    // Zeroed first so that 1.5 can only have come from making the My screen; it is zeroed again
    // because the value is process-wide.
    kit::Hud::setMinimumDisplayTime(0);
    std::unique_ptr<kit::ViewController> my(SceneMap::myScene());
    EXPECT_EQ(SceneMap::sceneName(my.get()), "MYViewController");
    EXPECT_EQ(kit::Hud::minimumDisplayTime(), 1.5);
    kit::Hud::setMinimumDisplayTime(0);
}

TEST(SplashViewTest, LaunchPictureByScreenHeight)
{
    const std::pair<int, const char*> cases[] = {{480, "LaunchImage-700@2x.png"},
                                                 {568, "LaunchImage-700-568h@2x.png"},
                                                 {667, "LaunchImage-800-667h@2x.png"},
                                                 {736, "LaunchImage-800-Portrait-736h@3x.png"},
                                                 {1024, "LaunchImage-700@2x.png"}};
    // Heights 480, 568, 667 and 736 choose their own pictures; any other height, such as 1024,
    // falls back to the 480 picture.
    for (auto [height, name] : cases)
        EXPECT_EQ(SplashView::launchImageName(height), name) << height;
}

} // namespace LaunchTestDetail
