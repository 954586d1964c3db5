#pragma once
#include "sdk/CallRecorder.h"
#include "sdk/Push.h"

namespace sdk {

// Stand-in for the system registration and the push service. It hands out a local device token (32 bytes,
// stable for this machine and application) when remote notifications are registered, binds it to the
// account locally, and delivers payloads that are injected with deliverRemoteNotification /
// deliverLocalNotification. Every operation is remembered under its name with its arguments (the token as
// given, the categories as maps).
class LocalPush : public Push, public CallRecorder {
    Q_OBJECT
public:
    explicit LocalPush(QObject* parent = nullptr);

    void registerForRemoteNotificationTypes(int types) override;
    void registerUserNotificationSettings(int types, const QList<NotificationCategory>& categories) override;
    void registerForRemoteNotifications() override;
    void start(quint32 accessId, const QString& appKey) override;
    void handleLaunchOptions(const QVariantMap& launchOptions) override;
    void handleRemoteNotification(const QVariantMap& payload) override;
    void handleLocalNotification(const QVariantMap& notification, const QString& userInfoKey,
                                     const QString& userInfoValue) override;
    void removeLocalNotification(const QVariantMap& notification) override;
    bool isUnregistered() const override { return m_registeredToken.isEmpty(); }
    void setAccount(const QString& account) override;
    QString registerDevice(const QByteArray& deviceToken, std::function<void(bool ok)> done) override;
    void unregisterDevice() override;

    // The token this stand-in hands out.
    QByteArray deviceToken() const { return m_token; }
    QString account() const { return m_account; }
    int registeredTypes() const { return m_types; }
    QList<NotificationCategory> categories() const { return m_categories; }

    // Makes the next token requests fail with this error (empty: succeed again).
    void setRegistrationError(const QString& error) { m_error = error; }
    // Delivers a payload as if it had been pushed to the device / fired locally.
    void deliverRemoteNotification(const QVariantMap& payload);
    void deliverLocalNotification(const QVariantMap& notification);

private:
    static QByteArray makeToken();

    QByteArray m_token;
    QByteArray m_registeredToken;
    QString m_account;
    QString m_error;
    int m_types = 0;
    QList<NotificationCategory> m_categories;
};

} // namespace sdk
