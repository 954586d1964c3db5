#pragma once
#include "Game/Framework/Player.h"

// A viewer's command sender of the flop-card game. Every operation sends only while the link is logged in
// and tells whether it did.
class FlopCardPlayer : public Player {
    Q_OBJECT
public:
    using Player::Player;

    // "playgame" at zone level with the anchor's id.
    bool playGame(qint64 anchorId);
    // "bet" with user_bets "<card id>#<chip value>" (value first in the arguments, card id first in the text).
    bool bet(int value, int cardIndex);
    // A viewer's view rejoins through its own login subscription: nothing to send.
    void resumeGame() override;
};
