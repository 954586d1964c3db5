/*
 * Pulls one banker card and one player card into a dimmed overlay and springs each to a front spot
 * while growing it. The anchor can tap either card to ask for a turn through FlopEvent, and flop()
 * turns them. Once both lie open, both fly back to the points they arrived at. bringForward stores
 * each side's card, point, scale and completion; flyOut and flyOutOver read them, and flyOutOver
 * hands each card back to its caller.
 */
#include "Game/Bullfight/BullfightFlopView.h"

#include "Game/Bullfight/BullfightFightView.h"
#include "Game/Framework/PokerView.h"
#include "kit/Animation.h"
#include "kit/GestureRecognizer.h"

BullfightFlopView::BullfightFlopView(const QRectF& frame) : kit::View(frame)
{
    BullfightFightView::addDimmingLayer(this);
}

void BullfightFlopView::playDealerCardAnimation(PokerView* card, const QPointF& position, double scale,
                                                std::function<void(PokerView*)> completion)
{
    bringForward(true, card, position, scale, std::move(completion));
}

void BullfightFlopView::playPlayerCardAnimation(PokerView* card, const QPointF& position, double scale,
                                                std::function<void(PokerView*)> completion)
{
    bringForward(false, card, position, scale, std::move(completion));
}

void BullfightFlopView::bringForward(bool isDealer, PokerView* card, const QPointF& position, double scale,
                                     std::function<void(PokerView*)> completion)
{
    if (!card)
        return;
    if (card->superview())
        card->removeFromSuperview();
    // The card is set at the given point in this overlay's coordinates before it is added, and
    // that point is kept as its return spot. A later call for the same side replaces all four
    // stored values.
    card->setCenter(position);
    (isDealer ? m_dealerPosition : m_playerPosition) = position;
    (isDealer ? m_dealerCard : m_playerCard) = card;
    (isDealer ? m_dealerCardScale : m_playerCardScale) = scale;
    (isDealer ? DealerCompletion : PlayerCompletion) = std::move(completion);
    addSubview(card);
    const std::optional<Front>& place = isDealer ? dealerFront : playerFront;
    // Without a set front, the banker's card goes to (80 * screenScale, 60) and the player's to
    // (220 * screenScale, 110), both at scale 1.5 * screenScale; for example, screenScale 1 gives
    // (80, 60) at 1.5.
    const Front front = place ? *place
                              : Front {isDealer ? QPointF(80 * screenScale, 60) : QPointF(220 * screenScale, 110),
                                       1.5 * screenScale};
    playCardViewAnimation(card, front.scale, front.center, false);
}

void BullfightFlopView::playCardViewAnimation(PokerView* card, double scale, const QPointF& endPosition, bool outFlag)
{
    auto* move = new kit::SpringAnimation;
    move->keyPath = QStringLiteral("position");
    move->to = endPosition;
    move->speed = 1;
    move->bounciness = 1;
    QPointer<BullfightFlopView> self(this);
    QPointer<PokerView> weak(card);
    // Position and scale animate together, but only the end of the move acts: on the way out it
    // hands the card back, and on the way in it gives the anchor a tap.
    move->completion = [self, weak, outFlag](bool) {
        if (!self || !weak)
            return;
        if (outFlag)
            self->flyOutOver(weak);
        else if (self->isHost)
            self->addTouchEvent(weak);
    };
    card->addAnimation(move, QStringLiteral("move"));
    auto* grow = new kit::BasicAnimation;
    grow->keyPath = QStringLiteral("scaleXY");
    grow->to = QSizeF(scale, scale);
    grow->duration = 1;
    card->addAnimation(grow, QStringLiteral("scale"));
}

void BullfightFlopView::addTouchEvent(PokerView* card)
{
    QPointer<BullfightFlopView> self(this);
    QPointer<PokerView> weak(card);
    card->setUserInteractionEnabled(true);
    card->addGestureRecognizer(new kit::TapGestureRecognizer([self, weak](kit::GestureRecognizer*) {
        if (self && weak && self->FlopEvent)
            self->FlopEvent(weak == self->m_dealerCard);
    }));
}

void BullfightFlopView::flop(bool isDealerCard, bool isActive)
{
    if (!m_playerCard || !m_dealerCard)
        return;
    playFlopAnimation(isDealerCard ? m_dealerCard : m_playerCard, isActive);
}

void BullfightFlopView::playFlopAnimation(PokerView* card, bool isActive)
{
    card->setUserInteractionEnabled(false);
    BullfightFightView::turnCard(this, card, isActive, [](QPointer<kit::View> owner) {
        if (auto* self = qobject_cast<BullfightFlopView*>(owner.data()))
            self->checkFlopAction();
    });
}

void BullfightFlopView::checkFlopAction()
{
    if (m_playerCard && m_dealerCard && m_playerCard->isOpen() && m_dealerCard->isOpen())
        flyOut();
}

void BullfightFlopView::flyOut()
{
    playCardViewAnimation(m_playerCard, m_playerCardScale, m_playerPosition, true);
    // The banker's card returns at its stored scale times screenScale, the player's at its stored
    // scale alone.
    playCardViewAnimation(m_dealerCard, m_dealerCardScale * screenScale, m_dealerPosition, true);
}

void BullfightFlopView::flyOutOver(PokerView* card)
{
    // The completion is chosen per side; a card matching neither stored card is ignored.
    if (card == m_playerCard && PlayerCompletion)
        PlayerCompletion(card);
    else if (card == m_dealerCard && DealerCompletion)
        DealerCompletion(card);
}
