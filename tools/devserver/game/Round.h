#pragma once
#include "devserver/game/GameWorld.h"
#include <QJsonObject>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace devserver {

class GameServer;

// The round of one live room as a game's rules see it: its phase and the seconds left in it, the
// stakes of the round, the game's configuration, and the ways to reach the room. The engine owns it
// and moves it from phase to phase; the rules read it, send what their game shows, and may end a
// phase early (when the anchor has done what the phase is for).
class Round {
public:
    // The phases, as "status" of the round state.
    enum Status { Waiting = 0, Starting = 1, Betting = 2, Revealing = 3, Settled = 4 };

    // One stake: on `index` of the game's board, placed in betting window `window` (from 1).
    struct Stake {
        QString user;
        int window = 0;
        int index = 0;
        qint64 coins = 0;
    };

    Round(GameServer* server, const QString& roomName, const QString& anchor, int gameId);

    QString roomName() const { return m_roomName; }
    QString anchor() const { return m_anchor; }
    int gameId() const { return m_gameId; }
    // Read again at the start of every round.
    const GameWorld::GameConfig& config() const { return m_config; }
    // Rounds started in this room so far; the running one's number.
    int number() const { return m_number; }
    int status() const { return m_status; }
    // The betting window open now or last closed in this round; 0 before the first.
    int window() const { return m_window; }
    // Whole seconds left in the phase.
    int left() const { return m_left; }
    // When the round started, in seconds since the epoch.
    qint64 startTime() const { return m_startTime; }

    const QList<Stake>& stakes() const { return m_stakes; }
    QList<Stake> stakesOf(const QString& user) const;
    qint64 totalOf(const QString& user) const;
    // The users with stakes in this round, in the order of their first stake.
    QStringList bettors() const;
    // A user's stakes as a bet string ("index#coins" joined by ",").
    QString betStringOf(const QString& user) const;
    static QString betString(const QList<Stake>& stakes);

    QRandomGenerator& random() { return m_random; }

    // Ends the running phase after at most `seconds`; 0 ends it as soon as the current call returns.
    void endPhaseIn(int seconds);
    // Gives the running phase at least `seconds` more. Called from GameRules::phaseEnding, it keeps the
    // phase running while what the rules did at its expiry (a deal, a flop, a spin) plays out.
    void extendPhase(int seconds);

    void broadcast(const QString& command, const QJsonObject& data) const;
    void send(const QString& userName, const QString& command, const QJsonObject& data) const;
    // The users in the room now (the anchor among them when he is there).
    QStringList users() const;

private:
    friend class RoundEngine;

    GameServer* m_server;
    QString m_roomName;
    QString m_anchor;
    int m_gameId;
    GameWorld::GameConfig m_config;
    int m_number = 0;
    int m_status = Waiting;
    int m_window = 0;
    int m_left = 0;
    qint64 m_startTime = 0;
    QList<Stake> m_stakes;
    QRandomGenerator m_random;
};

} // namespace devserver
