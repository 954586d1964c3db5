#pragma once
#include "Game/Framework/GameStatus.h"

// The round state of the bullfight and three-card games in a "playgame" reply.
class BullfightGameStatus : public GameStatus {
    Q_OBJECT
    Q_PROPERTY(qint64 bet_index MEMBER bet_index)
    Q_PROPERTY(QVariantList banker_cards MEMBER banker_cards)
    Q_PROPERTY(QVariantList player_cards MEMBER player_cards)
    Q_PROPERTY(bool is_raised MEMBER is_raised)
public:
    Q_INVOKABLE explicit BullfightGameStatus(QObject* parent = nullptr) : GameStatus(parent) {}

    qint64 bet_index = 0;      // 1 betting, 2 raising
    QVariantList banker_cards; // the anchor's cards
    QVariantList player_cards; // this viewer's cards
    bool is_raised = false;    // the user raised in this round already
};
KIT_RECORD(BullfightGameStatus)
