/*
 * Listens for request-error notifications and keeps the single re-login alert. The constructor
 * subscribes the process-wide instance. handleErrorResponse reads the failed request's code and,
 * for 401 under the current session, calls showReloginAlert, which refuses while an alert is up.
 * The alert state lives in two globals that returnToLogin clears before it runs the caller's hook
 * and opens the login screen.
 */
#include "Http/HTTPResponseManager.h"

#include "Http/HTTPEnvelope.h"
#include "Http/KXBaseRequest.h"
#include "Http/KXSceneModel.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/NotificationCenter.h"
#include "kit/View.h"

#include <QPointer>

namespace HTTPResponseManagerDetail {

// The alert on screen; cleared by its buttons, or when it goes some other way (its window closed).
QPointer<kit::View> g_alert;
// isReloginAlertShowing needs both this and g_alert. An alert destroyed without a button press
// nulls the QPointer, so it no longer blocks a new alert.
bool g_showing = false;

void returnToLogin(const std::function<void()>& beforeLogin)
{
    // The state is cleared before beforeLogin runs, so a hook that shows another alert is not
    // refused.
    g_showing = false;
    g_alert = nullptr;
    if (beforeLogin)
        beforeLogin();
    Tools::showLoginScreen();
}

} // namespace HTTPResponseManagerDetail

HTTPResponseManager* HTTPResponseManager::manager()
{
    // Created once and never deleted, so its observers stay registered for the rest of the
    // process.
    static HTTPResponseManager* const instance = new HTTPResponseManager();
    return instance;
}

HTTPResponseManager::HTTPResponseManager()
{
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    center.addObserver(this, KXSceneModel::HTTPRequestErrorMessage,
                       [this](const kit::Notification& n) { handleErrorResponse(n); });
    center.addObserver(this, KXSceneModel::HTTPRequestFailedMessage,
                       [this](const kit::Notification& n) { handleFailResponse(n); });
}

void HTTPResponseManager::handleErrorResponse(const kit::Notification& notification)
{
    const auto* request = qobject_cast<const KXBaseRequest*>(notification.objectAsQObject());
    if (!request)
        return;
    HTTPEnvelope envelope;
    // Only the code is filled in, to reuse the envelope's lenient code reading: both 401 and "401"
    // match.
    envelope.code = request->codeKey;
    if (envelope.isSessionInvalid() && !isForEndedSession(request->sentToken))
        showReloginAlert(kSessionReplacedMessage);
}

bool HTTPResponseManager::isForEndedSession(const QString& sentToken)
{
    // A request without a token never counts as ended. One whose token differs from the current
    // session does, for example a request sent before a logout.
    return !sentToken.isEmpty() && sentToken != SessionProvider::token();
}

bool HTTPResponseManager::isReloginAlertShowing()
{
    namespace D = HTTPResponseManagerDetail;
    return D::g_showing && D::g_alert;
}

bool HTTPResponseManager::showReloginAlert(const QString& message, std::function<void()> beforeLogin)
{
    namespace D = HTTPResponseManagerDetail;
    if (isReloginAlertShowing())
        return false;
    // Both buttons share this closure, so the cancel button also leads to the login screen.
    auto done = [beforeLogin] { D::returnToLogin(beforeLogin); };
    kit::View* alert = Tools::showAlert(kAlertTitle, message, kCancelTitle, done, kReloginTitle, done);
    // When no alert appears, the state stays clear so a later call can try again.
    if (!alert)
        return false;
    D::g_alert = alert;
    D::g_showing = true;
    return true;
}
