/*
 * Brings one community card in front of a dimmed backdrop and turns it over. playCardAnimation
 * deals the card forward and remembers where, and at what scale, it came from; when the deal ends,
 * addTouchEvent makes the card tappable, and a tap reports FlopEvent. flop curls the card open
 * through turnOver, then flyOut deals it back to the remembered place and scale and reports
 * pokerCompletion. Each closure holds the view through a QPointer, so a view destroyed
 * mid-animation ends the chain without a call.
 */
#include "Game/Texas/TexasFlopView.h"

#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Texas/TexasPokerView.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"

TexasFlopView::TexasFlopView(const QRectF& frame, kit::View* parent) : kit::View(frame, parent)
{
    m_backdrop = new kit::View(QRectF(QPointF(0, 0), frame.size()), this);
    m_backdrop->setBackgroundColor(Qt::black);
    m_backdrop->setAlpha(kBackdropAlpha);
}

TexasFlopView::~TexasFlopView() = default;

void TexasFlopView::playCardAnimation(TexasPokerView* card, const QPointF& position, const QPointF& frontPosition,
                                      double frontScale, std::function<void(CardView*)> completion)
{
    if (!card)
        return;
    m_pokerView = card;
    m_pokerPosition = position;
    // The card's scale in its row is read before the deal changes it; flyOut restores this value.
    m_pokerScale = card->layerTransform().scaleX;
    pokerCompletion = std::move(completion);
    addSubview(card);
    QPointer<TexasFlopView> self(this);
    // Taps are enabled only once the deal has ended, so the card cannot be tapped while it moves.
    CardAnimator::deal(card, position, frontPosition, frontScale, [self](kit::View*) {
        if (self)
            self->addTouchEvent();
    });
}

void TexasFlopView::addTouchEvent()
{
    if (!m_pokerView)
        return;
    QPointer<TexasFlopView> self(this);
    m_pokerView->setUserInteractionEnabled(true);
    m_pokerView->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
        // The interaction flag doubles as a guard: once a tap has cleared it, later taps return
        // here until something enables the card again.
        if (!self || !self->m_pokerView || !self->m_pokerView->isUserInteractionEnabled())
            return;
        // One tap asks once.
        self->m_pokerView->setUserInteractionEnabled(false);
        if (self->FlopEvent)
            self->FlopEvent();
    }));
}

void TexasFlopView::flop(bool animated)
{
    if (!m_pokerView)
        return;
    QPointer<TexasFlopView> self(this);
    turnOver(m_pokerView, animated, this, [self] {
        if (self)
            self->flyOut();
    });
}

void TexasFlopView::turnOver(FlopCardView* card, bool animated, QObject* context, std::function<void()> done)
{
    if (!card)
        return;
    // Without animation the card opens and done runs synchronously, before turnOver returns.
    if (!animated) {
        card->flop();
        if (done)
            done();
        return;
    }
    // owner stands in for the caller: once it is destroyed, no later step runs and done is never
    // called; a card destroyed during the pause also stops the chain.
    QPointer<QObject> owner(context);
    QPointer<FlopCardView> weakCard(card);
    card->curlUpFromLeftCorner(1, [owner, weakCard, done](CardView*) {
        if (!owner)
            return;
        kit::Clock::shared().afterDelay(owner, kCurlPauseMs, [owner, weakCard, done] {
            if (!owner || !weakCard)
                return;
            weakCard->curlUpFromLeftCorner(FlopCardView::kOpenLevel, [owner, done](CardView*) {
                if (owner && done)
                    done();
            });
        });
    });
}

void TexasFlopView::flyOut()
{
    if (!m_pokerView)
        return;
    QPointer<TexasFlopView> self(this);
    // The return starts from the card's current centre, so it flies back from wherever it stands
    // now.
    CardAnimator::deal(m_pokerView, m_pokerView->center(), m_pokerPosition, m_pokerScale,
                       [self](kit::View* card) {
                           if (self && self->pokerCompletion)
                               self->pokerCompletion(qobject_cast<CardView*>(card));
                       });
}
