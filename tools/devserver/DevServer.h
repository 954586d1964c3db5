#pragma once
#include "LiveWorld.h"
#include "game/RoundEngine.h"
#include "http/ObjectStore.h"
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>

namespace devserver {

class World;
class HttpServer;
class GameServer;
class WorldGameAdapter;

// Every local stand-in in one object: the HTTP API and the game server over one shared world.
// Used by the devserver program and by end-to-end tests.
class DevServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 httpPort = 0;   // 0: a free port
        quint16 gamePort = 0;
        // The folder of the stored world (database and uploads); empty keeps the world in memory only.
        QString stateDir;
        // Uploads stop while less than this would be left free on the disk of the uploads' folder.
        qint64 uploadReserveBytes = ObjectStore::kDefaultDiskReserveBytes;
        // The budgets of the game server's request log and the HTTP server's call log, which tests read
        // back; the program keeps kProgramLogBytes.
        qsizetype logBytes = GameServer::kDefaultMaxLoggedBytes;
        QString rtmpBase;       // "rtmp://127.0.0.1:<port>/live"; empty keeps the world's default
        // The world's live anchors have no session: their rooms open on the game server at start, and
        // their rounds run by themselves.
        bool openDemoLives = true;
        // Users added to the world who bet in every room while betting is open, without being in it.
        int bots = 0;
        RoundEngine::Options rounds;
        // Betting windows of kShortBetSeconds and reveals of kShortPostSeconds in every game (quick runs
        // and playthrough tests); the other phases, and what the rules add for deals, turns and spins, keep
        // their lengths.
        bool shortPhases = false;
        // The live world: bot viewers in the rooms and, with world.streams, the demo anchors' streams.
        bool liveWorld = false;
        LiveWorld::Options world;
    };

    static constexpr qsizetype kProgramLogBytes = 1024 * 1024;
    static constexpr int kShortBetSeconds = 8;
    static constexpr int kShortPostSeconds = 6;

    explicit DevServer(QObject* parent = nullptr);
    ~DevServer() override;

    // False when a port cannot be had or the stored world cannot be opened (the reason in lastError()).
    bool start(const Options& options);
    QString lastError() const { return m_lastError; }
    bool start() { return start(Options{}); }
    void stop();

    World* world() const { return m_world; }
    HttpServer* http() const { return m_http; }
    GameServer* game() const { return m_game; }
    RoundEngine* rounds() const { return m_rounds; }
    LiveWorld* live() const { return m_live; }

    // The developer menus' lobby room on the game server.
    static inline const QString kTestLobby = QStringLiteral("WpLobby");
    // The QQ uid of the developer menus' own test anchor (its simulated QQ login).
    static inline const QString kTestAnchorQQUid = QStringLiteral("900000001");

    // The developer menus' test accounts, made at start, each signed in: name ("anchor", "viewer",
    // "anchorC", "anchorD", "anchorE") -> {"id", "token"}. Empty before start.
    QJsonObject testAccounts() const { return m_testAccounts; }

    // The settings the application needs to talk to these servers (an APP_CONFIG override): the API host,
    // the resource address as the host of the agreement page ("web.agreementHost"), and the developer menus'
    // fixtures ("developer": this game server, the test accounts and the test anchor's QQ uid).
    QJsonObject appConfig() const;

private:
    // The developer menus' test streams ("developer.streams": play, publish) on the world's RTMP server.
    QJsonObject developerStreams() const;

    World* m_world = nullptr;
    HttpServer* m_http = nullptr;
    GameServer* m_game = nullptr;
    RoundEngine* m_rounds = nullptr;
    LiveWorld* m_live = nullptr;
    void seedTestAccounts();

    std::unique_ptr<WorldGameAdapter> m_adapter;
    QJsonObject m_testAccounts;
    QString m_lastError;
};

} // namespace devserver
