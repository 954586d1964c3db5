// Settings, feedback and logout against the devserver: logging out ends the local session at once whatever
// the server does (or when nothing is sent), feedback goes as it stands, and the rows open their pages.
#include "MyTabFixture.h"

#include "App/DataCenter.h"
#include "Http/ChongZhiModel.h"
#include "Http/Core.h"
#include "Http/KXSceneModel.h"
#include "Http/UserInfoRequest.h"
#include "Http/VQHttpWrapper.h"
#include "Login/Model/LoginModel.h"
#include "App/SceneMap.h"
#include "My/Setting/FeedbackViewController.h"
#include "My/Setting/SettingViewController.h"
#include "Utils/ProgressHUD.h"
#include "Utils/Tools.h"

#include "kit/Hud.h"
#include "kit/Label.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"
#include "kit/TextView.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

namespace SettingsTestCases {

using mytabtest::MyTabFixture;

class Settings : public MyTabFixture {
protected:
    SettingViewController* open() { return show(new SettingViewController); }
    QString rootName() const { return SceneMap::sceneName(m_window->rootViewController()); }
};

// Logging out ends the session on the device at once, whatever the server does with the logout: it confirms
// it, refuses it, finds the session ended already, drops the connection, says nothing at all (a stopped
// server), or cannot be reached. Nothing waits for the server and no answer that comes later raises an
// alert. A session whose end never reached the server ends there at the account's next login.
TEST_F(Settings, LogoutEndsTheSessionAtOnceWhateverTheServerDoes)
{
    struct Case {
        const char* name;
        int code;          // a forced reply code, 0 for the world's answer
        bool drop;         // the connection closes without a reply
        bool silent;       // the server takes the connection and never answers
        bool offline;      // nothing can be sent
        int calls;         // -1: at least one (the HTTP client may send again on a closed connection)
    };
    const Case cases[] = {
        {"confirmed", 0, false, false, false, 1},
        {"refused with an error code", 500, false, false, false, 1},
        {"session already invalid", 401, false, false, false, 1},
        {"connection dropped", 0, true, false, false, -1},
        {"silent server", 0, false, true, false, 0},
        {"no network", 0, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearScripts();
        server().clearCalls();
        if (c.code || c.drop) {
            devserver::HttpServer::Script script;
            script.code = c.code;
            script.message = "服务器忙";
            script.drop = c.drop;
            server().script("user_logout", script);
        }
        const QString id = signInNew(QString::fromUtf8(c.name));
        const QString token = DataCenter::sharedInstance()->loginModel()->token;
        SettingViewController* settings = open();
        // The logout's end in the application's HTTP client (its answer, or the failure).
        bool logoutEnded = false;
        QMetaObject::Connection ended = QObject::connect(
            VQHttpWrapper::current()->manager(), &QNetworkAccessManager::finished, [&](QNetworkReply* reply) {
                logoutEnded = logoutEnded || reply->url().path().endsWith(QLatin1String("/user_logout"));
            });
        QTcpServer silent;
        if (c.silent) {
            ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
            kit::Settings::shared().setOverride("http.productionHost", QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
        }
        kit::Reachability::shared().forceStatus(c.offline ? kit::Reachability::NotReachable
                                                          : kit::Reachability::ReachableViaWiFi);
        settings->go_exit();
        ASSERT_NE(lastAlert(), nullptr);
        EXPECT_EQ(lastAlert()->message, "您真的要退出登录吗？");
        tapAlert(lastAlert());
        // At once, before any answer could come.
        EXPECT_EQ(rootName(), "loginNav");
        EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), nullptr);
        EXPECT_EQ(ProgressHUD::current(), nullptr);
        EXPECT_EQ(kit::Hud::forView(m_window.get()), nullptr);
        if (c.silent) {
            // The logout went out; the server holds it.
            ASSERT_TRUE(waitFor([&] { return silent.hasPendingConnections(); }));
            kit::Settings::shared().setOverride("http.productionHost", QStringLiteral("127.0.0.1:%1").arg(server().port()));
            // The account's next login opens a new session, which ends the one the server never heard end.
            EXPECT_NE(world()->userForSession(id, token), nullptr);
            signIn(id);
            EXPECT_EQ(world()->userForSession(id, token), nullptr);
            EXPECT_NE(world()->userForSession(id, DataCenter::sharedInstance()->loginModel()->token), nullptr);
        }
        if (!c.silent && !c.offline) {
            ASSERT_TRUE(waitFor([&] { return logoutEnded; }));
        }
        QObject::disconnect(ended);
        step(1000);
        EXPECT_EQ(rootName(), "loginNav");
        EXPECT_TRUE(alerts().isEmpty());
        if (c.calls >= 0) {
            EXPECT_EQ(int(callsTo("user_logout").size()), c.calls);
        } else {
            EXPECT_GE(callsTo("user_logout").size(), 1);
        }
        if (!c.code && !c.drop && c.calls) {
            EXPECT_EQ(world()->userForSession(id, token), nullptr);
        }
        kit::Reachability::shared().forceStatus(kit::Reachability::ReachableViaWiFi);
    }
}

// Requests of the session still on their way when the user logs out are answered after the logout, by a
// server that has ended the session meanwhile (401). On every request path such an answer raises no alert:
// the login screen says nothing of another device to a user who logged out himself. A 401 for the session
// signed in now still asks to log in again.
TEST_F(Settings, AnswersForTheSessionThatWasLoggedOutRaiseNoAlert)
{
    devserver::HttpServer::Script ended;
    ended.code = 401;
    ended.message = Core::kReloginMessage;
    server().script("user_info", ended);
    server().script("pay_log", ended);
    signInNew("刚退出");
    SettingViewController* settings = open();
    std::unique_ptr<KXSceneModel> sceneModel(KXSceneModel::SceneModel<KXSceneModel>());

    bool coreAnswered = false;
    Core* core = Core::current();
    core->sendTracked([&] { return core->get_user_info_with_is_alert(false, {}); }, [&] { coreAnswered = true; });
    bool listAnswered = false;
    ChongZhiModel list;
    list.RequestCompletionHandler([&](bool, const HMFetchModel::Error&) { listAnswered = true; });
    auto* request = sceneModel->noCacheRequest<UserInfoRequest>();
    request->setID(QString());
    request->startRequest();

    settings->go_exit();
    tapAlert(lastAlert());
    ASSERT_EQ(rootName(), "loginNav");
    ASSERT_TRUE(waitFor([&] { return coreAnswered && listAnswered && request->failed(); }));
    step(1000);
    EXPECT_EQ(int(callsTo("user_info").size()), 2);
    EXPECT_TRUE(alerts().isEmpty());

    signInNew("又登录");
    core->get_user_info_with_is_alert(false, {});
    ASSERT_TRUE(waitFor([&] { return alerts().size() == 1; }));
    EXPECT_EQ(lastAlert()->message, Core::kReloginMessage);
}

TEST_F(Settings, CancellingTheLogoutKeepsTheSession)
{
    signInNew("留下来");
    SettingViewController* settings = open();
    settings->table_view()->tapRow(kit::IndexPath::forRow(0, 1));
    ASSERT_NE(lastAlert(), nullptr);
    tapAlert(lastAlert(), true);
    step(500);
    EXPECT_NE(DataCenter::sharedInstance()->loginModel(), nullptr);
    EXPECT_TRUE(callsTo("user_logout").isEmpty());
    EXPECT_EQ(topScreen(), settings);
}

TEST_F(Settings, FeedbackGoesAsItStandsAndStaysAfterAFailure)
{
    const QString id = signInNew("提意见");
    SettingViewController* settings = open();
    settings->feedback();
    step(1000);
    auto* form = qobject_cast<FeedbackViewController*>(topScreen());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->placeholderLabel()->isHidden());

    form->btn_finish();
    EXPECT_EQ(bannerTitle(), FeedbackViewController::kEmptyText);
    EXPECT_EQ(bannerType(), Tools::Error);
    step(200);
    EXPECT_TRUE(callsTo("reason").isEmpty());

    devserver::HttpServer::Script busy;
    busy.code = 500;
    busy.message = "稍后再试";
    busy.times = 1;
    server().script("reason", busy);
    form->text_view()->setText("  \n");
    form->btn_finish();
    ASSERT_TRUE(waitFor([&] { return bannerTitle() == "稍后再试"; }));
    EXPECT_EQ(form->text_view()->text(), "  \n");
    EXPECT_EQ(topScreen(), form);

    form->btn_finish();
    ASSERT_TRUE(waitFor([&] { return bannerTitle() == FeedbackViewController::kSent; }));
    EXPECT_EQ(bannerType(), Tools::Success);
    step(1000);
    EXPECT_EQ(topScreen(), settings);
    ASSERT_EQ(desk()->feedback().size(), 1);
    EXPECT_EQ(desk()->feedback().first().userId, id);
    EXPECT_EQ(desk()->feedback().first().content, "  \n");
}

TEST_F(Settings, RowsOpenTheirPages)
{
    signInNew("看设置");
    SettingViewController* settings = open();
    struct Row {
        int row;
        const char* screen;
        int type;  // the web page type, -1 for none
    };
    const Row rows[] = {{0, "FeedbackViewController", -1}, {1, "GeneralWebViewController", 16},
                        {3, "GeneralWebViewController", 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        settings->table_view()->tapRow(kit::IndexPath::forRow(r.row, 0));
        step(1000);
        kit::ViewController* page = topScreen();
        EXPECT_EQ(SceneMap::sceneName(page), r.screen);
        if (r.type >= 0) {
            EXPECT_EQ(page->property("type").toInt(), r.type);
        }
        navigation()->popViewController(false);
        step(500);
    }

    settings->table_view()->tapRow(kit::IndexPath::forRow(2, 0));
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->message, "您确定要清除缓存吗？我们清除所有已下载的图片。");
    EXPECT_EQ(lastAlert()->doTitle, "清除");
    tapAlert(lastAlert());
    kit::Hud* hud = kit::Hud::forView(settings->view());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->text(), SettingViewController::kCacheCleared);
    EXPECT_EQ(hud->mode(), kit::Hud::Mode::Success);
}

} // namespace SettingsTestCases
