/*
 * Sets up and tears down the my-tab test fixture and gives tests the helpers they use to drive
 * screens. SetUp puts the clock on manual and starts the devserver. It then points the production
 * host at the server's loopback port and hands the test a key window with recorded views. TearDown
 * undoes this roughly in reverse, stepping the clock first so pending work runs before the session
 * and server go. Time moves only through step() and waitFor(), which advance the manual clock in
 * 16 ms frames while pumping the event loop. tap(), showScreen() and tapAlert() each end with such
 * a step, so their effects are in place for the next assertion.
 */
#include "MyTabFixture.h"

#include "App/DataCenter.h"
#include "AppWiring.h"
#include "Http/KXBaseRequest.h"
#include "Login/Model/LoginModel.h"
#include "common/TestSupport.h"

#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"

#include <QCoreApplication>

namespace mytabtest {

void MyTabFixture::SetUp()
{
    kit::Clock::shared().setManual(true);
    ASSERT_TRUE(m_server.start());
    // The override needs the port, so the server must have started; the ASSERT above ends SetUp if
    // it did not.
    kit::Settings::shared().setOverride("http.productionHost", QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    KXBaseRequest::switchServer(true);
    kit::Reachability::shared().forceStatus(kit::Reachability::ReachableViaWiFi);
    m_views = std::make_unique<testsupport::RecordedViews>();
    m_window = std::make_unique<kit::Window>();
    m_window->makeKey();
}

void MyTabFixture::TearDown()
{
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_window.reset();
    // Six seconds of clock, with the window already gone, let timed work the test started run out
    // before the session is cleared and the server stops.
    step(6000);
    DataCenter::sharedInstance()->setLoginModel(nullptr);
    m_server.stop();
    m_views.reset();
    kit::Reachability::shared().clearForcedStatus();
    kit::Settings::shared().clearOverrides();
    // The application's banners and alerts come back for the next test.
    AppWiring::install();
    // Objects queued for deferred deletion are deleted now instead of surviving into the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString MyTabFixture::signInNew(const QString& nickname, bool anchor, qint64 gold)
{
    // The counter is static, so every call in the process gets a new phone number: the first gives
    // "13700000001", the second "13700000002".
    static int phone = 0;
    const QString id = world()->addUser(QStringLiteral("1370000%1").arg(++phone, 4, 10, QLatin1Char('0')), nickname,
                                        gold, anchor)
                           .id;
    signIn(id);
    return id;
}

void MyTabFixture::signIn(const QString& userId)
{
    const devserver::World::User* user = world()->user(userId);
    ASSERT_NE(user, nullptr);
    const QString token = world()->openSession(userId);
    // The session is mapped from id, token and user_info, with user_info taken from the world's
    // record so the app's copy matches the devserver's.
    const QJsonObject value{{"id", userId}, {"token", token}, {"user_info", world()->userJson(*user, user)}};
    DataCenter::sharedInstance()->setLoginModel(kit::ModelMapping::create<LoginModel>(value));
}

void MyTabFixture::showScreen(kit::ViewController* screen)
{
    m_window->setRootViewController(new kit::NavigationController(screen));
    step(1);
}

kit::NavigationController* MyTabFixture::navigation() const
{
    // Null when there is no window or its root is not a navigation controller.
    return m_window ? qobject_cast<kit::NavigationController*>(m_window->rootViewController()) : nullptr;
}

kit::ViewController* MyTabFixture::topScreen() const
{
    kit::NavigationController* nav = navigation();
    return nav ? nav->topViewController() : nullptr;
}

void MyTabFixture::tap(kit::View* view)
{
    // Pending layout runs first so the bounds centre, converted to window coordinates, is current.
    kit::View::layoutPendingViews();
    m_window->tap(view->convertPoint(view->boundsCenter(), m_window.get()));
    step(1);
}

bool MyTabFixture::waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    return testsupport::waitUntil(
        [&] {
            // Each poll advances the clock one 16 ms frame; the timeout is counted in real time by
            // waitUntil.
            kit::Clock::shared().advance(16);
            return pred();
        },
        timeoutMs);
}

void MyTabFixture::step(qint64 ms)
{
    // For ms = 40 the clock moves 16, 16, then 8, with events processed before each advance. The
    // last processEvents handles what the final advance released. ms <= 0 only processes events
    // once.
    for (qint64 done = 0; done < ms; done += 16) {
        QCoreApplication::processEvents();
        kit::Clock::shared().advance(std::min<qint64>(16, ms - done));
    }
    QCoreApplication::processEvents();
}

QJsonObject MyTabFixture::lastCall(const QString& method) const
{
    const QList<devserver::HttpServer::CallRecord> calls = m_server.callsTo(method);
    // An empty object when the method was never called, so value() on it reads as absent.
    return calls.isEmpty() ? QJsonObject() : calls.last().params;
}

testsupport::RecordedViews::Alert* MyTabFixture::lastAlert() const
{
    const auto all = alerts();
    return all.isEmpty() ? nullptr : all.last();
}

void MyTabFixture::tapAlert(testsupport::RecordedViews::Alert* alert, bool cancel)
{
    testsupport::RecordedViews::tap(alert, cancel);
    step(1);
}

} // namespace mytabtest
