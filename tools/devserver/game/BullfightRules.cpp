#include "devserver/game/BullfightRules.h"
#include "devserver/game/CardDeck.h"
#include <algorithm>

namespace devserver {

CardGameRules::Hand BullfightRules::evaluate(const QList<int>& cards)
{
    const int highest = cards.isEmpty() ? 0 : *std::max_element(cards.cbegin(), cards.cend());
    auto points = [](int card) { return qMin(CardDeck::rank(card) + 1, 10); };
    int total = 0;
    bool small = true;
    bool flowers = true;
    int counts[13] = {};
    for (int card : cards) {
        total += points(card);
        small = small && CardDeck::rank(card) < 4;
        flowers = flowers && CardDeck::rank(card) >= 10;
        ++counts[CardDeck::rank(card)];
    }
    if (small && total <= 10)
        return {FiveSmall, {highest}};
    for (int rank = 0; rank < 13; ++rank) {
        if (counts[rank] == 4)
            return {Bomb, {rank}};
    }
    if (flowers)
        return {FiveFlowers, {highest}};

    // Once three cards make a multiple of ten, the other two add up to the total, modulo ten.
    const int n = int(cards.size());
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            for (int c = b + 1; c < n; ++c) {
                if ((points(cards[a]) + points(cards[b]) + points(cards[c])) % 10 == 0) {
                    const int bull = total % 10;
                    return {bull == 0 ? int(BullBull) : bull, {highest}};
                }
            }
        }
    }
    return {NoBull, {highest}};
}

} // namespace devserver
