#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace kit {
struct Notification;
class View;
}

// The facade the screens use over the game-server link: logs in with the current session, registers the
// two response handlers on the shared link, and shows the lost-link alerts while enableRetry is set (the
// kick-out alert for "kick", the retry alert for every other reason, one retry alert at a time). A retry
// alert up while the link is back (logged in again by another screen, or resumed) is taken away unanswered:
// it would stand over a working game, and its "重连" would log in a link that is in.
class ServiceClientManager : public QObject {
    Q_OBJECT
public:
    static inline const QString kKickTitle = QStringLiteral("下线通知");
    static inline const QString kKickMessage =
        QStringLiteral("您的账号在另一台手机上登录. 如非本人操作, 请注意账号安全.");
    static inline const QString kKickBack = QStringLiteral("返回");
    static inline const QString kKickLogin = QStringLiteral("重新登录");
    static inline const QString kRetryTitle = QStringLiteral("温馨提示");
    static inline const QString kRetryMessage = QStringLiteral("游戏连接断开, 请检查网络后重连");
    static inline const QString kRetryCancel = QStringLiteral("取消");
    static inline const QString kRetryDo = QStringLiteral("重连");

    // Made on first use: registers a GameServiceResponseHandler, then a SocialServiceResponseHandler, on
    // the shared link, and follows ServiceConnectionLostNotification for its lifetime.
    static ServiceClientManager* sharedInstance();
    // Logs the shared link out, purges it, and drops the facade (used when the login screen loads).
    static void purgeInstance();

    // Logs the shared link in as the session's ID to its sfs_url and sfs_port; the completion gets the
    // error (a null text on success) of this and of every later result of the login (see
    // ServiceClient::login: a second login while one is under way or done answers each caller once).
    // Without a session only an error is logged and the completion is not called.
    void login(std::function<void(const QString& error)> completion);
    // The retry alert, unless one is on screen already.
    void showRetryAlert();
    // Takes the retry alert away without an answer when the shared link is logged in.
    void dismissRetryAlertIfBack();

    bool enableRetry() const { return m_enableRetry; }
    void setEnableRetry(bool enable) { m_enableRetry = enable; }
    bool isShowRetryAlert() const { return m_isShowRetryAlert; }
    // Run by the retry alert's buttons: false for "取消", true for "重连". The last setter wins.
    std::function<void(bool retry)> retryAction;
    void setRetryAction(std::function<void(bool retry)> action) { retryAction = std::move(action); }

private:
    ServiceClientManager();
    void connectionLost(const kit::Notification& notification);
    void showKickAlert();

    bool m_enableRetry = false;
    bool m_isShowRetryAlert = false;
    QPointer<kit::View> m_retryAlert;
};
