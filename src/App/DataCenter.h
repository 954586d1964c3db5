#pragma once
#include "App/Model/ConfigModel.h"
#include "Login/Model/LoginModel.h"
#include "Utils/HMTool.h"
#include "Utils/SessionProvider.h"

#include <QObject>
#include <QPointer>
#include <QString>

class KXCache;

// The process-wide session and server configuration. Restored at launch from the stored replies of the
// login and configuration requests; the login flow replaces them, logout clears the session. Publishes
// every reachability change as "NETWORK_STATUS_CHANGE". The application installs the shared instance as
// the lower layers' SessionProvider at launch. Main thread only.
//
// Installed as the SessionProvider, it is the source of the session's one balance (SessionProvider::balance,
// which every view of the balance follows, and setBalance).
class DataCenter : public QObject, public SessionProvider {
    Q_OBJECT
    Q_PROPERTY(LoginModel* loginModel READ loginModel WRITE setLoginModel NOTIFY loginModelChanged)
    Q_PROPERTY(ConfigModel* configModel READ configModel WRITE setConfigModel NOTIFY configModelChanged)
    Q_PROPERTY(bool isHost READ isHost)
    Q_PROPERTY(bool networkReachable READ networkReachable)
public:
    static inline const QString& kNetworkStatusChange = HMTool::kNetworkStatusChange;
    static inline const QString& kReachable = HMTool::kNetworkReachable;
    static inline const QString& kNotReachable = HMTool::kNetworkNotReachable;
    // Stored replies of the login and configuration requests.
    static inline const QString kLoginReplyKey = QStringLiteral("HTTP_REQUEST_HTTPLoginRequest");
    static inline const QString kConfigReplyKey = QStringLiteral("HTTP_REQUEST_ConfigRequest");
    // User-defaults key of the push device token.
    static inline const QString kDeviceTokenKey = QStringLiteral("DEVICETOKEN");

    static DataCenter* sharedInstance();
    // A data centre of its own on a reply cache of its own (tests); the application uses sharedInstance().
    explicit DataCenter(KXCache* cache = nullptr, QObject* parent = nullptr);
    ~DataCenter() override;

    // Restores the session and the configuration from the stored replies, publishes the current reachability
    // and from the first call on every change of it.
    void setup();
    // Drops the session, unregisters the device from the push service and removes the stored login reply.
    void clearLogin();
    // Drops the configuration and removes its stored reply.
    void clearConfig();
    // Registers the device token stored under DEVICETOKEN with the push service under the session's ID.
    void registePushHub() override;

    // The first game of the configuration with that id, in list order; nullptr when there is none.
    GameConfig* gameConfigForId(qint64 gameId) const;
    bool networkReachable() const;

    LoginModel* loginModel() const override { return m_loginModel; }
    // Takes the record (reparents it); a previous record owned here is deleted later.
    void setLoginModel(LoginModel* model) override;
    ConfigModel* configModel() const override { return m_configModel; }
    void setConfigModel(ConfigModel* model) override;

    // Posts "NETWORK_STATUS_CHANGE" for a reachability status (-1 unknown, 0 none, 1 WWAN, 2 WiFi); a value
    // outside -1 to 2 posts nothing.
    static void postReachabilityStatus(int status);

Q_SIGNALS:
    void loginModelChanged();
    void configModelChanged();

private:
    KXCache& cache() const;

    KXCache* m_cache = nullptr;
    LoginModel* m_loginModel = nullptr;
    ConfigModel* m_configModel = nullptr;
    bool m_reachabilityStarted = false;
};
