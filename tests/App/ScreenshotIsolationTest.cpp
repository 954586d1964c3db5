#include "App/DataCenter.h"
#include "App/ScreenshotMode.h"
#include "Http/KXCache.h"
#include "Login/Model/LoginModel.h"
#include "My/Test/DevSettings.h"

#include "kit/NetworkAccessManager.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"
#include "kit/UserDefaults.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <ctime>

namespace ScreenshotIsolationTestCases {

namespace ScreenshotIsolationTestDetail {

// A listener where every address of the settings points (and the process's proxy, for any other host), for
// as long as it lives; the settings and the proxy come back after.
class ListenerEverywhere {
public:
    ListenerEverywhere()
    {
        m_listening = m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { drain(); });
        m_previousProxy = QNetworkProxy::applicationProxy();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port()));
        pointSettingsHere();
    }
    ~ListenerEverywhere()
    {
        QNetworkProxy::setApplicationProxy(m_previousProxy);
        kit::Settings::shared().clearOverrides();
        DevSettings::reload();
    }

    bool isListening() const { return m_listening; }
    quint16 port() const { return m_server.serverPort(); }
    int connections()
    {
        QCoreApplication::processEvents();
        drain();
        return m_connections;
    }

    // Screens may clear the overrides when they are done: put them back before each.
    void pointSettingsHere()
    {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(port());
        const QString base = QStringLiteral("http://") + host;
        kit::Settings& settings = kit::Settings::shared();
        settings.setOverride(QStringLiteral("http.productionHost"), host);
        settings.setOverride(QStringLiteral("http.testHost"), host);
        settings.setOverride(QStringLiteral("storage.uploadUrl"), base + QStringLiteral("/upload"));
        settings.setOverride(QStringLiteral("share.downloadPage"), base + QStringLiteral("/res/pages/download.html"));
        settings.setOverride(QStringLiteral("web.agreementHost"), base + QStringLiteral("/res/"));
        settings.setOverride(QStringLiteral("pay.wechat.notifyUrl"), base + QStringLiteral("/ClientApi/notify_wxpay"));
        settings.setOverride(QStringLiteral("social.weiboRedirectUri"), base + QStringLiteral("/oauth2/default.html"));
        settings.setOverride(QStringLiteral("media.rtmp.host"), host);
        settings.setOverride(QStringLiteral("developer"),
                             QVariantMap{{QStringLiteral("gameServer"),
                                          QVariantMap{{QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                                                      {QStringLiteral("port"), port()}}},
                                         {QStringLiteral("streams"),
                                          QVariantMap{{QStringLiteral("play"), QStringLiteral("rtmp://%1/live/x").arg(host)}}},
                                         {QStringLiteral("widget"),
                                          QVariantMap{{QStringLiteral("avatarUrl"), base + QStringLiteral("/res/avatar/pool-1.png")},
                                                      {QStringLiteral("pictureUrl"), base + QStringLiteral("/res/cover/default.jpg")},
                                                      {QStringLiteral("apiBase"), base},
                                                      {QStringLiteral("resourceBase"), base + QStringLiteral("/res")}}},
                                         {QStringLiteral("http"),
                                          QVariantMap{{QStringLiteral("publicAddress"), host + QStringLiteral("/res/open/sample.json")}}}});
        DevSettings::reload();
    }

private:
    void drain()
    {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++m_connections;
            s->close();
            s->deleteLater();
        }
    }

    QTcpServer m_server;
    bool m_listening = false;
    int m_connections = 0;
    QNetworkProxy m_previousProxy;
};

} // namespace ScreenshotIsolationTestDetail

using namespace ScreenshotIsolationTestDetail;

// A screenshot depends on nothing that listens: with a server where the settings point, no named screen
// connects to it (nor to any other host), and the process is online again afterwards.
TEST(ScreenshotIsolation, NoScreenConnectsToAServerWhereTheSettingsPoint)
{
    ListenerEverywhere listener;
    ASSERT_TRUE(listener.isListening());
    QStringList connected;
    for (const QString& name : ScreenshotMode::screenNames()) {
        listener.pointSettingsHere();
        const int before = listener.connections();
        const QImage image = ScreenshotMode::render(name, kit::Window::kScreen375x667);
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        if (listener.connections() > before)
            connected.append(name);
    }
    EXPECT_TRUE(connected.isEmpty()) << connected.join(QLatin1String(", ")).toStdString();
    EXPECT_FALSE(kit::NetworkAccessManager::isOffline());
}

// A screenshot leaves the user's stored files as it found them, on disk and in memory, whatever the screen
// stores while it is built (a sign-in's date, a device id, the defaults a fixture sets) or ends (the login
// screen ends the session it finds): his defaults, his stored session and the data centre's session.
TEST(ScreenshotIsolation, AScreenshotLeavesTheUsersStoredFilesAsItFoundThem)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    defaults.setObject(QStringLiteral("kept"), QStringLiteral("screenshotIsolationProbe"));
    KXCache& replies = KXCache::shared();
    const QJsonObject storedSession{{"code", 200},
                                    {"value", QJsonObject{{"id", "10006"}, {"token", "kept-token"},
                                                          {"user_info", QJsonObject{{"member_id", "10006"}}}}}};
    ASSERT_TRUE(replies.setObject(storedSession, DataCenter::kLoginReplyKey));
    DataCenter* data = DataCenter::sharedInstance();
    auto* session = new LoginModel;
    session->ID = QStringLiteral("10006");
    session->token = QStringLiteral("kept-token");
    data->setLoginModel(session);
    const auto fileBytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString repliesFile = replies.filePathForKey(DataCenter::kLoginReplyKey);
    const QByteArray defaultsOnDisk = fileBytes(defaults.filePath());
    const QByteArray sessionOnDisk = fileBytes(repliesFile);
    const QVariantMap inMemory = defaults.dictionaryRepresentation();
    ASSERT_FALSE(defaultsOnDisk.isEmpty());
    ASSERT_FALSE(sessionOnDisk.isEmpty());
    QStringList changed;
    for (const QString& name : ScreenshotMode::screenNames()) {
        ScreenshotMode::render(name, kit::Window::kScreen320x480);
        QStringList what;
        if (fileBytes(defaults.filePath()) != defaultsOnDisk || defaults.dictionaryRepresentation() != inMemory)
            what << QStringLiteral("defaults");
        replies.clearMemory();
        if (fileBytes(repliesFile) != sessionOnDisk || replies.objectForKey(DataCenter::kLoginReplyKey) != storedSession)
            what << QStringLiteral("stored session");
        if (data->loginModel() != session || session->token != QLatin1String("kept-token"))
            what << QStringLiteral("session");
        if (!what.isEmpty())
            changed << QStringLiteral("%1 (%2)").arg(name, what.join(QStringLiteral(", ")));
        if (data->loginModel() != session) {
            session = new LoginModel;
            session->ID = QStringLiteral("10006");
            session->token = QStringLiteral("kept-token");
            data->setLoginModel(session);
        }
    }
    EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1String("; ")).toStdString();
    EXPECT_FALSE(defaults.isScratch());
    EXPECT_FALSE(replies.isScratch());
    defaults.removeObject(QStringLiteral("screenshotIsolationProbe"));
    replies.removeObjectForKey(DataCenter::kLoginReplyKey);
    data->setLoginModel(nullptr);
}

namespace ScreenshotIsolationTestDetail {

// The machine's reachability and time zone as the test found them, put back when it ends.
class MachineStateGuard {
public:
    MachineStateGuard()
        : m_forced(kit::Reachability::shared().forcedStatus()), m_hadZone(qEnvironmentVariableIsSet("TZ")),
          m_zone(qgetenv("TZ"))
    {
    }
    ~MachineStateGuard()
    {
        if (m_forced)
            kit::Reachability::shared().forceStatus(*m_forced);
        else
            kit::Reachability::shared().clearForcedStatus();
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineStateGuard(const MachineStateGuard&) = delete;
    MachineStateGuard& operator=(const MachineStateGuard&) = delete;

    static void set(kit::Reachability::Status status, const QByteArray& zone)
    {
        kit::Reachability::shared().forceStatus(status);
        qputenv("TZ", zone);
        tzset();
    }

private:
    std::optional<kit::Reachability::Status> m_forced;
    bool m_hadZone;
    QByteArray m_zone;
};

} // namespace ScreenshotIsolationTestDetail

// A picture does not depend on the machine it is taken on: on a machine with a network in one time zone
// and on one with no network interface up (its reachability said to be down) in another, every named
// screen is the same picture; and the caller's reachability and zone are as they were after each.
TEST(ScreenshotIsolation, APictureIsTheSameWithoutANetworkAndInAnotherTimeZone)
{
    const MachineStateGuard guard;
    // Zones five hours west and eight hours east of UTC, without daylight saving, named without the zone
    // database.
    const QByteArray west("EST+5"), east("CST-8");
    QStringList differ;
    for (const QString& name : ScreenshotMode::screenNames()) {
        MachineStateGuard::set(kit::Reachability::ReachableViaWiFi, west);
        const QImage online = ScreenshotMode::render(name, kit::Window::kScreen375x667);
        MachineStateGuard::set(kit::Reachability::NotReachable, east);
        const QImage offline = ScreenshotMode::render(name, kit::Window::kScreen375x667);
        ASSERT_FALSE(online.isNull()) << name.toStdString();
        if (online != offline)
            differ.append(name);
        EXPECT_EQ(kit::Reachability::shared().status(), kit::Reachability::NotReachable) << name.toStdString();
        EXPECT_EQ(qgetenv("TZ"), east) << name.toStdString();
    }
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1String(", ")).toStdString();
}

} // namespace ScreenshotIsolationTestCases
