#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace sdk {

// A button of an interactive notification.
struct NotificationAction {
    QString identifier;
    QString title;
    int activationMode = 0; // 0 opens the application in the foreground, 1 runs in the background
    bool destructive = false;
    bool authenticationRequired = false;
    bool operator==(const NotificationAction&) const = default;
};

// A group of actions that notifications can name.
struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> defaultContextActions;
    QList<NotificationAction> minimalContextActions;
    bool operator==(const NotificationCategory&) const = default;
};

// Remote notifications: the system's registration that hands out the device token, and the push
// service that binds the token to an account and delivers the payloads. Main thread only; results of the
// system registration arrive later on the main thread as signals.
class Push : public QObject {
    Q_OBJECT
public:
    // Notification types (mask).
    enum NotificationType : int { Badge = 1, Sound = 2, Alert = 4 };
    // Launch-options key of the payload of the notification that launched the application.
    static inline const QString kLaunchOptionsRemoteNotificationKey = QStringLiteral("remoteNotification");

    using QObject::QObject;

    static Push& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<Push> setShared(std::unique_ptr<Push> push);

    // --- the system's registration ---
    // Registers for the notification types (mask) and for remote notifications at once.
    virtual void registerForRemoteNotificationTypes(int types) = 0;
    // Registers the types and the interactive categories the application uses.
    virtual void registerUserNotificationSettings(int types, const QList<NotificationCategory>& categories) = 0;
    // Asks for the device token: deviceTokenReceived or deviceTokenFailed follows.
    virtual void registerForRemoteNotifications() = 0;

    // --- the push service ---
    virtual void start(quint32 accessId, const QString& appKey) = 0;
    // Hands the launch options to the service (it counts openings from notifications).
    virtual void handleLaunchOptions(const QVariantMap& launchOptions) = 0;
    // Hands a received remote payload to the service.
    virtual void handleRemoteNotification(const QVariantMap& payload) = 0;
    // Hands a local notification that arrived while the application runs to the service.
    virtual void handleLocalNotification(const QVariantMap& notification, const QString& userInfoKey,
                                             const QString& userInfoValue) = 0;
    virtual void removeLocalNotification(const QVariantMap& notification) = 0;
    // True while this device is not registered with the service.
    virtual bool isUnregistered() const = 0;
    virtual void setAccount(const QString& account) = 0;
    // Binds the device token to the account set before. Returns the service's short answer, which never
    // holds the token; done(ok) follows on the main thread.
    virtual QString registerDevice(const QByteArray& deviceToken, std::function<void(bool ok)> done) = 0;
    virtual void unregisterDevice() = 0;

Q_SIGNALS:
    void deviceTokenReceived(const QByteArray& deviceToken);
    void deviceTokenFailed(const QString& error);
    void userNotificationSettingsRegistered(int types);
    void remoteNotificationReceived(const QVariantMap& payload);
    void localNotificationReceived(const QVariantMap& notification);
};

} // namespace sdk
