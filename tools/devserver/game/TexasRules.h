#pragma once
#include "devserver/game/CardGameRules.h"

namespace devserver {

// Texas: two hole cards to the banker and to the player and five community cards, the first three
// face up. Three bet windows: stakes in 1, raises in 2 and 3. The anchor turns the fourth community card
// over after window 1, the fifth after window 2 (card position 0), and his own two hole cards after
// window 3 (positions 0 and 1). Each side plays the best five of its hole cards and the community cards
// shown: three in window 1, four in window 2, all five in window 3; "draw" carries both sides' type for
// each window ("banker_card_type", "player_card_type") and the close of window 3 the outcome, a tie
// among them. The hand types, in rising order, are the numbers the clients picture:
//   1 high card, 2 one pair, 3 two pairs, 4 three of a kind, 5 straight, 6 flush, 7 full house,
//   8 four of a kind, 9 straight flush, 10 royal flush
// Equal types compare their ranks (aces high; the ace-to-five straight is the lowest), the ranks that
// make the type first, then the kickers; suits never count.
class TexasRules : public CardGameRules {
public:
    enum Type {
        HighCard = 1, OnePair, TwoPairs, ThreeOfAKind, Straight, Flush, FullHouse, FourOfAKind,
        StraightFlush, RoyalFlush
    };
    static constexpr int kCommunity = 5;

    TexasRules() : CardGameRules(3, 2, kCommunity) {}

    // The best five of five to seven cards.
    static Hand evaluate(const QList<int>& cards);

    void fillSnapshot(const Round& round, const QString& user, QJsonObject& reply) const override;

protected:
    Hand evaluateSide(const QList<int>& cards, int window) const override;
    int flopsAfter(int window) const override { return window < 3 ? 1 : 2; }
    int tieOutcome() const override { return kTie; }
    void fillDeal(QJsonObject& data) const override;

private:
    static Hand evaluateFive(const QList<int>& cards);
};

} // namespace devserver
