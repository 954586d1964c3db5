#pragma once
#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

class CardView;
class PokerView;

// A row of up to five cards at equal steps, each scaled to the row's height: the first card touches the
// left edge and the fifth the right edge.
class BullfightCardGroupView : public kit::View {
    Q_OBJECT
public:
    static constexpr int kCapacity = 5;

    explicit BullfightCardGroupView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    const QVariantList& cards() const { return m_cards; }
    void setCards(const QVariantList& cards) { m_cards = cards; }
    QList<PokerView*> cardViews() const;
    double cardScale() const { return m_cardScale; }
    double hSpace() const { return m_hSpace; }

    // Row height / card height (1 for no card).
    double getPokerViewScale(CardView* card) const;
    // Where a card of that size stands at that index (the zero point for no card or an index above 4).
    QPointF centerForPokerView(CardView* card, int index) const;

    // A sample row of the cards 0 to 4, face down.
    void addAllCards();
    // Face-down cards of the ids; those below closeIndex turned face up. Nothing for an empty list.
    void addAllCards(const QVariantList& ids, int closeIndex);
    void removeAllCards();
    void addPokerView(PokerView* card);
    void insertPokerView(PokerView* card, int index);
    PokerView* pokerViewAtIndex(int index) const;
    PokerView* lastPokerView() const;
    void removePokerView(PokerView* card);
    using kit::View::setHidden;
    void setHidden(bool hidden, int index, bool open);

private:
    QVariantList m_cards;
    QList<QPointer<PokerView>> m_cardViews;
    double m_cardScale = 1;
    double m_hSpace = 0;
};
