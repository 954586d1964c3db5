#pragma once
#include "Http/RankItem.h"
#include "kit/ModelMapping.h"

#include <QList>
#include <QObject>

// The two daily leaderboards ("leaderboard" reply value), each headed by the user's own standing
// (place -1: not ranked).
class RankModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 game_ranking MEMBER game_ranking)
    Q_PROPERTY(qint64 game_amount MEMBER game_amount)
    Q_PROPERTY(qint64 gift_ranking MEMBER gift_ranking)
    Q_PROPERTY(qint64 gift_amount MEMBER gift_amount)
    Q_PROPERTY(QList<RankItem*> game_list MEMBER game_list)
    Q_PROPERTY(QList<RankItem*> gift_list MEMBER gift_list)
public:
    Q_INVOKABLE explicit RankModel(QObject* parent = nullptr) : QObject(parent) {}

    qint64 game_ranking = -1;
    qint64 game_amount = 0;
    qint64 gift_ranking = -1;
    qint64 gift_amount = 0;
    QList<RankItem*> game_list;  // best first
    QList<RankItem*> gift_list;
};
KIT_RECORD(RankModel)
