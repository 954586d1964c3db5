#include "devserver/game/ThreeCardRules.h"
#include "devserver/game/CardDeck.h"
#include <QJsonArray>
#include <algorithm>

namespace devserver {

CardGameRules::Hand ThreeCardRules::evaluate(const QList<int>& cards)
{
    std::vector<int> ranks;
    bool flush = true;
    for (int card : cards) {
        ranks.push_back(CardDeck::highRank(card));
        flush = flush && CardDeck::suit(card) == CardDeck::suit(cards.first());
    }
    std::sort(ranks.begin(), ranks.end(), std::greater<int>());
    if (ranks.size() != 3)
        return {HighCard, ranks};

    if (ranks[0] == ranks[2])
        return {ThreeOfAKind, {ranks[0]}};
    int top = 0; // the highest card of a straight
    if (ranks[0] - ranks[1] == 1 && ranks[1] - ranks[2] == 1)
        top = ranks[0];
    else if (ranks == std::vector<int>{14, 3, 2})
        top = 3;
    if (top)
        return {flush ? StraightFlush : Straight, {top}};
    if (flush)
        return {Flush, ranks};
    if (ranks[0] == ranks[1])
        return {Pair, {ranks[0], ranks[2]}};
    if (ranks[1] == ranks[2])
        return {Pair, {ranks[1], ranks[0]}};
    return {HighCard, ranks};
}

std::strong_ordering ThreeCardRules::compareHands(const Hand& a, const Hand& b)
{
    // A high card of exactly these ranks is of mixed suits (one suit would make it a flush).
    const Hand twoThreeFive{HighCard, {5, 3, 2}};
    const Hand threeAces{ThreeOfAKind, {14}};
    if (a == twoThreeFive && b == threeAces)
        return std::strong_ordering::greater;
    if (a == threeAces && b == twoThreeFive)
        return std::strong_ordering::less;
    return a <=> b;
}

QJsonArray ThreeCardRules::resultAfter(int window) const
{
    if (window < betWindows())
        return QJsonArray{0, playerHand().type};
    return CardGameRules::resultAfter(window);
}

} // namespace devserver
