#include "RequestPathFixture.h"

#include "App/DataCenter.h"
#include "App/MessageAlertView.h"
#include "App/MessageBanner.h"
#include "App/SceneMap.h"
#include "Http/KXBaseRequest.h"
#include "Http/KXCache.h"
#include "Login/Model/LoginModel.h"
#include "common/TestSupport.h"

#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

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
    DataCenter::sharedInstance()->setLoginModel(nullptr);
    DataCenter::sharedInstance()->setConfigModel(nullptr);

    userId = world()->addUser(kPhone, QStringLiteral("小测"), 500).id;

    window = std::make_unique<kit::Window>();
    window->makeKey();

    m_context = std::make_unique<QObject>();
    kit::NotificationCenter::defaultCenter().addObserver(m_context.get(), QString(),
                                                         [this](const kit::Notification& n) { m_posted.append(n); });
}

void RequestPathFixture::TearDown()
{
    m_context.reset();
    drain(50);
    kit::Clock::shared().advance(5000);
    window.reset();
    server.stop();
    kit::Reachability::shared().clearForcedStatus();
    kit::Settings::shared().clearOverrides();
    DataCenter::sharedInstance()->setLoginModel(nullptr);
    DataCenter::sharedInstance()->setConfigModel(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RequestPathFixture::signIn()
{
    token = world()->openSession(userId);
    auto* session = new LoginModel();
    session->ID = userId;
    session->token = token;
    DataCenter::sharedInstance()->setLoginModel(session);
}

QList<MessageAlertView*> RequestPathFixture::alerts() const
{
    QList<MessageAlertView*> out;
    for (kit::View* v : window->subviews()) {
        auto* alert = qobject_cast<MessageAlertView*>(v);
        if (alert && alert->isUserInteractionEnabled())
            out.append(alert);
    }
    return out;
}

QString RequestPathFixture::alertText(MessageAlertView* alert, int index)
{
    int i = 0;
    for (kit::View* v : alert->box()->subviews())
        if (auto* label = qobject_cast<kit::Label*>(v)) {
            if (i++ == index)
                return label->text();
        }
    return QString();
}

void RequestPathFixture::tapAlert(MessageAlertView* alert, bool cancel)
{
    alert->tapButton(cancel);
    kit::Clock::shared().advance(1000);
}

QString RequestPathFixture::bannerTitle() const
{
    MessageBanner* banner = MessageBanner::current();
    return banner ? banner->title() : QString();
}

int RequestPathFixture::bannerType() const
{
    MessageBanner* banner = MessageBanner::current();
    return banner ? banner->type() : -1;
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
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString RequestPathFixture::rootName() const
{
    return SceneMap::sceneName(window->rootViewController());
}

} // namespace httptest

namespace httptest {

QString RequestPathFixture::loginSceneName()
{
    std::unique_ptr<kit::ViewController> scene(SceneMap::loginScene());
    return SceneMap::sceneName(scene.get());
}

} // namespace httptest
