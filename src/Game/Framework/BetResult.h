#pragma once
#include "Game/Framework/UserRank.h"
#include "kit/ModelMapping.h"

#include <QList>
#include <QObject>
#include <QString>

// Payload of "bet" and "clearbet": who staked or cleared, the stakes placed (or taken back), and the
// ranking after the change.
class BetResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 user_id MEMBER user_id)
    Q_PROPERTY(QString user_bets MEMBER user_bets)
    Q_PROPERTY(QList<UserRank*> leaderboard_list MEMBER leaderboard_list)
public:
    Q_INVOKABLE explicit BetResult(QObject* parent = nullptr) : QObject(parent) {}

    qint64 user_id = 0;
    QString user_bets;                  // bet string
    QList<UserRank*> leaderboard_list;  // owned by the record
};
KIT_RECORD(BetResult)
