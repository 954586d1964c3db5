#pragma once
#include "devserver/game/CardGameRules.h"

namespace devserver {

// Bullfight: five cards to the banker and to the player, the first three face up. After window 1 the
// anchor turns the fourth cards over, after the raise window (2) the fifth (card position 0 the
// banker's, 1 the player's). The hand types, in rising order, are the numbers the clients picture:
//   0 no bull (no three cards add up to a multiple of ten; aces count 1, courts 10)
//   1-9 bull 1 to bull 9 (three cards make a multiple of ten; the other two add up to this, modulo ten)
//   10 bull-bull (the other two make a multiple of ten too)
//   11 four flowers (four jacks, queens or kings and a ten)
//   12 five flowers (all five are jacks, queens or kings)
//   13 bomb (four cards of one rank)
//   14 five small (every card below five and all five add up to ten at most)
// Equal types compare the cards' ranks one after another from the highest down (king high, ace low),
// then the suit of the highest card (spades, hearts, clubs, diamonds). Two hands never stand equal.
class BullfightRules : public CardGameRules {
public:
    enum Type { NoBull = 0, BullBull = 10, FourFlowers = 11, FiveFlowers = 12, Bomb = 13, FiveSmall = 14 };

    BullfightRules() : CardGameRules(2, 5, 0) {}

    // The standing of five cards.
    static Hand evaluate(const QList<int>& cards);

protected:
    Hand evaluateSide(const QList<int>& cards, int) const override { return evaluate(cards); }
    int flopsAfter(int) const override { return 2; }
};

} // namespace devserver
