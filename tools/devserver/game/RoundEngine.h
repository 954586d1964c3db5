#pragma once
#include "devserver/game/GameRules.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/Round.h"
#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace devserver {

// The rounds of the game server's live rooms. Attached to a game server, it keeps one round per live
// room and runs it through its phases on a clock of whole seconds, taking the phase lengths from the
// game's configuration. It answers the round commands ("startgame", "bet", "clearbet", "history",
// "draw", "flop"), moves stakes and winnings through the world's balances ("updatechips" to the user),
// settles through the game's rules ("result" to every user of the room, "bigwin" for big wins), and
// adds the state of the round under way to every "playgame" reply (the resume path): in a settled round the
// user's own result, and the settlement of a round he staked in that he did not hear (his link was down or
// he had left the room), once, as "last_result" (start_time, bet_chips, win_count, win_chips).
//
// Rounds start on the anchor's "startgame"; when the anchor is not in his room they start by
// themselves, except while the link of an anchor who went live himself is lost (the round under way
// still runs to its end). Each game plugs its rules in by game id; a default serves the games without their own.
//
// Every stake is settled or refunded: a round that will not be settled (its live ended, the server stops:
// refundOpenRounds()) gives its stakes back. The world keeps each stake before it is answered; a stake,
// a withdrawal of one, a settlement or a refund the world cannot keep is refused (the first two) or tried
// again each second until it is kept (the last two).
class RoundEngine : public QObject {
    Q_OBJECT
public:
    using RulesFactory = std::function<std::unique_ptr<GameRules>(int gameId)>;

    struct Options {
        // Real milliseconds per second of the rounds' clock; 0 stops the clock (advance() steps it).
        int secondMs = 1000;
        // Seconds a round waits in phase 0 before starting by itself while the anchor is away.
        int idleStartSeconds = 3;
        // Phase lengths of a game whose configuration gives none.
        int preTime = 5, betTime = 30, postTime = 10, intervalTime = 10;
        // A settlement of at least this many coins is announced to the room with "bigwin".
        qint64 bigWinCoins = 10000;
        // Entries kept in each room's history.
        int historySize = 20;
        // Users who bet by themselves while betting is open, and the chance in percent that one of them
        // stakes a chip in a given second.
        QStringList bots;
        int botChance = 25;
        // Seed of the rounds' and bots' randomness; 0 seeds from the system.
        quint32 seed = 0;
    };

    // How long a settlement a staker did not hear is kept for him.
    static constexpr qint64 kUnheardSeconds = 3600;

    explicit RoundEngine(GameServer* server, QObject* parent = nullptr);
    RoundEngine(GameServer* server, const Options& options, QObject* parent = nullptr);
    ~RoundEngine() override;

    const Options& options() const { return m_options; }
    void setOptions(const Options& options);

    // The rules of one game, made anew for each room that opens a live of it.
    void setRules(int gameId, RulesFactory factory);
    // The rules of every game without its own; none: those rooms have no rounds.
    void setDefaultRules(RulesFactory factory);

    // Steps the clock by whole seconds.
    void advance(int seconds = 1);
    // Gives back the stakes of every round under way (the server is about to stop); the users hear their
    // balances.
    void refundOpenRounds();

    // The round of a live room ("live_<anchor id>"), or nullptr.
    const Round* round(const QString& roomName) const;
    GameRules* rules(const QString& roomName) const;
    // The room's history, newest first.
    QJsonArray history(const QString& roomName) const;
    // The stake indices a bet may name now: those of the open betting window, empty while betting is closed.
    QList<int> openBetIndices(const QString& roomName) const;
    // The round state that a "playgame" reply to the user would carry now; empty without a round.
    QJsonObject roundState(const QString& roomName, const QString& userName) const;

private:
    struct Room;

    // A refused command: the code and message of the "error" reply.
    struct Refusal {
        int code = 0;
        QString message;
        explicit operator bool() const { return code != 0; }
    };

    void onLiveChanged(const QString& roomName, const QString& anchor, int gameId, bool live);
    void fillPlayGame(const QString& roomName, const QString& userName, QJsonObject& reply) const;
    // Adds the settlement the user did not hear in the room to his "playgame" reply, and forgets it.
    void tellUnheardResult(const QString& roomName, const QString& userName, QJsonObject& reply);
    void tick();

    void onStartGame(const GameServer::CommandContext& ctx);
    void onBet(const GameServer::CommandContext& ctx);
    void onClearBet(const GameServer::CommandContext& ctx);
    void onHistory(const GameServer::CommandContext& ctx);
    void onAnchorCommand(const GameServer::CommandContext& ctx);
    // The room of a request's sender, or nullptr after replying with the error.
    Room* senderRoom(const GameServer::CommandContext& ctx);

    Refusal placeBet(Room& room, const QString& user, const QString& betString);
    void betByBots(Room& room);

    void startRound(Room& room);
    // Opens (phase 2, "startbet") or closes (phase 3, "endbet") a betting window.
    void windowPhase(Room& room, int status, int window);
    void settle(Room& room);
    // Moves on while the running phase has no time left.
    void runDuePhases(Room& room);
    void endPhase(Room& room);
    // Gives back the stakes of a round that will not be settled.
    void refundRound(Room& room);
    // Ends the stakes of a round in the world with these credits; the users hear their balances once the
    // world kept it, else it is tried again on each tick.
    void closeStakes(const QString& roomName, int round, const QHash<QString, qint64>& credits);
    void closeUnclosed();

    int phaseLength(const Round& round, int status) const;
    bool anchorPresent(const Room& room) const;
    void sendBalance(const QString& roomName, const QString& user) const;
    QJsonObject rankEntry(const QString& user, qint64 coins) const;
    QJsonArray stakeRanking(const Round& round) const;

    QPointer<GameServer> m_server;
    Options m_options;
    QTimer* m_timer;
    QRandomGenerator m_random;
    QHash<int, RulesFactory> m_factories;
    RulesFactory m_defaultFactory;
    std::map<QString, std::unique_ptr<Room>> m_rooms;
    // Rounds of this run are numbered for the world's stakes across all rooms.
    int m_stakeRounds = 0;
    struct Unclosed {
        QString roomName;
        int round = 0;
        QHash<QString, qint64> credits;
    };
    QList<Unclosed> m_unclosed;
};

} // namespace devserver
