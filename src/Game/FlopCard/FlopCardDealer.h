#pragma once
#include "Game/Framework/Player.h"

// The anchor's command sender of the flop-card game. Every operation sends only while the link is logged
// in; those that return a signal return null when nothing was sent.
class FlopCardDealer : public Player {
    Q_OBJECT
public:
    using Player::Player;

    // "startgame" in the room, no parameters (the game id is not sent).
    kit::Signal startGame(qint64 gameId);
    // "draw" with card_index (draws already made + 1) and card_position (the board place 0 to 5); nothing
    // for a negative draw index.
    kit::Signal drawCard(int cardIndex, int position);
    // "flop" with card_degree (1 to 3) and card_position (the flop position 0 to 2).
    kit::Signal flop(int degree, int position);
    // The anchor's view resumes by itself: nothing to send.
    void resumeGame() override;
};
