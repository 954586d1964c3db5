/*
 * Keeps one facade, held in a QPointer behind a mutex, that puts the game and social response
 * handlers on the shared link and watches the link's notifications. A lost-link notification that
 * carries a reason shows the kick alert or the retry alert. A finished login or a resumed link
 * takes an open retry alert away. purgeInstance clears the pointer under the lock first, then logs
 * out and purges the shared link, and only then stops observing and deletes the facade.
 */
#include "Service/ServiceClientManager.h"

#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "Service/GameServiceResponseHandler.h"
#include "Service/ServiceClient.h"
#include "Service/SocialServiceResponseHandler.h"
#include "Utils/Tools.h"
#include "kit/Log.h"
#include "kit/NotificationCenter.h"
#include "kit/View.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <utility>

namespace ServiceClientManagerDetail {

QMutex& instanceLock()
{
    // A function-local static is built once, thread-safely, on first call.
    static QMutex lock;
    return lock;
}

QPointer<ServiceClientManager>& instance()
{
    // A QPointer, so a facade deleted by deleteLater reads as null and the next sharedInstance
    // builds a new one.
    static QPointer<ServiceClientManager> manager;
    return manager;
}

} // namespace ServiceClientManagerDetail

ServiceClientManager* ServiceClientManager::sharedInstance()
{
    QMutexLocker locker(&ServiceClientManagerDetail::instanceLock());
    QPointer<ServiceClientManager>& manager = ServiceClientManagerDetail::instance();
    // The constructor runs under the lock, so two first callers cannot register the handlers
    // twice.
    if (!manager)
        manager = new ServiceClientManager();
    return manager;
}

void ServiceClientManager::purgeInstance()
{
    QPointer<ServiceClientManager> manager;
    {
        QMutexLocker locker(&ServiceClientManagerDetail::instanceLock());
        manager = ServiceClientManagerDetail::instance();
        // Cleared under the lock, so a sharedInstance call from here on builds a fresh facade; the
        // teardown below runs outside the lock.
        ServiceClientManagerDetail::instance().clear();
    }
    // Logout comes before purge because logout only sends while connected.
    // ServiceClient::sharedInstance makes a link if none exists, so purging with no link first
    // makes one and then drops it.
    ServiceClient::sharedInstance()->logout();
    ServiceClient::purgeInstance();
    if (manager) {
        // The observer is removed before deleteLater, so no notification reaches the facade
        // between now and its deletion.
        kit::NotificationCenter::defaultCenter().removeObserver(manager.data());
        manager->deleteLater();
    }
}

ServiceClientManager::ServiceClientManager()
{
    ServiceClient* client = ServiceClient::sharedInstance();
    client->registerResponseHandler(new GameServiceResponseHandler());
    client->registerResponseHandler(new SocialServiceResponseHandler());
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    // The lambdas capture this; they stay valid because purgeInstance removes the observer before
    // the facade goes.
    center.addObserver(this, ServiceConnectionLostNotification, [this](const kit::Notification& n) { connectionLost(n); });
    // The link logged in again (another screen's login, a retry) or resumed.
    for (const QString& back : {LoginDidFinishedNotification, ServiceConnectionResumeNotification})
        center.addObserver(this, back, [this](const kit::Notification&) { dismissRetryAlertIfBack(); });
}

void ServiceClientManager::login(std::function<void(const QString& error)> completion)
{
    const LoginModel* session = SessionProvider::session();
    if (!session) {
        kit::logError(QStringLiteral("SFS | login failed | user id not exist"));
        return;
    }
    // A non-numeric sfs_port becomes port 0 through toInt.
    ServiceClient::sharedInstance()->login(
        session->ID, session->sfs_url, session->sfs_port.toInt(),
        [completion = std::move(completion)](const QString& error, const QString&) {
            if (completion)
                completion(error);
        });
}

void ServiceClientManager::connectionLost(const kit::Notification& notification)
{
    // An empty user info means no known reason, and that shows no alert; nothing is shown either
    // while retry is off.
    if (!m_enableRetry || notification.userInfo.isEmpty())
        return;
    // Only "kick" gets the kick alert; "idle", "ban", "unknown" and every other reason get the
    // retry alert.
    if (notification.userInfo.value(ServiceConnectionLostReasonKey).toString() == QLatin1String("kick"))
        showKickAlert();
    else
        showRetryAlert();
}

void ServiceClientManager::showKickAlert()
{
    Tools::showAlert(kKickTitle, kKickMessage, kKickBack, &Tools::showLoginScreen, kKickLogin, &Tools::showLoginScreen);
}

void ServiceClientManager::showRetryAlert()
{
    if (m_isShowRetryAlert)
        return;
    // A button pressed after the facade was purged finds self null and does nothing.
    QPointer<ServiceClientManager> self(this);
    auto answer = [self](bool retry) {
        if (!self)
            return;
        self->m_isShowRetryAlert = false;
        self->m_retryAlert = nullptr;
        if (self->retryAction) {
            // Copied before the call, because the action may call setRetryAction and replace
            // retryAction while it runs.
            const auto action = self->retryAction;
            action(retry);
        }
    };
    // When none can be shown (no key window) a later loss tries again.
    m_retryAlert = Tools::showAlert(kRetryTitle, kRetryMessage, kRetryCancel, [answer] { answer(false); }, kRetryDo,
                                    [answer] { answer(true); });
    // A null alert leaves the flag false, so the next loss tries to show one again.
    m_isShowRetryAlert = m_retryAlert != nullptr;
}

void ServiceClientManager::dismissRetryAlertIfBack()
{
    // A resume notification while the link is not logged in leaves the alert up.
    if (!m_isShowRetryAlert || !ServiceClient::sharedInstance()->isLogin())
        return;
    m_isShowRetryAlert = false;
    // The member is cleared and the flag reset before closing, so a later loss can show a new
    // alert.
    Tools::closeAlert(std::exchange(m_retryAlert, nullptr));
}
