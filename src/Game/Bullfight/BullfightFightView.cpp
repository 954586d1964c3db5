/*
 * Plays the showdown: the optional VS intro, both rows of cards growing into place, the turn of
 * each row's last card with its hand badge, and the sinking of the losing row. cardGroupViewFadeIn
 * keeps each row and its last card through QPointer, and flop(), playFlopAnimation and
 * checkFlopAction read them, so flop() does nothing until both rows exist. With openAll, the last
 * cards start face up and get their badges as soon as their rows have grown.
 */
#include "Game/Bullfight/BullfightFightView.h"

#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/Framework/PokerView.h"
#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

BullfightFightView::BullfightFightView(const QRectF& frame) : kit::View(frame)
{
    // The dimming layer goes in first, at the bottom, so rows added later lie above it until
    // flopEnd sends the loser behind it.
    addDimmingLayer(this);
}

void BullfightFightView::addDimmingLayer(kit::View* overlay)
{
    auto* dim = new kit::View(overlay->bounds());
    dim->setBackgroundColor(QColor(0, 0, 0, int(255 * kDimAlpha)));
    overlay->insertSubview(dim, 0);
}

void BullfightFightView::turnCard(kit::View* owner, PokerView* card, bool isActive,
                                  std::function<void(QPointer<kit::View>)> done)
{
    QPointer<kit::View> weakOwner(owner);
    if (!isActive) {
        card->flop();
        done(weakOwner);
        return;
    }
    QPointer<PokerView> weak(card);
    card->curlUpFromLeftCorner(1, [weakOwner, weak, done](CardView*) {
        // The second curl follows 1000 ms later; if the card has been deleted by then, done never
        // runs.
        kit::Clock::shared().afterDelay(weakOwner, 1000, [weakOwner, weak, done] {
            if (weak)
                weak->curlUpFromLeftCorner(3, [weakOwner, done](CardView*) { done(weakOwner); });
        });
    });
}

void BullfightFightView::startFight(bool playVS, std::function<void()> completion)
{
    // Without the intro, the rows start growing and completion runs at once, before their
    // animation ends.
    if (!playVS) {
        playCardGroupAnimation();
        if (completion)
            completion();
        return;
    }
    const QString me = GameVSAnimationView::signedInAvatar();
    // The anchor sees his own avatar facing the stock player picture; a viewer sees the anchor's
    // icon facing his own avatar.
    auto* vs = new GameVSAnimationView(QRectF(0, 0, width(), 150), isHost ? me : anchorIcon,
                                       isHost ? kPlayerPicture : me, true);
    vs->setCenter(vsCenter.value_or(boundsCenter()));
    addSubview(vs);
    QPointer<BullfightFightView> self(this);
    vs->showWithCompletion([self, completion](GameVSAnimationView* view) {
        view->removeFromSuperviewAndDelete();
        if (!self)
            return;
        self->playCardGroupAnimation();
        if (completion)
            completion();
    });
}

void BullfightFightView::playCardGroupAnimation()
{
    if (dealerCards.isEmpty() || playerCards.isEmpty())
        return;
    QPointer<BullfightFightView> self(this);
    cardGroupViewFadeIn(dealerCards, dealerGroupViewCenter, true, [self] {
        if (self && self->openAll)
            self->flop(true, false);
    });
    // The player's row aims 10 points left of its centre, but rowCenter replaces that x with the
    // banker's when the banker row's size is known.
    cardGroupViewFadeIn(playerCards, playerGroupViewCenter - QPointF(10, 0), false, [self] {
        if (self && self->openAll)
            self->flop(false, false);
    });
}

BullfightCardGroupView* BullfightFightView::createCardGroupView(const QVariantList& ids)
{
    auto* row = new BullfightCardGroupView(QRectF(QPointF(0, 0), kRowSize));
    for (int i = 0; i < ids.size(); ++i) {
        PokerView* card = CardView::cardView<PokerView>(ids.at(i).toInt());
        row->addPokerView(card);
        // Every card but the last is turned face up, and with openAll the last one too, so
        // playFlopAnimation later finds it open and only adds the badge.
        if (i < ids.size() - 1 || openAll)
            card->flop();
    }
    return row;
}

double BullfightFightView::rowScale() const
{
    // The rows are never wider than the game view's banker row: a banker row 184 wide gives 184 /
    // 230 = 0.8, against a screen scale of 1.
    if (dealerGroupViewSize.width() > 0)
        return qMin(screenScale, dealerGroupViewSize.width() / kRowSize.width());
    return screenScale;
}

QPointF BullfightFightView::rowCenter(bool isDealerRow, const QPointF& groupCenter) const
{
    if (isDealerRow || dealerGroupViewSize.width() <= 0)
        return groupCenter;
    const qreal scale = rowScale();
    const qreal badge = kit::ImageView::pointSize(kit::ImageCache::imageNamed(GameCardTypeView::kBackgroundImage)).height();
    // Below the banker's centre lie half his row, the gap, his badge and one more gap, all scaled.
    // For example, at scale 0.8 with a badge 20 high and a centre at y 100, the top is 100 + (30 +
    // 4 + 20) * 0.8 = 143.2, and the player's centre lies at least 24 lower, at 167.2.
    const qreal top = dealerGroupViewCenter.y() + (kRowSize.height() / 2 + 2 * kTypeGap + badge) * scale;
    return QPointF(dealerGroupViewCenter.x(), qMax(groupCenter.y(), top + kRowSize.height() * scale / 2));
}

void BullfightFightView::cardGroupViewFadeIn(const QVariantList& ids, const QPointF& center, bool isDealerRow,
                                             std::function<void()> completion)
{
    BullfightCardGroupView* row = createCardGroupView(ids);
    addSubview(row);
    const double scale = rowScale();
    row->setTransformScale(0.9 * scale, 0.9 * scale);
    // At its full size the row stays inside the screen.
    const QPointF at = rowCenter(isDealerRow, center);
    const qreal half = row->width() * scale / 2;
    // x is clamped by the row's full-size half width: at scale 0.8 that is 92, so on a view 375
    // wide an x of 20 becomes 92. A view narrower than the row keeps x as it is.
    row->setCenter(QPointF(width() > 2 * half ? qBound(half, at.x(), width() - half) : at.x(), at.y()));
    PokerView* last = row->lastPokerView();
    if (isDealerRow) {
        m_lastDealerPokerView = last;
        m_dealerCardGroupView = row;
    } else {
        m_lastPlayerPokerView = last;
        m_playerCardGroupView = row;
    }
    auto* grow = new kit::BasicAnimation;
    grow->keyPath = QStringLiteral("scaleXY");
    grow->to = QSizeF(scale, scale);
    grow->duration = 1;
    QPointer<BullfightFightView> self(this);
    QPointer<PokerView> weakLast(last);
    grow->completion = [self, weakLast, isDealerRow, completion](bool) {
        if (!self)
            return;
        if (completion)
            completion();
        if (self->isHost && weakLast)
            self->addTouchEvent(weakLast, isDealerRow);
    };
    row->addAnimation(grow, QStringLiteral("scale"));
}

void BullfightFightView::addTouchEvent(PokerView* card, bool isDealerRow)
{
    QPointer<BullfightFightView> self(this);
    card->setUserInteractionEnabled(true);
    // The tap only reports its side through FlopEvent; the card turns only when flop() is then
    // called.
    card->addGestureRecognizer(new kit::TapGestureRecognizer([self, isDealerRow](kit::GestureRecognizer*) {
        if (self && self->FlopEvent)
            self->FlopEvent(isDealerRow);
    }));
}

void BullfightFightView::flop(bool isDealerCard, bool isActive)
{
    if (!m_lastDealerPokerView || !m_lastPlayerPokerView)
        return;
    playFlopAnimation(isDealerCard ? m_lastDealerPokerView : m_lastPlayerPokerView, isDealerCard, isActive);
}

void BullfightFightView::playFlopAnimation(PokerView* card, bool isDealer, bool isActive)
{
    card->setUserInteractionEnabled(false);
    // Interaction is switched off first, so a second tap cannot start another turn. A card already
    // open gets its badge without turning only under openAll; otherwise it gets nothing.
    if (card->isOpen()) {
        if (openAll) {
            addBullTypeView(isDealer);
            checkFlopAction();
        }
        return;
    }
    turnCard(this, card, isActive, [isDealer](QPointer<kit::View> owner) {
        if (auto* self = qobject_cast<BullfightFightView*>(owner.data())) {
            self->addBullTypeView(isDealer);
            self->checkFlopAction();
        }
    });
}

void BullfightFightView::addBullTypeView(bool isDealer)
{
    BullfightCardGroupView* row = isDealer ? m_dealerCardGroupView : m_playerCardGroupView;
    // The badge's image name is built from the hand result. As a subview of the row, the badge
    // scales and moves with it.
    GameCardTypeView* badge = GameCardTypeView::viewWithType(kTypeFormat.arg(isDealer ? dealerResult : playerResult));
    if (!row || !badge)
        return;
    // Clear of the cards: under the banker's row (the player's row leaves it room) and on the player's row's
    // right.
    row->addSubview(badge);
    if (isDealer)
        badge->setCenter(QPointF(row->width() / 2, row->height() + kTypeGap + badge->height() / 2));
    else
        badge->setCenter(QPointF(row->width() + kTypeGap + badge->width() / 2, row->height() / 2));
}

void BullfightFightView::checkFlopAction()
{
    if (m_lastDealerPokerView && m_lastPlayerPokerView && m_lastDealerPokerView->isOpen()
        && m_lastPlayerPokerView->isOpen())
        flopEnd();
}

void BullfightFightView::flopEnd()
{
    // A false isDealerWin sinks the banker's row; sendSubviewToBack puts the loser under the
    // dimming layer.
    BullfightCardGroupView* loser = isDealerWin ? m_playerCardGroupView : m_dealerCardGroupView;
    if (loser)
        sendSubviewToBack(loser);
}
