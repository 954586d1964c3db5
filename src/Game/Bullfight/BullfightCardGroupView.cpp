/*
 * Lays out up to five card views in one row, each scaled so its height matches the row's and
 * spaced so the first touches the left edge and the fifth the right. Card views are held through
 * QPointer, so a card deleted elsewhere drops out of cardViews(). m_cards only records the ids
 * last given; it is kept apart from the views actually shown.
 */
#include "Game/Bullfight/BullfightCardGroupView.h"

#include "Game/Framework/PokerView.h"

BullfightCardGroupView::BullfightCardGroupView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

QList<PokerView*> BullfightCardGroupView::cardViews() const
{
    // Deleted cards are skipped, so the result can be shorter than the stored list.
    QList<PokerView*> views;
    for (const QPointer<PokerView>& card : m_cardViews)
        if (card)
            views.append(card);
    return views;
}

double BullfightCardGroupView::getPokerViewScale(CardView* card) const
{
    // A missing card or one of zero height gives 1, which also keeps the division below from
    // dividing by zero.
    if (!card || card->height() <= 0)
        return 1;
    return height() / card->height();
}

QPointF BullfightCardGroupView::centerForPokerView(CardView* card, int index) const
{
    if (!card || index < 0 || index >= kCapacity)
        return QPointF();
    const double slot = card->width() * getPokerViewScale(card);
    // The four gaps share the leftover width. For example, a row 230 wide and 60 high with 40x60
    // cards gives slot 40 and space (230 - 200) / 4 = 7.5, so the centres fall at 20, 67.5 and so
    // on up to 210, and the fifth card ends at 230. A negative space makes the cards overlap.
    const double space = (width() - kCapacity * slot) / (kCapacity - 1);
    return QPointF(slot / 2 + index * (slot + space), height() / 2);
}

void BullfightCardGroupView::addAllCards()
{
    addAllCards({0, 1, 2, 3, 4}, 0);
}

void BullfightCardGroupView::addAllCards(const QVariantList& ids, int closeIndex)
{
    if (ids.isEmpty())
        return;
    m_cards = ids;
    for (int i = 0; i < ids.size(); ++i) {
        PokerView* card = CardView::cardView<PokerView>(ids.at(i).toInt());
        addPokerView(card);
        if (i < closeIndex)
            card->flop();
    }
}

void BullfightCardGroupView::removeAllCards()
{
    for (const QPointer<PokerView>& card : m_cardViews)
        if (card)
            card->removeFromSuperviewAndDelete();
    m_cardViews.clear();
    m_cards.clear();
}

void BullfightCardGroupView::addPokerView(PokerView* card)
{
    insertPokerView(card, int(m_cardViews.size()));
}

void BullfightCardGroupView::insertPokerView(PokerView* card, int index)
{
    // A null card, an index outside 0 to 4 or a full row leaves the card out.
    if (!card || index < 0 || index >= kCapacity || m_cardViews.size() >= kCapacity) {
        return;
    }
    if (card->superview())
        card->removeFromSuperview();
    addSubview(card);
    card->setLayerTransform(kit::ViewTransform::identity());
    m_cardScale = getPokerViewScale(card);
    card->setTransformScale(m_cardScale, m_cardScale);
    const double slot = card->width() * m_cardScale;
    m_hSpace = (width() - kCapacity * slot) / (kCapacity - 1);
    if (index < m_cardViews.size())
        m_cardViews.insert(index, card);
    else
        m_cardViews.append(card);
    // An insertion shifts the cards from index on one slot to the right, so those are re-centred
    // while the earlier ones keep their places.
    for (int i = index; i < m_cardViews.size(); ++i)
        if (m_cardViews.at(i))
            m_cardViews.at(i)->setCenter(QPointF(slot / 2 + i * (slot + m_hSpace), height() / 2));
}

PokerView* BullfightCardGroupView::pokerViewAtIndex(int index) const
{
    return index >= 0 && index < m_cardViews.size() ? m_cardViews.at(index).data() : nullptr;
}

PokerView* BullfightCardGroupView::lastPokerView() const
{
    return m_cardViews.isEmpty() ? nullptr : m_cardViews.last().data();
}

void BullfightCardGroupView::removePokerView(PokerView* card)
{
    const qsizetype at = m_cardViews.indexOf(card);
    if (at < 0)
        return;
    // The remaining cards are not moved, so a gap stays where the removed card stood.
    m_cardViews.removeAt(at);
    card->removeFromSuperviewAndDelete();
}

void BullfightCardGroupView::setHidden(bool hidden, int index, bool open)
{
    PokerView* card = pokerViewAtIndex(index);
    if (!card)
        return;
    card->setHidden(hidden);
    if (!(card->isOpen() && open))
        card->flop();
}
