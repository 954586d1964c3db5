#pragma once
#include "Game/Framework/UserRank.h"
#include "kit/ModelMapping.h"

#include <QList>
#include <QObject>
#include <QVariantList>

// Payload of "result": the user's outcome of the round, its winners and the gifts the win pop-up offers.
class GameResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 win_count MEMBER win_count)
    Q_PROPERTY(qint64 win_chips MEMBER win_chips)
    Q_PROPERTY(QList<UserRank*> leaderboard_list MEMBER leaderboard_list)
    Q_PROPERTY(QVariantList gift_ids MEMBER gift_ids)
public:
    Q_INVOKABLE explicit GameResult(QObject* parent = nullptr) : QObject(parent) {}

    qint64 win_count = 0;               // guesses of the user that won
    qint64 win_chips = 0;               // coins won; 0 or less is a loss
    QList<UserRank*> leaderboard_list;  // the round's winners
    QVariantList gift_ids;              // gift ids (numbers)
};
KIT_RECORD(GameResult)
