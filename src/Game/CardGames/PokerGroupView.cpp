/*
 * Keeps a fixed row of card slots and the CardView subviews placed in them. initItemRect computes
 * the slot rectangles once, from the frame, the slot count and the insets. Each card takes the
 * slot matching its position in the subview list. Revealing goes through FlopCardView::flop and
 * touches only cards of that class. show and hide fade the whole row through the static fade and
 * set m_isShow only once the fade has ended.
 */
#include "Game/CardGames/PokerGroupView.h"

#include "Game/Framework/CardView.h"
#include "Game/Framework/FlopCardView.h"

#include <QPointer>

PokerGroupView* PokerGroupView::viewWithFrame(const QRectF& frame, quint64 cardNumbers, const kit::EdgeInsets& edgeInsets)
{
    return new PokerGroupView(frame, cardNumbers, edgeInsets);
}

PokerGroupView::PokerGroupView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    // A 20% white backdrop (51 of 255). The row starts opaque yet with m_isShow false, so hide
    // does nothing until a show has completed.
    setBackgroundColor(QColor(255, 255, 255, 51));
    setAlpha(1);
}

PokerGroupView::PokerGroupView(const QRectF& frame, quint64 cardNumbers, const kit::EdgeInsets& edgeInsets)
    : PokerGroupView(frame)
{
    m_cardNumbers = cardNumbers;
    m_edgeInsets = edgeInsets;
    initItemRect();
}

void PokerGroupView::initItemRect()
{
    m_rectArray.clear();
    if (m_cardNumbers == 0)
        return;
    const qreal n = qreal(m_cardNumbers);
    // Worked example, a 300 by 100 row with insets of 10 and 3 cards: h is 80, w about 61.6, free
    // about 95.1 and gap about 47.5. The cards start at x 10, 119.2 and 228.4, and the last ends
    // at 290, on the right inset. When the cards need more than the width, free is negative and
    // the slots overlap.
    const qreal h = height() - m_edgeInsets.top - m_edgeInsets.bottom;
    const qreal w = h * kCardRatio;
    const qreal free = width() - m_edgeInsets.left - m_edgeInsets.right - n * w;
    // One slot has no gap to share: it sits in the middle of the area.
    const qreal gap = m_cardNumbers > 1 ? free / (n - 1) : 0;
    const qreal left = m_cardNumbers > 1 ? m_edgeInsets.left : m_edgeInsets.left + free / 2;
    for (quint64 i = 0; i < m_cardNumbers; ++i)
        m_rectArray.append(QRectF(left + qreal(i) * (w + gap), m_edgeInsets.top, w, h));
}

QRectF PokerGroupView::frameForViewAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_rectArray.size())
        return QRectF();
    return m_rectArray.at(index);
}

QPointF PokerGroupView::centerForViewAtIndex(qint64 index) const
{
    // An index without a slot gives the centre of an empty rectangle, the point (0, 0).
    return frameForViewAtIndex(index).center();
}

void PokerGroupView::addAllPokerView(const QVariantList& cardIds, const QString& pokerViewClass, qint64 location,
                                     qint64 length)
{
    m_cards = cardIds;
    for (qint64 i = 0; i < cardIds.size(); ++i) {
        // Ids whose card can't be made are skipped, which moves later cards one slot left, while
        // the reveal range still counts in ids.
        CardView* card = CardView::cardViewOfClass(pokerViewClass, cardIds.at(i).toInt());
        if (!card)
            continue;
        addPokerView(card);
        if (i >= location && i < location + length)
            flopPokerViewAtIndex(subviews().indexOf(card));
    }
}

void PokerGroupView::addPokerView(CardView* card)
{
    if (!card || subviews().contains(card))
        return;
    addSubview(card);
    // The slot follows the card's subview index, so a card past the last slot gets an empty frame.
    card->setFrame(frameForViewAtIndex(subviews().indexOf(card)));
}

void PokerGroupView::removePokerView(CardView* card)
{
    if (card && subviews().contains(card))
        card->removeFromSuperviewAndDelete();
}

void PokerGroupView::removeAllPokerView()
{
    // Iterates a copy because each removal changes the subview list.
    const QList<kit::View*> all = subviews();
    for (kit::View* view : all)
        view->removeFromSuperviewAndDelete();
    m_cards.clear();
}

CardView* PokerGroupView::pokerViewAtIndex(qint64 index) const
{
    if (index < 0 || index >= subviews().size())
        return nullptr;
    return qobject_cast<CardView*>(subviews().at(index));
}

void PokerGroupView::flopPokerViewAtIndex(qint64 index)
{
    if (auto* card = qobject_cast<FlopCardView*>(pokerViewAtIndex(index)))
        card->flop();
}

void PokerGroupView::flopPokerViewWithRange(qint64 location, qint64 length)
{
    for (qint64 i = location; i < location + length; ++i)
        flopPokerViewAtIndex(i);
}

void PokerGroupView::setHidden(bool hidden, qint64 index, bool open)
{
    CardView* card = pokerViewAtIndex(index);
    if (!card)
        return;
    card->setHidden(hidden);
    auto* flopCard = qobject_cast<FlopCardView*>(card);
    // With open true this only opens a closed card; with open false it always toggles the card.
    if (flopCard && !(open && flopCard->isOpen()))
        flopCard->flop();
}

void PokerGroupView::fade(kit::View* view, qreal alpha, bool animated, std::function<void()> done)
{
    if (!view)
        return;
    // Without animation, done runs at once, before fade returns.
    if (!animated) {
        view->setAlpha(alpha);
        if (done)
            done();
        return;
    }
    kit::View::animate(kFadeSeconds, [view, alpha] { view->setAlpha(alpha); }, [done](bool) {
        if (done)
            done();
    });
}

void PokerGroupView::show(bool animated, std::function<void()> completion)
{
    if (m_isShow)
        return;
    QPointer<PokerGroupView> weak(this);
    fade(this, 1, animated, [weak, completion] {
        if (!weak)
            return;
        weak->m_isShow = true;
        if (completion)
            completion();
    });
}

void PokerGroupView::hide(bool animated, std::function<void()> completion)
{
    if (!m_isShow)
        return;
    QPointer<PokerGroupView> weak(this);
    fade(this, 0, animated, [weak, completion] {
        if (!weak)
            return;
        weak->m_isShow = false;
        if (completion)
            completion();
    });
}
