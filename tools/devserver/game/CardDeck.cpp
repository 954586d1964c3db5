#include "devserver/game/CardDeck.h"

namespace devserver {

CardDeck::CardDeck(QRandomGenerator& random)
{
    m_cards.reserve(kSize);
    for (int card = 0; card < kSize; ++card)
        m_cards.append(card);
    for (int i = kSize - 1; i > 0; --i)
        m_cards.swapItemsAt(i, int(random.bounded(i + 1)));
}

QList<int> CardDeck::deal(int count)
{
    const QList<int> out = m_cards.mid(0, count);
    m_cards.remove(0, out.size());
    return out;
}

} // namespace devserver
