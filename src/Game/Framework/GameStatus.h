#pragma once
#include "Game/Framework/UserBet.h"
#include "Game/Framework/UserRank.h"
#include "kit/ModelMapping.h"

#include <QList>
#include <QObject>
#include <QVariantList>

// The round state of a "playgame" reply, from which a game resumes. Games with more state derive from it.
class GameStatus : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 live_id MEMBER live_id)
    Q_PROPERTY(qint64 game_id MEMBER game_id)
    Q_PROPERTY(qint64 status MEMBER status)
    Q_PROPERTY(qint64 card_index MEMBER card_index)
    Q_PROPERTY(qint64 left_time MEMBER left_time)
    Q_PROPERTY(bool is_baned MEMBER is_baned)
    Q_PROPERTY(QList<UserBet*> bet_info MEMBER bet_info)
    Q_PROPERTY(QVariantList result MEMBER result)
    Q_PROPERTY(QList<UserRank*> leaderboard_list MEMBER leaderboard_list)
    Q_PROPERTY(qint64 start_time MEMBER start_time)
    Q_PROPERTY(QVariantList flop_info MEMBER flop_info)
public:
    // Round phases (status).
    enum Phase : qint64 { NoRound = 0, Started = 1, Betting = 2, Revealing = 3, Settled = 4 };

    Q_INVOKABLE explicit GameStatus(QObject* parent = nullptr) : QObject(parent) {}

    qint64 live_id = 0;
    qint64 game_id = 0;
    qint64 status = NoRound;
    qint64 card_index = 0;              // draw counter of the flop-card game
    qint64 left_time = 0;               // seconds left in the phase
    bool is_baned = false;              // the user may not chat here
    QList<UserBet*> bet_info;           // every user's stakes of the round
    QVariantList result;                // the outcome so far; each game defines the elements
    QList<UserRank*> leaderboard_list;
    qint64 start_time = 0;
    QVariantList flop_info;             // reveal state; each game defines the elements
};
KIT_RECORD(GameStatus)
