// Settings, feedback and logout against the devserver: logging out ends the local session whatever the
// server answers (or when nothing is sent), feedback goes as it stands, and the rows open their pages.
#include "MyTabFixture.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "My/Setting/FeedbackViewController.h"
#include "My/Setting/SettingViewController.h"
#include "Utils/ProgressHUD.h"
#include "Utils/Tools.h"

#include "kit/Hud.h"
#include "kit/Label.h"
#include "kit/Reachability.h"
#include "kit/TextView.h"

namespace {

using mytabtest::MyTabFixture;

class Settings : public MyTabFixture {
protected:
    SettingViewController* open() { return show(new SettingViewController); }
    QString rootName() const { return SceneMap::sceneName(m_window->rootViewController()); }
};

TEST_F(Settings, LogoutEndsTheLocalSessionWhateverTheServerAnswers)
{
    struct Case {
        const char* name;
        int code;          // a forced reply code, 0 for the world's answer
        bool drop;         // the connection closes without a reply
        bool offline;      // nothing can be sent
        int calls;         // -1: at least one (the HTTP client may send again on a closed connection)
    };
    const Case cases[] = {
        {"confirmed", 0, false, false, 1},
        {"refused with an error code", 500, false, false, 1},
        {"session already invalid", 401, false, false, 1},
        {"connection dropped", 0, true, false, -1},
        {"no network", 0, false, true, 0},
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
        SettingViewController* settings = open();
        kit::Reachability::shared().forceStatus(c.offline ? kit::Reachability::NotReachable
                                                          : kit::Reachability::ReachableViaWiFi);
        settings->go_exit();
        ASSERT_NE(lastAlert(), nullptr);
        EXPECT_EQ(lastAlert()->message, "您真的要退出登录吗？");
        tapAlert(lastAlert());
        ASSERT_TRUE(waitFor([&] { return rootName() == "loginNav"; }));
        step(3000);
        EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), nullptr);
        EXPECT_EQ(ProgressHUD::current(), nullptr);
        if (c.calls >= 0) {
            EXPECT_EQ(int(callsTo("user_logout").size()), c.calls);
        } else {
            EXPECT_GE(callsTo("user_logout").size(), 1);
        }
        if (!c.code && !c.drop && c.calls) {
            EXPECT_EQ(world()->userForSession(id, lastCall("user_logout").value("user_token").toString()), nullptr);
        }
        kit::Reachability::shared().forceStatus(kit::Reachability::ReachableViaWiFi);
        while (!alerts().isEmpty())
            tapAlert(alerts().first(), true);
    }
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

} // namespace
