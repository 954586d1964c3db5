/*
 * Keeps the session and configuration models for the whole process and restores them from the
 * reply cache. setup() reads each stored reply through storedValue, maps its value object into a
 * model and hands it to the matching setter, which takes ownership and signals the change; it then
 * posts reachability and subscribes to its changes once. The clear methods null the model first
 * and then remove the stored reply, so the next setup() has nothing to restore.
 */
#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "Http/KXCache.h"
#include "Login/Model/LoginModel.h"
#include "Utils/KXLogger.h"

#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"
#include "kit/Reachability.h"
#include "kit/UserDefaults.h"
#include "sdk/Push.h"

#include <QJsonObject>

namespace DataCenterDetail {

// The value object of a stored reply, or none (logged when the reply is there but its value is not).
std::optional<QJsonObject> storedValue(KXCache& cache, const QString& key)
{
    // A stored reply is an object whose "value" member holds the data; a key that was never stored
    // returns none without a log.
    const std::optional<QJsonObject> reply = cache.objectForKey(key);
    if (!reply)
        return std::nullopt;
    const QJsonValue value = reply->value(QLatin1String("value"));
    if (value.isObject())
        return value.toObject();
    KXLogger::warn(QStringLiteral("DataCenter | stored reply ignored | key: %1 | value is %2")
                       .arg(key, value.isUndefined() || value.isNull() ? QStringLiteral("missing")
                                                                       : QStringLiteral("not an object")));
    return std::nullopt;
}

} // namespace DataCenterDetail

DataCenter* DataCenter::sharedInstance()
{
    // Made once (thread-safe static initialisation) and kept for the whole process.
    static DataCenter* const instance = new DataCenter(&KXCache::shared());
    return instance;
}

DataCenter::DataCenter(KXCache* cache, QObject* parent) : QObject(parent), m_cache(cache) {}

DataCenter::~DataCenter() = default;

KXCache& DataCenter::cache() const
{
    // A data centre made without a cache reads and writes the shared one.
    return m_cache ? *m_cache : KXCache::shared();
}

void DataCenter::setup()
{
    // With no usable stored reply the current model is left as it is rather than cleared.
    if (auto value = DataCenterDetail::storedValue(cache(), kLoginReplyKey))
        setLoginModel(kit::ModelMapping::create<LoginModel>(*value));
    if (auto value = DataCenterDetail::storedValue(cache(), kConfigReplyKey))
        setConfigModel(kit::ModelMapping::create<ConfigModel>(*value));

    // The current status at once (normally unknown at launch), then every change, for the whole process.
    kit::Reachability& reachability = kit::Reachability::shared();
    postReachabilityStatus(int(reachability.status()));
    // Repeated calls restore and post again but connect only once, so each change is posted one
    // time.
    if (m_reachabilityStarted)
        return;
    m_reachabilityStarted = true;
    connect(&reachability, &kit::Reachability::statusChanged, this,
            [](kit::Reachability::Status status) { postReachabilityStatus(int(status)); });
}

void DataCenter::postReachabilityStatus(int status)
{
    // Example: 1 (WWAN) and 2 (WiFi) post reachable, 0 and -1 post not reachable, 3 posts nothing.
    if (status < -1 || status > 2)
        return;
    kit::NotificationCenter::defaultCenter().post(kNetworkStatusChange, status > 0 ? kReachable : kNotReachable);
}

void DataCenter::clearLogin()
{
    // The model goes first, so listeners of loginModelChanged already see no session; the device
    // is unregistered only while it is registered.
    setLoginModel(nullptr);
    sdk::Push& push = sdk::Push::shared();
    if (!push.isUnregistered())
        push.unregisterDevice();
    cache().removeObjectForKey(kLoginReplyKey);
}

void DataCenter::clearConfig()
{
    setConfigModel(nullptr);
    cache().removeObjectForKey(kConfigReplyKey);
}

void DataCenter::registePushHub()
{
    sdk::Push& push = sdk::Push::shared();
    // Nothing happens when the device is already registered or no token is stored; without a
    // session the account is an empty string.
    if (!push.isUnregistered())
        return;
    const QByteArray token = kit::UserDefaults::standard().objectForKey(kDeviceTokenKey).toByteArray();
    if (token.isEmpty())
        return;
    const QString account = m_loginModel ? m_loginModel->ID : QString();
    push.setAccount(account);
    const QString answer = push.registerDevice(token, [](bool ok) {
        qInfo("%s", ok ? "Device Token registe sucess" : "Devie Token registe fail");
    });
    qInfo("PushHub Registe %s %s", qPrintable(answer), qPrintable(account));
}

GameConfig* DataCenter::gameConfigForId(qint64 gameId) const
{
    return m_configModel ? m_configModel->gameConfigForId(gameId) : nullptr;
}

bool DataCenter::networkReachable() const
{
    return kit::Reachability::shared().isReachable();
}

void DataCenter::setLoginModel(LoginModel* model)
{
    LoginModel* old = m_loginModel;
    m_loginModel = model;
    if (model && model->parent() != this)
        model->setParent(this);
    // The new record is stored before the old one goes, and the old one is deleted only when this
    // object owns it and it is not the new one, so setting the same record again keeps it;
    // deleteLater keeps it valid through the signals below.
    if (old && old != model && old->parent() == this)
        old->deleteLater();
    sessionReplaced();
    Q_EMIT loginModelChanged();
}

void DataCenter::setConfigModel(ConfigModel* model)
{
    ConfigModel* old = m_configModel;
    m_configModel = model;
    if (model && model->parent() != this)
        model->setParent(this);
    if (old && old != model && old->parent() == this)
        old->deleteLater();
    Q_EMIT configModelChanged();
}
