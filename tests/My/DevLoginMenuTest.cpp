// The login and tool test menus against the devserver: the server switch and the title naming the server in
// use, the simulated QQ logins (the uid kept across runs, test accounts only), the token login, clearing the
// login, and every row running; the crash row ends the process and leaves a crash log.
#include "DevServerFixture.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "Http/KXBaseRequest.h"
#include "Http/LoginSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "My/Test/TestLoginViewController.h"
#include "My/Test/TestToolViewController.h"
#include "devserver/http/World.h"

#include "kit/UserDefaults.h"
#include "sdk/LocalCrashReporter.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <csignal>

namespace DevLoginMenuTestCases {

using devmenutest::DevServerFixture;

// Base for the login menu tests. It clears the stored server choice and the stored QQ uid, so each
// test starts on the production server with no uid.
class DevLoginMenu : public DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        kit::UserDefaults::standard().removeObject(TestLoginViewController::kServerKey);
        kit::UserDefaults::standard().removeObject(TestLoginViewController::kQQUidKey);
    }
    TestLoginViewController* open() { return show(new TestLoginViewController); }
    // Taps the row and waits for its login call to be answered.
    void login(TestLoginViewController* menu, const QString& row)
    {
        // The count before the tap, so only a new login call ends the first wait.
        const int before = callCount(QStringLiteral("user_login"));
        ASSERT_TRUE(menu->tapRow(row)) << row.toStdString();
        ASSERT_TRUE(waitFor([&] { return callCount(QStringLiteral("user_login")) > before; }));
        // Until the login chain has ended (with the configuration after a successful login).
        ASSERT_TRUE(waitFor([&] {
            auto* chain = qobject_cast<LoginSceneModel*>(menu->model());
            return chain && (bool(chain->loginSucceed) || bool(chain->loginFailed));
        }));
        step(100);
    }
    QString sentUid() const
    {
        // The login call's "data" field is a JSON string. It is parsed again to read the uid
        // inside it, and the result is empty if any part is missing.
        return QJsonDocument::fromJson(lastCall(QStringLiteral("user_login")).value(QStringLiteral("data")).toString().toUtf8())
            .object()
            .value(QStringLiteral("uid"))
            .toString();
    }
    static QString storedUid() { return kit::UserDefaults::standard().stringForKey(TestLoginViewController::kQQUidKey); }
    static QString sessionId()
    {
        const LoginModel* session = DataCenter::sharedInstance()->loginModel();
        // Empty when nobody is signed in.
        return session ? session->ID : QString();
    }
};

TEST_F(DevLoginMenu, TitleNamesTheServerInUseAcrossSwitchesAndRestarts)
{
    TestLoginViewController* menu = open();
    EXPECT_EQ(menu->title(), QStringLiteral("正式服务器"));

    login(menu, QStringLiteral("模拟QQ登录"));
    ASSERT_FALSE(sessionId().isEmpty());
    // Switching server also clears the signed-in session and stores 1 as the server choice.
    menu->tapRow(QStringLiteral("切换测试服务器"));
    EXPECT_EQ(menu->title(), QStringLiteral("测试服务器"));
    EXPECT_FALSE(KXBaseRequest::isProductionServer());
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey(TestLoginViewController::kServerKey), 1);
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), nullptr);
    // A newly opened menu reads its title from the current server.
    EXPECT_EQ(open()->title(), QStringLiteral("测试服务器"));

    // A restart goes back to production whatever was stored: the title says so.
    KXBaseRequest::switchServer(true);
    EXPECT_EQ(open()->title(), QStringLiteral("正式服务器"));

    menu = open();
    menu->tapRow(QStringLiteral("切换测试服务器"));
    menu->tapRow(QStringLiteral("切换正式服务器"));
    EXPECT_EQ(menu->title(), QStringLiteral("正式服务器"));
    EXPECT_TRUE(KXBaseRequest::isProductionServer());
    // Switching back stores 0.
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey(TestLoginViewController::kServerKey), 0);
}

TEST_F(DevLoginMenu, SimulatedQQUidIsKeptAcrossRunsUntilANewOneIsAskedFor)
{
    TestLoginViewController* menu = open();
    login(menu, QStringLiteral("模拟QQ登录"));
    const QString uid = sentUid();
    ASSERT_FALSE(uid.isEmpty());
    // The simulated QQ login is sent as type 1.
    EXPECT_EQ(lastCall(QStringLiteral("user_login")).value(QStringLiteral("type")).toVariant().toInt(), 1);
    const QString user = sessionId();
    ASSERT_FALSE(user.isEmpty());
    // The next run reads the same stored uid from the file.
    EXPECT_EQ(kit::UserDefaults(kit::UserDefaults::standard().filePath()).stringForKey(TestLoginViewController::kQQUidKey), uid);

    menu = open();
    login(menu, QStringLiteral("模拟QQ登录"));
    EXPECT_EQ(sentUid(), uid);
    EXPECT_EQ(sessionId(), user);

    // The test anchor's fixed uid is used as given and not stored.
    login(menu, QStringLiteral("主播1登录"));
    // The anchor row sends its fixed uid, and the stored uid stays the simulated one.
    EXPECT_EQ(sentUid(), devserver::DevServer::kTestAnchorQQUid);
    EXPECT_EQ(storedUid(), uid);
    EXPECT_EQ(server().world()->user(sessionId())->nickname, QStringLiteral("测试主播1"));

    // Asking for a new uid replaces the stored one, and the server makes a different user for it.
    login(menu, QStringLiteral("模拟新QQ登录"));
    const QString fresh = sentUid();
    EXPECT_NE(fresh, uid);
    EXPECT_EQ(storedUid(), fresh);
    EXPECT_NE(sessionId(), user);

    // Clearing the login removes both the stored uid and the session.
    menu->tapRow(QStringLiteral("清空登录信息"));
    EXPECT_TRUE(storedUid().isEmpty());
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), nullptr);
}

TEST_F(DevLoginMenu, SimulatedLoginReachesTestAccountsOnly)
{
    // An account made by a real QQ login: a simulated login naming its uid is refused.
    devserver::World::User& real = server().world()->addUser(QString(), QStringLiteral("真QQ用户"), 0);
    server().world()->setSocialKey(real, QStringLiteral("1:REAL-OPENID"));
    // Storing that account's uid makes the simulated login send it, and the server refuses it.
    kit::UserDefaults::standard().setObject(QStringLiteral("REAL-OPENID"), TestLoginViewController::kQQUidKey);
    login(open(), QStringLiteral("模拟QQ登录"));
    EXPECT_EQ(sentUid(), QStringLiteral("REAL-OPENID"));
    EXPECT_TRUE(sessionId().isEmpty());
}

TEST_F(DevLoginMenu, TokenLoginSendsTheStoredSessionOrNothing)
{
    TestLoginViewController* menu = open();
    // With no stored session, the token login is type 0 and sends neither id nor token, so nobody
    // is signed in.
    login(menu, QStringLiteral("快速登录"));
    QJsonObject call = lastCall(QStringLiteral("user_login"));
    EXPECT_EQ(call.value(QStringLiteral("type")).toVariant().toInt(), 0);
    EXPECT_FALSE(call.contains(QStringLiteral("id")));
    EXPECT_FALSE(call.contains(QStringLiteral("user_token")));
    EXPECT_TRUE(sessionId().isEmpty());

    login(menu, QStringLiteral("模拟QQ登录"));
    const QString user = sessionId();
    const QString token = DataCenter::sharedInstance()->loginModel()->token;
    // After a QQ login, the token login sends that session's id and token and keeps the same user.
    login(menu, QStringLiteral("快速登录"));
    call = lastCall(QStringLiteral("user_login"));
    EXPECT_EQ(call.value(QStringLiteral("id")).toString(), user);
    EXPECT_EQ(call.value(QStringLiteral("user_token")).toString(), token);
    EXPECT_EQ(sessionId(), user);
}

TEST_F(DevLoginMenu, EveryRowRuns)
{
    TestLoginViewController* menu = open();
    // Four sections and fifteen rows in all.
    EXPECT_EQ(menu->manager()->sections().size(), 4);
    EXPECT_EQ(menu->rowTitles().size(), 15);

    login(menu, QStringLiteral("模拟QQ登录"));
    const int userInfo = callCount(QStringLiteral("user_info"));
    menu->tapRow(QStringLiteral("获取自己的用户信息"));
    ASSERT_TRUE(waitFor([&] { return callCount(QStringLiteral("user_info")) > userInfo; }));
    // Asking for one's own info sends no user_id.
    EXPECT_TRUE(lastCall(QStringLiteral("user_info")).value(QStringLiteral("user_id")).toString().isEmpty());
    const int config = callCount(QStringLiteral("config_list"));
    menu->tapRow(QStringLiteral("获取配置信息"));
    ASSERT_TRUE(waitFor([&] { return callCount(QStringLiteral("config_list")) > config; }));

    // The social login rows only need to accept the tap.
    for (const char* row : {"登录微信", "登录QQ", "登录微博"})
        EXPECT_TRUE(menu->tapRow(QString::fromUtf8(row)));
    step(500);

    const qsizetype depth = navigation()->viewControllers().size();
    menu->tapRow(QStringLiteral("引导页测试"));
    menu->tapRow(QStringLiteral("直播引导页测试"));
    step(1000);
    // Each guide row pushes one screen, two in all. The top one is the web view screen.
    EXPECT_EQ(navigation()->viewControllers().size(), depth + 2);
    EXPECT_EQ(SceneMap::sceneName(navigation()->topViewController()), QStringLiteral("GeneralWebViewController"));

    // The login screen ends the test tree.
    menu->tapRow(QStringLiteral("前往登录界面"));
    step(1000);
    EXPECT_EQ(SceneMap::sceneName(m_window->rootViewController()), SceneMap::sceneName(SceneMap::loginScene()));
}

TEST_F(DevServerFixture, ToolMenuCrashRowLeavesACrashLog)
{
    auto* menu = show(new TestToolViewController);
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("主菜单"));
    EXPECT_EQ(menu->rowTitles(), (QStringList{"crash", "测试金币字符串"}));
    EXPECT_TRUE(menu->tapRow(QStringLiteral("测试金币字符串")));

    // The fast style forks the child at the EXPECT_EXIT, so the child already has the menu shown
    // above.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString crashDir = QDir(dir.path()).filePath(QStringLiteral("crashes"));
    // The reporter starts inside the child, which the crash row then kills with SIGILL. The crash
    // log is written under the parent's temporary directory.
    EXPECT_EXIT(
        {
            sdk::LocalCrashReporter reporter(crashDir);
            reporter.start(QStringLiteral("900012345"));
            menu->tapRow(QStringLiteral("crash"));
        },
        ::testing::KilledBySignal(SIGILL), "");
    // The parent finds exactly one crash log, which the child wrote before it died.
    EXPECT_EQ(QDir(crashDir).entryList({QStringLiteral("crash-*.log")}, QDir::Files).size(), 1);
}

} // namespace DevLoginMenuTestCases
