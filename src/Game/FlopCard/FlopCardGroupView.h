#pragma once
#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <functional>

class FlopCardView;

// The grid of the six board cards of the flop-card game: ids 1 to 3 in the upper row, 4 to 6 in the lower,
// the outer columns touching the grid's edges. A tap on a card is handed to touchEvent; so is a tap on a
// card's place while the card is away from it (the board's shuffle), so a tap where a card lies never
// lands on the bare board.
class FlopCardGroupView : public kit::View {
    Q_OBJECT
public:
    static constexpr int kCardCount = 6;

    explicit FlopCardGroupView(const QRectF& frame, kit::View* superview = nullptr);

    const QList<FlopCardView*>& cardViews() const { return m_cardViews; }
    // The card at a place index (0 to 5), nullptr outside.
    FlopCardView* cardViewWithIndex(int index) const;
    void addTouchEvent(std::function<void(FlopCardView*)> event) { touchEvent = std::move(event); }
    std::function<void(FlopCardView*)> touchEvent;

    // Face up, face down: flips only the cards not already so.
    void open();
    void close();
    void disselect();
    void clearMyBets();
    void clearAllBets();

    kit::View* hitTest(const QPointF& point) override;

private:
    QList<FlopCardView*> m_cardViews;
    // Each card's place on the grid (its frame as laid out), in the grid's coordinates.
    QList<QRectF> m_places;
};
