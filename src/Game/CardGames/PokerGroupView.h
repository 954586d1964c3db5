#pragma once
#include "kit/Geometry.h"
#include "kit/View.h"

#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <functional>

class CardView;

// A row of card slots of equal size: the cards keep the height of the area inside the insets and the
// playing-card ratio 47 : 61, spread evenly over the width. The card at subview index i sits in slot i.
// The slots are computed once, at creation; resizing the row later does not move them.
class PokerGroupView : public kit::View {
    Q_OBJECT
public:
    static constexpr double kCardRatio = 0.7704918032786885;
    static constexpr double kFadeSeconds = 0.25;

    static PokerGroupView* viewWithFrame(const QRectF& frame, quint64 cardNumbers, const kit::EdgeInsets& edgeInsets);
    // A row without slots.
    explicit PokerGroupView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    PokerGroupView(const QRectF& frame, quint64 cardNumbers, const kit::EdgeInsets& edgeInsets);

    quint64 cardNumbers() const { return m_cardNumbers; }
    kit::EdgeInsets edgeInsets() const { return m_edgeInsets; }
    // The slot, or an empty rectangle outside 0 .. cardNumbers - 1.
    QRectF frameForViewAtIndex(qint64 index) const;
    // The middle of that slot, in the row's coordinates.
    QPointF centerForViewAtIndex(qint64 index) const;

    // The ids last given to addAllPokerView (cleared by removeAllPokerView).
    const QVariantList& cards() const { return m_cards; }
    // Names the ids of a hand whose cards arrive one by one (addPokerView).
    void setCards(const QVariantList& cards) { m_cards = cards; }
    bool isShow() const { return m_isShow; }

    // A card of the named class per id; the cards at location .. location + length - 1 are revealed.
    void addAllPokerView(const QVariantList& cardIds, const QString& pokerViewClass, qint64 location, qint64 length);
    // Adds the card into the next slot (nothing for a card already in the row).
    void addPokerView(CardView* card);
    void removePokerView(CardView* card);
    void removeAllPokerView();
    CardView* pokerViewAtIndex(qint64 index) const;

    // Reveals a closed card or closes an open one, in that slot (nothing when empty).
    void flopPokerViewAtIndex(qint64 index);
    void flopPokerViewWithRange(qint64 location, qint64 length);
    // Hides or shows the card of that slot, then flops it unless open is asked and it is open already.
    using kit::View::setHidden;
    void setHidden(bool hidden, qint64 index, bool open);

    // Fades the row in or out (0.25 s, or at once); nothing (and no completion) when already in that state.
    void show(bool animated, std::function<void()> completion = {});
    void hide(bool animated, std::function<void()> completion = {});

    // The alpha of a view to 0 or 1 over 0.25 s (or at once), then done; shared by the card games' badges.
    static void fade(kit::View* view, qreal alpha, bool animated, std::function<void()> done = {});

private:
    void initItemRect();

    quint64 m_cardNumbers = 0;
    kit::EdgeInsets m_edgeInsets;
    QList<QRectF> m_rectArray;
    QVariantList m_cards;
    bool m_isShow = false;
};
