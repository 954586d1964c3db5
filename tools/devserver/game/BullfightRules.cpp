#include "devserver/game/BullfightRules.h"
#include "devserver/game/CardDeck.h"
#include <algorithm>

namespace devserver {

CardGameRules::Hand BullfightRules::evaluate(const QList<int>& cards)
{
    auto points = [](int card) { return qMin(CardDeck::rank(card) + 1, 10); };
    int total = 0;
    bool small = true;
    int courts = 0;
    int tens = 0;
    int counts[13] = {};
    for (int card : cards) {
        total += points(card);
        small = small && CardDeck::rank(card) < 4;
        courts += CardDeck::rank(card) >= 10 ? 1 : 0;
        tens += CardDeck::rank(card) == 9 ? 1 : 0;
        ++counts[CardDeck::rank(card)];
    }
    // Equal types: the ranks from the highest down (king high, ace low), then the suit of the highest card
    // (a card's id orders the cards by rank, then suit).
    Hand hand;
    for (int card : cards)
        hand.keys.push_back(CardDeck::rank(card));
    std::sort(hand.keys.begin(), hand.keys.end(), std::greater<int>());
    hand.keys.push_back(cards.isEmpty() ? 0 : CardDeck::suit(*std::max_element(cards.cbegin(), cards.cend())));
    const int n = int(cards.size());

    if (small && total <= 10)
        hand.type = FiveSmall;
    else if (std::find(std::begin(counts), std::end(counts), 4) != std::end(counts))
        hand.type = Bomb;
    else if (courts == n)
        hand.type = FiveFlowers;
    else if (courts == n - 1 && tens == 1)
        hand.type = FourFlowers;
    else
        hand.type = NoBull;
    if (hand.type != NoBull)
        return hand;

    // Once three cards make a multiple of ten, the other two add up to the total, modulo ten.
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            for (int c = b + 1; c < n; ++c) {
                if ((points(cards[a]) + points(cards[b]) + points(cards[c])) % 10 == 0) {
                    const int bull = total % 10;
                    hand.type = bull == 0 ? int(BullBull) : bull;
                    return hand;
                }
            }
        }
    }
    return hand;
}

} // namespace devserver
