/*
 * Builds and drives the bullfight board: the pile, the banker's framed row, the stake badge, the
 * viewer's row, the raise button, and the flop and fight overlays. A live deal is a chain of
 * completions: the pile animation, then dealToDealer, then dealToPlayer, then showBetStateView,
 * with dealOne flying one card at a time. addAllCards instead fills both rows at once but only
 * when both are empty, which is why clear() empties them. The flop overlay is made anew at each
 * first-phase close, and its completions show the rows' fourth cards again and remove it; the
 * fight view replaces the rows for the showdown.
 */
#include "Game/Bullfight/BullfightGameView.h"

#include "App/KXMainButton.h"
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightFightView.h"
#include "Game/Bullfight/BullfightFlopView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameHistoryButton.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/PokerView.h"
#include "Utils/RPSoundPlayer.h"
#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

#include <algorithm>

BullfightGameView::BullfightGameView(const QRectF& frame, bool isAnchor) : GameView(frame, isAnchor) {}

void BullfightGameView::addMiddleView()
{
    // The subviews come first, then the overlay and the tip on top of them, then clear() sets the
    // starting hidden state.
    setupSubviews();
    if (isAnchor())
        btnHistory()->setHidden(true);
    if (!isAnchor())
        addSubview(overlayView());
    // A viewer's countdown is the stake badge's; the game keeps no history to open.
    addSubview(tipView());
    clear();
}

QList<QRectF> BullfightGameView::tipKeepsClear()
{
    QList<kit::View*> kept{m_coinView.data(), m_addBetBtn.data()};
    // The viewer's row is kept clear of the tip only while it holds cards.
    if (m_playerCardGroupView && !m_playerCardGroupView->cardViews().isEmpty())
        kept.append(m_playerCardGroupView.data());
    // In the fight its own rows stand for the board's, which it empties.
    if (m_fightView && m_fightView->playerCardGroupView())
        kept.append(m_fightView->playerCardGroupView());
    return GameView::tipKeepsClear() + shownFrames(kept);
}

void BullfightGameView::configViews()
{
    GameView::configViews();
    // The raise button stays above the views the base class places.
    if (m_addBetBtn)
        bringSubviewToFront(m_addBetBtn);
}

void BullfightGameView::cleanup()
{
    // Every clock callback this view owns is cancelled before the base class tears down, so none
    // runs on a view being torn down.
    kit::Clock::shared().cancelAll(this);
    GameView::cleanup();
}

QPointF BullfightGameView::pileHome() const
{
    // The centre of the board above the bottom bar: with a height of 568 and a bar of 60, y is
    // 254. The const_cast is there because bottomHeight is not const.
    return QPointF(width() / 2, (height() - const_cast<BullfightGameView*>(this)->bottomHeight()) / 2);
}

void BullfightGameView::setupSubviews()
{
    const qreal w = width(), h = height(), b = bottomHeight();
    // Layout is scaled against a 320-point width: a 375-point screen gives 1.171875.
    m_screenScale = w / 320;
    const double s = m_screenScale;

    m_dealView = new kit::ImageView(kit::ImageCache::imageNamed(kPileImage), this);
    m_dealView->sizeToFit();
    m_dealView->setCenter(pileHome());
    if (isAnchor()) {
        QPointer<BullfightGameView> self(this);
        m_dealView->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
            if (self && self->DealEvent)
                self->DealEvent();
        }));
    }

    const QImage frameImage = kit::ImageCache::imageNamed(kDealerFrameImage);
    m_dealerBgView = new kit::ImageView(
        kit::ImageView::resizableImage(frameImage, kit::EdgeInsets(0, 15, 0, 70)), this);
    const qreal frameHeight = kit::ImageView::pointSize(frameImage).height();
    m_dealerBgView->setFrame(QRectF(8, 6, 240, frameHeight));
    // The banker's row is a child of the frame, in the frame's coordinates: 50 narrower and 13
    // lower than it.
    m_dealerCardGroupView = new BullfightCardGroupView(QRectF(13, 6, 240 - 50, frameHeight - 13), m_dealerBgView);
    m_dealerBgView->setHidden(true);
    // The scale is applied to the whole frame after the row is placed, so the row grows with it.
    m_dealerBgView->setTransformScale(s, s);

    m_coinView = BullfightCoinView::coinView(isAnchor());
    m_coinView->sizeToFit();
    addSubview(m_coinView);
    // The badge sits 10 points from the right edge, level with the frame's centre.
    m_coinView->setCenter(QPointF(w - m_coinView->width() / 2 - 10, m_dealerBgView->center().y()));
    m_coinView->setHidden(true);

    if (!isAnchor()) {
        QPointer<BullfightGameView> self(this);
        // A viewer's tap anywhere on the board bets the bar's current coin while betting is open;
        // otherwise, while the raise button is shown, it reports whether the button is enabled.
        addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
            if (!self)
                return;
            if (self->canBet) {
                if (self->BetEvent)
                    self->BetEvent(false, self->gameBetBar()->currentCoin());
            } else if (self->m_addBetBtn && !self->m_addBetBtn->isHidden() && self->RaisePhaseTapEvent) {
                self->RaisePhaseTapEvent(self->m_addBetBtn->isEnabled());
            }
        }));
    }

    // The frame is centred in the space left of the badge: with the badge's left edge at 260, x is
    // 130.
    m_dealerBgView->setCenter(QPointF(m_coinView->frame().left() / 2, m_dealerBgView->center().y()));

    if (!isAnchor()) {
        // The button is 80 by 30, 50 points from the right edge, and centred in the bottom bar.
        m_addBetBtn = new KXMainButton(QRectF(w - 80 - 50, (h - b) + (b - 30) / 2, 80, 30), this);
        const kit::EdgeInsets caps(0, 4, 0, 4);
        m_addBetBtn->setBackgroundImage(
            kit::ImageView::resizableImage(kit::ImageCache::imageNamed(QStringLiteral("game_button_green")), caps),
            kit::ControlStateNormal);
        m_addBetBtn->setBackgroundImage(
            kit::ImageView::resizableImage(kit::ImageCache::imageNamed(QStringLiteral("game_button_gray")), caps),
            kit::ControlStateDisabled);
        m_addBetBtn->setTitle(QStringLiteral("加注"));
        m_addBetBtn->setTitleColor(Qt::white);
        m_addBetBtn->setTitleColor(QColor(211, 211, 211), kit::ControlStateDisabled);
        m_addBetBtn->setHidden(true);
        QPointer<BullfightGameView> self(this);
        m_addBetBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
            if (!self)
                return;
            if (self->BetEvent)
                self->BetEvent(true, 0);
            // After a raise the button stays shown but disabled, which allows one raise per round.
            self->setAddBetButtonHidden(false, false);
        }, this);
    }

    const QRectF bankerRow = m_dealerCardGroupView->frame();
    const qreal frameBottom = m_dealerBgView->frame().bottom();
    m_playerCardGroupView = new BullfightCardGroupView(
        QRectF(0, 0, (bankerRow.width() + 40) * s, (bankerRow.height() + 10) * s), this);
    // The row is centred between the frame's bottom and the top of the bottom bar.
    m_playerCardGroupView->setCenter(QPointF(w / 2, frameBottom + ((h - b) - frameBottom) / 2));
}

void BullfightGameView::setAddBetButtonHidden(bool hidden, bool enable)
{
    // The anchor has no raise button. The bet bar's own button is shown whenever the raise button
    // is hidden, and the other way round.
    if (isAnchor() || !m_addBetBtn)
        return;
    m_addBetBtn->setEnabled(enable);
    m_addBetBtn->setHidden(hidden);
    gameBetBar()->setBetButtonHidden(!hidden);
}

void BullfightGameView::updateTime(qint64 seconds)
{
    // The anchor sees the countdown as timer text; a viewer sees it on the stake badge.
    if (isAnchor())
        showTimerWithTime(QString::number(seconds));
    else
        m_coinView->updateTimer(seconds);
}

void BullfightGameView::setDealViewEnabled(bool enabled)
{
    m_dealView->setUserInteractionEnabled(enabled);
}

void BullfightGameView::reset()
{
    clear();
    removeBigWinResultView();
    removeResultView();
    removeHelpView();
    hideFlopView();
    hideFightView();
}

void BullfightGameView::clear()
{
    m_playerCardGroupView->removeAllCards();
    m_dealerCardGroupView->removeAllCards();
    m_coinView->setHidden(true);
    m_coinView->resetBets();
    m_dealView->removeAllAnimations();
    // The pile is moved back and un-transformed, since the deal animation moved it toward the
    // badge.
    m_dealView->setLayerTransform(kit::ViewTransform::identity());
    m_dealView->setCenter(pileHome());
    // A viewer's pile shows only while the cards are dealt: none waits under the tip before a round.
    m_dealView->setHidden(!isAnchor());
    m_dealView->setUserInteractionEnabled(false);
    m_dealerBgView->setHidden(true);
    setAddBetButtonHidden(true, false);
}

void BullfightGameView::showBetStateView()
{
    m_dealerBgView->setHidden(false);
    m_dealView->setHidden(true);
    m_coinView->setHidden(false);
    // A tip shown meanwhile moves off the badge (at the next layout pass).
    setNeedsLayout();
}

void BullfightGameView::addAllCards(const QVariantList& bankerCards, const QVariantList& playerCards, int closeCardIndex)
{
    // The rows fill only when both lists are given and both rows are empty. Later calls from
    // startBet and endBet leave rows that are already dealt untouched.
    if (bankerCards.isEmpty() || playerCards.isEmpty() || !m_playerCardGroupView->cardViews().isEmpty()
        || !m_dealerCardGroupView->cardViews().isEmpty())
        return;
    showBetStateView();
    m_playerCardGroupView->addAllCards(playerCards, closeCardIndex);
    m_dealerCardGroupView->addAllCards(bankerCards, closeCardIndex);
}

void BullfightGameView::deal(const QVariantList& bankerCards, const QVariantList& playerCards)
{
    // Only the banker's list is checked here. An empty player list makes dealToPlayer return
    // without calling its completion, so the board never reaches showBetStateView.
    if (bankerCards.isEmpty())
        return;
    QPointer<BullfightGameView> self(this);
    m_dealView->setHidden(false);
    // The banker's row is dealt only after the pile animation ends, and the player's only after
    // the banker's last card lands. The deal sound plays at each of these two starts.
    CardAnimator::deal(m_dealView, m_dealView->center(), m_coinView->center(), 0.7, [self, bankerCards, playerCards](kit::View*) {
        if (!self)
            return;
        self->m_dealerBgView->setHidden(false);
        self->dealToDealer(bankerCards, [self, playerCards] {
            if (!self)
                return;
            self->dealToPlayer(playerCards, [self] {
                if (self)
                    self->showBetStateView();
            });
            RPSoundPlayer::playSystemSound(kDealSound);
        });
        RPSoundPlayer::playSystemSound(kDealSound);
    });
}

void BullfightGameView::dealToDealer(const QVariantList& cards, std::function<void()> completion)
{
    if (cards.isEmpty())
        return;
    m_dealerCardGroupView->removeAllCards();
    // The row is emptied and given its card list before any card flies.
    m_dealerCardGroupView->setCards(cards);
    dealOne(0, cards, m_dealerCardGroupView, std::move(completion));
}

void BullfightGameView::dealToPlayer(const QVariantList& cards, std::function<void()> completion)
{
    if (cards.isEmpty())
        return;
    m_playerCardGroupView->removeAllCards();
    m_playerCardGroupView->setCards(cards);
    dealOne(0, cards, m_playerCardGroupView, std::move(completion));
}

void BullfightGameView::dealOne(int index, const QVariantList& cards, BullfightCardGroupView* row,
                                std::function<void()> completion)
{
    if (index >= cards.size() || !row)
        return;
    // Each card starts at the pile as a subview of the board, and its tag keeps its index so the
    // completion knows which card comes next.
    PokerView* card = CardView::cardView<PokerView>(cards.at(index).toInt());
    card->setCenter(m_dealView->center());
    card->setTag(index);
    addSubview(card);
    // The target is the card's slot in the row, converted into the board's coordinates, where the
    // card flies.
    const QPointF end = row->convertPoint(row->centerForPokerView(card, index), this);
    auto* move = new kit::BasicAnimation;
    move->keyPath = QStringLiteral("position");
    move->to = end;
    move->duration = kDealStepSeconds;
    QPointer<BullfightGameView> self(this);
    QPointer<BullfightCardGroupView> weakRow(row);
    QPointer<PokerView> weak(card);
    move->completion = [self, weakRow, weak, cards, completion](bool) {
        if (!self || !weakRow || !weak)
            return;
        // Only the cards at indices 0 to 2 land face up; the fourth and fifth stay down until they
        // are flopped.
        if (weak->tag() < 3)
            weak->flop();
        // On arrival the card is handed to the row.
        weakRow->addPokerView(weak);
        // A tip shown while the cards fly (a window opened during the deal) moves off them.
        self->setNeedsLayout();
        // The next card starts only when this one lands: five cards take five steps, then the
        // completion runs once.
        const int next = weak->tag() + 1;
        if (next < cards.size())
            self->dealOne(next, cards, weakRow, completion);
        else if (completion)
            completion();
    };
    card->addAnimation(move, QStringLiteral("move"));
}

void BullfightGameView::bet(qint64 amount, bool isAddBet)
{
    // Coins fly only for a viewer's positive amount, and a raise flies from the button. The badge
    // is updated in every case, the anchor's and zero included.
    if (!isAnchor() && amount > 0) {
        if (isAddBet && m_addBetBtn)
            flyCoinToPoint(m_coinView->center(), m_addBetBtn->center());
        else
            flyCoinToPoint(m_coinView->center());
    }
    m_coinView->updateCoin(amount);
}

void BullfightGameView::bringTipViewToFront()
{
    if (!isAnchor())
        bringSubviewToFront(overlayView());
    bringSubviewToFront(tipView());
}

void BullfightGameView::showFlopView()
{
    // Any earlier overlay is removed first, so there is never more than one.
    hideFlopView();
    m_flopView = new BullfightFlopView(bounds());
    m_flopView->isHost = isAnchor();
    m_flopView->screenScale = m_screenScale;
    addSubview(m_flopView);
    bringTipViewToFront();
    // Both rows must already hold their fourth card; a row without one is skipped.
    playFlopAnimation(m_flopView, m_playerCardGroupView);
    playFlopAnimation(m_flopView, m_dealerCardGroupView);
    if (isAnchor()) {
        QPointer<BullfightGameView> self(this);
        m_flopView->FlopEvent = [self](bool isDealerCard) {
            if (self && self->FlopEvent)
                self->FlopEvent(isDealerCard);
        };
    }
}

BullfightFlopView::Front BullfightGameView::frontPlace(BullfightCardGroupView* row, BullfightFlopView* flopView)
{
    constexpr qreal kMargin = 3;
    // The fourth card's rect in the overlay's coordinates. inRow is the row's own scale, the shown
    // height over the card's natural height.
    PokerView* fourth = row->pokerViewAtIndex(3);
    const QRectF home = fourth->convertRect(fourth->bounds(), flopView);
    const QSizeF card = fourth->bounds().size();
    const double inRow = card.height() > 0 ? home.height() / card.height() : 1;
    QRectF end = home;
    // With a fifth card, the area covers both closed cards' columns.
    if (PokerView* fifth = row->pokerViewAtIndex(4))
        end |= fifth->convertRect(fifth->bounds(), flopView);

    // These views, together with the other row's cards and this row's face-up cards, are what the
    // enlarged card must not cover.
    QList<kit::View*> kept{m_coinView.data(), m_addBetBtn.data(), gameTimer()};
    BullfightCardGroupView* other = row == m_playerCardGroupView ? m_dealerCardGroupView.data() : m_playerCardGroupView.data();
    for (PokerView* c : other->cardViews())
        kept.append(c);
    for (PokerView* c : row->cardViews())
        if (c != fourth && c != row->pokerViewAtIndex(4))
            kept.append(c);
    if (row == m_playerCardGroupView)
        kept.append(m_dealerBgView.data());

    // The room: the closed end's columns, over the whole board, cut back from what lies above or below.
    QRectF room(end.left() + 0.5, kMargin, end.width() - 1, height() - bottomHeight() - 2 * kMargin);
    for (const QRectF& frame : shownFrames(kept)) {
        const QRectF there = convertRect(frame, flopView);
        if (!there.intersects(room))
            continue;
        // Each view that overlaps the room trims it from below if it lies lower than the closed
        // cards, and from above otherwise.
        if (there.center().y() >= end.center().y())
            room.setBottom(qMin(room.bottom(), there.top() - kMargin));
        else
            room.setTop(qMax(room.top(), there.bottom() + kMargin));
    }
    // The scale is capped at 1.5 times the screen scale and by the room. Traced: a screen scale of
    // 1.2, a 50 by 70 card and a 100 by 105 room give min(1.8, 2, 1.5), which is 1.5.
    const double scale = std::min({1.5 * m_screenScale, room.width() / card.width(), room.height() / card.height()});
    // When enlarging gains nothing, or the room has no height, the card stays at its place in the
    // row at the row's scale.
    if (scale <= inRow || room.height() <= 0)
        return {home.center(), inRow};
    return {room.center(), scale};
}

void BullfightGameView::playFlopAnimation(BullfightFlopView* flopView, BullfightCardGroupView* row)
{
    PokerView* fourth = row->pokerViewAtIndex(3);
    if (!fourth)
        return;
    // The overlay animates a new card with the same id. The row is hidden from index 3 here and
    // unhidden from index 3 in the completion.
    PokerView* card = CardView::cardView<PokerView>(fourth->cardID());
    const QPointF position = row->convertPoint(fourth->center(), flopView);
    (row == m_playerCardGroupView ? flopView->playerFront : flopView->dealerFront) = frontPlace(row, flopView);
    row->setHidden(true, 3, false);
    QPointer<BullfightCardGroupView> weakRow(row);
    if (row == m_playerCardGroupView) {
        flopView->playPlayerCardAnimation(card, position, row->cardScale(), [weakRow](PokerView*) {
            if (weakRow)
                weakRow->setHidden(false, 3, true);
        });
    } else {
        QPointer<BullfightGameView> self(this);
        // Only the banker card's completion removes the overlay; the player card's completion only
        // restores its row.
        flopView->playDealerCardAnimation(card, position, row->cardScale(), [self, weakRow](PokerView*) {
            if (weakRow)
                weakRow->setHidden(false, 3, true);
            if (self)
                self->hideFlopView();
        });
    }
}

void BullfightGameView::hideFlopView()
{
    // The overlay is deleted, and the pointer is cleared so that later calls see no overlay.
    if (m_flopView)
        m_flopView->removeFromSuperviewAndDelete();
    m_flopView = nullptr;
}

void BullfightGameView::flop(bool inFirstPhase, bool isDealerCard)
{
    // The first phase's flop goes to the overlay and the raise phase's to the fight view; with
    // neither present the flop is ignored.
    if (inFirstPhase) {
        if (m_flopView)
            m_flopView->flop(isDealerCard, isActive());
    } else if (m_fightView) {
        m_fightView->flop(isDealerCard, isActive());
    }
}

void BullfightGameView::showFightView(bool isDealerWin, qint64 dealerResult, qint64 playerResult,
                                      bool playFightAnimation, bool openAll, std::function<void()> completion)
{
    hideFightView();
    m_fightView = new BullfightFightView(QRectF(0, 0, width(), height()));
    addSubview(m_fightView);
    m_fightView->dealerCards = m_dealerCardGroupView->cards();
    // The banker row is a child of the scaled frame, so its centre and size are converted into the
    // board's coordinates, which takes in the frame's scale.
    m_fightView->dealerGroupViewCenter = m_dealerBgView->convertPoint(m_dealerCardGroupView->center(), this);
    m_fightView->dealerGroupViewSize = m_dealerCardGroupView->convertRect(m_dealerCardGroupView->bounds(), this).size();
    m_fightView->playerCards = m_playerCardGroupView->cards();
    m_fightView->playerGroupViewCenter = m_playerCardGroupView->center();
    m_fightView->isHost = isAnchor();
    m_fightView->dealerResult = dealerResult;
    m_fightView->playerResult = playerResult;
    m_fightView->isDealerWin = isDealerWin;
    m_fightView->screenScale = m_screenScale;
    m_fightView->anchorIcon = anchorIcon;
    m_fightView->openAll = openAll;
    m_fightView->vsCenter = raisedCenter(kit::ImageCache::imageNamed(GameVSAnimationView::kBackgroundImage)
                                             .deviceIndependentSize().height());
    // The intro's band stands where a viewer's risen tip does: the raise phase's tip goes.
    if (playFightAnimation)
        hideTip();
    QPointer<BullfightGameView> self(this);
    // A card turned in the fight is forwarded, and the tip is raised above the fight view again.
    m_fightView->FlopEvent = [self](bool isDealerCard) {
        if (!self)
            return;
        if (self->FlopEvent)
            self->FlopEvent(isDealerCard);
        self->bringTipViewToFront();
    };
    // When the fight ends, the caller's completion runs first, then both rows are emptied, since
    // the fight view shows its own rows. With no completion given the rows stay.
    m_fightView->startFight(playFightAnimation, [self, completion] {
        if (!self || !completion)
            return;
        completion();
        self->m_playerCardGroupView->removeAllCards();
        self->m_dealerCardGroupView->removeAllCards();
        self->bringTipViewToFront();
    });
    if (playFightAnimation)
        RPSoundPlayer::playSystemSound(kFightSound);
}

void BullfightGameView::hideFightView()
{
    if (m_fightView)
        m_fightView->removeFromSuperviewAndDelete();
    m_fightView = nullptr;
}
