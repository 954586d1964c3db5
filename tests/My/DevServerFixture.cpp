/*
 * Runs each test against a live devserver on loopback with the clock stepped by hand. SetUp starts
 * the server, points both API hosts at its HTTP port through settings overrides, forces WiFi
 * reachability, clears any login, makes a key window and routes info-level console messages into a
 * static list. TearDown unwinds this, settling pending work with 6000 ms of manual time before
 * purging the shared service clients and stopping the server. The helpers in between show screens,
 * step the clock and event loop, and read the server's recorded HTTP calls.
 */
#include "common/DevServerOptions.h"
#include "DevServerFixture.h"

#include "common/TestSupport.h"

#include "App/DataCenter.h"
#include "AppWiring.h"
#include "Http/KXBaseRequest.h"
#include "My/Test/DevSettings.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "devserver/http/HttpServer.h"

#include "kit/Clock.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"
#include "sdk/SocialLogin.h"

#include <QCoreApplication>
#include <QEvent>

namespace devmenutest {

namespace {

// Holds the handler that SetUp replaced, so captureConsole can forward other message types and
// TearDown can restore it.
QtMessageHandler g_previousHandler = nullptr;

void captureConsole(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Info lines are only recorded, never forwarded; every other type goes to the previous handler
    // when there was one.
    if (type == QtInfoMsg)
        DevServerFixture::consoleLines().append(message);
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

QStringList& DevServerFixture::consoleLines()
{
    // A function-local static, so the free handler function can reach it; SetUp clears it for each
    // test.
    static QStringList lines;
    return lines;
}

void DevServerFixture::SetUp()
{
    kit::Clock::shared().setManual(true);
    // On failure ASSERT_TRUE returns from SetUp, and the rest of the setup is skipped.
    ASSERT_TRUE(m_server.start(testsupport::devServerOptions()));
    const QJsonObject config = m_server.appConfig();
    kit::Settings& settings = kit::Settings::shared();
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.http()->port());
    settings.setOverride(QStringLiteral("http.productionHost"), host);
    settings.setOverride(QStringLiteral("http.testHost"), host);
    settings.setOverride(QStringLiteral("developer"), config.value(QStringLiteral("developer")).toObject().toVariantMap());
    // Reloaded after the overrides are in place so that DevSettings reads them.
    DevSettings::reload();
    KXBaseRequest::switchServer(true);
    kit::Reachability::shared().forceStatus(kit::Reachability::ReachableViaWiFi);
    DataCenter::sharedInstance()->clearLogin();
    m_views = std::make_unique<testsupport::RecordedViews>();
    m_window = std::make_unique<kit::Window>();
    m_window->makeKey();
    consoleLines().clear();
    // Installed after the clear, so the list holds only this test's lines.
    g_previousHandler = qInstallMessageHandler(captureConsole);
}

void DevServerFixture::TearDown()
{
    qInstallMessageHandler(g_previousHandler);
    // Social logins the menus started leave no confirmation open.
    for (int platform : {sdk::SocialLogin::QQFamily, sdk::SocialLogin::WechatFamily, sdk::SocialLogin::SinaWeibo})
        sdk::SocialLogin::shared().cancelAuthorize(platform);
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_window.reset();
    // Lets timers and deferred work started by the test run out before the shared clients are
    // purged below.
    step(6000);
    ServiceClientManager::purgeInstance();
    ServiceClient::purgeInstance();
    DataCenter::sharedInstance()->clearLogin();
    m_server.stop();
    m_views.reset();
    kit::Reachability::shared().clearForcedStatus();
    kit::Settings::shared().clearOverrides();
    DevSettings::reload();
    KXBaseRequest::switchServer(true);
    AppWiring::install();
    // Flushes the deleteLater calls queued during the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString DevServerFixture::account(const QString& name) const
{
    // An unknown name yields an empty string through the default QJsonValue chain.
    return m_server.testAccounts().value(name).toObject().value(QStringLiteral("id")).toString();
}

void DevServerFixture::showScreen(kit::ViewController* screen)
{
    m_window->setRootViewController(new kit::NavigationController(screen));
    // Calling view() forces the screen's view to load before events are processed.
    screen->view();
    step(1);
}

kit::NavigationController* DevServerFixture::navigation() const
{
    // Null when the root is not a navigation controller.
    return qobject_cast<kit::NavigationController*>(m_window->rootViewController());
}

bool DevServerFixture::waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    return testsupport::waitUntil([&] {
        // Each poll advances about one 16 ms frame of manual time before testing pred; the timeout
        // itself is counted by waitUntil.
        kit::Clock::shared().advance(16);
        return pred();
    }, timeoutMs);
}

void DevServerFixture::step(qint64 ms)
{
    // Events are processed before the advance so already-posted work runs first, and again after
    // it so the timers it fired are delivered.
    QCoreApplication::processEvents();
    kit::Clock::shared().advance(ms);
    QCoreApplication::processEvents();
}

QJsonObject DevServerFixture::lastCall(const QString& method) const
{
    const auto& calls = m_server.http()->calls();
    // Scans from the newest call, so the most recent parameters win; an empty object means the
    // method was never called.
    for (auto it = calls.crbegin(); it != calls.crend(); ++it)
        if (it->method == method)
            return it->params;
    return {};
}

int DevServerFixture::callCount(const QString& method) const
{
    int n = 0;
    for (const auto& call : m_server.http()->calls())
        n += call.method == method;
    return n;
}

} // namespace devmenutest
