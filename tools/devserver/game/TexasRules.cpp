#include "devserver/game/TexasRules.h"
#include "devserver/game/CardDeck.h"
#include <QJsonArray>
#include <algorithm>

namespace devserver {

CardGameRules::Hand TexasRules::evaluateFive(const QList<int>& cards)
{
    // Ranks grouped by how often they occur, then by rank: the order in which they break ties.
    int counts[15] = {};
    bool flush = true;
    for (int card : cards) {
        ++counts[CardDeck::highRank(card)];
        flush = flush && CardDeck::suit(card) == CardDeck::suit(cards.first());
    }
    std::vector<std::pair<int, int>> groups; // (count, rank)
    for (int rank = 14; rank >= 2; --rank) {
        if (counts[rank] > 0)
            groups.emplace_back(counts[rank], rank);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> keys;
    for (const auto& g : groups)
        keys.push_back(g.second);

    int top = 0; // the highest card of a straight
    if (groups.size() == 5) {
        if (keys.front() - keys.back() == 4)
            top = keys.front();
        else if (keys == std::vector<int>{14, 5, 4, 3, 2})
            top = 5;
    }
    if (top && flush)
        return {top == 14 ? RoyalFlush : StraightFlush, {top}};
    if (groups.front().first == 4)
        return {FourOfAKind, keys};
    if (groups.front().first == 3 && groups.size() == 2)
        return {FullHouse, keys};
    if (flush)
        return {Flush, keys};
    if (top)
        return {Straight, {top}};
    if (groups.front().first == 3)
        return {ThreeOfAKind, keys};
    if (groups.front().first == 2)
        return {groups.size() == 3 ? TwoPairs : OnePair, keys};
    return {HighCard, keys};
}

CardGameRules::Hand TexasRules::evaluate(const QList<int>& cards)
{
    const int n = int(cards.size());
    if (n <= 5)
        return evaluateFive(cards);
    // Every choice of five: leave out n - 5 cards (one or two).
    Hand best;
    for (int skipA = 0; skipA < n; ++skipA) {
        for (int skipB = n == 6 ? skipA : skipA + 1; skipB < n; ++skipB) {
            QList<int> five;
            for (int i = 0; i < n; ++i) {
                if (i != skipA && i != skipB)
                    five.append(cards.at(i));
            }
            if (five.size() == 5)
                best = std::max(best, evaluateFive(five));
        }
    }
    return best;
}

CardGameRules::Hand TexasRules::evaluateSide(const QList<int>& cards, int window) const
{
    return evaluate(cards + communityCards().mid(0, 2 + window));
}

void TexasRules::fillDeal(QJsonObject& data) const
{
    CardGameRules::fillDeal(data);
    data.insert(QStringLiteral("community_cards"), toJson(communityCards()));
    QJsonArray banker;
    QJsonArray player;
    for (int window = 1; window <= betWindows(); ++window) {
        banker.append(evaluateSide(bankerCards(), window).type);
        player.append(evaluateSide(playerCards(), window).type);
    }
    data.insert(QStringLiteral("banker_card_type"), banker);
    data.insert(QStringLiteral("player_card_type"), player);
}

void TexasRules::fillSnapshot(const Round& round, const QString& user, QJsonObject& reply) const
{
    CardGameRules::fillSnapshot(round, user, reply);
    int lastWindow = 0;
    for (const Round::Stake& s : round.stakes()) {
        if (s.user == user)
            lastWindow = qMax(lastWindow, s.window);
    }
    reply.insert(QStringLiteral("user_bet_index"), lastWindow);
    reply.insert(QStringLiteral("user_first_bet"), stakeIn(round, user, 1));
}

} // namespace devserver
