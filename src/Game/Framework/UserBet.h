#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// One user's stakes of the round under way (an element of a resumed round's bet_info).
class UserBet : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 user_id MEMBER user_id)
    Q_PROPERTY(QString user_bets MEMBER user_bets)
public:
    Q_INVOKABLE explicit UserBet(QObject* parent = nullptr) : QObject(parent) {}

    qint64 user_id = 0;
    QString user_bets;  // bet string
};
KIT_RECORD(UserBet)
