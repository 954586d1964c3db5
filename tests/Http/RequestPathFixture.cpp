/*
 * Prepares and releases the shared state of the request-path tests: a manual clock, a started
 * devserver whose port becomes the production host, forced WiFi reachability, cleared stored
 * replies, one world user and a notification recorder. The helpers either wait on the server's
 * call log or spin the event loop for a stretch of real time.
 */
#include "RequestPathFixture.h"

#include "Http/KXBaseRequest.h"
#include "Http/KXCache.h"
#include "common/TestSupport.h"

#include "kit/Clock.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace httptest {

void RequestPathFixture::SetUp()
{
    kit::Clock::shared().setManual(true);
    ASSERT_TRUE(server.start());
    kit::Settings::shared().setOverride("http.productionHost", QStringLiteral("127.0.0.1:%1").arg(server.port()));
    KXBaseRequest::switchServer(true);
    kit::Reachability::shared().forceStatus(kit::Reachability::ReachableViaWiFi);

    for (const char* key : {"HTTP_REQUEST_HTTPLoginRequest", "HTTP_REQUEST_ConfigRequest", "HTTP_REQUEST_GetCodeRequest"})
        KXCache::shared().removeObjectForKey(QString::fromLatin1(key));

    userId = world()->addUser(kPhone, QStringLiteral("小测"), 500).id;

    m_context = std::make_unique<QObject>();
    // Records each notification delivered to this observer in m_posted; posted() later filters
    // them by name.
    kit::NotificationCenter::defaultCenter().addObserver(m_context.get(), QString(),
                                                         [this](const kit::Notification& n) { m_posted.append(n); });
}

void RequestPathFixture::TearDown()
{
    // The context is dropped first, so no notification is recorded during the final drain.
    m_context.reset();
    drain(50);
    kit::Clock::shared().advance(5000);
    server.stop();
    kit::Reachability::shared().clearForcedStatus();
    kit::Settings::shared().clearOverrides();
    // Runs pending deleteLater deletions now, so objects do not outlive the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RequestPathFixture::signIn()
{
    token = world()->openSession(userId);
    session.signIn(userId, token);
}

void RequestPathFixture::tapAlert(Alert* alert, bool cancel)
{
    testsupport::RecordedViews::tap(alert, cancel);
    // Steps the manual clock after the tap so that clock-driven follow-ups can proceed.
    kit::Clock::shared().advance(1000);
}

QList<kit::Notification> RequestPathFixture::posted(const QString& name) const
{
    QList<kit::Notification> out;
    for (const kit::Notification& n : m_posted)
        if (n.name == name)
            out.append(n);
    return out;
}

bool RequestPathFixture::waitForCalls(int n, int timeoutMs)
{
    return testsupport::waitUntil([this, n] { return server.calls().size() >= n; }, timeoutMs);
}

void RequestPathFixture::drain(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Each pass processes events for at most 10 ms until the requested real time has passed.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace httptest
