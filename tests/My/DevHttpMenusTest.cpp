// The HTTP, lobby and account developer menus against a local devserver: every row reaches its method, the
// reply cache rows, the follow HUD, the check-in pop-up's round trip and the avatar upload.
#include "MyTabFixture.h"

#include "App/AlertContainerView.h"
#include "App/VQAlert.h"
#include "Home/CheckInView.h"
#include "Http/KXBaseRequest.h"
#include "Http/KXCache.h"
#include "Http/LiveGameSceneModel.h"
#include "My/Test/DevSettings.h"
#include "My/Test/TestHomeAPIViewController.h"
#include "My/Test/TestHomeUIViewController.h"
#include "My/Test/TestRankCellViewController.h"
#include "My/Test/TestHomeViewController.h"
#include "My/Test/TestHttpViewController.h"
#include "My/Test/TestMyViewController.h"

#include "devserver/http/ObjectStore.h"

#include "kit/ActionSheet.h"
#include "kit/AlertView.h"
#include "kit/Button.h"
#include "kit/Hud.h"
#include "kit/Settings.h"
#include "kit/TextField.h"

#include <QImage>
#include <QTemporaryDir>

namespace DevHttpMenusTestCases {

using mytabtest::MyTabFixture;

class DevHttpMenus : public MyTabFixture {
protected:
    void SetUp() override
    {
        MyTabFixture::SetUp();
        // host:port with no scheme, followed by the sample resource path, is the publicAddress the
        // HTTP menu sends to.
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server().port());
        kit::Settings::shared().setOverride(
            QStringLiteral("developer"),
            QVariantMap{{"http", QVariantMap{{"publicAddress", host + QStringLiteral("/res/open/sample.json")}}}});
        DevSettings::reload();
    }
    void TearDown() override
    {
        // A prompt still open after a test is dismissed with its first button before the base
        // teardown runs.
        if (kit::AlertView* left = VQAlert::current()->g_alertView())
            left->tapButton(0);
        MyTabFixture::TearDown();
        DevSettings::reload();
    }
    // Taps a row and waits for the devserver to log one more call of the method.
    bool tapAndExpect(TestMenuViewController* menu, const QString& row, const QString& method)
    {
        // Counted before the tap, so a call already logged cannot satisfy the wait.
        const qsizetype before = callsTo(method).size();
        if (!menu->tapRow(row))
            return false;
        // The lambda captures before and method by reference and is only used within this call.
        return waitFor([&] { return callsTo(method).size() > before; });
    }
};

TEST_F(DevHttpMenus, AccountMenuRowsReachTheirMethods)
{
    signInNew(QStringLiteral("开发"));
    auto* menu = show(new TestMyViewController);
    EXPECT_EQ(menu->title(), QStringLiteral("My 接口测试"));
    // Thirteen of the 17 rows are tried below; the three code-prompt rows are tried in the next
    // test.
    EXPECT_EQ(menu->rowTitles().size(), 17);
    const struct {
        const char* row;
        const char* method;
    } rows[] = {
        {"个人信息测试", "user_info"},     {"修改个人信息测试", "update_profile"}, {"发送解绑验证码", "sms_code"},
        {"发送绑定验证码", "sms_code"},    {"关注列表测试", "follow_list"},        {"消息列表测试", "notice_list"},
        {"直播纪录测试", "live_time_list"}, {"送礼纪录测试", "gift_log"},          {"充值测试", "pay_log"},
        {"反馈测试", "reason"},            {"绑定支付宝测试", "bind_alipay"},      {"支付宝提现测试", "apply_cash"},
        {"昨日收益测试", "get_yesterday_income"},
    };
    // Two rows share sms_code; counting before each tap makes each of them need a call of its own.
    for (const auto& r : rows)
        EXPECT_TRUE(tapAndExpect(menu, QString::fromUtf8(r.row), QString::fromLatin1(r.method))) << r.row;

    EXPECT_EQ(lastCall("reason").value("content").toString(), QStringLiteral("反馈测试iOS"));
    EXPECT_EQ(lastCall("apply_cash").value("money").toString(), QStringLiteral("101"));
    EXPECT_EQ(lastCall("live_time_list").value("type").toInt(), 1);
    // The holder's name is the name, the account number the account.
    EXPECT_EQ(lastCall("bind_alipay").value("alipay_name").toString(), DevSettings::string("my.alipayName"));
    EXPECT_EQ(lastCall("bind_alipay").value("alipay_user").toString(), DevSettings::string("my.alipayAccount"));
    // Guards the two equality checks above against both sides being empty.
    EXPECT_FALSE(DevSettings::string("my.alipayName").isEmpty());
}

TEST_F(DevHttpMenus, CodePromptSendsTheTypedCodeOnlyOnDone)
{
    signInNew(QStringLiteral("开发"));
    auto* menu = show(new TestMyViewController);
    const struct {
        const char* row;
        const char* method;
        const char* type;  // change step, none for the binding
    } rows[] = {{"修改绑定手机，步骤1", "change_mobilephone", "0"},
                {"修改绑定手机，步骤2", "change_mobilephone", "1"},
                {"绑定手机", "bind_mobilephone", nullptr}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const qsizetype before = callsTo(r.method).size();
        ASSERT_TRUE(menu->tapRow(QString::fromUtf8(r.row)));
        kit::AlertView* prompt = VQAlert::current()->g_alertView();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->title(), QStringLiteral("请输入验证码"));
        // Button 0 leaves without sending, so the call count stays the same after half a second.
        prompt->tapButton(0);
        step(500);
        EXPECT_EQ(callsTo(r.method).size(), before);

        ASSERT_TRUE(menu->tapRow(QString::fromUtf8(r.row)));
        prompt = VQAlert::current()->g_alertView();
        ASSERT_NE(prompt, nullptr);
        // The code typed into the first text field is sent as sms_code only when button 1 is
        // tapped.
        prompt->textFieldAtIndex(0)->setText(QStringLiteral("654321"));
        prompt->tapButton(1);
        ASSERT_TRUE(waitFor([&] { return callsTo(r.method).size() > before; }));
        const QJsonObject sent = lastCall(r.method);
        EXPECT_EQ(sent.value("sms_code").toString(), QStringLiteral("654321"));
        EXPECT_EQ(sent.value("mobilephone").toString(), DevSettings::string("my.mobile"));
        // A null type marks the binding row, which sends no change step.
        if (r.type) {
            EXPECT_EQ(sent.value("type").toString(), QString::fromLatin1(r.type));
        }
    }
}

TEST_F(DevHttpMenus, AvatarRowUploadsThePickedPicture)
{
    QTemporaryDir photos;
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(photos.filePath(QStringLiteral("a.png"))));
    // The photo library points at the temporary folder holding one picture, so pickImageAt(0)
    // picks a.png.
    kit::Settings::shared().setOverride(QStringLiteral("device.photoLibrary"), photos.path());
    kit::Settings::shared().setOverride(QStringLiteral("storage.uploadUrl"),
                                        QStringLiteral("http://127.0.0.1:%1/upload").arg(server().port()));
    signInNew(QStringLiteral("开发"));
    auto* menu = show(new TestMyViewController);

    kit::ActionSheet* sheet = menu->changeUserImage();
    QStringList titles;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        titles << sheet->buttonTitle(i);
    EXPECT_EQ(titles.size(), 2);  // no camera here
    EXPECT_TRUE(titles.contains(QStringLiteral("照片库")));
    EXPECT_EQ(sheet->buttonTitle(sheet->cancelButtonIndex()), QStringLiteral("取消"));
    sheet->tapButton(int(titles.indexOf(QStringLiteral("照片库"))));
    step(1000);
    auto* picker = qobject_cast<kit::ImagePickerController*>(menu->presentedViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->pickImageAt(0));
    // One object stored on the devserver marks the upload done; by then the picker has been
    // dismissed.
    ASSERT_TRUE(waitFor([&] { return world()->objects()->count() == 1; }));
    EXPECT_EQ(menu->presentedViewController(), nullptr);
}

TEST_F(DevHttpMenus, LobbyMenusOpenAndTheirRequestsGoOut)
{
    signInNew(QStringLiteral("开发"));
    auto* home = show(new TestHomeViewController);
    EXPECT_EQ(home->title(), QStringLiteral("Home测试"));
    EXPECT_EQ(home->rowTitles(), (QStringList{"UI测试", "接口测试"}));
    home->tapRow(QStringLiteral("UI测试"));
    step(1000);
    auto* ui = qobject_cast<TestHomeUIViewController*>(topScreen());
    ASSERT_NE(ui, nullptr);
    // The lobby views' rows, then the views no screen of the application makes (their own tests).
    EXPECT_EQ(ui->rowTitles().size(), 10);
    // Rows 7 to 9 are the three extra views.
    EXPECT_EQ(ui->rowTitles().mid(7), (QStringList{TestHomeUIViewController::kSigninRow,
                                                   TestHomeUIViewController::kBottomBarRow,
                                                   TestHomeUIViewController::kRankCellRow}));
    // mid(1, 6) taps rows 1 to 6 and skips row 0.
    for (const QString& row : ui->rowTitles().mid(1, 6))
        EXPECT_TRUE(ui->tapRow(row));
    EXPECT_TRUE(ui->tapRow(TestHomeUIViewController::kRankCellRow));
    step(1000);
    auto* rankRows = qobject_cast<TestRankCellViewController*>(topScreen());
    ASSERT_NE(rankRows, nullptr);
    EXPECT_EQ(rankRows->tableView()->numberOfRows(0), int(rankRows->items().size()));
    // Two pops leave the rank rows and the lobby UI menu, returning to the home menu.
    navigation()->popViewController(false);
    navigation()->popViewController(false);
    home->tapRow(QStringLiteral("接口测试"));
    step(1000);
    auto* api = qobject_cast<TestHomeAPIViewController*>(topScreen());
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->title(), QStringLiteral("Home API测试"));

    EXPECT_TRUE(tapAndExpect(api, QStringLiteral("列表数据测试"), QStringLiteral("live_list")));
    EXPECT_EQ(lastCall("live_list").value("page").toInt(), 1);
    EXPECT_TRUE(tapAndExpect(api, QStringLiteral("游戏房间列表测试"), QStringLiteral("live_game_list")));
    LiveGameSceneModel* rooms = api->liveGameSceneModel();
    EXPECT_TRUE(tapAndExpect(api, QStringLiteral("游戏房间列表测试"), QStringLiteral("live_game_list")));
    // A second fetch installs a new model object instead of refilling the old one.
    EXPECT_NE(api->liveGameSceneModel(), rooms);

    // The follow: no HUD while it is out, one HUD with the outcome after.
    ASSERT_TRUE(api->tapRow(QStringLiteral("关注")));
    // Checked straight after the tap with no step, while the request is still out.
    EXPECT_EQ(kit::Hud::forView(api->view()), nullptr);
    ASSERT_TRUE(waitFor([&] { return kit::Hud::forView(api->view()) != nullptr; }));
    EXPECT_EQ(kit::Hud::forView(api->view())->text(), QStringLiteral("关注成功"));
    EXPECT_EQ(lastCall("follow").value("type").toString(), QStringLiteral("1"));
    step(2000);
    // Two seconds later the HUD has gone.
    EXPECT_EQ(kit::Hud::forView(api->view()), nullptr);
    devserver::HttpServer::Script refusal;
    refusal.code = 500;
    // A scripted 500 makes the next follow call fail, and the HUD shows the failure text.
    server().script("follow", refusal);
    ASSERT_TRUE(api->tapRow(QStringLiteral("关注")));
    ASSERT_TRUE(waitFor([&] { return kit::Hud::forView(api->view()) != nullptr; }));
    EXPECT_EQ(kit::Hud::forView(api->view())->text(), QStringLiteral("请求失败"));
}

TEST_F(DevHttpMenus, CheckInPopupSpringsInAndLeavesAfterItsCoins)
{
    auto* ui = show(new TestHomeUIViewController);
    const QSizeF size = ui->view()->bounds().size();
    CheckInView* first = ui->showCheckInView();
    QPointer<CheckInView> second = ui->showCheckInView();
    step(2000);
    // Two pop-ups shown back to back each get a container of their own.
    EXPECT_NE(first->superview(), second->superview());
    EXPECT_NEAR(first->center().x(), size.width() / 2, 1);
    EXPECT_NEAR(first->center().y(), size.height() / 2, 1);

    QPointer<kit::View> container = first->superview();
    ASSERT_TRUE(qobject_cast<AlertContainerView*>(container.data()));
    first->button->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    step(300);
    // 300 ms after the tap the container is still on screen.
    EXPECT_TRUE(container && container->superview());  // the coins are still flying
    step(8000);
    // Passes whether the container has been deleted or only removed from its superview.
    EXPECT_TRUE(!container || !container->superview());
    EXPECT_TRUE(second && second->superview());  // the other pop-up stays
}

TEST_F(DevHttpMenus, CacheRowsStoreRepliesOnceSavingIsOn)
{
    auto* menu = show(new TestHttpViewController);
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("主菜单"));
    const QString key = QStringLiteral("HTTP_REQUEST_KXBaseRequest");
    // Starts with nothing stored, so the first read-first tap has nothing to read.
    KXCache::shared().removeObjectForKey(key);
    // A request counts as finished once it has either succeeded or failed.
    auto finished = [menu] { return menu->lastRequest() && (menu->lastRequest()->succeed() || menu->lastRequest()->failed()); };

    // Reading first with nothing stored is a plain send.
    menu->tapRow(QStringLiteral("请求前先读缓存"));
    // output is still empty right after the tap, since no stored reply was there to fill it.
    EXPECT_FALSE(menu->lastRequest()->output.has_value());
    ASSERT_TRUE(waitFor(finished));
    ASSERT_TRUE(menu->lastRequest()->succeed());
    EXPECT_EQ(menu->lastRequest()->getContent().toObject().value("service").toString(), QStringLiteral("open sample"));

    // Saving: the entry goes at once, the reply then stores it; saving stays on for "不缓存" too.
    for (const char* row : {"请求结果缓存", "请求结果不缓存"}) {
        SCOPED_TRACE(row);
        // An entry is planted before each tap. Its absence right after the tap shows the key is
        // cleared at send time, and the reply then writes it back.
        KXCache::shared().setObject(QJsonObject{{"code", 200}}, key);
        menu->tapRow(QString::fromUtf8(row));
        EXPECT_FALSE(KXCache::shared().objectForKey(key).has_value());
        ASSERT_TRUE(waitFor(finished));
        EXPECT_TRUE(KXCache::shared().objectForKey(key).has_value());
    }

    menu->tapRow(QStringLiteral("请求前先读缓存"));
    // After the saving rows the key holds a reply, so read-first fills output at once, while the
    // no-read row leaves it empty.
    EXPECT_TRUE(menu->lastRequest()->output.has_value());
    menu->tapRow(QStringLiteral("请求前不读缓存"));
    EXPECT_FALSE(menu->lastRequest()->output.has_value());
    ASSERT_TRUE(waitFor(finished));
    // The stored reply is removed after the last send has finished.
    KXCache::shared().removeObjectForKey(key);
}

} // namespace DevHttpMenusTestCases
