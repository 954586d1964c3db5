/*
 * Stands in for device registration and the push service. Each call is recorded and the settings
 * are kept. Results that the system would report later (settings registered, device token or
 * error, device registration done) are delivered through the event loop by later(). The token,
 * derived from the machine and the application, stays the same between runs.
 * deliverRemoteNotification and deliverLocalNotification emit injected payloads at once.
 */
#include "sdk/LocalPush.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPointer>
#include <QSysInfo>
#include <QVariantList>

namespace sdk {

namespace LocalPushDetail {

QVariantMap actionMap(const NotificationAction& a)
{
    return {{QStringLiteral("identifier"), a.identifier},
            {QStringLiteral("title"), a.title},
            {QStringLiteral("activationMode"), a.activationMode},
            {QStringLiteral("destructive"), a.destructive},
            {QStringLiteral("authenticationRequired"), a.authenticationRequired}};
}

QVariantList actionList(const QList<NotificationAction>& actions)
{
    QVariantList out;
    for (const NotificationAction& a : actions)
        out << actionMap(a);
    return out;
}

// Runs fn on the main thread's event loop later, unless the object is gone by then.
void later(QObject* owner, std::function<void()> fn)
{
    // The call is queued to the owner's thread. The QPointer guard drops it if the owner was
    // destroyed before the loop ran it, so callbacks that capture this do not run on a dead
    // object.
    QMetaObject::invokeMethod(
        owner, [guard = QPointer<QObject>(owner), fn = std::move(fn)] {
            if (guard)
                fn();
        },
        Qt::QueuedConnection);
}

} // namespace LocalPushDetail

LocalPush::LocalPush(QObject* parent) : Push(parent), m_token(makeToken()) {}

QByteArray LocalPush::makeToken()
{
    // Stable for one machine and application, like a device token, and meaningless outside this machine.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // SHA-256 gives 32 bytes. The fixed suffix keeps the value apart from other hashes of the same
    // machine id and application name.
    hash.addData(QSysInfo::machineUniqueId());
    hash.addData(QCoreApplication::applicationName().toUtf8());
    hash.addData(QByteArrayLiteral("local push token"));
    return hash.result();
}

void LocalPush::registerForRemoteNotificationTypes(int types)
{
    record(QStringLiteral("registerForRemoteNotificationTypes"), {types});
    m_types = types;
    // Token registration follows, so both operation names appear in the record, this one first.
    registerForRemoteNotifications();
}

void LocalPush::registerUserNotificationSettings(int types, const QList<NotificationCategory>& categories)
{
    QVariantList cats;
    for (const NotificationCategory& c : categories)
        cats << QVariantMap{{QStringLiteral("identifier"), c.identifier},
                            {QStringLiteral("defaultContextActions"), LocalPushDetail::actionList(c.defaultContextActions)},
                            {QStringLiteral("minimalContextActions"), LocalPushDetail::actionList(c.minimalContextActions)}};
    record(QStringLiteral("registerUserNotificationSettings"), {types, cats});
    m_types = types;
    m_categories = categories;
    // The settings signal arrives only after this call returns, through the event loop.
    LocalPushDetail::later(this, [this, types] { Q_EMIT userNotificationSettingsRegistered(types); });
}

void LocalPush::registerForRemoteNotifications()
{
    record(QStringLiteral("registerForRemoteNotifications"));
    // The error is read now, so calling setRegistrationError() after this call does not change the
    // pending result.
    const QString error = m_error;
    LocalPushDetail::later(this, [this, error] {
        if (error.isEmpty())
            Q_EMIT deviceTokenReceived(m_token);
        else
            Q_EMIT deviceTokenFailed(error);
    });
}

void LocalPush::start(quint32 accessId, const QString& appKey)
{
    record(QStringLiteral("start"), {accessId, appKey});
}

void LocalPush::handleLaunchOptions(const QVariantMap& launchOptions)
{
    record(QStringLiteral("handleLaunchOptions"), {launchOptions});
}

void LocalPush::handleRemoteNotification(const QVariantMap& payload)
{
    record(QStringLiteral("handleRemoteNotification"), {payload});
}

void LocalPush::handleLocalNotification(const QVariantMap& notification, const QString& userInfoKey,
                                            const QString& userInfoValue)
{
    record(QStringLiteral("handleLocalNotification"), {notification, userInfoKey, userInfoValue});
}

void LocalPush::removeLocalNotification(const QVariantMap& notification)
{
    record(QStringLiteral("removeLocalNotification"), {notification});
}

void LocalPush::setAccount(const QString& account)
{
    record(QStringLiteral("setAccount"), {account});
    m_account = account;
}

QString LocalPush::registerDevice(const QByteArray& deviceToken, std::function<void(bool ok)> done)
{
    record(QStringLiteral("registerDevice"), {deviceToken});
    // An empty token is rejected and leaves any earlier registration in place.
    const bool ok = !deviceToken.isEmpty();
    if (ok)
        m_registeredToken = deviceToken;
    if (done)
        LocalPushDetail::later(this, [done, ok] { done(ok); });
    // The string answer is given at once, while done runs later.
    return ok ? QStringLiteral("registered") : QStringLiteral("rejected");
}

void LocalPush::unregisterDevice()
{
    record(QStringLiteral("unregisterDevice"));
    // Clearing the token makes isUnregistered() true.
    m_registeredToken.clear();
}

void LocalPush::deliverRemoteNotification(const QVariantMap& payload)
{
    // The payload is emitted synchronously and is not recorded, unlike the handle calls.
    Q_EMIT remoteNotificationReceived(payload);
}

void LocalPush::deliverLocalNotification(const QVariantMap& notification)
{
    Q_EMIT localNotificationReceived(notification);
}

} // namespace sdk
