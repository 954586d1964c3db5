#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace kit {
struct Notification;
}

// Reacts to the reply code 401 (the session was replaced by a login on another device) on the request-object
// path: for each "HTTPRequestErrorMessage" whose request holds code 401 (a number or a numeric text) it shows
// the re-login alert, unless the request was sent under a session this device has ended since. Made by the first scene model that loads, subscribed for the rest of the process.
//
// It also keeps the one re-login alert of the application: every request path shows it through
// showReloginAlert(), so at most one is on screen at a time; either of its buttons returns to the login
// screen.
class HTTPResponseManager : public QObject {
    Q_OBJECT
public:
    static inline const QString kAlertTitle = QStringLiteral("温馨提示");
    static inline const QString kSessionReplacedMessage = QStringLiteral("您的账号在另一个设备上登录了, 需要重新登录");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kReloginTitle = QStringLiteral("重新登录");

    static HTTPResponseManager* manager();

    void handleErrorResponse(const kit::Notification& notification);
    // Does nothing.
    void handleFailResponse(const kit::Notification&) {}

    // Shows the two-button re-login alert (Tools::showAlert) with this message unless one is on screen
    // already (then nothing, false). Either button: beforeLogin (when given), then Tools::showLoginScreen().
    // False when no alert could be shown (no key window, no presenter).
    static bool showReloginAlert(const QString& message, std::function<void()> beforeLogin = {});
    static bool isReloginAlertShowing();
    // Whether a request that carried this session token was about a session this device has ended since (a
    // logout, or another login): a 401 in its reply tells of that end, which the user made himself, and
    // raises no alert. False for a request that carried no token.
    static bool isForEndedSession(const QString& sentToken);

private:
    HTTPResponseManager();
};
