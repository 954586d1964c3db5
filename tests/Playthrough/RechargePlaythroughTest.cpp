// Recharges as a user makes them: the recharge list opened from 我 or in a room, a package's payment screen,
// the payment applications' prompts tapped through the window, and the server's own record of what was paid.
#include "PlaythroughFixture.h"

#include "App/MessageBanner.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameView.h"
#include "Home/GameListViewController.h"
#include "Home/HomeNavHeaderView.h"
#include "My/ChongZhi/OnePayment.h"
#include "My/ChongZhi/PayTypeCtl/PayViewController.h"
#include "My/ChongZhi/PendingChargeOrders.h"
#include "My/ChongZhi/SpaceListViewController.h"
#include "My/MyHome/MYViewController.h"
#include "common/PrivateSettings.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/WalletDesk.h"
#include "devserver/http/World.h"
#include "sdk/AlipayApp.h"
#include "sdk/PaymentApp.h"

#include "kit/AlertView.h"
#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/NavigationController.h"
#include "kit/Settings.h"
#include "kit/TabBarController.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"
#include "kit/Window.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace RechargePlaythroughTestCases {

using playthrough::PlaythroughFixture;

namespace RechargePlaythroughTestDetail {

// The configuration's second package: 300 coins for 30 yuan.
constexpr int kPackage = 1;
constexpr qint64 kCoins = 300;
enum Road { Alipay = 0, WeChat = 1, Store = 2 };
// How the server's records name each road's payments.
const QString kRecordTypes[] = {QStringLiteral("alipay"), QStringLiteral("wxpay"), QStringLiteral("apple")};

} // namespace RechargePlaythroughTestDetail

using namespace RechargePlaythroughTestDetail;

class RechargePlaythrough : public PlaythroughFixture {
protected:
    void SetUp() override
    {
        PlaythroughFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The keys scripts/setup makes, and a phone with WeChat installed.
        ASSERT_TRUE(testsupport::overridePrivateSettings()) << "scripts/make-private-settings made no settings";
        kit::Settings::shared().setOverride(QStringLiteral("social.installed"), QStringList{QStringLiteral("wechat")});
        // Nothing of another test's payments is left on the device (the test process's own data folder): what
        // the payment applications keep to send or to finish, and the recharges waiting for the server.
        const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        for (const QString& folder : {QStringLiteral("PaymentApps"), QStringLiteral("StoreKit"), QStringLiteral("Recharge")})
            QDir(data.filePath(folder)).removeRecursively();
        PendingChargeOrders::shared().useStore(QString());
        m_screen = kit::Application::shared().screenSize();
    }

    void TearDown() override
    {
        PlaythroughFixture::TearDown();
        kit::Application::shared().setScreenSize(m_screen);
    }

    // The screen on top: the top of the last presented screen's navigation, else of the selected tab's.
    kit::ViewController* topScreen() const
    {
        kit::ViewController* top = window() ? window()->rootViewController() : nullptr;
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        if (auto* tabs = qobject_cast<kit::TabBarController*>(top))
            top = tabs->selectedViewController();
        if (auto* nav = qobject_cast<kit::NavigationController*>(top))
            top = nav->topViewController();
        return top;
    }

    template <class Screen>
    Screen* waitForScreen(const char* what)
    {
        Screen* screen = nullptr;
        EXPECT_TRUE(waitFor([&] {
            screen = qobject_cast<Screen*>(topScreen());
            return screen && screen->view()->animationKeys().isEmpty() && !screen->isBeingPresented();
        }, 20000)) << "no " << what;
        return screen;
    }

    // 我 (the lobby header's user area) -> 充值.
    SpaceListViewController* openRechargeFromMe()
    {
        HomeNavHeaderView* header = lobby() ? lobby()->navHeaderView() : nullptr;
        EXPECT_TRUE(header && waitFor([&] { return tappable(header->headerView); }, 20000)) << "no lobby header";
        if (!header)
            return nullptr;
        tap(header->headerView);
        auto* page = waitForScreen<MYViewController>("我 page");
        if (!page)
            return nullptr;
        for (int section = 0; section < page->menuList().size(); ++section) {
            const QStringList rows = page->menuList().at(section);
            for (int row = 0; row < rows.size(); ++row) {
                if (rows.at(row).section(u'|', 0, 0) != QStringLiteral("充值"))
                    continue;
                const kit::IndexPath index = kit::IndexPath::forRow(row, section);
                page->table_view()->scrollToRow(index, kit::TableViewScrollPosition::Middle, false);
                tap(page->table_view()->cellForRow(index));
                return waitForScreen<SpaceListViewController>("recharge list");
            }
        }
        ADD_FAILURE() << "我 has no 充值 row";
        return nullptr;
    }

    // In a room: the bet bar's recharge button.
    SpaceListViewController* openRechargeInRoom(int gameId)
    {
        GameView* game = enterDemoRoom(gameId);
        if (!game)
            return nullptr;
        kit::Button* buy = game->gameBetBar()->buyBtn();
        EXPECT_TRUE(waitFor([&] { return tappable(buy); }, 20000)) << "the bet bar's recharge button is not in view";
        tap(buy);
        return waitForScreen<SpaceListViewController>("recharge list in the room");
    }

    PayViewController* openPackage(SpaceListViewController* list)
    {
        if (!list)
            return nullptr;
        kit::TableViewCell* row = nullptr;
        EXPECT_TRUE(waitFor([&] {
            row = list->table_view()->cellForRow(kit::IndexPath::forRow(kPackage, 0));
            return row && tappable(row);
        }, 20000)) << "the recharge list shows no packages";
        tap(row);
        return waitForScreen<PayViewController>("payment screen");
    }

    // The user taps the road on the payment screen, once it shows.
    void tapRoad(PayViewController* pay, Road road)
    {
        kit::TableViewCell* row = nullptr;
        ASSERT_TRUE(waitFor([&] {
            row = pay->tableView()->cellForRow(kit::IndexPath::forRow(road, 0));
            return row && tappable(row);
        }, 20000)) << "the payment screen shows no road " << road;
        tap(row);
    }

    // The payment application's prompt, once it takes taps (it has come in and been in full view a moment).
    kit::AlertView* promptTakingTaps()
    {
        kit::AlertView* prompt = nullptr;
        EXPECT_TRUE(waitFor([&] { return (prompt = kit::AlertView::visibleAlert()) != nullptr; }, 20000)) << "no prompt";
        if (prompt)
            hold(int(kit::AlertView::kAnimationSeconds * 1000) + int(kit::View::kPromptReadingMs) + 200);
        return prompt;
    }

    // The server's records of the user's recharges, by type.
    QStringList payRecordTypes()
    {
        QStringList types;
        const QJsonArray records = server().world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, userId());
        for (const QJsonValue& record : records)
            types.append(record.toObject().value(QStringLiteral("type")).toString());
        types.sort();
        return types;
    }

    // The orders the server made for the user's payments (Alipay's and WeChat Pay's).
    int ordersMade()
    {
        int n = 0;
        for (const devserver::WalletDesk::Order& order : server().world()->wallet()->orders())
            n += order.userId == userId() ? 1 : 0;
        return n;
    }

    // One finger's burst on the prompt's "确认支付": taps gapMs apart on the real clock, at the button's point.
    void burstOnConfirm(Road road, int taps, int gapMs)
    {
        SCOPED_TRACE(testing::Message() << "road " << road << ", " << taps << " taps " << gapMs << " ms apart");
        const QStringList typesBefore = payRecordTypes();
        const int ordersBefore = ordersMade();
        const qint64 before = serverBalance();
        auto* pay = qobject_cast<PayViewController*>(topScreen());
        ASSERT_TRUE(pay);
        tapRoad(pay, road);
        kit::AlertView* prompt = promptTakingTaps();
        ASSERT_TRUE(prompt);
        ASSERT_EQ(prompt->buttonTitle(1), sdk::PaymentApp::kPayButton);
        kit::Button* confirm = prompt->buttonAt(1);
        const QPointF point = confirm->convertPoint(confirm->boundsCenter(), nullptr);
        // Each tap at its time from the first, so that what a tap brings about does not stretch the gaps.
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        for (int i = 0; i < taps; ++i) {
            if (const qint64 wait = qint64(i) * gapMs - sinceFirst.elapsed(); wait > 0)
                hold(int(wait));
            tapAt(point);
        }
        // Past the quiet time after the last tap, and past what a tap that started a payment would bring.
        hold(int(OnePayment::kQuietMs) + 2000);
        EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr) << "a prompt was left open";
        ASSERT_TRUE(waitFor([&] { return !pay->isPaying(); }, 20000));
        QStringList types = typesBefore;
        types.append(kRecordTypes[road]);
        types.sort();
        EXPECT_EQ(payRecordTypes(), types);
        EXPECT_EQ(ordersMade(), ordersBefore + (road == Store ? 0 : 1));
        EXPECT_EQ(serverBalance(), before + kCoins);
        if (MessageBanner* banner = MessageBanner::current())
            banner->dismiss();
    }

    QSizeF m_screen;
};

// A burst of taps on the prompt's "确认支付" that goes on past the quiet time after the payment (taps up to a
// second apart, their later ones landing on the payment roads once the prompt has gone) pays once, on the
// road the user chose: from 我 at the usual size, where the store's road lies beneath the prompt's button.
TEST_F(RechargePlaythrough, ALongBurstOnConfirmPaysOnceOnTheChosenRoadFromMe)
{
    kit::Application::shared().setScreenSize(kit::Window::kScreen375x667);
    launchAndLogIn(kViewerPhone);
    ASSERT_TRUE(openPackage(openRechargeFromMe()));
    burstOnConfirm(Alipay, 4, 900);
    burstOnConfirm(WeChat, 6, 1000);
    burstOnConfirm(Store, 5, 700);
}

// The same in a room at the small size, where Alipay's road lies beneath the prompt's button.
TEST_F(RechargePlaythrough, ALongBurstOnConfirmPaysOnceOnTheChosenRoadInARoom)
{
    kit::Application::shared().setScreenSize(kit::Window::kScreen320x480);
    launchAndLogIn(kViewerPhone);
    ASSERT_TRUE(openPackage(openRechargeInRoom(1002)));
    burstOnConfirm(Store, 4, 900);
    burstOnConfirm(WeChat, 5, 1000);
    burstOnConfirm(Alipay, 6, 800);
}

// A steady rhythm of taps on the prompt's "确认支付", 1.6 to 2.5 s apart, is one gesture however long it goes on:
// the first tap pays, and the later ones, which land on the roads once the prompt has gone (the store's road at
// the usual size, Alipay's at the small one), open no other prompt and pay nothing more. From 我 at the usual size
// and in a room at the small one, every road.
TEST_F(RechargePlaythrough, ASteadyRhythmOnConfirmPaysOnceFromMe)
{
    kit::Application::shared().setScreenSize(kit::Window::kScreen375x667);
    launchAndLogIn(kViewerPhone);
    ASSERT_TRUE(openPackage(openRechargeFromMe()));
    burstOnConfirm(Alipay, 3, 1600);
    burstOnConfirm(WeChat, 4, 2000);
    burstOnConfirm(Store, 3, 2500);
}

TEST_F(RechargePlaythrough, ASteadyRhythmOnConfirmPaysOnceInARoom)
{
    kit::Application::shared().setScreenSize(kit::Window::kScreen320x480);
    launchAndLogIn(kViewerPhone);
    ASSERT_TRUE(openPackage(openRechargeInRoom(1003)));
    burstOnConfirm(WeChat, 3, 1600);
    burstOnConfirm(Store, 3, 2000);
    burstOnConfirm(Alipay, 4, 2500);
}

// An Alipay payment confirmed while the server does not answer its notice, then the application killed: the
// notice the payment application kept is sent by the application's next launch, and the server credits the
// payment once.
TEST_F(RechargePlaythrough, TheNextLaunchSendsAKeptPaymentNotice)
{
    kit::Settings::shared().setOverride(QStringLiteral("pay.noticeTimeoutMs"), 2000);
    launchAndLogIn(kViewerPhone);
    const qint64 before = serverBalance();
    devserver::HttpServer::Script silent;
    silent.drop = true;
    server().http()->script(QStringLiteral("notify_alipay"), silent);
    server().http()->script(QStringLiteral("order_status"), silent);
    PayViewController* pay = openPackage(openRechargeFromMe());
    ASSERT_TRUE(pay);
    const QString notices = sdk::AlipayApp::shared().noticesPath();
    tapRoad(pay, Alipay);
    kit::AlertView* prompt = promptTakingTaps();
    ASSERT_TRUE(prompt);
    tap(prompt->buttonAt(1));
    ASSERT_TRUE(waitFor([&] { return !server().http()->callsTo(QStringLiteral("notify_alipay")).isEmpty(); }, 20000))
        << "no notice reached the server";
    ASSERT_TRUE(QFile::exists(notices)) << "the payment application kept no notice";
    kill();

    server().http()->clearScripts();
    launch();
    ASSERT_TRUE(waitFor([&] { return server().world()->userByPhone(kViewerPhone)->gold == before + kCoins; }, 30000))
        << "the kept notice was not sent again";
    // Once: nothing more is credited, and nothing is kept to send.
    hold(5000);
    EXPECT_EQ(server().world()->userByPhone(kViewerPhone)->gold, before + kCoins);
    EXPECT_EQ(payRecordTypes(), QStringList{QStringLiteral("alipay")});
    QFile kept(notices);
    EXPECT_TRUE(!kept.open(QIODevice::ReadOnly) || QJsonDocument::fromJson(kept.readAll()).array().isEmpty());
}

} // namespace RechargePlaythroughTestCases
