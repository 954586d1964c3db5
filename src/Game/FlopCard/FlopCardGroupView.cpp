/*
 * Lays out the six board cards in a two-by-three grid, scaling them up to fill it but never below
 * their natural size, and keeps each card's laid-out frame so hitTest can hand a tap on a card's
 * place to that card. The bulk operations flip, deselect or clear the stakes of the cards in the
 * grid.
 */
#include "Game/FlopCard/FlopCardGroupView.h"

#include "Game/Framework/FlopCardView.h"
#include "kit/GestureRecognizer.h"

#include <algorithm>

FlopCardGroupView::FlopCardGroupView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    // Start cells: a 10% side margin and a 7% vertical gap. Example: W 300, H 200 gives m 30, w
    // 80, b 14 and h (200 - 42) / 2 = 79.
    const qreal W = width(), H = height();
    const qreal m = 0.1 * W;
    qreal b = 0.07 * H;
    qreal w = (W - 2 * m) / 3, h = (H - 3 * b) / 2;
    qreal a = 0, k = 1;
    bool measured = false;
    // The first card with a positive size fixes k, w, h, a and b for all. A card of zero size is
    // deleted and left out, so its place stays empty and later cards come one earlier in
    // m_cardViews.
    for (int i = 0; i < kCardCount; ++i) {
        FlopCardView* card = CardView::cardView<FlopCardView>(i + 1);
        const QSizeF natural = card->size();
        if (natural.width() <= 0 || natural.height() <= 0) {
            delete card;
            continue;
        }
        if (!measured) {
            measured = true;
            // k is at least 1. Example: a 60 by 80 card in the 80 by 79 cell gives min(1.33,
            // 0.99), so k is 1. Then w 60, h 80, a (300 - 180) / 2 = 60 and b (200 - 160) / 3 ≈
            // 13.3.
            k = std::max<qreal>(1, std::min(w / natural.width(), h / natural.height()));
            w = k * natural.width();
            h = k * natural.height();
            a = (W - 3 * w) / 2;
            b = (H - 2 * h) / 3;
        }
        if (k > 1)
            card->setTransformScale(k, k);
        const int row = i / 3, column = i % 3;
        // x is column * (w + a) + w / 2, so the third column ends at 3w + 2a = W. Each row sits b
        // below the one above it.
        card->setCenter(QPointF(column * (w + a) + w / 2, row * h + h / 2 + (row + 1) * b));
        addSubview(card);
        m_cardViews.append(card);
        // The place is recorded after scaling and centring, in the grid's coordinates, for
        // hitTest.
        m_places.append(card->frame());
        // Both are held weakly, so a tap that arrives after the grid or the card is gone does
        // nothing.
        QPointer<FlopCardGroupView> self(this);
        QPointer<FlopCardView> target(card);
        card->addGestureRecognizer(new kit::TapGestureRecognizer([self, target](kit::GestureRecognizer*) {
            if (self && target && self->touchEvent)
                self->touchEvent(target);
        }, card));
    }
}

kit::View* FlopCardGroupView::hitTest(const QPointF& point)
{
    // Only a hit on the bare grid is rerouted; a hit on a card or another subview is returned
    // unchanged.
    kit::View* hit = kit::View::hitTest(point);
    if (hit != this)
        return hit;
    // A visible card that takes touches claims its own place's rectangle even while the card
    // itself stands elsewhere.
    for (int i = 0; i < m_cardViews.size() && i < m_places.size(); ++i) {
        FlopCardView* card = m_cardViews.at(i);
        if (m_places.at(i).contains(point) && !card->isHidden() && card->isUserInteractionEnabled())
            return card;
    }
    return hit;
}

FlopCardView* FlopCardGroupView::cardViewWithIndex(int index) const
{
    return index >= 0 && index < m_cardViews.size() ? m_cardViews.at(index) : nullptr;
}

void FlopCardGroupView::open()
{
    for (FlopCardView* card : m_cardViews)
        if (!card->isOpen())
            card->flop();
}

void FlopCardGroupView::close()
{
    for (FlopCardView* card : m_cardViews)
        if (card->isOpen())
            card->flop();
}

void FlopCardGroupView::disselect()
{
    for (FlopCardView* card : m_cardViews)
        card->setSelected(false);
}

void FlopCardGroupView::clearMyBets()
{
    for (FlopCardView* card : m_cardViews)
        card->clearMyBets();
}

void FlopCardGroupView::clearAllBets()
{
    for (FlopCardView* card : m_cardViews)
        card->clearAllBets();
}
