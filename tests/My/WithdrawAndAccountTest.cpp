// The account page with its paged record lists, and withdrawal to Alipay, against the devserver.
#include "My/WalletFixture.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/Account/AccountViewController.h"
#include "My/Account/ChongZhiHeadCell.h"
#include "My/Account/GetMoneyTableView.h"
#include "My/Account/GetMoneyTableViewCell.h"
#include "My/Account/SendPresentTableView.h"
#include "My/Account/ZVTiXianViewController.h"
#include "My/ChongZhi/PayTypeCtl/PayViewController.h"
#include "My/ChongZhi/SpaceListViewController.h"
#include "My/MyHome/View/Cell/MyViewContentCell2.h"
#include "My/MyStoryboard.h"
#include "Utils/SessionProvider.h"
#include "devserver/http/WalletDesk.h"

#include "kit/Clock.h"
#include "kit/Button.h"
#include "kit/Hud.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"
#include "kit/Reachability.h"
#include "kit/RefreshFooter.h"
#include "kit/TextField.h"
#include "kit/TableView.h"
#include "kit/Window.h"

#include <QPointer>

namespace WithdrawAndAccountTestDetail {

using wallettest::WalletFixture;

class WithdrawTest : public WalletFixture {
protected:
    void SetUp() override
    {
        WalletFixture::SetUp();
        devserver::World::User& anchor = signInNew(QStringLiteral("主播提现"), true);
        anchor.alipayName = QStringLiteral("王小明");
        anchor.alipayUser = QStringLiteral("wang@example.com");
        anchor.rmbCents = 100 * 100;
        record()->setAlipay_user(anchor.alipayUser);
        record()->setMember_rmb(QStringLiteral("100"));
    }
    static UserInfo* record() { return DataCenter::sharedInstance()->loginModel()->userInfo(); }
    ZVTiXianViewController* openWithdrawal(const QString& type, bool onAccountPage = false)
    {
        auto* screen = qobject_cast<ZVTiXianViewController*>(
            SceneMap::viewControllerWithClass(QStringLiteral("ZVTiXianViewController")));
        screen->type = type;
        open(screen, true);
        Q_UNUSED(onAccountPage);
        return screen;
    }
};

// The amount as the user types it, key by key; the server's withdrawable income (not the record's figure of
// the login, which says 100 here) decides what is covered.
TEST_F(WithdrawTest, AmountsAreCheckedAsTypedAgainstTheServersIncome)
{
    struct Case {
        QString typed, serverRmb;
        QString banner;   // empty: sent
        QString sent;
    };
    const QList<Case> cases{
        {"", "1200", "请填写提现金额", {}},
        {"99", "1200", "100元以上才可提现", {}},
        {"99.99", "1200", "100元以上才可提现", {}},
        {"10.5", "1200", "100元以上才可提现", {}},
        {"-100", "1200", "请填写正确的提现金额", {}},
        {"1 00", "1200", "请填写正确的提现金额", {}},
        {"abc", "1200", "请填写正确的提现金额", {}},
        {"100.123", "1200", "请填写正确的提现金额", {}},
        {"1e3", "5000", "请填写正确的提现金额", {}},
        {"101", "100.9", "余额不足", {}},
        {"100.95", "100.9", "余额不足", {}},
        // Earlier withdrawals left 645 of the 1000 known at login.
        {"700", "645", "余额不足", {}},
        {"100", "100", {}, "100"},
        {"1100.01", "1200", {}, "1100.01"},
        {"0150.50", "1200", {}, "150.5"},
        // More than the login's figure, covered by gifts received since.
        {"300", "450", {}, "300"},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        me().rmbCents = *ZVTiXianViewController::amountCents(c.serverRmb);
        record()->setMember_rmb(QStringLiteral("100"));
        ZVTiXianViewController* screen = openWithdrawal("2");
        for (QChar key : c.typed)
            screen->numField()->insertText(QString(key));
        ASSERT_EQ(screen->numField()->text(), c.typed);
        const int asked = callCount("get_yesterday_income");
        screen->clickBtn();
        if (c.banner.isEmpty()) {
            ASSERT_TRUE(waitForCalls("apply_cash", ++sent));
            EXPECT_EQ(lastParams("apply_cash").value("money").toString(), c.sent);
            ASSERT_TRUE(waitFor([&] { return bannerTitle() == "申请提现成功"; }));
        } else {
            ASSERT_TRUE(waitFor([&] { return bannerTitle() == c.banner; }));
            // Only an amount that reads as one is compared with the server's figure.
            if (c.banner == "余额不足") {
                EXPECT_EQ(callCount("get_yesterday_income"), asked + 1);
            }
        }
        settle(6000);
    }
    EXPECT_EQ(callCount("apply_cash"), sent);
}

// The server refuses what it does not allow: its reason is shown; only a transport failure says to try later.
TEST_F(WithdrawTest, ARefusalSaysTheServersReason)
{
    me().rmbCents = 500 * 100;
    struct Case {
        int code;
        QString message, banner;
    };
    for (const Case& c : {Case{400, "余额不足", "余额不足"}, Case{409, "提现申请已提交，请勿重复提交", "提现申请已提交，请勿重复提交"},
                          Case{500, "", "申请提现失败，请稍候重试"}}) {
        SCOPED_TRACE(c.code);
        devserver::HttpServer::Script refuse;
        refuse.code = c.code;
        refuse.message = c.message;
        refuse.times = 1;
        http()->script("apply_cash", refuse);
        ZVTiXianViewController* screen = openWithdrawal("2");
        screen->numField()->setText("200");
        screen->clickBtn();
        ASSERT_TRUE(waitFor([&] { return bannerTitle() == c.banner; }));
        EXPECT_EQ(nav()->topViewController(), screen);
        settle(6000);
    }
    EXPECT_EQ(me().rmbCents, 500 * 100);
}

// Two quick taps on the confirm button send one withdrawal; once it has ended the button sends again.
TEST_F(WithdrawTest, TwoQuickTapsSendOneWithdrawal)
{
    me().rmbCents = 300 * 100;
    record()->setMember_rmb(QStringLiteral("300"));
    ZVTiXianViewController* screen = openWithdrawal("2");
    screen->numField()->setText("100");
    const qsizetype records = world()->wallet()->recordsOf(devserver::WalletDesk::List::Cash, me().id).size();
    tap(screen->nextBtn());
    tap(screen->nextBtn());
    ASSERT_TRUE(waitForCalls("apply_cash"));
    ASSERT_TRUE(waitFor([&] { return bannerTitle() == "申请提现成功"; }));
    settle(1000);
    EXPECT_EQ(callCount("apply_cash"), 1);
    EXPECT_EQ(world()->wallet()->recordsOf(devserver::WalletDesk::List::Cash, me().id).size(), records + 1);
    EXPECT_EQ(me().rmbCents, 200 * 100);

    // Not sent at all (no network): the button takes the next tap.
    settle(6000);
    screen = openWithdrawal("2");
    screen->numField()->setText("120");
    kit::Reachability::shared().forceStatus(kit::Reachability::NotReachable);
    tap(screen->nextBtn());
    kit::Reachability::shared().clearForcedStatus();
    EXPECT_TRUE(screen->nextBtn()->isEnabled());
    tap(screen->nextBtn());
    ASSERT_TRUE(waitForCalls("apply_cash", 2));
    ASSERT_TRUE(waitFor([&] { return me().rmbCents == 80 * 100; }));
}

// A slow withdrawal shows that it is working from the tap to the answer: the progress HUD over the screen
// and the confirm button dimmed and disabled, while the server holds its answers; both go with the answer,
// the HUD also when the screen was left meanwhile.
TEST_F(WithdrawTest, ASlowWithdrawalShowsItIsWorking)
{
    me().rmbCents = 300 * 100;
    auto hud = [] { return kit::Hud::forView(kit::Window::keyWindow()); };
    auto working = [&](ZVTiXianViewController* screen) {
        return hud() && hud()->text() == ZVTiXianViewController::kWithdrawing && !screen->nextBtn()->isEnabled()
               && screen->nextBtn()->alpha() < 1;
    };
    for (const auto& [leave, amount] : {std::pair{false, "100"}, std::pair{true, "150"}}) {
        SCOPED_TRACE(leave);
        devserver::HttpServer::Script slow;
        slow.delayMs = 2000;
        slow.times = 1;
        http()->script("get_yesterday_income", slow);
        http()->script("apply_cash", slow);
        QPointer<ZVTiXianViewController> screen = openWithdrawal("2");
        screen->numField()->setText(QString::fromLatin1(amount));
        const int applied = callCount("apply_cash");
        tap(screen->nextBtn());
        EXPECT_TRUE(working(screen));
        // The server holds the withdrawal: the button still says so (the HUD is the application's one, which
        // any other flow's end may take down).
        ASSERT_TRUE(waitForCalls("apply_cash", applied + 1));
        EXPECT_FALSE(screen->nextBtn()->isEnabled());
        EXPECT_LT(screen->nextBtn()->alpha(), 1);
        if (leave) {
            nav()->popViewController(false);
        } else {
            ASSERT_TRUE(waitFor([&] { return bannerTitle() == ZVTiXianViewController::kApplied; }));
            // (The screen returns to the account page once it has said so.)
            EXPECT_TRUE(!screen || (screen->nextBtn()->isEnabled() && screen->nextBtn()->alpha() == 1));
        }
        EXPECT_TRUE(waitFor([&] { return hud() == nullptr; }));
        settle(6000);
    }
    EXPECT_EQ(me().rmbCents, 50 * 100);
}

TEST_F(WithdrawTest, WithoutAnAccountTheScreenAsksForABinding)
{
    record()->setAlipay_user(QString());
    ZVTiXianViewController* screen = openWithdrawal("1");
    screen->numField()->setText("150");
    screen->clickBtn();
    EXPECT_EQ(bannerTitle(), "请先绑定支付宝");

    screen->clickBindBtn();
    settle(1000);
    auto* binding = qobject_cast<ZVTiXianViewController*>(nav()->topViewController());
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->type, "3");
    EXPECT_EQ(binding->title(), "绑定支付宝");
    binding->numField()->setText("new@example.com");
    binding->clickBtn();
    EXPECT_EQ(bannerTitle(), "请填写姓名");
    binding->nameField()->setText("李四");
    binding->clickBtn();
    ASSERT_TRUE(waitFor([&] { return nav()->topViewController() == screen; }));
    settle(1000);
    EXPECT_EQ(screen->type, "2");
    EXPECT_EQ(screen->nameField()->text(), "new@example.com");
    EXPECT_EQ(record()->alipay_name(), "李四");
    EXPECT_EQ(record()->alipay_user(), "new@example.com");
    EXPECT_EQ(me().alipayUser, "new@example.com");
}

TEST_F(WithdrawTest, AWithdrawalReloadsTheIncomeOfTheAccountPage)
{
    auto* page = qobject_cast<AccountViewController*>(MyStoryboard::instantiate(QStringLiteral("AccountViewController")));
    open(page, true);
    ASSERT_TRUE(waitFor([&] { return page->allMoneyNum()->text() == "可提现金额(元):100.00"; }));
    ASSERT_NE(page->rightButton(), nullptr);
    page->clickRightBtn();
    settle(1000);
    auto* screen = qobject_cast<ZVTiXianViewController*>(nav()->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->type, "2");
    screen->numField()->setText("100");
    screen->clickBtn();
    ASSERT_TRUE(waitFor([&] { return nav()->topViewController() == page; }));
    ASSERT_TRUE(waitFor([&] { return page->allMoneyNum()->text() == "可提现金额(元):0.00"; }));
    EXPECT_EQ(me().rmbCents, 0);
    // The record's own amount is not changed by the screen.
    EXPECT_EQ(record()->member_rmb(), "100");
    EXPECT_EQ(world()->wallet()->recordsOf(devserver::WalletDesk::List::Cash, me().id).first().toObject().value("status").toString(), "0");
    // The record reads the amount with two decimals, as the withdrawable amount does.
    page->selectPage(1);
    ASSERT_TRUE(waitFor([&] { return page->classArray.at(1)->data().size() == 1; }));
    auto* row = qobject_cast<GetMoneyTableViewCell*>(page->classArray.at(1)->cellForRow(kit::IndexPath{0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->moneyNumLabel()->text(), "100.00");
    EXPECT_EQ(row->typeLabel()->text(), "申请中");
}

class AccountPageTest : public WalletFixture {
protected:
    AccountViewController* openPage()
    {
        auto* page = qobject_cast<AccountViewController*>(MyStoryboard::instantiate(QStringLiteral("AccountViewController")));
        open(page, true);
        return page;
    }
    static bool hasFooter(kit::TableView* list) { return list->refreshFooter() && !list->refreshFooter()->isHidden(); }
};

TEST_F(AccountPageTest, PagesOfFifteenOfferMore)
{
    devserver::World::User& viewer = signInNew(QStringLiteral("送礼多"));
    const devserver::World::User& anchor = *world()->userByPhone(QStringLiteral("13800000001"));
    struct Case {
        int records;
        bool footer;
    };
    for (const Case& c : {Case{0, false}, Case{14, false}, Case{15, true}}) {
        SCOPED_TRACE(c.records);
        while (world()->wallet()->recordsOf(devserver::WalletDesk::List::Gift, viewer.id).size() < c.records)
            world()->wallet()->addGiftRecord(viewer.id, anchor, viewer.id, 1, 10);
        AccountViewController* page = openPage();
        RecordListTableView* gifts = page->classArray.at(0);
        const int before = callCount("gift_log");
        ASSERT_TRUE(waitForCalls("gift_log", before + 1));
        ASSERT_TRUE(waitFor([&] { return gifts->data().size() == c.records; }));
        settle(500);
        EXPECT_EQ(hasFooter(gifts), c.footer);
        EXPECT_EQ(lastParams("gift_log").value("lastid").toInt(), 0);
        EXPECT_EQ(lastParams("gift_log").value("lastupdate").toInt(), 0);
        EXPECT_FALSE(lastParams("gift_log").contains("page"));
    }
}

TEST_F(AccountPageTest, MoreAsksAfterTheLastRecordAndAFailedMoreAsksAgain)
{
    devserver::World::User& viewer = signInNew(QStringLiteral("翻页"));
    const devserver::World::User& anchor = *world()->userByPhone(QStringLiteral("13800000002"));
    for (int i = 0; i < 16; ++i)
        world()->wallet()->addGiftRecord(viewer.id, anchor, viewer.id, 2, 50);
    AccountViewController* page = openPage();
    RecordListTableView* gifts = page->classArray.at(0);
    ASSERT_TRUE(waitFor([&] { return gifts->data().size() == 15; }));
    const QString lastId = gifts->recordAt(14)->property("idStr").toString();

    devserver::HttpServer::Script refuse;
    refuse.code = 500;
    refuse.message = QStringLiteral("稍后再试");
    refuse.times = 1;
    http()->script("gift_log", refuse);
    gifts->pushDown();
    ASSERT_TRUE(waitForCalls("gift_log", 2));
    EXPECT_EQ(lastParams("gift_log").value("lastid").toInt(), lastId.toInt());
    // The refusal comes back over loopback in its own time.
    ASSERT_TRUE(waitFor([] { return kit::Hud::forView(kit::Window::keyWindow()) != nullptr; }));
    kit::Hud* hud = kit::Hud::forView(kit::Window::keyWindow());
    EXPECT_EQ(gifts->data().size(), 15);
    EXPECT_EQ(hud->text(), "数据请求失败");

    gifts->pushDown();
    ASSERT_TRUE(waitForCalls("gift_log", 3));
    EXPECT_EQ(lastParams("gift_log").value("lastid").toInt(), lastId.toInt());
    ASSERT_TRUE(waitFor([&] { return gifts->data().size() == 16; }));
    settle(200);
    EXPECT_FALSE(hasFooter(gifts));
}

TEST_F(AccountPageTest, PagesAndHeadersByRole)
{
    // A viewer with a gift sent and a recharge: gifts sent and recharges; page 1 loads when first shown,
    // page 0 is not reloaded.
    signIn(QStringLiteral("13900000000"));
    const QString viewerId = world()->userByPhone(QStringLiteral("13900000000"))->id;
    world()->wallet()->addGiftRecord(viewerId, *world()->userByPhone(QStringLiteral("13800000001")), viewerId, 2, 50);
    world()->wallet()->addPayRecord(viewerId, QStringLiteral("alipay"), QStringLiteral("98"), 980);
    AccountViewController* page = openPage();
    EXPECT_EQ(page->titleArray, QStringList({"送礼记录", "充值记录"}));
    EXPECT_EQ(page->topView()->height(), 94);
    ASSERT_TRUE(waitForCalls("gift_log"));
    EXPECT_EQ(callCount("pay_log"), 0);
    page->selectPage(1);
    settle(1000);
    ASSERT_TRUE(waitForCalls("pay_log"));
    ASSERT_TRUE(waitFor([&] { return page->classArray.at(1)->data().size() == 1; }));
    page->selectPage(0);
    settle(1000);
    EXPECT_EQ(callCount("gift_log"), 1);
    auto* row = qobject_cast<GetMoneyTableViewCell*>(page->classArray.at(1)->cellForRow(kit::IndexPath{0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLabel()->text(), "980金币");
    EXPECT_EQ(row->moneyNumLabel()->text(), "¥98");
    EXPECT_TRUE(row->typeLabel()->isHidden());
    EXPECT_EQ(row->moneyNumLabel()->frame(), QRectF(row->contentView()->width() - 65, 20, 60, 23));

    // An anchor: gifts received and withdrawals.
    signIn(QStringLiteral("13800000003"));
    page = openPage();
    EXPECT_EQ(page->titleArray, QStringList({"收礼记录", "提现记录"}));
    ASSERT_TRUE(waitForCalls("get_yesterday_income"));
    page->selectPage(1);
    ASSERT_TRUE(waitForCalls("apply_cash_log"));
}

// A viewer recharges from the header's own button by each payment road and leaves the payment screen as soon
// as the server has credited the package, before the payment's answer comes back (the devserver holds it):
// the answer still reaches the header, whose balance is the server's total, and the recharge records, loaded
// empty before, hold each recharge without a pull.
TEST_F(AccountPageTest, ARechargeFromTheHeaderShowsInTheBalanceAndTheRecords)
{
    devserver::World::User& viewer = signInNew(QStringLiteral("充值者"));
    AccountViewController* page = openPage();
    page->selectPage(1);
    ASSERT_TRUE(waitForCalls("pay_log"));
    settle(1000);
    RecordListTableView* recharges = page->classArray.at(1);
    EXPECT_TRUE(recharges->data().isEmpty());
    auto* header = qobject_cast<ChongZhiHeadCell*>(page->topView()->viewWithStringTag(QStringLiteral("ChongZhiHeadCell")));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->goldBtn()->currentTitle(), "1000");
    int records = 0;
    const std::pair<int, const char*> roads[] = {{0, "notify_alipay"}, {1, "notify_wxpay"}, {2, "applepay_check"}};
    for (const auto& [road, answer] : roads) {
        SCOPED_TRACE(road);
        const qint64 before = viewer.gold;
        devserver::HttpServer::Script held;
        held.delayMs = 2000;
        held.times = 1;
        http()->script(QString::fromLatin1(answer), held);
        tap(header->chongZhiBtn());
        settle(1000);
        auto* packages = qobject_cast<SpaceListViewController*>(nav()->topViewController());
        ASSERT_NE(packages, nullptr);
        tap(packages->table_view()->cellForRow(kit::IndexPath{0, 1}));
        settle(1000);
        auto* pay = qobject_cast<PayViewController*>(nav()->topViewController());
        ASSERT_NE(pay, nullptr);
        tap(pay->tableView()->cellForRow(kit::IndexPath{0, road}));
        ASSERT_TRUE(waitFor([&] { return viewer.gold == before + 300; }));
        nav()->popToViewController(page, false);
        ASSERT_TRUE(waitFor([&] { return header->goldBtn()->currentTitle() == QString::number(viewer.gold); }));
        ++records;
        ASSERT_TRUE(waitFor([&] { return recharges->data().size() == records; }));
        settle(6000);
    }
}

// Every view of the balance follows the session's one balance: the account header and the "my" page's
// summary show what the game link writes, a recharge's total, a user record that replaced the one they were
// filled from, and a new session; the record that was replaced no longer speaks for the balance.
TEST_F(AccountPageTest, EveryBalanceViewFollowsTheOneBalance)
{
    signInNew(QStringLiteral("看余额"));
    AccountViewController* page = openPage();
    auto* header = qobject_cast<ChongZhiHeadCell*>(page->topView()->viewWithStringTag(QStringLiteral("ChongZhiHeadCell")));
    ASSERT_NE(header, nullptr);
    MyViewContentCell2 summary;
    summary.reloadData();
    auto shown = [&](const QString& coins) {
        return header->goldBtn()->currentTitle() == coins && summary.moneyNum()->currentTitle() == coins;
    };
    EXPECT_TRUE(shown("1000"));
    LoginModel* session = DataCenter::sharedInstance()->loginModel();
    UserInfo* first = session->userInfo();
    first->setMember_gold(QStringLiteral("5000000000"));
    EXPECT_TRUE(shown("5000000000"));
    EXPECT_EQ(SessionProvider::balance().get(), 5000000000);

    // The "my" page's refresh puts a new record in the session.
    auto* fresh = kit::ModelMapping::create<UserInfo>(world()->userJson(me(), &me()));
    session->setUserInfo(fresh);
    EXPECT_TRUE(shown("1000"));
    first->setMember_gold(QStringLiteral("1"));
    EXPECT_TRUE(shown("1000"));
    EXPECT_TRUE(SessionProvider::setBalance(1300));
    EXPECT_TRUE(shown("1300"));
    EXPECT_EQ(fresh->member_gold(), "1300");

    signIn(QStringLiteral("13900000000"));
    EXPECT_TRUE(shown(QString::number(me().gold)));
    DataCenter::sharedInstance()->setLoginModel(nullptr);
    EXPECT_FALSE(SessionProvider::setBalance(5));
    EXPECT_TRUE(shown("0"));
}

// The server's balance changed while nothing told the application (the game link was down: a round settled
// after its viewer left, a credit came in). Each time the page appears, its header shows the server's
// total, as the "my" page does; the one balance carries it to every other view.
TEST_F(AccountPageTest, TheHeaderShowsTheServersBalanceEachTimeThePageAppears)
{
    devserver::World::User& viewer = signInNew(QStringLiteral("久坐"));
    viewer.gold = 94200;
    AccountViewController* page = openPage();
    auto* header = qobject_cast<ChongZhiHeadCell*>(page->topView()->viewWithStringTag(QStringLiteral("ChongZhiHeadCell")));
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(waitFor([&] { return header->goldBtn()->currentTitle() == "94200"; }));
    EXPECT_EQ(SessionProvider::balance().get(), 94200);

    auto* above = new kit::ViewController;
    nav()->pushViewController(above, false);
    viewer.gold = 96200;
    settle(1000);
    EXPECT_EQ(header->goldBtn()->currentTitle(), "94200");
    nav()->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return header->goldBtn()->currentTitle() == "96200"; }));
    EXPECT_EQ(SessionProvider::balance().get(), 96200);
}

TEST_F(AccountPageTest, IncomeLabelsAndWithdrawalStatus)
{
    signInNew(QStringLiteral("收益"), true);
    struct Case {
        QJsonObject value;
        QString income, withdrawable;
    };
    const QList<Case> cases{
        {QJsonObject{{"member_rmb", "100"}}, "0.00", "可提现金额(元):100.00"},
        {QJsonObject{{"member_gold", "12.5"}, {"member_rmb", 3}}, "12.50", "可提现金额(元):3.00"},
    };
    for (const Case& c : cases) {
        devserver::HttpServer::Script reply;
        reply.value = c.value;
        http()->script("get_yesterday_income", reply);
        AccountViewController* page = openPage();
        ASSERT_TRUE(waitFor([&] { return page->allMoneyNum()->text() == c.withdrawable; }));
        EXPECT_EQ(page->moneyNum()->text(), c.income);
    }
    const QList<std::pair<QString, QString>> statuses{
        {"0", "申请中"}, {"1", "提现成功"}, {"2", "提现拒绝"}, {"3", "待打款"}, {"4", QString()}, {"x", QString()}};
    for (const auto& [status, text] : statuses)
        EXPECT_EQ(GetMoneyTableViewCell::withdrawStatusText(status), text) << status.toStdString();
}

} // namespace WithdrawAndAccountTestDetail
