#pragma once
#include <QList>
#include <QRandomGenerator>

namespace devserver {

// A shuffled deck of the 52 playing cards, dealt from the top. A card is its id: rank index id / 4
// (0 ace, 1 two ... 9 ten, 10 jack, 11 queen, 12 king) and suit id % 4 (0 diamonds, 1 clubs, 2 hearts,
// 3 spades), so that ids order the cards by rank with the ace lowest, then by suit.
class CardDeck {
public:
    static constexpr int kSize = 52;

    explicit CardDeck(QRandomGenerator& random);

    static int rank(int card) { return card / 4; }
    static int suit(int card) { return card % 4; }
    // The rank with the ace above the king: 2 for a two ... 13 for a king, 14 for an ace.
    static int highRank(int card) { return rank(card) == 0 ? 14 : rank(card) + 1; }

    // The next `count` cards; fewer when the deck runs out.
    QList<int> deal(int count);
    int left() const { return int(m_cards.size()); }

private:
    QList<int> m_cards;
};

} // namespace devserver
