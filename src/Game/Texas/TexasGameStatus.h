#pragma once
#include "Game/Framework/GameStatus.h"
#include "kit/ModelMapping.h"

#include <QVariantList>

// The Texas round state of a "playgame" reply: the bet round, the viewer's own stakes so far, the dealt
// cards and each side's hand type per bet round.
class TexasGameStatus : public GameStatus {
    Q_OBJECT
    Q_PROPERTY(qint64 bet_index MEMBER bet_index)
    Q_PROPERTY(qint64 user_bet_index MEMBER user_bet_index)
    Q_PROPERTY(qint64 user_first_bet MEMBER user_first_bet)
    Q_PROPERTY(QVariantList banker_cards MEMBER banker_cards)
    Q_PROPERTY(QVariantList player_cards MEMBER player_cards)
    Q_PROPERTY(QVariantList community_cards MEMBER community_cards)
    Q_PROPERTY(QVariantList banker_card_type MEMBER banker_card_type)
    Q_PROPERTY(QVariantList player_card_type MEMBER player_card_type)
    Q_PROPERTY(bool is_raised MEMBER is_raised)
public:
    Q_INVOKABLE explicit TexasGameStatus(QObject* parent = nullptr) : GameStatus(parent) {}

    qint64 bet_index = 0;          // the bet round under way, 1 to 3
    qint64 user_bet_index = 0;     // the last bet round in which this viewer staked
    qint64 user_first_bet = 0;     // this viewer's stake of bet round 1
    QVariantList banker_cards;     // the anchor's hole cards
    QVariantList player_cards;     // this viewer's hole cards
    QVariantList community_cards;  // the five community cards
    QVariantList banker_card_type; // the anchor's hand type per bet round
    QVariantList player_card_type; // this viewer's hand type per bet round
    bool is_raised = false;
};
KIT_RECORD(TexasGameStatus)
