#include "DevServer.h"
#include "WorldGameAdapter.h"
#include "game/BullfightRules.h"
#include "game/FlopCardRules.h"
#include "game/GameServer.h"
#include "game/RouletteRules.h"
#include "game/TexasRules.h"
#include "game/ThreeCardRules.h"
#include "game/TestGameRules.h"
#include "http/HttpServer.h"
#include "http/PrivateFolder.h"
#include "http/WalletDesk.h"
#include "http/World.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace devserver {

namespace DevServerDetail {

// The ports a stored world last used, beside its database.
const QString kPortsFile = QStringLiteral("ports.json");

QJsonObject readPorts(const PrivateFolder& folder)
{
    return QJsonDocument::fromJson(folder.peekFile(kPortsFile, 4096)).object();
}

quint16 portOf(const QJsonObject& ports, const char* key)
{
    const int port = ports.value(QLatin1String(key)).toInt();
    return port > 0 && port <= 65535 ? quint16(port) : 0;
}

void writePorts(const PrivateFolder& folder, quint16 http, quint16 game)
{
    folder.replaceFile(kPortsFile,
                       QJsonDocument(QJsonObject{{QStringLiteral("http"), int(http)}, {QStringLiteral("game"), int(game)}})
                           .toJson(QJsonDocument::Compact),
                       nullptr);
}

} // namespace DevServerDetail

DevServer::DevServer(QObject* parent) : QObject(parent)
{
    m_world = new World(this);
    m_adapter = std::make_unique<WorldGameAdapter>(m_world);
    m_http = new HttpServer(m_world, this);
    m_game = new GameServer(m_adapter.get(), this);
    m_rounds = new RoundEngine(m_game, this);
    m_rounds->setRules(1001, [](int) { return std::make_unique<FlopCardRules>(); });
    m_rounds->setRules(1002, [](int) { return std::make_unique<RouletteRules>(); });
    m_rounds->setRules(1003, [](int) { return std::make_unique<BullfightRules>(); });
    m_rounds->setRules(1004, [](int) { return std::make_unique<TexasRules>(); });
    m_rounds->setRules(1005, [](int) { return std::make_unique<ThreeCardRules>(); });
    // A game the world adds beyond these five tosses a coin.
    m_rounds->setDefaultRules([](int) { return std::make_unique<TestGameRules>(); });
    m_live = new LiveWorld(m_world, m_game, m_rounds, this);
    // A game session lives no longer than the account's session it logged in with: a logout or a newer
    // login ends it, and its resume token with it. The kick comes from the event loop, never from inside the
    // commit that stored the end: that commit may be the game server's own (a stake, a gift) while it still
    // holds the session it would remove.
    connect(m_world, &World::sessionEnded, m_game,
            [game = m_game](const QString& userId) { game->kick(userId, GameServer::DisconnectReason::Kick); },
            Qt::QueuedConnection);
    // The lists' viewer counts follow the game server's rooms.
    connect(m_game, &GameServer::viewerCountChanged, m_world,
            [world = m_world](const QString&, const QString& anchor, int viewers) { world->setViewCount(anchor, viewers); });
    // A recharge reaches a connected client's balance as the game server's balance message (once it is
    // stored: the wallet announces it after the commit).
    connect(m_world->wallet(), &WalletDesk::recharged, this, [this](const QString& userId, qint64 gold) {
        if (m_game->isLoggedIn(userId))
            m_game->replyJson(userId, QStringLiteral("updatechips"), QJsonObject{{QStringLiteral("user_chips"), gold}});
    });
}

DevServer::~DevServer()
{
    stop();
    delete m_live;
    m_live = nullptr;
    // The game server calls into the adapter and the engine until it is gone.
    delete m_game;
    m_game = nullptr;
}

bool DevServer::start(const Options& options)
{
    // The stored world replaces the seeded one before anything of this run (bots, test accounts) is added.
    if (!options.stateDir.isEmpty() && !m_world->isStored() && !m_world->openStore(options.stateDir, &m_lastError))
        return false;
    // A stored world takes the ports it last used when they are free, so a running application that keeps
    // the old addresses reaches the restarted servers.
    m_world->objects()->setDiskReserveBytes(options.uploadReserveBytes);
    m_game->setMaxLoggedBytes(options.logBytes);
    m_http->setMaxLoggedBytes(options.logBytes);
    const QJsonObject lastPorts = m_world->store() ? DevServerDetail::readPorts(m_world->store()->folderDir()) : QJsonObject();
    const quint16 lastGame = options.gamePort == 0 ? DevServerDetail::portOf(lastPorts, "game") : 0;
    const quint16 lastHttp = options.httpPort == 0 ? DevServerDetail::portOf(lastPorts, "http") : 0;
    if (!(lastGame && m_game->start(lastGame)) && !m_game->start(options.gamePort)) {
        m_lastError = QStringLiteral("could not listen on the game port");
        return false;
    }
    m_world->endpoints().sfsHost = QStringLiteral("127.0.0.1");
    m_world->endpoints().sfsPort = m_game->port();
    if (!options.rtmpBase.isEmpty())
        m_world->endpoints().rtmpBase = options.rtmpBase;
    if (!(lastHttp && m_http->start(lastHttp)) && !m_http->start(options.httpPort)) {
        m_game->stop();
        m_lastError = QStringLiteral("could not listen on the HTTP port");
        return false;
    }
    if (WorldStore* store = m_world->store()) {
        DevServerDetail::writePorts(store->folderDir(), m_http->port(), m_game->port());
        store->setHolderPorts(m_http->port(), m_game->port());
    }
    if (m_world->endpoints().resUrl.isEmpty())
        m_world->endpoints().resUrl = QStringLiteral("http://127.0.0.1:%1/res/").arg(m_http->port());

    seedTestAccounts();
    m_game->openRoom(kTestLobby);
    if (options.shortPhases) {
        for (World::Game& g : m_world->games()) {
            g.betTime = qMin(g.betTime, kShortBetSeconds);
            g.postTime = qMin(g.postTime, kShortPostSeconds);
        }
    }

    RoundEngine::Options rounds = options.rounds;
    for (int i = 1; i <= options.bots && m_world->hasUserIdLeft(); ++i) {
        rounds.bots.append(m_world->addUser(QString(), QStringLiteral("机器人%1").arg(i), 50000).id);
        m_world->setTransient(rounds.bots.last());
    }
    m_rounds->setOptions(rounds);
    if (options.liveWorld)
        m_live->start(options.world, m_world->endpoints().sfsHost, m_game->port(), m_game->options().zone);
    // What this run added to the stored world (its counters) is kept; the run's own users (the live world's
    // bots too) are not. Nothing of the start is left for the first call's commit.
    if (!m_world->commit()) {
        m_live->stop();
        m_game->stop();
        m_http->stop();
        m_lastError = QStringLiteral("could not store the world");
        return false;
    }
    if (options.openDemoLives) {
        const QList<World::Room> rooms = m_world->rooms();
        for (const World::Room& room : rooms) {
            if (room.status == 1)
                m_game->openLive(room.anchorId, room.gameId);
        }
    }
    return true;
}

void DevServer::seedTestAccounts()
{
    if (!m_testAccounts.isEmpty())
        return;
    // Test anchors may go live in any game; the viewer has coins to bet with. Their sessions stay valid
    // until someone logs in as them over the API.
    const struct {
        const char* key;
        const char* nickname;
        bool anchor;
    } accounts[] = {
        {"anchor", "测试主播", true},   {"viewer", "测试观众", false}, {"anchorC", "测试主播C", true},
        {"anchorD", "测试主播D", true}, {"anchorE", "测试主播E", true},
    };
    // A world whose user ids are used up has none (new accounts are refused).
    if (!m_world->hasUserIdLeft(std::size(accounts) + 1)) {
        qWarning() << "no user ids are left for the test accounts: none is made";
        return;
    }
    for (const auto& a : accounts) {
        World::User& user = m_world->addUser(QString(), QString::fromUtf8(a.nickname), 100000, a.anchor);
        user.isTest = true;
        m_world->setTransient(user.id);
        const QString id = user.id;
        m_testAccounts.insert(QLatin1String(a.key),
                              QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("token"), m_world->openSession(id)}});
    }
    // The anchor that signs in by its fixed QQ uid has an account of its own, so a login as it leaves the
    // sessions above valid.
    World::User& qqAnchor = m_world->addUser(QString(), QStringLiteral("测试主播1"), 100000, true);
    qqAnchor.isTest = true;
    m_world->setTransient(qqAnchor.id);
    m_world->setSocialKey(qqAnchor, QStringLiteral("1:") + kTestAnchorQQUid);
}

void DevServer::stop()
{
    if (m_live)
        m_live->stop();
    if (m_http)
        m_http->stop();
    // The rounds under way give their stakes back while their users are still connected to hear it.
    if (m_rounds)
        m_rounds->refundOpenRounds();
    if (m_game)
        m_game->stop();
}

QJsonObject DevServer::appConfig() const
{
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_http->port());
    return QJsonObject{
        {QStringLiteral("http"), QJsonObject{{QStringLiteral("productionHost"), host},
                                             {QStringLiteral("testHost"), host}}},
        // The object storage and the payment providers' notices are served here too.
        {QStringLiteral("storage"), QJsonObject{{QStringLiteral("uploadUrl"), QStringLiteral("http://%1/upload").arg(host)}}},
        {QStringLiteral("pay"), QJsonObject{{QStringLiteral("wechat"),
                                             QJsonObject{{QStringLiteral("notifyUrl"), m_http->apiBaseUrl()
                                                                                          + QStringLiteral("notify_wxpay")}}}}},
        {QStringLiteral("web"), QJsonObject{{QStringLiteral("agreementHost"), m_http->resourceBaseUrl()}}},
        // The developer menus' test game server is this one, and so is the public JSON service of the HTTP
        // test menu (a file of the resource host).
        {QStringLiteral("developer"),
         QJsonObject{{QStringLiteral("gameServer"), QJsonObject{{QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                                                                {QStringLiteral("port"), int(m_game->port())}}},
                     {QStringLiteral("accounts"), m_testAccounts},
                     {QStringLiteral("login"), QJsonObject{{QStringLiteral("anchorQQUid"), kTestAnchorQQUid}}},
                     {QStringLiteral("http"),
                      QJsonObject{{QStringLiteral("publicAddress"), host + QStringLiteral("/res/open/sample.json")}}},
                     // The live test screens' streams and avatar.
                     {QStringLiteral("streams"), developerStreams()},
                     {QStringLiteral("live"), QJsonObject{{QStringLiteral("avatar"), m_http->resourceBaseUrl()
                                                                                       + QStringLiteral("avatar/10001.png")}}}}},
    };
}

QJsonObject DevServer::developerStreams() const
{
    // Play: the first live room's stream; publish: a test stream of its own on the same RTMP server, with a
    // signed (dynamic) address. The RTMP server checks no key, so the key is only a local test value.
    QJsonObject streams;
    const QList<World::Room> rooms = m_world->rooms();
    for (const World::Room& room : rooms) {
        if (room.status == 1) {
            streams.insert(QStringLiteral("play"), m_world->rtmpUrl(room));
            break;
        }
    }
    const QString base = QString(m_world->endpoints().rtmpBase).remove(QStringLiteral("rtmp://"));
    streams.insert(QStringLiteral("publish"),
                   QJsonObject{{QStringLiteral("hosts"),
                                QJsonObject{{QStringLiteral("publish"), QJsonObject{{QStringLiteral("rtmp"), base.section(u'/', 0, 0)}}}}},
                               {QStringLiteral("hub"), base.section(u'/', 1, 1)},
                               {QStringLiteral("title"), QStringLiteral("devtest")},
                               {QStringLiteral("publishKey"), QStringLiteral("devtest-local")},
                               {QStringLiteral("publishSecurity"), QStringLiteral("dynamic")},
                               {QStringLiteral("disabled"), false}});
    return streams;
}

} // namespace devserver
