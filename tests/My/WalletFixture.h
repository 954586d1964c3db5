#pragma once
#include "devserver/DevServer.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/World.h"

#include "App/AppDelegate.h"
#include "common/StandIn.h"
#include "sdk/AlipayApp.h"
#include "sdk/AppStore.h"
#include "sdk/WeChatApp.h"
#include "kit/Window.h"

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class MessageAlertView;
namespace kit {
class NavigationController;
class View;
class ViewController;
}

namespace wallettest {

// Throw-away RSA keys made at run time, other than the settings' (a key nobody expects): a PKCS#8 private
// key and its public key, each as one line of Base64 of the DER form.
struct TestKeys {
    QString privateKey;
    QString publicKey;
    static TestKeys generate(int bits);
};

// The account and wallet screens against the in-process devserver: the devserver on free ports, the
// application's settings pointed at it, the private settings (payment, store and notice keys) made by the
// script that scripts/setup runs, fresh payment stand-ins,
// the application delegate as the handler of opened links, a signed-in user of the world and its record in
// the data centre, and a window whose root is a navigation controller.
class WalletFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    devserver::World* world() const { return m_server.world(); }
    devserver::HttpServer* http() const { return m_server.http(); }
    devserver::DevServer& server() { return m_server; }

    // Signs in a user of the world: its session record (from the world's own JSON) and the configuration go
    // into the data centre.
    devserver::World::User& signIn(const QString& phone);
    devserver::World::User& signInNew(const QString& nickname, bool anchor = false);
    // The world's record of the signed-in user.
    devserver::World::User& me();

    // Shows the screen in the navigation controller (root, or pushed on a root placeholder when pushed).
    kit::NavigationController* open(kit::ViewController* screen, bool pushed = false);
    kit::NavigationController* nav() const;
    // A window of another phone size from now on (the screens shown are closed).
    void useScreen(const QSizeF& size);
    kit::Window* window() const { return m_window.get(); }

    // The application killed and started again: what it held in memory is gone (its screens, its payment
    // applications with the notices they were sending, the recharges it waited for), what it kept in files
    // stays, and the payment applications resume their kept notices by the launch's own step. The launch's
    // login is the test's to make (signIn, then announceLogin).
    void relaunch();
    // A login succeeded (as the launch's does).
    static void announceLogin();

    void tap(kit::View* view);
    // Taps the middle of the view `times` times, gapMs of the clock apart (the taps of one quick finger): the
    // place is taken once, before the first tap, whatever the taps make of the view.
    void tapRepeatedly(kit::View* view, int times, qint64 gapMs);
    // Lets animations and delayed steps run (kit::Clock).
    static void settle(qint64 ms = 3000);
    // Runs the loop (and the clock) until pred holds; for replies over loopback. The limit is far above what
    // a reply takes, for a loaded machine.
    static bool waitFor(const std::function<bool()>& pred, int timeoutMs = 60000);
    // Waits until the devserver has answered `count` calls of the method.
    bool waitForCalls(const QString& method, int count = 1);
    QJsonObject lastParams(const QString& method) const;
    int callCount(const QString& method) const;

    // Titles of the banners shown: the application's banner and the in-screen banners of the window.
    QStringList bannerTitles() const;
    QString bannerTitle() const;
    // The two-button alert of Tools on screen (nullptr when none) and the texts of its labels.
    MessageAlertView* toolsAlert() const;
    QStringList toolsAlertTexts() const;

    // A value of the private settings ("pay.wechat.apiKey").
    static QString privateValue(const QString& path);

    QTemporaryDir m_dir;

private:
    devserver::DevServer m_server;
    // Payment applications with nothing received yet, while the test runs.
    std::optional<testsupport::StandIn<sdk::AlipayApp>> m_alipay;
    std::optional<testsupport::StandIn<sdk::WeChatApp>> m_wechat;
    std::optional<testsupport::StandIn<sdk::AppStore>> m_store;
    std::unique_ptr<kit::Window> m_window;
    std::unique_ptr<AppDelegate> m_delegate;
    QString m_userId;
    // The file of the waiting recharges that the application used before the test.
    QString m_ordersBefore;
};

} // namespace wallettest
