#include "App/AppDelegate.h"
#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/LaunchRetryView.h"
#include "App/SceneMap.h"
#include "App/SplashView.h"
#include "App/TokenAutoLogin.h"
#include "Http/KXBaseRequest.h"
#include "Http/KXCache.h"

#include "common/TestSupport.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/World.h"
#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"
#include "kit/UserDefaults.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TokenAutoLoginTestCases {

using devserver::HttpServer;

// The automatic login at launch against a devserver, through the application delegate and the token
// re-login of the login flow.
class LaunchLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        ASSERT_TRUE(server.start());
        kit::Settings::shared().setOverride("http.productionHost", QStringLiteral("127.0.0.1:%1").arg(server.port()));
        KXBaseRequest::switchServer(true);
        kit::Reachability::shared().forceStatus(kit::Reachability::ReachableViaWiFi);
        KXCache::shared().removeObjectForKey(DataCenter::kLoginReplyKey);
        KXCache::shared().removeObjectForKey(DataCenter::kConfigReplyKey);
        DataCenter::sharedInstance()->setLoginModel(nullptr);
        DataCenter::sharedInstance()->setConfigModel(nullptr);
        userId = server.world()->addUser(QStringLiteral("13800001111"), QStringLiteral("小测"), 500).id;
        kit::UserDefaults::standard().setObject(QStringLiteral("1"), AppDelegate::kFirstLaunchKey);
        AppDelegate::setAutoLoginFactory(&TokenAutoLogin::create);
    }
    void TearDown() override
    {
        delegate.reset();
        AppDelegate::setAutoLoginFactory(nullptr);
        kit::Clock::shared().advance(5000);
        server.stop();
        kit::Reachability::shared().clearForcedStatus();
        kit::Settings::shared().clearOverrides();
        DataCenter::sharedInstance()->setLoginModel(nullptr);
        DataCenter::sharedInstance()->setConfigModel(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A session stored by an earlier login.
    void storeSession(const QString& sessionToken)
    {
        QJsonObject value{{"id", userId}, {"token", sessionToken}, {"user_info", QJsonObject{{"member_id", userId}}}};
        KXCache::shared().setObject(QJsonObject{{"code", 200}, {"value", value}}, DataCenter::kLoginReplyKey);
    }
    void launch()
    {
        delegate = std::make_unique<AppDelegate>();
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    }
    QString launchedRoot() const { return SceneMap::sceneName(delegate->window()->rootViewController()); }
    static QString loginSceneName()
    {
        std::unique_ptr<kit::ViewController> scene(SceneMap::loginScene());
        return SceneMap::sceneName(scene.get());
    }
    bool splashGone() const { return !delegate->splashView() || delegate->splashView()->isDismissing(); }

    HttpServer server;
    QString userId;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(LaunchLogin, StoredSessionLogsInAndOpensTheMainScreen)
{
    const QString live = server.world()->openSession(userId);
    storeSession(live);
    launch();
    ASSERT_NE(delegate->loginSceneModel(), nullptr);
    EXPECT_FALSE(splashGone());
    ASSERT_TRUE(testsupport::waitUntil([this] { return launchedRoot() == "GameListTabBarController"; }, 8000));
    EXPECT_TRUE(splashGone());
    const HttpServer::CallRecord login = server.callsTo("user_login").value(0);
    EXPECT_EQ(login.params.value("type").toInt(), 0);
    EXPECT_EQ(login.params.value("id").toString(), userId);
    EXPECT_FALSE(login.params.contains("data"));
    EXPECT_EQ(login.params.value("user_token").toString(), live);
    EXPECT_NE(DataCenter::sharedInstance()->configModel(), nullptr);
    EXPECT_EQ(server.callsTo("config_list").size(), 1);
}

TEST_F(LaunchLogin, FailedAutomaticLoginLeavesTheSplashForTheLoginScreen)
{
    const struct {
        const char* name;
        bool staleToken;
        std::optional<HttpServer::Script> script;
        int alerts;
    } cases[] = {
        {"reply without value", false, [] { HttpServer::Script s; s.value = QJsonValue(); return s; }(), 0},
        {"session replaced elsewhere", true, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        server.clearScripts();
        server.clearCalls();
        if (c.script)
            server.script("user_login", *c.script);
        const QString live = server.world()->openSession(userId);
        storeSession(c.staleToken ? QStringLiteral("stale-token") : live);
        launch();
        ASSERT_NE(delegate->loginSceneModel(), nullptr) << c.name;
        ASSERT_TRUE(testsupport::waitUntil([this] { return splashGone(); }, 8000)) << c.name;
        EXPECT_EQ(launchedRoot(), loginSceneName()) << c.name;
        EXPECT_TRUE(server.callsTo("config_list").isEmpty()) << c.name;
        int shown = 0;
        for (kit::View* v : delegate->window()->subviews())
            shown += v->stringTag() == QLatin1String("MessageAlertView") && v->isUserInteractionEnabled();
        EXPECT_EQ(shown, c.alerts) << c.name;
        delegate.reset();
        kit::Clock::shared().advance(2000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A launch whose stored session gets no answer (a server that is down, or one that stays silent) does not
// wait behind the launch picture for the whole time-out: within a few seconds the launch picture says that the
// server cannot be reached, with a button that tries again, and the session stays stored (nothing refused
// it), in memory and on disk. Once the server answers, the launch goes on to the main screen.
TEST_F(LaunchLogin, AServerThatDoesNotAnswerKeepsTheSessionAndSaysSo)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent server" : "server down");
        server.clearScripts();
        server.clearCalls();
        HttpServer::Script script;
        if (silent)
            script.delayMs = 1500; // longer than the launch waits for an answer
        else
            script.drop = true; // every attempt, until the server is back
        script.times = silent ? 1 : -1;
        server.script("user_login", script);
        const QString live = server.world()->openSession(userId);
        storeSession(live);
        const QString storedFile = KXCache::shared().filePathForKey(DataCenter::kLoginReplyKey);
        launch();
        ASSERT_NE(delegate->loginSceneModel(), nullptr);
        if (silent) {
            kit::Clock::shared().advance(AppDelegate::kServerAnswerWaitMs - 100);
            EXPECT_EQ(delegate->launchRetryView(), nullptr);
            kit::Clock::shared().advance(100);
        } else {
            ASSERT_TRUE(testsupport::waitUntil([this] { return delegate->launchRetryView() != nullptr; }, 8000));
        }
        LaunchRetryView* retry = delegate->launchRetryView();
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->superview(), delegate->splashView());
        EXPECT_EQ(retry->titleLabel()->text(), LaunchRetryView::kTitle);
        EXPECT_FALSE(splashGone());
        EXPECT_NE(launchedRoot(), loginSceneName());
        kit::Clock::shared().advance(1000);
        EXPECT_TRUE(QFile::exists(storedFile));
        ASSERT_NE(DataCenter::sharedInstance()->loginModel(), nullptr);
        EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->token, live);

        if (!silent) {
            // The attempt has ended: the button takes a tap, and tries again, on a server that is back.
            EXPECT_FALSE(retry->isTrying());
            server.clearScripts();
            kit::Clock::shared().advance(500);
            kit::View* button = retry->retryButton();
            delegate->window()->tap(button->convertPoint(button->boundsCenter(), nullptr));
            EXPECT_TRUE(retry->isTrying());
        } else {
            // The attempt goes on: the button shows it, nothing tries beside it, and the slow answer ends the
            // launch.
            EXPECT_TRUE(retry->isTrying());
            kit::Clock::shared().advance(3 * AppDelegate::kUnreachableRetryMs);
            EXPECT_TRUE(retry->isTrying());
        }
        ASSERT_TRUE(testsupport::waitUntil([this] { return launchedRoot() == "GameListTabBarController"; }, 8000));
        EXPECT_TRUE(splashGone());
        if (silent)
            EXPECT_EQ(server.callsTo("user_login").size(), 1);
        else
            EXPECT_GE(server.callsTo("user_login").size(), 2);
        // A login by the session's own token goes on with that session: the token the application keeps
        // is still the one the server knows, however late the answer came.
        ASSERT_NE(DataCenter::sharedInstance()->loginModel(), nullptr);
        EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->token, live);
        delegate.reset();
        kit::Clock::shared().advance(2000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The server is killed as the application launches and comes back a while later: the panel that says it
// cannot be reached tries again by itself every few seconds, and the launch goes on without a tap.
TEST_F(LaunchLogin, APanelOverAServerThatIsDownTriesAgainByItselfUntilItIsBack)
{
    const QString live = server.world()->openSession(userId);
    storeSession(live);
    const quint16 port = server.port();
    server.stop();
    // The address stays this test's while the server is down: bound, not listening, so a connection to it is
    // refused as one to a killed server is.
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(held, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    launch();
    ASSERT_TRUE(testsupport::waitUntil([this] { return delegate->launchRetryView() != nullptr; }, 8000));
    LaunchRetryView* retry = delegate->launchRetryView();
    ASSERT_TRUE(testsupport::waitUntil([retry] { return !retry->isTrying(); }, 8000));

    // Down for a while: an attempt every few seconds, each one ended before the next.
    for (int attempt = 0; attempt < 3; ++attempt) {
        kit::Clock::shared().advance(AppDelegate::kUnreachableRetryMs - 1);
        EXPECT_FALSE(retry->isTrying());
        kit::Clock::shared().advance(1);
        EXPECT_TRUE(retry->isTrying()) << "attempt " << attempt;
        ASSERT_TRUE(testsupport::waitUntil([retry] { return !retry->isTrying(); }, 8000));
    }
    EXPECT_FALSE(splashGone());

    // Back on its address: the next attempt reaches it and the launch goes on.
    ::close(held);
    ASSERT_TRUE(server.start(port));
    kit::Clock::shared().advance(AppDelegate::kUnreachableRetryMs);
    ASSERT_TRUE(testsupport::waitUntil([this] { return launchedRoot() == "GameListTabBarController"; }, 8000));
    EXPECT_TRUE(splashGone());
    EXPECT_EQ(server.callsTo("user_login").size(), 1);
}

} // namespace TokenAutoLoginTestCases
