// Recharge by the three payment roads, end to end: the payment screen and the package list against the
// devserver and the local payment applications, whose answers come back through the application's links.
#include "My/WalletFixture.h"

#include "App/AppDelegate.h"
#include "App/MessageAlertView.h"
#include "App/MessageBanner.h"
#include "App/DataCenter.h"
#include "Http/LoginSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "App/Table/ScrollViewKXExtent.h"
#include "My/Account/AccountViewController.h"
#include "My/Account/ChongZhiHeadCell.h"
#include "My/Account/RecordListTableView.h"
#include "My/ChongZhi/InAppPurchase.h"
#include "My/ChongZhi/OnePayment.h"
#include "My/ChongZhi/PendingChargeOrders.h"
#include "My/ChongZhi/PendingRecharges.h"
#include "My/ChongZhi/PayTypeCtl/AlipayOrder.h"
#include "My/ChongZhi/PayTypeCtl/PayViewController.h"
#include "My/ChongZhi/RechargeItemDict.h"
#include "My/ChongZhi/SpaceListViewController.h"
#include "My/ChongZhi/StorePurchaseFinisher.h"
#include "My/MyStoryboard.h"
#include "Utils/ProgressHUD.h"
#include "common/TestSupport.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/WalletDesk.h"
#include "sdk/AlipayApp.h"
#include "sdk/AppStore.h"
#include "sdk/GameAnalytics.h"
#include "sdk/LocalGameAnalytics.h"
#include "sdk/RsaSigner.h"
#include "sdk/WeChatApp.h"

#include "App/SceneMap.h"
#include "kit/AlertView.h"
#include "kit/Button.h"
#include "kit/Hud.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"
#include "kit/Reachability.h"
#include "kit/Clock.h"
#include "kit/NotificationCenter.h"
#include "kit/Settings.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace PaymentRoadsTestCases {

using wallettest::WalletFixture;

constexpr qint64 kBigBalance = std::numeric_limits<qint32>::max();
const QString kWaiting = QStringLiteral("充值处理中|支付已完成，金币将在连接服务器后自动到账");
// The configuration's second package: 300 coins for 30 yuan, product "gold_300".
constexpr int kPackage = 1;
constexpr qint64 kCoins = 300;

enum Road { Alipay = 0, WeChat = 1, Store = 2 };

class PaymentRoadsTest : public WalletFixture {
protected:
    void SetUp() override
    {
        WalletFixture::SetUp();
        devserver::World::User& user = signIn(QStringLiteral("13900000000"));
        user.gold = kBigBalance;
        session()->setGoldAmount(kBigBalance);
    }

    void TearDown() override
    {
        ServiceClientManager::purgeInstance();
        WalletFixture::TearDown();
    }

    static UserInfo* session() { return DataCenter::sharedInstance()->loginModel()->userInfo(); }

    PayViewController* openPayment(int package = kPackage)
    {
        auto* pay = qobject_cast<PayViewController*>(MyStoryboard::instantiate(QStringLiteral("PayViewController")));
        const ConfigModel* config = DataCenter::sharedInstance()->configModel();
        for (const PayItem* item : config->item_list)
            pay->item_list.append(RechargeItemDict::fromPayItem(item));
        pay->dic = pay->item_list.value(package).toMap();
        pay->indexPath = kit::IndexPath{0, package};
        pay->orderId = QStringLiteral("10006-test");
        open(pay, true);
        return pay;
    }

    void payBy(PayViewController* pay, Road road)
    {
        tap(pay->tableView()->cellForRow(kit::IndexPath{0, road}));
    }

    bool credited() { return session()->goldAmount() == kBigBalance + kCoins; }

    // The charges the application reported as successful for the payment screen's order id.
    static int chargeSuccesses()
    {
        auto* analytics = dynamic_cast<sdk::LocalGameAnalytics*>(&sdk::GameAnalytics::shared());
        return analytics ? int(analytics->callsOf(QStringLiteral("onChargeSuccess")).size()) : -1;
    }

    // The account page on its recharge records, loaded.
    AccountViewController* openRecordsPage()
    {
        auto* page =
            qobject_cast<AccountViewController*>(MyStoryboard::instantiate(QStringLiteral("AccountViewController")));
        open(page);
        page->selectPage(1);
        EXPECT_TRUE(waitFor([&] { return callCount("pay_log") > 0; }));
        settle(1000);
        return page;
    }

    // The recharge list, opened by the records page's recharge button.
    SpaceListViewController* openPackages(AccountViewController* page)
    {
        auto* header =
            qobject_cast<ChongZhiHeadCell*>(page->topView()->viewWithStringTag(QStringLiteral("ChongZhiHeadCell")));
        EXPECT_NE(header, nullptr);
        tap(header->chongZhiBtn());
        settle(1000);
        return qobject_cast<SpaceListViewController*>(nav()->topViewController());
    }

    // The payment screen of the package, opened from the recharge list.
    PayViewController* openPaymentFrom(SpaceListViewController* packages)
    {
        tap(packages->table_view()->cellForRow(kit::IndexPath{0, kPackage}));
        settle(1000);
        return qobject_cast<PayViewController*>(nav()->topViewController());
    }

    // The payment application's prompt on screen, once it takes taps: it has come in and been in full view
    // for a moment. nullptr when none came.
    static kit::AlertView* promptTakingTaps()
    {
        if (!waitFor([] { return kit::AlertView::visibleAlert() != nullptr; }))
            return nullptr;
        settle(qint64(kit::AlertView::kAnimationSeconds * 1000) + kit::View::kPromptReadingMs);
        return kit::AlertView::visibleAlert();
    }

    // One finger's burst: `taps` taps on the window's point, gapMs of the clock apart. Between two taps the
    // world does all it can (the server answers, the payment application answers, a payment a tap started
    // makes its order and opens its prompt) until `settled` holds: whatever a tap started has happened when
    // the next one lands.
    void burst(const QPointF& point, int taps, qint64 gapMs, const std::function<bool()>& settled)
    {
        for (int i = 0; i < taps; ++i) {
            if (i > 0)
                kit::Clock::shared().advance(gapMs);
            window()->tap(point);
            EXPECT_TRUE(testsupport::waitUntil(
                [&] {
                    kit::Clock::shared().advance(0);
                    return settled();
                },
                60000));
        }
    }

    // The notices a payment application keeps to send (none when its file is gone).
    static int keptNotices(const sdk::PaymentApp& app)
    {
        QFile file(app.noticesPath());
        return file.open(QIODevice::ReadOnly) ? int(QJsonDocument::fromJson(file.readAll()).array().size()) : 0;
    }

    static void clearBanners()
    {
        if (MessageBanner* banner = MessageBanner::current())
            banner->dismiss();
        settle(500);
    }
};

TEST_F(PaymentRoadsTest, EachRoadBuysThePackageAndCreditsItIn64Bits)
{
    for (Road road : {Alipay, WeChat, Store}) {
        SCOPED_TRACE(road);
        me().gold = kBigBalance;
        session()->setGoldAmount(kBigBalance);
        PayViewController* pay = openPayment();
        payBy(pay, road);
        ASSERT_TRUE(waitFor([&] { return credited(); }));
        EXPECT_EQ(session()->member_gold(), QString::number(kBigBalance + kCoins));
        EXPECT_EQ(me().gold, kBigBalance + kCoins);
        EXPECT_TRUE(bannerTitles().contains(QStringLiteral("充值成功|")));
        EXPECT_EQ(pay->payType(), road == Alipay ? "支付宝" : road == WeChat ? "微信" : "Apple");
    }
    // Each road left one recharge record with the package's coins, and nothing else did.
    const QJsonArray records = world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id);
    ASSERT_EQ(records.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(records.at(i).toObject().value("point").toString(), "300");
    EXPECT_EQ(records.at(0).toObject().value("type").toString(), "apple");
    EXPECT_EQ(callCount("do_charge"), 1);
    EXPECT_EQ(callCount("wx_get_package"), 1);
    EXPECT_EQ(callCount("applepay_check"), 1);
    const QJsonObject check = lastParams("applepay_check");
    EXPECT_EQ(check.value("is_sandbox").toInt(), 0);
    EXPECT_FALSE(check.value("receipt").toString().isEmpty());
}

// With the game link logged in (as it is once the lobby has opened) the server pushes the new total
// ("updatechips") besides the payment's own answer: on every road the balance shown is the server's total,
// the package counted once.
TEST_F(PaymentRoadsTest, WithTheGameLinkLoggedInTheBalanceShownIsTheServersTotal)
{
    LoginModel* login = DataCenter::sharedInstance()->loginModel();
    login->sfs_url = QStringLiteral("127.0.0.1");
    login->sfs_port = QString::number(server().game()->port());
    ServiceClientManager::sharedInstance()->login([](const QString&) {});
    ASSERT_TRUE(waitFor([] { return ServiceClient::sharedInstance()->isLogin(); }));
    int pushes = 0;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(
        &context, LogUtil::serviceNotificationNameForCommand(QStringLiteral("updatechips")),
        [&pushes](const kit::Notification&) { ++pushes; });
    for (Road road : {Alipay, WeChat, Store}) {
        SCOPED_TRACE(road);
        const qint64 before = me().gold;
        const int pushesBefore = pushes;
        payBy(openPayment(), road);
        // The banner shows for a while and the push may come after it has gone: each is waited for alone.
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("充值成功|")); }));
        ASSERT_TRUE(waitFor([&] { return pushes > pushesBefore; }));
        // Whatever came last, the push or the payment's answer, leaves the server's total.
        EXPECT_EQ(me().gold, before + kCoins);
        EXPECT_TRUE(waitFor([&] { return session()->goldAmount() == me().gold; }));
        settle(6000);
        EXPECT_EQ(session()->goldAmount(), before + kCoins);
    }
}

TEST_F(PaymentRoadsTest, RefusedAndCancelledOutcomesCreditNothing)
{
    struct Case {
        Road road;
        sdk::PaymentApp::Outcome outcome;
        QString banner;
    };
    const QList<Case> cases{
        {Alipay, sdk::PaymentApp::Outcome::Fail, QStringLiteral("支付结果|支付失败")},
        {Alipay, sdk::PaymentApp::Outcome::Cancel, QStringLiteral("支付结果|支付取消")},
        {WeChat, sdk::PaymentApp::Outcome::Fail, QStringLiteral("支付结果|支付失败")},
        {WeChat, sdk::PaymentApp::Outcome::Cancel, QStringLiteral("支付结果|支付取消")},
        {Store, sdk::PaymentApp::Outcome::Fail, QStringLiteral("支付失败，请重试|")},
        {Store, sdk::PaymentApp::Outcome::Cancel, QStringLiteral("支付结果|支付取消")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner.toStdString());
        if (c.road == Alipay)
            sdk::AlipayApp::shared().scriptOutcome(c.outcome);
        else if (c.road == WeChat)
            sdk::WeChatApp::shared().scriptOutcome(c.outcome);
        else
            sdk::AppStore::shared().scriptOutcome(c.outcome);
        payBy(openPayment(), c.road);
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(c.banner); }));
        settle(500);
        EXPECT_EQ(session()->goldAmount(), kBigBalance);
        EXPECT_EQ(me().gold, kBigBalance);
        settle(6000);
    }
    EXPECT_EQ(callCount("applepay_check"), 0);
}

// The server answers the payment application's notice too late (it credits the order, its answer comes after
// the application gave up), or not at all (it takes the order only from the notice sent again): the payment
// is said to be processed, never failed. The order is asked about until the server has it paid; then the
// balance is the server's total, "充值成功" shows and the charge is reported once.
TEST_F(PaymentRoadsTest, APaymentWhoseNoticeIsNotAnsweredInTimeIsPendingUntilCredited)
{
    // The server reads each notice within this time also on a loaded machine; its answer comes far later.
    kit::Settings::shared().setOverride("pay.noticeTimeoutMs", 2000);
    enum Server { AnswersLate, AnswersTheNoticeSentAgain };
    for (Road road : {Alipay, WeChat}) {
        for (Server server : {AnswersLate, AnswersTheNoticeSentAgain}) {
            SCOPED_TRACE(testing::Message() << road << " " << server);
            const QString notice = road == Alipay ? QStringLiteral("notify_alipay") : QStringLiteral("notify_wxpay");
            const qint64 before = me().gold;
            const int successes = chargeSuccesses();
            const int asks = callCount("order_status");
            const qsizetype records = world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size();
            devserver::HttpServer::Script script;
            if (server == AnswersLate) {
                script.delayMs = 60000;
                // The order is paid by the time it is first asked about; that answer comes a second later, so
                // that "充值处理中" stays on screen long enough to be seen before "充值成功" replaces it.
                devserver::HttpServer::Script slowAnswer;
                slowAnswer.delayMs = 1000;
                slowAnswer.times = 1;
                http()->script("order_status", slowAnswer);
            } else {
                script.drop = true;
            }
            http()->script(notice, script);
            clearBanners();
            payBy(openPayment(), road);
            ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(kWaiting); }));
            EXPECT_FALSE(bannerTitles().contains(QStringLiteral("支付结果|支付失败")));
            ASSERT_TRUE(waitForCalls("order_status", asks + 1));
            if (server == AnswersTheNoticeSentAgain) {
                // Asked at once: not paid yet. The order waits; nothing is credited or reported.
                settle(500);
                EXPECT_EQ(me().gold, before);
                EXPECT_EQ(session()->goldAmount(), before);
                EXPECT_EQ(PendingChargeOrders::shared().waitingOrders().size(), 1);
                EXPECT_EQ(chargeSuccesses(), successes);
                http()->clearScripts();
                clearBanners();
                // The notice sent again credits it; the next ask finds it paid.
                ASSERT_TRUE(waitFor([&] { return me().gold == before + kCoins; }));
            }
            ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("充值成功|")); }));
            EXPECT_EQ(me().gold, before + kCoins);
            EXPECT_EQ(session()->goldAmount(), before + kCoins);
            EXPECT_TRUE(PendingChargeOrders::shared().waitingOrders().isEmpty());
            http()->clearScripts();
            // Nothing more is asked, credited, reported or shown.
            const int asked = callCount("order_status");
            clearBanners();
            settle(2 * PendingChargeOrders::kRetryMaxMs);
            EXPECT_EQ(callCount("order_status"), asked);
            EXPECT_EQ(chargeSuccesses(), successes + 1);
            EXPECT_EQ(session()->goldAmount(), before + kCoins);
            EXPECT_EQ(me().gold, before + kCoins);
            EXPECT_EQ(world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size(), records + 1);
            EXPECT_FALSE(bannerTitles().contains(QStringLiteral("充值成功|")));
        }
    }
}

// The visible labels of a screen's view tree that read `text` (hidden subtrees left out).
int visibleLabels(kit::View* root, const QString& text)
{
    if (!root || root->isHidden())
        return 0;
    int found = 0;
    if (auto* label = qobject_cast<kit::Label*>(root); label && label->text() == text)
        ++found;
    for (kit::View* sub : root->subviews())
        found += visibleLabels(sub, text);
    return found;
}

// The server stops answering while a recharge is paid (the provider's notices, the order checks, the receipt
// checks and the records go unanswered, as with a stopped server). From the banner "充值处理中" on, and long
// after it went, the payment screen, the recharge list and the recharge records each show the recharge as one
// row being processed ("处理中"): the records page open before, and one opened during the outage, whose own
// records never came (no empty-list picture over the row, no "load more"). Once the server is back and has
// credited it, the row goes everywhere and the records hold the credited recharge instead.
TEST_F(PaymentRoadsTest, APendingRechargeStaysInViewUntilItIsCredited)
{
    const QString processing = QStringLiteral("处理中");
    auto openRecords = [&] {
        auto* page = qobject_cast<AccountViewController*>(MyStoryboard::instantiate(QStringLiteral("AccountViewController")));
        if (nav())
            nav()->pushViewController(page, false);
        else
            open(page);
        page->selectPage(1);
        settle(1000);
        return page;
    };
    auto noPictureNorMore = [](RecordListTableView* records) {
        const kit::ImageView* noData = ScrollViewKXExtent::noDataView();
        return !(noData && noData->superview() == records && !noData->isHidden())
            && !(records->refreshFooter() && !records->refreshFooter()->isHidden());
    };
    devserver::HttpServer::Script silent;
    silent.drop = true;
    for (Road road : {Alipay, WeChat, Store}) {
        SCOPED_TRACE(road);
        const qsizetype before = world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size();
        AccountViewController* page = openRecords();
        RecordListTableView* records = page->classArray.at(1);
        ASSERT_TRUE(waitFor([&] { return records->data().size() == before && callCount("pay_log") > 0; }));
        settle(1000);
        auto* header = qobject_cast<ChongZhiHeadCell*>(page->topView()->viewWithStringTag(QStringLiteral("ChongZhiHeadCell")));
        ASSERT_NE(header, nullptr);
        tap(header->chongZhiBtn());
        settle(1000);
        QPointer<SpaceListViewController> list = qobject_cast<SpaceListViewController*>(nav()->topViewController());
        ASSERT_NE(list, nullptr);
        tap(list->table_view()->cellForRow(kit::IndexPath{0, kPackage}));
        settle(1000);
        QPointer<PayViewController> pay = qobject_cast<PayViewController*>(nav()->topViewController());
        ASSERT_NE(pay, nullptr);

        for (const char* method : {"notify_alipay", "notify_wxpay", "order_status", "applepay_check", "pay_log"})
            http()->script(QString::fromLatin1(method), silent);
        clearBanners();
        payBy(pay, road);
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(kWaiting); }));
        clearBanners();
        settle(2 * PendingChargeOrders::kRetryMaxMs);
        EXPECT_FALSE(credited());
        EXPECT_EQ(visibleLabels(pay->view(), processing), 1);
        nav()->popViewController(false);
        settle(1000);
        ASSERT_EQ(nav()->topViewController(), list);
        EXPECT_EQ(visibleLabels(list->view(), processing), 1);
        nav()->popViewController(false);
        settle(1000);
        ASSERT_EQ(nav()->topViewController(), page);
        EXPECT_EQ(visibleLabels(records, processing), 1);
        EXPECT_EQ(records->numberOfRows(0), before + 1);
        EXPECT_TRUE(noPictureNorMore(records));
        AccountViewController* reopened = openRecords();
        RecordListTableView* waiting = reopened->classArray.at(1);
        EXPECT_TRUE(waiting->data().isEmpty());
        EXPECT_EQ(visibleLabels(waiting, processing), 1);
        EXPECT_EQ(waiting->numberOfRows(0), 1);
        EXPECT_TRUE(noPictureNorMore(waiting));

        http()->clearScripts();
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("充值成功|")); }));
        EXPECT_TRUE(credited());
        ASSERT_TRUE(waitFor([&] {
            return records->data().size() == before + 1 && waiting->data().size() == before + 1;
        }));
        settle(1000);
        for (RecordListTableView* list : {records, waiting}) {
            EXPECT_EQ(visibleLabels(list, processing), 0);
            EXPECT_EQ(list->numberOfRows(0), before + 1);
        }
        auto* reopenedHeader =
            qobject_cast<ChongZhiHeadCell*>(reopened->topView()->viewWithStringTag(QStringLiteral("ChongZhiHeadCell")));
        ASSERT_NE(reopenedHeader, nullptr);
        tap(reopenedHeader->chongZhiBtn());
        settle(1000);
        auto* again = qobject_cast<SpaceListViewController*>(nav()->topViewController());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(visibleLabels(again->view(), processing), 0);
        clearBanners();
        settle(2 * PendingChargeOrders::kRetryMaxMs);
        session()->setGoldAmount(kBigBalance);
        me().gold = kBigBalance;
    }
}

// While the server holds its answer to a store purchase's receipt check, the user leaves the payment screen
// by its back button; the purchase is finished without the screen, and the user is told once.
TEST_F(PaymentRoadsTest, TheUserLeavesAStorePurchaseTheServerIsSlowToConfirm)
{
    devserver::HttpServer::Script held;
    held.delayMs = 3000;
    held.times = 1;
    http()->script("applepay_check", held);
    PayViewController* pay = openPayment();
    payBy(pay, Store);
    ASSERT_TRUE(waitForCalls("applepay_check"));
    // "处理中..." stays over the screen, not over its navigation bar.
    ASSERT_NE(kit::Hud::forView(pay->view()), nullptr);
    EXPECT_EQ(kit::Hud::forView(kit::Window::keyWindow()), nullptr);
    tap(nav()->navigationBar()->backButton());
    settle(1000);
    EXPECT_NE(nav()->topViewController(), pay);
    EXPECT_EQ(session()->goldAmount(), kBigBalance);
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("充值成功|")); }));
    EXPECT_TRUE(credited());
    EXPECT_TRUE(sdk::AppStore::shared().unfinishedTransactions().isEmpty());
    clearBanners();
    settle(2 * StorePurchaseFinisher::kRetryMaxMs);
    EXPECT_FALSE(bannerTitles().contains(QStringLiteral("充值成功|")));
    EXPECT_EQ(callCount("applepay_check"), 1);
}

// Asked by the user, every road's application names the price of the package (the store its name too); the
// user's cancel says it was cancelled.
TEST_F(PaymentRoadsTest, EveryRoadAsksForThePackageWithItsPrice)
{
    const std::pair<Road, QString> cases[] = {{Alipay, QStringLiteral("岚屿TV订单支付 ¥30.00")},
                                              {WeChat, QStringLiteral("确认支付订单 ¥30.00")},
                                              {Store, QStringLiteral("购买 300金币 ¥30.00")}};
    for (const char* app : {"alipay", "wechat", "store"})
        kit::Settings::shared().setOverride(QStringLiteral("pay.%1.outcome").arg(QLatin1String(app)), QString());
    for (const auto& [road, message] : cases) {
        SCOPED_TRACE(road);
        payBy(openPayment(), road);
        ASSERT_TRUE(waitFor([] { return kit::AlertView::visibleAlert() != nullptr; }));
        kit::AlertView* alert = kit::AlertView::visibleAlert();
        EXPECT_EQ(alert->message(), message);
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("支付结果|支付取消")); }));
        EXPECT_EQ(session()->goldAmount(), kBigBalance);
        clearBanners();
    }
}

// While the store asks to pay, its prompt lies over the whole of the "处理中..." HUD of the screen that buys (the
// payment screen, or the list in review mode): nothing of the HUD shows around the prompt, at either size.
TEST_F(PaymentRoadsTest, TheStorePromptCoversTheProcessingHud)
{
    kit::Settings::shared().setOverride(QStringLiteral("pay.store.outcome"), QString());
    for (const QSizeF& screen : {kit::Window::kScreen320x480, kit::Window::kScreen375x667}) {
        useScreen(screen);
        for (const bool review : {false, true}) {
            SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height() << " review " << review);
            DataCenter::sharedInstance()->loginModel()->ios_review = review ? QStringLiteral("1") : QStringLiteral("0");
            if (review) {
                auto* packages = qobject_cast<SpaceListViewController*>(SceneMap::chargeScene());
                open(packages, true);
                tap(packages->table_view()->cellForRow(kit::IndexPath{0, kPackage}));
            } else {
                payBy(openPayment(), Store);
            }
            kit::AlertView* prompt = promptTakingTaps();
            ASSERT_NE(prompt, nullptr);
            kit::Hud* hud = ProgressHUD::current();
            ASSERT_NE(hud, nullptr);
            EXPECT_EQ(hud->text(), PayViewController::kProcessing);
            const QRectF panel = hud->panel()->convertRect(hud->panel()->bounds(), nullptr);
            const QRectF box = prompt->box()->convertRect(prompt->box()->bounds(), nullptr);
            EXPECT_TRUE(box.contains(panel)) << "HUD " << panel.x() << "," << panel.y() << " " << panel.width() << "x"
                                             << panel.height() << " under the prompt " << box.x() << "," << box.y()
                                             << " " << box.width() << "x" << box.height();
            prompt->dismissWithClickedButtonIndex(prompt->cancelButtonIndex(), false);
            settle(OnePayment::kQuietMs);
            clearBanners();
        }
    }
}

// A receipt the application cannot read yet: nothing is sent, and the charged purchase waits, said to be
// processed, never failed.
TEST_F(PaymentRoadsTest, AnUnreadableReceiptIsNotSentAndThePurchaseWaits)
{
    // The store writes its receipt where nothing can read it back as a file.
    QDir(m_dir.path()).mkpath("receipt-dir");
    sdk::AppStore::shared().setAppStoreReceiptPath(m_dir.filePath("receipt-dir"));
    payBy(openPayment(), Store);
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(kWaiting); }));
    EXPECT_FALSE(bannerTitles().contains(QStringLiteral("支付失败，请重试|")));
    EXPECT_EQ(callCount("applepay_check"), 0);
    EXPECT_EQ(session()->goldAmount(), kBigBalance);
    EXPECT_EQ(sdk::AppStore::shared().unfinishedTransactions().size(), 1);
}

// A store without its key cannot prove a purchase: it sells nothing, and the user reads, until he closes the
// alert, that the store road is not available here (as for Alipay and WeChat Pay without their keys): when
// the key is missing at the tap, and when it went missing between the tap and the store's payment; on the
// payment screen, and on the list that buys in review mode.
TEST_F(PaymentRoadsTest, AStoreThatCannotSignAReceiptSaysItIsUnavailable)
{
    enum When { AtTheTap, AfterTheTap };
    struct Case {
        QString key;  // no key at all, or a key that signs nothing
        When when;
        bool review;
    };
    const Case cases[] = {{QString(), AtTheTap, false},
                          {QStringLiteral("not a key"), AtTheTap, false},
                          {QString(), AfterTheTap, false},
                          {QString(), AtTheTap, true}};
    const QString storeKey = privateValue("pay.store.receiptPrivateKey");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key.toStdString() << " " << c.when << " " << c.review);
        kit::Settings::shared().setOverride("pay.store.receiptPrivateKey", c.when == AtTheTap ? c.key : storeKey);
        DataCenter::sharedInstance()->loginModel()->ios_review = c.review ? QStringLiteral("1") : QStringLiteral("0");
        if (c.review) {
            auto* list = qobject_cast<SpaceListViewController*>(SceneMap::chargeScene());
            open(list);
            tap(list->table_view()->cellForRow(kit::IndexPath{0, kPackage}));
        } else {
            kit::View* road = openPayment()->tableView()->cellForRow(kit::IndexPath{0, Store});
            kit::View::layoutPendingViews();
            // The tap alone: the store is asked for its products on the next turn, with the key gone.
            window()->tap(road->convertPoint(road->boundsCenter(), nullptr));
        }
        if (c.when == AfterTheTap)
            kit::Settings::shared().setOverride("pay.store.receiptPrivateKey", c.key);
        ASSERT_TRUE(waitFor([&] { return toolsAlert() != nullptr; }));
        settle(5000);
        ASSERT_NE(toolsAlert(), nullptr);
        const QStringList texts = toolsAlertTexts();
        EXPECT_EQ(texts.value(0), InAppPurchase::kUnavailable);
        EXPECT_TRUE(texts.value(1).contains(QStringLiteral("没有扣款")));
        EXPECT_EQ(texts.value(1).contains(InAppPurchase::kOtherRoads), !c.review);
        EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
        EXPECT_EQ(ProgressHUD::current(), nullptr);
        EXPECT_FALSE(bannerTitles().contains(QStringLiteral("支付失败，请重试|")));
        toolsAlert()->tapButton(true);
        settle(1000);
        EXPECT_TRUE(sdk::AppStore::shared().unfinishedTransactions().isEmpty());
        EXPECT_FALSE(QFile::exists(sdk::AppStore::shared().appStoreReceiptPath()));
        EXPECT_FALSE(bannerTitles().contains(kWaiting));
        EXPECT_EQ(callCount("applepay_check"), 0);
        EXPECT_EQ(session()->goldAmount(), kBigBalance);
    }
}

// A receipt the server refuses is its final word: said as failed, finished, never sent again.
TEST_F(PaymentRoadsTest, AReceiptTheServerRefusesSaysRechargeFailed)
{
    // A receipt signed with another store's key.
    kit::Settings::shared().setOverride("pay.store.receiptPrivateKey", wallettest::TestKeys::generate(1024).privateKey);
    payBy(openPayment(), Store);
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("充值失败，请重试|")); }));
    EXPECT_EQ(http()->callsTo("applepay_check").last().reply.value("code").toInt(), 400);
    EXPECT_EQ(session()->goldAmount(), kBigBalance);
    EXPECT_EQ(me().gold, kBigBalance);
    EXPECT_TRUE(sdk::AppStore::shared().unfinishedTransactions().isEmpty());
    settle(2 * StorePurchaseFinisher::kRetryMaxMs);
    EXPECT_EQ(callCount("applepay_check"), 1);
}

// The store charged purchases while the server could not be reached: the user reads that each is being
// processed; it waits, is checked again after a pause, at a login and when the network is back, and is
// credited exactly once, also when a check got through and only its answer was lost. A later purchase
// credits its own package only.
TEST_F(PaymentRoadsTest, AChargedPurchaseIsFinishedOnceTheServerCanBeReached)
{
    sdk::AppStore& store = sdk::AppStore::shared();
    devserver::HttpServer::Script unreachable;
    unreachable.drop = true;
    // Waits with the clock standing nearly still: what happens comes from the trigger, not from a pause.
    auto waitNow = [](const std::function<bool()>& pred) {
        return testsupport::waitUntil([&] {
            kit::Clock::shared().advance(1);
            return pred();
        }, 8000);
    };
    auto buyWhileUnreachable = [&] {
        http()->script("applepay_check", unreachable);
        const int checks = callCount("applepay_check");
        clearBanners();
        payBy(openPayment(), Store);
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(kWaiting); }));
        // (The network layer may send a request again over a fresh connection when the first one closed.)
        EXPECT_GT(callCount("applepay_check"), checks);
        EXPECT_EQ(store.unfinishedTransactions().size(), 1);
        EXPECT_FALSE(bannerTitles().contains(QStringLiteral("充值失败，请重试|")));
    };

    buyWhileUnreachable();
    EXPECT_EQ(me().gold, kBigBalance);
    EXPECT_EQ(session()->goldAmount(), kBigBalance);
    // Still unreachable after a pause: checked again, and it waits on without a word.
    clearBanners();
    const int firstChecks = callCount("applepay_check");
    settle(StorePurchaseFinisher::kRetryFirstMs + 1000);
    ASSERT_TRUE(waitForCalls("applepay_check", firstChecks + 1));
    settle(500);
    EXPECT_EQ(store.unfinishedTransactions().size(), 1);
    EXPECT_TRUE(bannerTitles().isEmpty());

    enum Trigger { Pause, Login, NetworkBack, AnswerLost };
    for (Trigger trigger : {Pause, Login, NetworkBack, AnswerLost}) {
        SCOPED_TRACE(trigger);
        if (trigger != Pause)
            buyWhileUnreachable();
        http()->clearScripts();
        const qint64 before = me().gold;
        const int checks = callCount("applepay_check");
        clearBanners();
        switch (trigger) {
        case Pause:
            for (qint64 ms = 0; ms < StorePurchaseFinisher::kRetryMaxMs + 1000 && !store.unfinishedTransactions().isEmpty(); ms += 100)
                settle(100);
            break;
        case Login:
            kit::NotificationCenter::defaultCenter().post(LoginSceneModel::kLoginDidSucceedNotification);
            break;
        case AnswerLost: {
            // The same receipt reached the server, which credited it; its answer never came back.
            const devserver::World::Reply lost = world()->handle(devserver::World::Call{
                "applepay_check", QJsonObject{{"user_token", DataCenter::sharedInstance()->loginModel()->token},
                                              {"receipt", InAppPurchase::receiptBase64()}, {"is_sandbox", 0}},
                QStringList()});
            ASSERT_EQ(lost.code.toInt(), 200);
            ASSERT_EQ(me().gold, before + kCoins);
            [[fallthrough]];
        }
        case NetworkBack:
            DataCenter::postReachabilityStatus(2);
            break;
        }
        ASSERT_TRUE(waitNow([&] { return store.unfinishedTransactions().isEmpty(); }));
        EXPECT_EQ(callCount("applepay_check"), checks + 1);
        EXPECT_EQ(me().gold, before + kCoins);
        EXPECT_TRUE(waitNow([&] { return session()->goldAmount() == me().gold; }));
        EXPECT_TRUE(waitNow([&] { return bannerTitles().contains(QStringLiteral("充值成功|")); }));
    }
    // A purchase with the server at hand credits its own package, once; nothing is checked after that.
    const qint64 before = me().gold;
    payBy(openPayment(), Store);
    ASSERT_TRUE(waitFor([&] { return session()->goldAmount() == before + kCoins; }));
    const int checks = callCount("applepay_check");
    settle(2 * StorePurchaseFinisher::kRetryMaxMs);
    EXPECT_EQ(callCount("applepay_check"), checks);
    EXPECT_EQ(me().gold, before + kCoins);
    const QJsonArray records = world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id);
    ASSERT_EQ(records.size(), 5);
    for (const QJsonValue& record : records)
        EXPECT_EQ(record.toObject().value("point").toString(), QString::number(kCoins));
}

// Two accounts on one device. A's purchase, charged while the server could not be reached, is never
// finished under B, who signs in on the same device: nothing is checked for him (and the server, asked with
// A's receipt under B's session, credits no one: the store signed A into the purchase). At A's next login it
// is credited to A, once. A check whose answer comes after the account changed finishes A's purchase and
// writes nothing into B's balance.
TEST_F(PaymentRoadsTest, AStorePurchaseIsCreditedToItsBuyerOnly)
{
    sdk::AppStore& store = sdk::AppStore::shared();
    const QString buyer = me().id;
    auto storeGold = [&] { return world()->user(buyer)->gold; };
    devserver::HttpServer::Script unreachable;
    unreachable.drop = true;
    http()->script("applepay_check", unreachable);
    payBy(openPayment(), Store);
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(kWaiting); }));
    http()->clearScripts();
    ASSERT_EQ(store.unfinishedTransactions().size(), 1);
    EXPECT_EQ(store.unfinishedTransactions().first().accountToken, buyer);
    EXPECT_EQ(storeGold(), kBigBalance);

    const devserver::World::User& other = signInNew(QStringLiteral("同机用户"));
    const QString otherPhone = other.phone;
    const int checks = callCount("applepay_check");
    kit::NotificationCenter::defaultCenter().post(LoginSceneModel::kLoginDidSucceedNotification);
    DataCenter::postReachabilityStatus(2);
    settle(2 * StorePurchaseFinisher::kRetryMaxMs);
    EXPECT_EQ(callCount("applepay_check"), checks);
    EXPECT_EQ(store.unfinishedTransactions().size(), 1);
    EXPECT_EQ(session()->goldAmount(), 1000);
    const devserver::World::Reply asked = world()->handle(devserver::World::Call{
        "applepay_check", QJsonObject{{"user_token", DataCenter::sharedInstance()->loginModel()->token},
                                      {"receipt", InAppPurchase::receiptBase64()}, {"is_sandbox", 0}},
        QStringList()});
    EXPECT_EQ(asked.code.toInt(), 403);
    EXPECT_EQ(me().gold, 1000);
    EXPECT_EQ(storeGold(), kBigBalance);

    signIn(QStringLiteral("13900000000"));
    kit::NotificationCenter::defaultCenter().post(LoginSceneModel::kLoginDidSucceedNotification);
    ASSERT_TRUE(waitFor([&] { return store.unfinishedTransactions().isEmpty(); }));
    EXPECT_EQ(callCount("applepay_check"), checks + 1);
    EXPECT_EQ(storeGold(), kBigBalance + kCoins);
    EXPECT_TRUE(waitFor([&] { return session()->goldAmount() == kBigBalance + kCoins; }));
    settle(2 * StorePurchaseFinisher::kRetryMaxMs);
    EXPECT_EQ(storeGold(), kBigBalance + kCoins);

    // The server holds its answer to A's next check until B has signed in.
    devserver::HttpServer::Script slow;
    slow.delayMs = 3000;
    slow.times = 1;
    http()->script("applepay_check", slow);
    payBy(openPayment(), Store);
    ASSERT_TRUE(waitForCalls("applepay_check", checks + 2));
    signIn(otherPhone);
    ASSERT_TRUE(waitFor([&] { return store.unfinishedTransactions().isEmpty(); }, 60000));
    EXPECT_EQ(storeGold(), kBigBalance + 2 * kCoins);
    settle(1000);
    EXPECT_EQ(session()->goldAmount(), 1000);
    EXPECT_EQ(world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, buyer).size(), 2);
    EXPECT_TRUE(world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).isEmpty());
}

TEST_F(PaymentRoadsTest, TheAlipayOrderIsSignedAndATamperedOneRefused)
{
    PayViewController* pay = openPayment();
    const QString order = pay->alipayOrderString(QStringLiteral("Z123"));
    EXPECT_TRUE(order.startsWith(QStringLiteral("partner=\"2088000000000001\"&seller_id=")));
    EXPECT_TRUE(order.contains(QStringLiteral("&total_fee=\"30.00\"&")));
    EXPECT_TRUE(order.contains(QStringLiteral("&show_url=\"m.alipay.com\"&sign=\"")));
    EXPECT_TRUE(order.endsWith(QStringLiteral("&sign_type=\"RSA\"")));
    EXPECT_FALSE(order.contains(QStringLiteral("app_id")));
    const QByteArray publicKey = privateValue("pay.alipay.merchantPublicKey").toLatin1();
    ASSERT_TRUE(sdk::AlipayApp::readOrder(order, publicKey));
    EXPECT_TRUE(sdk::AlipayApp::readOrder(order, publicKey)->signatureValid);
    QString tampered = order;
    tampered.replace(QStringLiteral("total_fee=\"30.00\""), QStringLiteral("total_fee=\"0.01\""));
    EXPECT_FALSE(sdk::AlipayApp::readOrder(tampered, publicKey)->signatureValid);

    // Signed with a key the Alipay application does not know: refused, nothing credited.
    kit::Settings::shared().setOverride("pay.alipay.merchantPrivateKey", wallettest::TestKeys::generate(1024).privateKey);
    payBy(pay, Alipay);
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("支付结果|支付失败")); }));
    EXPECT_EQ(callCount("notify_alipay"), 0);
    EXPECT_EQ(session()->goldAmount(), kBigBalance);
}

// A quick triple tap on a payment application's "确认支付" (taps 40 ms apart): the payment is made once. The
// repeated taps land on the closing prompt, not on the payment roads beneath it, so no second payment
// starts and no second prompt opens.
TEST_F(PaymentRoadsTest, AQuickTripleTapOnConfirmPaysOnce)
{
    for (const char* app : {"alipay", "wechat", "store"})
        kit::Settings::shared().setOverride(QStringLiteral("pay.%1.outcome").arg(QLatin1String(app)), QString());
    const QStringList methods{QStringLiteral("do_charge"), QStringLiteral("wx_get_package"),
                              QStringLiteral("applepay_check")};
    for (Road road : {Alipay, WeChat, Store}) {
        SCOPED_TRACE(road);
        const qint64 before = me().gold;
        const qsizetype records = world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size();
        QList<int> calls;
        for (const QString& method : methods)
            calls.append(callCount(method));
        PayViewController* pay = openPayment();
        payBy(pay, road);
        kit::AlertView* prompt = promptTakingTaps();
        ASSERT_NE(prompt, nullptr);
        ASSERT_EQ(prompt->buttonTitle(1), sdk::PaymentApp::kPayButton);
        tapRepeatedly(prompt->buttonAt(1), 3, 40);
        ASSERT_TRUE(waitFor([&] { return me().gold == before + kCoins && session()->goldAmount() == me().gold; }));
        settle(3000);
        EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
        EXPECT_EQ(me().gold, before + kCoins);
        EXPECT_EQ(world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size(), records + 1);
        for (int i = 0; i < methods.size(); ++i)
            EXPECT_EQ(callCount(methods[i]), calls[i] + (i == road ? 1 : 0)) << methods[i].toStdString();
        EXPECT_FALSE(pay->isPaying());
        clearBanners();
    }
}

// The orders made for payments (Alipay's, WeChat Pay's, the store's receipt checks), by road.
const QStringList kOrderMethods{QStringLiteral("do_charge"), QStringLiteral("wx_get_package"),
                                QStringLiteral("applepay_check")};

// A person's burst of taps on "确认支付" (2 to 6 taps, 20 ms to 3 s apart), on every road, at the phone sizes
// where the road beneath the prompt's button differs, on the payment screen pushed from the my tab's recharge
// list and on the one pushed in the list a room presents, and on the list that buys in review mode: the first
// tap pays and the payment is answered at once; the taps that follow land, once the prompt has gone, on the
// screen whose payment has just been answered, which starts no other. One charge, one order, one record per
// burst; no prompt left open.
TEST_F(PaymentRoadsTest, ABurstOfTapsOnConfirmPaysOnceAtEveryPace)
{
    for (const char* app : {"alipay", "wechat", "store"})
        kit::Settings::shared().setOverride(QStringLiteral("pay.%1.outcome").arg(QLatin1String(app)), QString());
    enum Opened { FromMyTab, FromRoom, InReview };
    struct Case {
        QSizeF screen;
        Road road;
        int taps;
        qint64 gapMs;
        Opened opened;
    };
    const QSizeF small = kit::Window::kScreen320x480, usual = kit::Window::kScreen375x667;
    const Case cases[] = {
        {usual, Alipay, 3, 250, FromMyTab}, {usual, WeChat, 3, 250, FromMyTab}, {usual, Store, 3, 250, FromMyTab},
        {small, Alipay, 3, 250, FromMyTab}, {small, WeChat, 3, 250, FromMyTab}, {small, Store, 3, 250, FromMyTab},
        {small, Alipay, 3, 250, FromRoom},  {small, WeChat, 3, 250, FromRoom},  {small, Store, 3, 250, FromRoom},
        {usual, Store, 3, 250, FromRoom},   {small, Alipay, 4, 120, FromMyTab}, {small, Store, 3, 150, FromMyTab},
        {usual, WeChat, 3, 180, FromMyTab}, {small, WeChat, 3, 400, FromRoom},  {usual, Alipay, 4, 400, FromMyTab},
        {usual, Store, 2, 20, FromMyTab},   {small, Alipay, 4, 20, FromMyTab},  {small, Store, 3, 250, InReview},
        {usual, Store, 4, 120, InReview},
        // Bursts that go on past the quiet time after the payment: each tap starts it again.
        {usual, Alipay, 4, 900, FromMyTab}, {small, WeChat, 6, 1000, FromRoom}, {usual, Store, 5, 1400, FromMyTab},
        {small, Store, 4, 1000, InReview},
        // A steady tapper's rhythm, up to 3 s.
        {usual, Alipay, 3, 1600, FromMyTab}, {usual, WeChat, 4, 2000, FromRoom},  {usual, Store, 3, 2500, FromMyTab},
        {small, Alipay, 3, 2500, FromRoom},  {small, WeChat, 3, 1600, FromMyTab}, {small, Store, 4, 2000, FromRoom},
        {small, Store, 3, 2500, InReview},   {usual, Store, 3, 1600, InReview},
        {usual, Alipay, 3, 3000, FromMyTab}, {small, WeChat, 3, 3000, FromRoom},  {small, Alipay, 3, 3000, FromMyTab},
        {usual, Store, 3, 3000, FromRoom},   {usual, Store, 3, 3000, InReview},
    };
    QSizeF screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height() << " road " << c.road << " "
                                        << c.taps << " taps " << c.gapMs << " ms, opened " << c.opened);
        if (c.screen != screen) {
            useScreen(c.screen);
            screen = c.screen;
        }
        DataCenter::sharedInstance()->loginModel()->ios_review =
            c.opened == InReview ? QStringLiteral("1") : QStringLiteral("0");
        const qint64 before = me().gold;
        const qsizetype records = world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size();
        const int successes = chargeSuccesses();
        QList<int> orders;
        for (const QString& method : kOrderMethods)
            orders.append(callCount(method));
        std::function<bool()> paying;
        if (c.opened == InReview) {
            auto* packages = qobject_cast<SpaceListViewController*>(SceneMap::chargeScene());
            open(packages, true);
            tap(packages->table_view()->cellForRow(kit::IndexPath{0, kPackage}));
            paying = [packages] { return packages->isPaying(); };
        } else {
            PayViewController* pay = nullptr;
            if (c.opened == FromRoom) {
                // A room presents the recharge list in a navigation of its own.
                auto* room = new kit::ViewController;
                open(room);
                room->presentViewController(new kit::NavigationController(SceneMap::chargeScene()), false);
                settle(500);
                auto* presented = qobject_cast<kit::NavigationController*>(room->presentedViewController());
                ASSERT_NE(presented, nullptr);
                auto* packages = qobject_cast<SpaceListViewController*>(presented->topViewController());
                ASSERT_NE(packages, nullptr);
                tap(packages->table_view()->cellForRow(kit::IndexPath{0, kPackage}));
                settle(1000);
                pay = qobject_cast<PayViewController*>(presented->topViewController());
            } else {
                // The my tab pushes the recharge list, which pushes the payment screen.
                auto* packages = qobject_cast<SpaceListViewController*>(SceneMap::chargeScene());
                open(packages, true);
                pay = openPaymentFrom(packages);
            }
            ASSERT_NE(pay, nullptr);
            payBy(pay, c.road);
            paying = [pay] { return pay->isPaying(); };
        }
        kit::AlertView* prompt = promptTakingTaps();
        ASSERT_NE(prompt, nullptr);
        ASSERT_EQ(prompt->buttonTitle(1), sdk::PaymentApp::kPayButton);
        kit::Button* confirm = prompt->buttonAt(1);
        const QPointF point = confirm->convertPoint(confirm->boundsCenter(), nullptr);
        burst(point, c.taps, c.gapMs, [&] { return !paying() || kit::AlertView::visibleAlert() != nullptr; });
        ASSERT_TRUE(waitFor([&] { return me().gold == before + kCoins && session()->goldAmount() == me().gold; }));
        settle(3000);
        EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
        EXPECT_FALSE(paying());
        EXPECT_EQ(me().gold, before + kCoins);
        EXPECT_EQ(world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size(), records + 1);
        if (c.opened != InReview) {
            EXPECT_EQ(chargeSuccesses(), successes + 1);
        }
        for (int i = 0; i < kOrderMethods.size(); ++i)
            EXPECT_EQ(callCount(kOrderMethods[i]), orders[i] + (i == c.road ? 1 : 0)) << kOrderMethods[i].toStdString();
        if (MessageAlertView* bindPhone = toolsAlert())
            bindPhone->tapButton(true);
        clearBanners();
    }
}

// A tap after the rhythm has stopped (a pause of 4 s, longer than the 3 s of a steady tapper) is a new gesture:
// the road it lands on, the store's beneath the prompt's button at the usual size, buys again.
TEST_F(PaymentRoadsTest, ARoadTappedAfterTheRhythmStoppedBuysAgain)
{
    for (const char* app : {"alipay", "wechat", "store"})
        kit::Settings::shared().setOverride(QStringLiteral("pay.%1.outcome").arg(QLatin1String(app)), QString());
    useScreen(kit::Window::kScreen375x667);
    const qint64 before = me().gold;
    PayViewController* pay = openPayment();
    payBy(pay, Alipay);
    kit::AlertView* prompt = promptTakingTaps();
    ASSERT_NE(prompt, nullptr);
    kit::Button* confirm = prompt->buttonAt(1);
    const QPointF point = confirm->convertPoint(confirm->boundsCenter(), nullptr);
    kit::View* store = pay->tableView()->cellForRow(kit::IndexPath{0, Store});
    ASSERT_TRUE(store->convertRect(store->bounds(), nullptr).contains(point));
    burst(point, 3, 3000, [&] { return !pay->isPaying() || kit::AlertView::visibleAlert() != nullptr; });
    EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
    kit::Clock::shared().advance(4000);
    window()->tap(point);
    prompt = promptTakingTaps();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->message().startsWith(QStringLiteral("购买"))) << prompt->message().toStdString();
    tap(prompt->buttonAt(1));
    ASSERT_TRUE(waitFor([&] { return me().gold == before + 2 * kCoins && !pay->isPaying(); }));
    EXPECT_EQ(callCount(QStringLiteral("do_charge")), 1);
    clearBanners();
}

// A quick double tap on a payment road whose row lies where its application's prompt shows "确认支付" (Alipay's
// at 320x480, the store's at 375x667): the first tap makes the order and the prompt opens under the finger,
// which the second tap meets as it comes in. The prompt pays nothing before it has been in full view for a
// moment; then the user's own tap pays, once.
TEST_F(PaymentRoadsTest, ATapThatMeetsAPromptAsItOpensPaysNothing)
{
    for (const char* app : {"alipay", "wechat", "store"})
        kit::Settings::shared().setOverride(QStringLiteral("pay.%1.outcome").arg(QLatin1String(app)), QString());
    const std::pair<QSizeF, Road> cases[] = {{kit::Window::kScreen320x480, Alipay}, {kit::Window::kScreen375x667, Store}};
    for (const auto& [screen, road] : cases) {
        SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height() << " road " << road);
        useScreen(screen);
        const qint64 before = me().gold;
        // Where the prompt's "确认支付" shows: a prompt opened and cancelled once.
        PayViewController* first = openPayment();
        payBy(first, road);
        kit::AlertView* shown = promptTakingTaps();
        ASSERT_NE(shown, nullptr);
        const QPointF point = shown->buttonAt(1)->convertPoint(shown->buttonAt(1)->boundsCenter(), nullptr);
        shown->dismissWithClickedButtonIndex(shown->cancelButtonIndex(), false);
        ASSERT_TRUE(waitFor([&] { return !first->isPaying(); }));
        clearBanners();
        // That point of the road's row, tapped twice.
        PayViewController* pay = openPayment();
        kit::View* row = pay->tableView()->cellForRow(kit::IndexPath{0, road});
        kit::View::layoutPendingViews();
        ASSERT_TRUE(row->convertRect(row->bounds(), nullptr).contains(point));
        burst(point, 2, 250, [&] { return kit::AlertView::visibleAlert() != nullptr; });
        kit::AlertView* prompt = kit::AlertView::visibleAlert();
        ASSERT_NE(prompt, nullptr);
        kit::Button* confirm = prompt->buttonAt(1);
        ASSERT_TRUE(confirm->convertRect(confirm->bounds(), nullptr).contains(point));
        settle(3000);
        EXPECT_EQ(kit::AlertView::visibleAlert(), prompt);
        EXPECT_EQ(me().gold, before);
        EXPECT_TRUE(pay->isPaying());
        tap(confirm);
        ASSERT_TRUE(waitFor([&] { return me().gold == before + kCoins && !pay->isPaying(); }));
        settle(3000);
        EXPECT_EQ(me().gold, before + kCoins);
        clearBanners();
    }
}

// A payment the application does not make (the user cancels it, the application fails it, or the server
// refuses its notice once the user confirmed it) ends on its payment screen: nothing of it waits or shows as
// being processed, and the same screen pays the package when tapped again.
TEST_F(PaymentRoadsTest, APaymentNotMadeLeavesNothingWaitingAndTheScreenPaysAgain)
{
    enum How { Cancelled, Failed, NoticeRefused };
    const QString processing = QStringLiteral("处理中");
    for (Road road : {Alipay, WeChat}) {
        for (How how : {Cancelled, Failed, NoticeRefused}) {
            SCOPED_TRACE(testing::Message() << road << " " << how);
            sdk::PaymentApp& app = road == Alipay ? static_cast<sdk::PaymentApp&>(sdk::AlipayApp::shared())
                                                  : static_cast<sdk::PaymentApp&>(sdk::WeChatApp::shared());
            const QString notice = road == Alipay ? QStringLiteral("notify_alipay") : QStringLiteral("notify_wxpay");
            if (how == NoticeRefused) {
                devserver::HttpServer::Script refused;
                refused.httpStatus = 200;
                refused.rawBody = "fail";
                refused.contentType = "text/plain";
                refused.times = 1;
                http()->script(notice, refused);
            } else {
                app.scriptOutcome(how == Cancelled ? sdk::PaymentApp::Outcome::Cancel : sdk::PaymentApp::Outcome::Fail);
            }
            const qint64 before = me().gold;
            PayViewController* pay = openPayment();
            payBy(pay, road);
            ASSERT_TRUE(waitFor([&] {
                return bannerTitles().contains(how == Cancelled ? QStringLiteral("支付结果|支付取消")
                                                                : QStringLiteral("支付结果|支付失败"));
            }));
            settle(OnePayment::kQuietMs);
            EXPECT_FALSE(pay->isPaying());
            EXPECT_TRUE(PendingChargeOrders::shared().waitingOrders().isEmpty());
            EXPECT_EQ(visibleLabels(pay->view(), processing), 0);
            EXPECT_EQ(me().gold, before);
            clearBanners();
            payBy(pay, road);
            ASSERT_TRUE(waitFor([&] { return me().gold == before + kCoins && !pay->isPaying(); }));
            ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("充值成功|")); }));
            clearBanners();
        }
    }
}

// Two accounts on one device: A's waiting orders asked about while B signs in. The ask after the change carries
// B's session, and the server, which keeps A's orders from B, answers that it knows no such order. That answer
// is not A's, also when A is signed in again by the time it comes: the order stays waiting for A, and nothing
// of it is shown or settled under B.
TEST_F(PaymentRoadsTest, AnOrderAskedAboutUnderAnotherAccountStaysWaitingForItsBuyer)
{
    kit::Settings::shared().setOverride("pay.noticeTimeoutMs", 2000);
    devserver::HttpServer::Script silent;
    silent.drop = true;
    http()->script("notify_alipay", silent);
    http()->script("order_status", silent);
    for (int i = 0; i < 2; ++i) {
        payBy(openPayment(), Alipay);
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(kWaiting); }));
        clearBanners();
        settle(2000);
    }
    const QString phone = me().phone;
    const QString buyer = me().id;
    const auto ordersOf = [](const QString& account) {
        QStringList ids;
        for (const PendingChargeOrders::Order& order : PendingChargeOrders::shared().waitingOrders())
            if (order.buyer == account)
                ids << order.orderId;
        return ids;
    };
    const QStringList mine = ordersOf(buyer);
    ASSERT_EQ(mine.size(), 2);

    // The server answers A's asks again (his orders are not paid). The moment an ask about A's first order
    // reaches it, B signs in: whichever check that ask belongs to (the login's, or one the payments started
    // that is still under way), its ask about the second order leaves with B's session. The moment that one
    // reaches the server, A signs in again, before its answer is heard.
    http()->script("order_status", {});
    const auto signedInToken = [] { return DataCenter::sharedInstance()->loginModel()->token; };
    QString otherToken;
    QString askedUnderOther;
    QString buyerToken;
    bool shownToOther = false;
    QObject switching;
    QObject::connect(http(), &devserver::HttpServer::callLogged, &switching, [&](int index) {
        const devserver::HttpServer::CallRecord& call = http()->calls().at(index);
        const QString orderId = call.params.value("order_id").toString();
        if (call.method != QLatin1String("order_status") || !buyerToken.isEmpty())
            return;
        if (otherToken.isEmpty() && orderId == mine.first()) {
            signInNew(QStringLiteral("同机用户"));
            otherToken = signedInToken();
        } else if (!otherToken.isEmpty() && call.params.value("user_token").toString() == otherToken) {
            askedUnderOther = orderId;
            shownToOther = !PendingRecharges::ofSignedInAccount().isEmpty();
            signIn(phone);
            buyerToken = signedInToken();
        }
    });
    const auto askedWith = [&](const QString& token, const QString& orderId) {
        const QList<devserver::HttpServer::CallRecord> calls = http()->callsTo(QStringLiteral("order_status"));
        return std::any_of(calls.cbegin(), calls.cend(), [&](const devserver::HttpServer::CallRecord& call) {
            return call.params.value("user_token").toString() == token
                && call.params.value("order_id").toString() == orderId;
        });
    };
    announceLogin();
    ASSERT_TRUE(waitFor([&] { return !buyerToken.isEmpty(); }));
    EXPECT_EQ(askedUnderOther, mine.last());
    EXPECT_FALSE(shownToOther);

    // A's login asks again once the check that asked under B has heard its answer, and both orders wait for him.
    announceLogin();
    ASSERT_TRUE(waitFor([&] { return askedWith(buyerToken, mine.first()); }));
    EXPECT_EQ(ordersOf(buyer), mine);
}

// Alipay or WeChat Pay confirmed while the server is away (its notice unanswered, or answered too late), then
// the application killed: the payment was called done ("支付已完成，金币将在连接服务器后自动到账") and is not
// lost. Started again, the payment application tells the server of it once more, and the payment is shown as
// being processed to its buyer only: another account signing in on the device sees nothing of it and is
// credited nothing. The buyer's login finds it credited: once, also when both the first notice and the one
// sent again reached the server.
TEST_F(PaymentRoadsTest, AConfirmedPaymentOutlivesAKilledApplication)
{
    const QString processing = QStringLiteral("处理中");
    kit::Settings::shared().setOverride("pay.noticeTimeoutMs", 2000);
    enum Server { Away, AnswersTooLate };
    const QString phone = QStringLiteral("13900000000");
    for (Road road : {Alipay, WeChat}) {
        for (Server server : {Away, AnswersTooLate}) {
            SCOPED_TRACE(testing::Message() << road << " " << server);
            signIn(phone);
            const QString notice = road == Alipay ? QStringLiteral("notify_alipay") : QStringLiteral("notify_wxpay");
            const qint64 before = me().gold;
            const qsizetype records = world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size();
            const int successes = chargeSuccesses();
            devserver::HttpServer::Script silent;
            silent.drop = true;
            // Every notice is taken (the first credits the order) and answered after the provider gave up.
            devserver::HttpServer::Script late;
            late.delayMs = 30000;
            http()->script(notice, server == Away ? silent : late);
            http()->script("order_status", silent);
            PayViewController* pay = openPayment();
            payBy(pay, road);
            ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(kWaiting); }));
            EXPECT_EQ(visibleLabels(pay->view(), processing), 1);
            clearBanners();

            relaunch();
            // Another account signs in first: the payment is not his.
            const devserver::World::User& other = signInNew(QStringLiteral("旁人"));
            const QString otherId = other.id;
            const qint64 otherGold = other.gold;
            announceLogin();
            auto* list = qobject_cast<SpaceListViewController*>(SceneMap::chargeScene());
            open(list);
            settle(1000);
            EXPECT_EQ(visibleLabels(list->view(), processing), 0);
            EXPECT_TRUE(PendingRecharges::ofSignedInAccount().isEmpty());
            // The server is back: the payment application's notice sent again reaches it.
            http()->clearScripts();
            const devserver::World::User* buyer = world()->userByPhone(phone);
            ASSERT_TRUE(waitFor([&] { return buyer->gold == before + kCoins; }));
            settle(2 * PendingChargeOrders::kRetryMaxMs);
            EXPECT_EQ(world()->user(otherId)->gold, otherGold);
            EXPECT_EQ(session()->goldAmount(), otherGold);
            EXPECT_FALSE(bannerTitles().contains(QStringLiteral("充值成功|")));
            EXPECT_EQ(chargeSuccesses(), successes);

            // The buyer signs in: it is his, shown as being processed until the server's word, credited once.
            devserver::HttpServer::Script slowAnswer;
            slowAnswer.delayMs = 1000;
            slowAnswer.times = 1;
            http()->script("order_status", slowAnswer);
            signIn(phone);
            session()->setGoldAmount(before);
            announceLogin();
            list = qobject_cast<SpaceListViewController*>(SceneMap::chargeScene());
            open(list);
            settle(200);
            EXPECT_EQ(visibleLabels(list->view(), processing), 1);
            ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("充值成功|")); }));
            EXPECT_EQ(session()->goldAmount(), before + kCoins);
            settle(1000);
            EXPECT_EQ(visibleLabels(list->view(), processing), 0);
            clearBanners();
            relaunch();
            signIn(phone);
            announceLogin();
            settle(2 * PendingChargeOrders::kRetryMaxMs);
            EXPECT_TRUE(PendingChargeOrders::shared().waitingOrders().isEmpty());
            EXPECT_FALSE(bannerTitles().contains(QStringLiteral("充值成功|")));
            // The notice may still have been on its way when the application was killed (the server's answer
            // not read yet): the launch sends it again, and the server's answer ends it.
            EXPECT_TRUE(waitFor([] {
                return keptNotices(sdk::AlipayApp::shared()) == 0 && keptNotices(sdk::WeChatApp::shared()) == 0;
            }));
            EXPECT_EQ(me().gold, before + kCoins);
            EXPECT_EQ(world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size(), records + 1);
            EXPECT_EQ(chargeSuccesses(), successes + 1);
            http()->clearScripts();
        }
    }
}

// From the tap that confirms an Alipay or WeChat payment, while the provider is still telling a slow server,
// the payment screen shows it as one row being processed, and its other roads take no tap. The server's
// answer ends both: the row goes once the recharge is credited, and the roads take taps again.
TEST_F(PaymentRoadsTest, APaymentIsInViewFromItsConfirmationAndTheOnlyOneUntilItEnds)
{
    const QString processing = QStringLiteral("处理中");
    kit::Settings::shared().setOverride("pay.noticeTimeoutMs", 60000);
    for (Road road : {Alipay, WeChat}) {
        SCOPED_TRACE(road);
        const QString notice = road == Alipay ? QStringLiteral("notify_alipay") : QStringLiteral("notify_wxpay");
        const Road other = road == Alipay ? WeChat : Alipay;
        const QString otherOrder = other == Alipay ? QStringLiteral("do_charge") : QStringLiteral("wx_get_package");
        const qint64 before = session()->goldAmount();
        devserver::HttpServer::Script slow;
        slow.delayMs = 6000;
        slow.times = 1;
        http()->script(notice, slow);
        PayViewController* pay = openPayment();
        const int otherOrders = callCount(otherOrder);
        const int checks = callCount("applepay_check");
        payBy(pay, road);
        ASSERT_TRUE(waitFor([&] { return visibleLabels(pay->view(), processing) == 1; }));
        EXPECT_EQ(session()->goldAmount(), before);
        EXPECT_TRUE(pay->isPaying());
        payBy(pay, Store);
        payBy(pay, other);
        settle(1000);
        EXPECT_EQ(callCount(otherOrder), otherOrders);
        EXPECT_EQ(callCount("applepay_check"), checks);
        EXPECT_TRUE(sdk::AppStore::shared().unfinishedTransactions().isEmpty());
        EXPECT_EQ(visibleLabels(pay->view(), processing), 1);

        ASSERT_TRUE(waitFor([&] { return session()->goldAmount() == before + kCoins; }));
        settle(500);
        EXPECT_EQ(visibleLabels(pay->view(), processing), 0);
        EXPECT_FALSE(pay->isPaying());
        // Once the taps of the burst that paid would be over, a tap pays again.
        settle(OnePayment::kQuietMs);
        payBy(pay, Store);
        ASSERT_TRUE(waitFor([&] { return session()->goldAmount() == before + 2 * kCoins; }));
        clearBanners();
        settle(6000);
    }
}

// A store purchase the store has charged is one row being processed from its charge on, on the payment
// screen, the recharge list and the recharge records at once, while the server is slow to answer its receipt
// check; a second purchase meanwhile is a second row. Once the server's answers come, each is credited once
// and the rows go.
TEST_F(PaymentRoadsTest, AChargedStorePurchaseIsOneRowEverywhereFromItsCharge)
{
    const QString processing = QStringLiteral("处理中");
    const qint64 before = me().gold;
    const qsizetype records = world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size();
    AccountViewController* page = openRecordsPage();
    RecordListTableView* list = page->classArray.at(1);
    devserver::HttpServer::Script slow;
    slow.delayMs = 8000;
    http()->script("applepay_check", slow);
    QPointer<SpaceListViewController> packages = openPackages(page);
    ASSERT_NE(packages, nullptr);
    for (int purchase = 1; purchase <= 2; ++purchase) {
        SCOPED_TRACE(purchase);
        PayViewController* pay = openPaymentFrom(packages);
        ASSERT_NE(pay, nullptr);
        payBy(pay, Store);
        ASSERT_TRUE(waitFor([&] { return sdk::AppStore::shared().unfinishedTransactions().size() == purchase; }));
        settle(200);
        EXPECT_EQ(visibleLabels(pay->view(), processing), purchase);
        nav()->popViewController(false);
        settle(200);
        EXPECT_EQ(visibleLabels(packages->view(), processing), purchase);
        EXPECT_EQ(visibleLabels(list, processing), purchase);
        EXPECT_EQ(session()->goldAmount(), kBigBalance);
    }
    http()->clearScripts();
    ASSERT_TRUE(waitFor([&] { return sdk::AppStore::shared().unfinishedTransactions().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return list->data().size() == records + 2; }));
    settle(1000);
    EXPECT_EQ(visibleLabels(packages->view(), processing), 0);
    EXPECT_EQ(visibleLabels(list, processing), 0);
    EXPECT_EQ(list->numberOfRows(0), records + 2);
    settle(2 * StorePurchaseFinisher::kRetryMaxMs);
    EXPECT_EQ(me().gold, before + 2 * kCoins);
    EXPECT_EQ(session()->goldAmount(), me().gold);
    EXPECT_EQ(world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, me().id).size(), records + 2);
}

// In the recharge records a recharge is one row: its "处理中" row goes when its record comes, never before
// (the server's answer that it was credited comes before the records are read again) and never after (the
// records list it while the application still waits for its answer).
TEST_F(PaymentRoadsTest, ARechargeIsOneRowInTheRecords)
{
    const QString processing = QStringLiteral("处理中");
    kit::Settings::shared().setOverride("pay.noticeTimeoutMs", 2000);
    AccountViewController* page = openRecordsPage();
    RecordListTableView* list = page->classArray.at(1);
    const int before = int(list->data().size());
    devserver::HttpServer::Script unanswered;
    unanswered.drop = true;
    // A recharge whose notice went unanswered waits, its record not listed yet.
    auto payAndWait = [&] {
        http()->script("notify_alipay", unanswered);
        payBy(openPaymentFrom(openPackages(page)), Alipay);
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(kWaiting); }));
        nav()->popToRootViewController(false);
        clearBanners();
        ASSERT_EQ(PendingChargeOrders::shared().waitingOrders().size(), 1);
        // The provider's notice sent again after its pause credits the order.
        const qint64 gold = me().gold;
        http()->clearScripts();
        http()->script("order_status", unanswered);
        settle(sdk::PaymentApp::kRedeliveryFirstMs + 1000);
        ASSERT_TRUE(waitFor([&] { return me().gold == gold + kCoins; }));
    };

    // Credited, and the records slow to come: the row stays until they have come with its record.
    payAndWait();
    EXPECT_EQ(visibleLabels(list, processing), 1);
    EXPECT_EQ(list->numberOfRows(0), before + 1);
    devserver::HttpServer::Script slowRecords;
    slowRecords.delayMs = 3000;
    http()->clearScripts();
    http()->script("pay_log", slowRecords);
    PendingRecharges::checkNow();
    ASSERT_TRUE(waitFor([&] { return PendingChargeOrders::shared().waitingOrders().isEmpty(); }));
    EXPECT_EQ(visibleLabels(list, processing), 1);
    EXPECT_EQ(list->numberOfRows(0), before + 1);
    ASSERT_TRUE(waitFor([&] { return list->data().size() == before + 1; }));
    settle(500);
    EXPECT_EQ(visibleLabels(list, processing), 0);
    EXPECT_EQ(list->numberOfRows(0), before + 1);
    http()->clearScripts();
    clearBanners();

    // Credited, and the application not told yet: the records listing it show it once.
    payAndWait();
    list->requestData();
    ASSERT_TRUE(waitFor([&] { return list->data().size() == before + 2; }));
    settle(500);
    EXPECT_EQ(PendingChargeOrders::shared().waitingOrders().size(), 1);
    EXPECT_EQ(visibleLabels(list, processing), 0);
    EXPECT_EQ(list->numberOfRows(0), before + 2);
    http()->clearScripts();
    PendingRecharges::checkNow();
    ASSERT_TRUE(waitFor([&] { return PendingChargeOrders::shared().waitingOrders().isEmpty(); }));
}

// Without the key that signs a road's orders (a machine whose private settings were never made), an order
// would be made on the server and never paid: nothing is asked of the server, and every tap says why at once.
TEST_F(PaymentRoadsTest, AnOrderThatCannotBeSignedIsNotMade)
{
    struct Case {
        Road road;
        const char* key;
        QString method;
        QString title;
    };
    const Case cases[] = {
        {Alipay, "pay.alipay.merchantPrivateKey", QStringLiteral("do_charge"), PayViewController::kAlipayUnavailable},
        {WeChat, "pay.wechat.apiKey", QStringLiteral("wx_get_package"), PayViewController::kWeChatUnavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        kit::Settings::shared().setOverride(QLatin1String(c.key), QString());
        PayViewController* pay = openPayment();
        for (int tapCount = 0; tapCount < 2; ++tapCount) {
            payBy(pay, c.road);
            ASSERT_NE(toolsAlert(), nullptr);
            EXPECT_EQ(toolsAlertTexts().value(0), c.title);
            EXPECT_TRUE(toolsAlertTexts().value(1).contains(QStringLiteral("没有创建订单")));
            EXPECT_FALSE(pay->isPaying());
            toolsAlert()->tapButton(true);
            settle(500);
            EXPECT_EQ(toolsAlert(), nullptr);
        }
        EXPECT_EQ(callCount(c.method), 0);
        EXPECT_TRUE(sdk::AlipayApp::shared().receivedOrders().isEmpty());
        EXPECT_TRUE(sdk::WeChatApp::shared().receivedRequests().isEmpty());
        EXPECT_TRUE(world()->wallet()->orders().isEmpty());
        EXPECT_FALSE(bannerTitles().contains(QStringLiteral("支付失败|订单签名失败，请稍后重试")));
        kit::Settings::shared().setOverride(QLatin1String(c.key), privateValue(QLatin1String(c.key)));
    }
}

TEST_F(PaymentRoadsTest, APrepayWithoutANonceIsAskedAgainAFewTimes)
{
    devserver::HttpServer::Script script;
    script.value = QJsonObject{{"prepay_id", "wx1"}, {"timestamp", "1700000000"}};
    http()->script("wx_get_package", script);
    payBy(openPayment(), WeChat);
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains(QStringLiteral("支付失败|获取微信支付订单失败，请稍后重试")); }));
    EXPECT_EQ(callCount("wx_get_package"), 1 + PayViewController::kMaxPrepayRestarts);
    EXPECT_TRUE(sdk::WeChatApp::shared().receivedRequests().isEmpty());
}

TEST_F(PaymentRoadsTest, AnOrderThatIsNotSentOrNotAnsweredEndsItsHud)
{
    // No network: nothing leaves; a 401 reply: the session is gone and no result comes. Either way the
    // "creating the order" HUD must go and nothing is paid.
    for (Road road : {Alipay, WeChat}) {
        for (bool offline : {true, false}) {
            SCOPED_TRACE(testing::Message() << road << (offline ? " offline" : " 401"));
            const QString method = road == Alipay ? QStringLiteral("do_charge") : QStringLiteral("wx_get_package");
            const int before = callCount(method);
            devserver::HttpServer::Script script;
            script.code = 401;
            script.times = 1;
            kit::Reachability::shared().forceStatus(offline ? kit::Reachability::NotReachable
                                                            : kit::Reachability::ReachableViaWiFi);
            if (!offline)
                http()->script(method, script);
            payBy(openPayment(), road);
            if (!offline) {
                ASSERT_TRUE(waitForCalls(method, before + 1));
            }
            EXPECT_TRUE(waitFor([] { return ProgressHUD::current() == nullptr; }));
            kit::Reachability::shared().clearForcedStatus();
            EXPECT_EQ(callCount(method), offline ? before : before + 1);
            EXPECT_FALSE(credited());
            // The 401 asked the user to log in again; that alert goes before the next order.
            if (MessageAlertView* relogin = toolsAlert()) {
                EXPECT_FALSE(offline);
                delete relogin;
            }
        }
    }
}

TEST_F(PaymentRoadsTest, WithoutWeChatNothingIsAsked)
{
    kit::Settings::shared().setOverride("social.installed", QStringList());
    payBy(openPayment(), WeChat);
    EXPECT_EQ(bannerTitle(), "未检测到微信app，请先下载安装");
    settle(500);
    EXPECT_EQ(callCount("wx_get_package"), 0);
}

TEST_F(PaymentRoadsTest, TheFifthPackageOffersNoInAppPurchase)
{
    PayViewController* pay = openPayment(PayViewController::kPackageWithoutStore);
    EXPECT_EQ(pay->tableView()->numberOfRows(0), 2);
    EXPECT_EQ(openPayment()->tableView()->numberOfRows(0), 3);
}

TEST_F(PaymentRoadsTest, OrderFieldsAndTheWeChatSignature)
{
    const QList<std::pair<QString, QString>> fees{{"6", "6.00"}, {"0.01", "0.01"}, {"12.5", "12.50"}, {"abc", QString()}};
    for (const auto& [price, fee] : fees)
        EXPECT_EQ(AlipayOrder::feeText(price), fee) << price.toStdString();

    QVariantMap fields{{"appid", "wx1"}, {"noncestr", "n"}, {"package", "Sign=WXPay"}, {"partnerid", "p"},
                       {"prepayid", "pp"}, {"timestamp", "9"}};
    const QString withNonce = PayViewController::createMd5Sign(fields);
    EXPECT_EQ(withNonce, sdk::WeChatApp::signatureOf(
                             sdk::PayReq{"p", "pp", "n", 9, "Sign=WXPay", QString(), "wx1"}, "wx1", privateValue("pay.wechat.apiKey")));
    fields["noncestr"] = QString();
    EXPECT_EQ(PayViewController::createMd5Sign(fields),
              QString::fromLatin1(QCryptographicHash::hash(
                  ("appid=wx1&package=Sign=WXPay&partnerid=p&prepayid=pp&timestamp=9&key=" + privateValue("pay.wechat.apiKey")).toUtf8(),
                  QCryptographicHash::Md5).toHex().toUpper()));
}

TEST_F(PaymentRoadsTest, ReviewModeBuysOnTheListAndAsksForAPhone)
{
    DataCenter::sharedInstance()->loginModel()->ios_review = QStringLiteral("1");
    session()->setBind_mobilephone(QStringLiteral("0"));
    auto* list = qobject_cast<SpaceListViewController*>(SceneMap::chargeScene());
    ASSERT_NE(list, nullptr);
    open(list);
    // Six packages configured: the last is not offered in review mode.
    EXPECT_EQ(list->table_view()->numberOfRows(0), 5);
    EXPECT_NE(list->navigationItem()->leftBarButtonItem(), nullptr);
    tap(list->table_view()->cellForRow(kit::IndexPath{0, kPackage}));
    ASSERT_TRUE(waitFor([&] { return toolsAlert() != nullptr; }));
    EXPECT_TRUE(toolsAlertTexts().contains("充值成功"));
    EXPECT_TRUE(toolsAlertTexts().contains("为了您的账户安全，请完善手机绑定."));
    EXPECT_TRUE(credited());
    EXPECT_EQ(list->product().productIdentifier, "gold_300");
    // The store's products, sorted by price.
    ASSERT_EQ(list->price_list().size(), 5);
    EXPECT_EQ(list->price_list().first().productIdentifier, "gold_60");
    // "去绑定手机" opens the phone binding.
    toolsAlert()->tapButton(false);
    settle(1000);
    EXPECT_EQ(SceneMap::sceneName(nav()->topViewController()), "BindPhoneViewController");
}

} // namespace PaymentRoadsTestCases
