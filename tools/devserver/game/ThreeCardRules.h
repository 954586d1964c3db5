#pragma once
#include "devserver/game/CardGameRules.h"

namespace devserver {

// Three-card: three cards to the banker and to the player, the first of each face up. After window 1
// the anchor turns the player's two hidden cards over, after the raise window (2) his own (card
// position 0 the second card of the row, 1 the third). The close of window 1 shows the player's type
// ([0, player's type]), the close of window 2 both types and the outcome. The hand types, in rising
// order, are the numbers the clients picture:
//   1 high card, 2 pair, 3 straight, 4 flush, 5 straight flush, 6 three of a kind
// Equal types compare their ranks (aces high; ace-two-three is the lowest straight), a pair's rank
// before its kicker; hands of equal ranks go to the banker. One hand breaks the order: a two, three and
// five of mixed suits (the lowest high card) beats three aces.
class ThreeCardRules : public CardGameRules {
public:
    enum Type { HighCard = 1, Pair, Straight, Flush, StraightFlush, ThreeOfAKind };

    ThreeCardRules() : CardGameRules(2, 3, 0) {}

    // The standing of three cards.
    static Hand evaluate(const QList<int>& cards);
    // How hand `a` stands against hand `b`, with the two-three-five rule.
    static std::strong_ordering compareHands(const Hand& a, const Hand& b);

protected:
    Hand evaluateSide(const QList<int>& cards, int) const override { return evaluate(cards); }
    std::strong_ordering compare(const Hand& player, const Hand& banker) const override
    {
        return compareHands(player, banker);
    }
    int flopsAfter(int) const override { return 2; }
    QJsonArray resultAfter(int window) const override;
};

} // namespace devserver
