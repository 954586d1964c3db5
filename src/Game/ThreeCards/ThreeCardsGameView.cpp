/*
 * Builds and runs the three-card table's screen. The parts (two three-card rows with their
 * hand-type badges, the round badge, the deck, the raise button and a dimmed flop layer) are
 * created lazily and placed once in addMiddleView, which also records the card slot centres that
 * the deal flies to. The manager then calls the round steps in order: reset, deal (the deck slides
 * to a landing point, then the banker row and then the player row are dealt), bets, the player's
 * pair lifted onto the flop layer, curled and put back, then the showdown placement, an optional
 * VS intro and the banker's pair. The result list holds the banker type, the player type and the
 * outcome at indexes 0 to 2. m_flopCardCount counts finished curls so that the second curl of a
 * pair triggers the next step. User taps reach the manager through the four action closures.
 */
#include "Game/ThreeCards/ThreeCardsGameView.h"

#include "App/KXMainButton.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameBetBar.h"
#include "Utils/AppColor.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/Tools.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"

namespace ThreeCardsGameViewDetail {

const QString kDealSound = QStringLiteral("DealSound.mp3");
// Badges keep full size at this screen width or wider and shrink in proportion below it.
constexpr qreal kTypeViewDesignWidth = 375;
constexpr qreal kTypeViewGap = 4;
constexpr qreal kPairMargin = 5;
constexpr qreal kPairGap = 10;
// Upper bound on how much the lifted pair is enlarged. prepareToFlopUserPokerCard also never lets
// the scale drop below 1.
constexpr qreal kPairScale = 1.6;

} // namespace ThreeCardsGameViewDetail

using namespace ThreeCardsGameViewDetail;

ThreeCardsGameView::ThreeCardsGameView(const QRectF& frame, bool isAnchor) : GameView(frame, isAnchor) {}

// ---- parts ---------------------------------------------------------------------------------------------

GamePokerGroupView* ThreeCardsGameView::anchorPokerGroupView()
{
    if (!m_anchorPokerGroupView) {
        // Each row gets half of the height left after 75 points of fixed margins. For example, a
        // height of 300 gives (300 - 75) * 0.5 = 112.5 points per card.
        const double cardHeight = (height() - 40 - 15 - 20) * 0.5;
        m_anchorPokerGroupView = GamePokerGroupView::viewWithOriginPoint(QPointF(20, 5), 3, cardHeight, 5,
                                                                         GamePokerGroupView::kHeaderLeft, 30);
        m_anchorPokerGroupView->setHeaderTitle(QStringLiteral("主播"));
        m_anchorPokerGroupView->setHeaderTitleColor(AppColor::pinkColor());
        // The type badge is a subview of the row, so it fades and moves with the row, including
        // the showdown translation.
        m_anchorPokerGroupView->addSubview(anchorTypeView());
        // Starts invisible. showDealView or addAnchorCards fades it in with show(true).
        m_anchorPokerGroupView->setAlpha(0);
    }
    return m_anchorPokerGroupView;
}

GamePokerGroupView* ThreeCardsGameView::userPokerGroupView()
{
    if (!m_userPokerGroupView) {
        const double cardHeight = (height() - 40 - 15 - 20) * 0.5;
        // Stacked 5 points under the banker row. Calling this first therefore also creates the
        // banker row.
        const qreal top = anchorPokerGroupView()->frame().bottom() + 5;
        m_userPokerGroupView = GamePokerGroupView::viewWithOriginPoint(QPointF(20, top), 3, cardHeight, 5,
                                                                       GamePokerGroupView::kHeaderLeft, 30);
        // The header text differs between the anchor's screen and a viewer's screen.
        m_userPokerGroupView->setHeaderTitle(isAnchor() ? QStringLiteral("用户") : QStringLiteral("我"));
        m_userPokerGroupView->setHeaderTitleColor(AppColor::goldenColor());
        m_userPokerGroupView->addSubview(userTypeView());
        m_userPokerGroupView->setAlpha(0);
    }
    return m_userPokerGroupView;
}

namespace ThreeCardsGameViewDetail {

GameCardTypeView* makeTypeView()
{
    // Starts on the type-0 image ("TCResult-0") and stays hidden until showCardResult shows it.
    GameCardTypeView* badge = GameCardTypeView::viewWithType(ThreeCardsGameView::kTypeFormat.arg(0));
    badge->addConstraintForSubviews();
    badge->setHidden(true);
    return badge;
}

// Beside the row on its right, its bottom 5 points above the row's bottom: it names the hand without
// covering a card and moves with the row. Narrower than 375 points, the screen leaves less room between
// the row and the round badge and the raise button on the right: the badge is drawn smaller there.
void placeTypeView(GamePokerGroupView* row, GameCardTypeView* badge, qreal screenWidth)
{
    // For example, a 320-point screen gives 320 / 375 ≈ 0.853, while a 414-point screen is capped
    // at 1.
    const qreal scale = qMin<qreal>(1, screenWidth / kTypeViewDesignWidth);
    badge->setTransformScale(scale, scale);
    const QSizeF size = badge->size() * scale;
    // Coordinates are in the row's own space, since the badge is the row's subview. For example,
    // with a 200-point row and a 60-point badge at scale 1, the centre x is 200 + 4 + 30 = 234.
    badge->setCenter(QPointF(row->width() + kTypeViewGap + size.width() / 2, row->height() - 5 - size.height() / 2));
}

} // namespace ThreeCardsGameViewDetail

GameCardTypeView* ThreeCardsGameView::anchorTypeView()
{
    if (!m_anchorTypeView)
        m_anchorTypeView = makeTypeView();
    return m_anchorTypeView;
}

GameCardTypeView* ThreeCardsGameView::userTypeView()
{
    if (!m_userTypeView)
        m_userTypeView = makeTypeView();
    return m_userTypeView;
}

KXMainButton* ThreeCardsGameView::btnAdd()
{
    if (!m_btnAdd) {
        m_btnAdd = KXMainButton::button();
        m_btnAdd->setTitle(QStringLiteral("加注"));
        m_btnAdd->titleLabel()->setFont(kit::Font::systemFont(14));
        m_btnAdd->sizeToFit();
        // Adds 10 points of width beyond the fitted title.
        m_btnAdd->setSize(QSizeF(m_btnAdd->width() + 10, m_btnAdd->height()));
        m_btnAdd->setHidden(true);
        m_btnAdd->setupDefaultColor();
        m_btnAdd->setupDefaultCorner();
        QPointer<ThreeCardsGameView> self(this);
        m_btnAdd->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
            if (!self || !self->betAction)
                return;
            // Keeps the button visible but disabled, which blocks a second raise. Through
            // setAddBetButtonHidden it also hides the bet bar's button, before betAction reports
            // the raise with amount 0.
            self->setAddBetButtonHidden(false, false);
            self->betAction(true, 0);
        }, this);
    }
    return m_btnAdd;
}

kit::Button* ThreeCardsGameView::btnDeal()
{
    if (!m_btnDeal) {
        // 80 points wide and about 97.5 points tall.
        m_btnDeal = new kit::Button(QRectF(0, 0, 80, 80.0 * 217 / 178));
        m_btnDeal->setBackgroundImage(kit::ImageCache::imageNamed(isAnchor() ? kDeckImage : kViewerDeckImage));
        // Only the anchor's deck takes taps. A viewer's deck is just the pile that moves during
        // the deal.
        if (isAnchor()) {
            QPointer<ThreeCardsGameView> self(this);
            m_btnDeal->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
                if (self && self->dealAction)
                    self->dealAction(0);
            }, this);
        }
    }
    return m_btnDeal;
}

kit::View* ThreeCardsGameView::flopView()
{
    if (!m_flopView) {
        m_flopView = new kit::View(bounds());
        // Black at alpha 102/255, about 40%, dims everything under the lifted cards.
        m_flopView->setBackgroundColor(QColor(0, 0, 0, 102));
        m_flopView->setHidden(true);
    }
    return m_flopView;
}

GameCoinView* ThreeCardsGameView::coinView()
{
    if (!m_coinView)
        m_coinView = GameCoinView::coinView();
    return m_coinView;
}

// ---- building ------------------------------------------------------------------------------------------

QStringList ThreeCardsGameView::prepareCardsPositions(PokerGroupView* group, int count)
{
    QStringList positions;
    for (int i = 0; i < count; ++i)
        positions.append(CardAnimator::stringFromPoint(group->convertPoint(group->centerForViewAtIndex(i), this)));
    return positions;
}

void ThreeCardsGameView::addMiddleView()
{
    addSubview(anchorPokerGroupView());
    addSubview(userPokerGroupView());
    placeTypeView(anchorPokerGroupView(), anchorTypeView(), width());
    placeTypeView(userPokerGroupView(), userTypeView(), width());
    // Computed once, at the rows' untranslated places. These places are valid for dealing because
    // reset clears the showdown translation before the next deal.
    m_anchorCardPosition = prepareCardsPositions(anchorPokerGroupView()->pokerGroupView(), 3);
    m_userCardPositon = prepareCardsPositions(userPokerGroupView()->pokerGroupView(), 3);

    const qreal b = bottomHeight();
    // Centre of the area above the bottom bar. For example, a height of 300 with a bottom of 60
    // gives 150 - 30 = 120.
    const qreal middleY = height() / 2 - b / 2;
    addSubview(coinView());
    // The round badge's right edge sits 10 points in from the right.
    coinView()->setCenter(QPointF(width() - 10 - coinView()->width() / 2, middleY));
    addSubview(btnAdd());
    // The raise button sits under the badge, its bottom 8 points above the bottom bar.
    btnAdd()->setCenter(QPointF(coinView()->center().x(), height() - 8 - b - btnAdd()->height() / 2));
    addSubview(btnDeal());
    btnDeal()->setCenter(QPointF(width() / 2, middleY));
    m_dealCenter = btnDeal()->center();
    // Remembered so that reset can bring the badge back after placeForShowdown moved and scaled
    // it.
    m_coinCenter = coinView()->center();

    if (!isAnchor()) {
        QPointer<ThreeCardsGameView> self(this);
        // A viewer's tap anywhere on the game bets the bar's current coin while betting is open.
        // Otherwise, while the raise button shows, the tap is reported as a raise-phase tap along
        // with the button's enabled state.
        addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
            if (!self)
                return;
            if (self->canBet) {
                if (self->betAction)
                    self->betAction(false, self->gameBetBar()->currentCoin());
            } else if (!self->btnAdd()->isHidden() && self->raisePhaseTapAction) {
                self->raisePhaseTapAction(self->btnAdd()->isEnabled());
            }
        }));
    }
    // Added after the rows, so when it is shown it covers them, and the lifted cards added to it
    // sit above everything.
    addSubview(flopView());
    GameView::addMiddleView();
    // Ends in the empty state: rows hidden, badge hidden, deck only on the anchor's screen.
    reset();
}

QList<QRectF> ThreeCardsGameView::tipKeepsClear()
{
    // Adds the viewer's row, the round badge and the raise button to the areas a tip keeps off.
    // Parts not created yet are passed as null.
    return GameView::tipKeepsClear() + shownFrames({m_userPokerGroupView.data(), m_coinView.data(), m_btnAdd.data()});
}

void ThreeCardsGameView::configViews()
{
    GameView::configViews();
    if (isAnchor()) {
        // The anchor's screen has no history button.
        btnHistory()->setHidden(true);
        return;
    }
    // A viewer's history button in the top right corner, clear of the hands on the left and of the round
    // badge below.
    const QSizeF button = btnHistory()->size();
    btnHistory()->setFrame(QRectF(width() - kCornerInset - button.width(), kCornerTop, button.width(), button.height()));
}

void ThreeCardsGameView::cleanup()
{
    // Drops pending delays registered with this view as owner, such as the curl waits, before the
    // base class tears the view down.
    kit::Clock::shared().cancelAll(this);
    GameView::cleanup();
}

// ---- round steps ---------------------------------------------------------------------------------------

void ThreeCardsGameView::takeCardsOffFlopLayer()
{
    // Only cards still parented to the flop layer are deleted. Cards already back in a row are
    // cleared by removeAllPokerView.
    for (CardView* card : {m_pokerView1.data(), m_pokerView2.data()}) {
        if (card && card->superview() == m_flopView)
            card->removeFromSuperviewAndDelete();
    }
    m_pokerView1 = nullptr;
    m_pokerView2 = nullptr;
    // Zeroed so that the next pair counts its curls from zero.
    m_flopCardCount = 0;
}

void ThreeCardsGameView::reset()
{
    hideDealView();
    anchorPokerGroupView()->pokerGroupView()->removeAllPokerView();
    userPokerGroupView()->pokerGroupView()->removeAllPokerView();
    // A round cleared while a pair was half turned leaves no card and no count behind.
    takeCardsOffFlopLayer();
    for (GamePokerGroupView* row : {anchorPokerGroupView(), userPokerGroupView()}) {
        // Undoes the showdown translation and the darkening of the losing row.
        row->setLayerTransform(kit::ViewTransform::identity());
        row->toNormal();
    }
    showCardResult(false, true, 0);
    showCardResult(false, false, 0);
    coinView()->hide(true);
    coinView()->resetBets();
    // Undoes the showdown scale and move of the badge.
    coinView()->setLayerTransform(kit::ViewTransform::identity());
    coinView()->setCenter(m_coinCenter);
    setAddBetButtonHidden(true, false);
    btnDeal()->setHidden(!isAnchor());
    // Clears the translation that deal gave the deck.
    btnDeal()->setLayerTransform(kit::ViewTransform::identity());
    // The deck takes no taps until the manager enables it with enableDealBtn(true).
    enableDealBtn(false);
    removeBigWinResultView();
    removeResultView();
    flopView()->setHidden(true);
    hideTimer();
}

void ThreeCardsGameView::updateTime(qint64 seconds)
{
    setSecondsLeft(seconds);
    // Reads back the stored value instead of passing seconds straight through.
    coinView()->updateTimer(quint64(secondsLeft()));
}

void ThreeCardsGameView::enableDealBtn(bool enabled)
{
    // Switches touch handling only, not the button's enabled state, which dealEndAction sets
    // separately.
    btnDeal()->setUserInteractionEnabled(enabled);
}

void ThreeCardsGameView::showDealView()
{
    // Badges of a previous round are hidden before the new rows appear.
    hideTypeView();
    anchorPokerGroupView()->show(true);
    userPokerGroupView()->show(true);
}

void ThreeCardsGameView::hideDealView()
{
    anchorPokerGroupView()->hide(true);
    userPokerGroupView()->hide(true);
}

void ThreeCardsGameView::hideTypeView()
{
    anchorTypeView()->setHidden(true);
    userTypeView()->setHidden(true);
}

void ThreeCardsGameView::deal(const QVariantList& bankerCards, const QVariantList& playerCards)
{
    // Both hands are needed. Otherwise nothing moves and dealEndAction is never reached.
    if (bankerCards.isEmpty() || playerCards.isEmpty())
        return;
    // An offset from the deck's centre to the landing point. It is applied as a translation, so
    // reset can undo it with the identity transform.
    const QPointF to = pileLanding() - btnDeal()->center();
    QPointer<ThreeCardsGameView> self(this);
    kit::View* deck = btnDeal();
    deck->setHidden(false);
    kit::View::animate(kMoveSeconds, [deck, to] { deck->setTransformTranslation(to.x(), to.y()); },
                       [self, bankerCards, playerCards](bool) {
                           if (!self)
                               return;
                           self->showDealView();
                           self->dealToDealer(bankerCards, [self, playerCards] {
                               if (!self)
                                   return;
                               self->dealToPlayer(playerCards, [self] {
                                   if (!self)
                                       return;
                                   self->dealEndAction();
                                   RPSoundPlayer::playSystemSound(kDealSound);
                               });
                               RPSoundPlayer::playSystemSound(kDealSound);
                           });
                       });
}

void ThreeCardsGameView::dealRow(GamePokerGroupView* row, const QStringList& positions, const QVariantList& cards,
                                 std::function<void()> completion)
{
    // An empty hand returns without calling completion, so the steps chained after it do not run.
    if (cards.isEmpty())
        return;
    PokerGroupView* group = row->pokerGroupView();
    group->removeAllPokerView();
    // Cards are set before they fly. addAnchorCards therefore sees a non-empty row and does not
    // fill it a second time.
    group->setCards(cards);
    QPointer<PokerGroupView> weakGroup(group);
    QPointer<ThreeCardsGameView> self(this);
    // Only as many start positions as cards are passed. For example, 3 cards use the first 3
    // slots.
    CardAnimator::deal(cards, this, kCardClass, 1.0, pileLanding(), positions.mid(0, cards.size()),
                       [self, weakGroup](CardView* card, int index) {
                           if (!weakGroup || !card)
                               return;
                           // Each landed card drops its flight transform and joins the row. Only
                           // the card at index 0 is turned face up, and cards 1 and 2 stay closed
                           // for the pair steps.
                           card->setLayerTransform(kit::ViewTransform::identity());
                           weakGroup->addPokerView(card);
                           if (index == 0)
                               weakGroup->flopPokerViewAtIndex(0);
                           // A tip shown while the cards fly (a window opened during the deal) moves off them.
                           if (self)
                               self->setNeedsLayout();
                       },
                       [completion] {
                           if (completion)
                               completion();
                       });
}

QPointF ThreeCardsGameView::pileLanding()
{
    QPointF landing = coinView()->center();
    // A viewer's history button stands in the corner above the badge: the deck, taller than the badge,
    // lands left of it where it would reach under the button.
    kit::View* history = btnHistory();
    if (!isAnchor() && !history->isHidden()) {
        const QSizeF deck = btnDeal()->size();
        // The deck's rectangle if it were centred on the badge, tested against the history button.
        const QRectF there(landing - QPointF(deck.width() / 2, deck.height() / 2), deck);
        if (there.intersects(history->frame()))
            landing.setX(history->frame().left() - kCornerInset - deck.width() / 2);
    }
    return landing;
}

void ThreeCardsGameView::dealToDealer(const QVariantList& cards, std::function<void()> completion)
{
    dealRow(anchorPokerGroupView(), m_anchorCardPosition, cards, std::move(completion));
}

void ThreeCardsGameView::dealToPlayer(const QVariantList& cards, std::function<void()> completion)
{
    dealRow(userPokerGroupView(), m_userCardPositon, cards, std::move(completion));
}

void ThreeCardsGameView::dealEndAction()
{
    btnDeal()->setHidden(true);
    // Only the anchor's deck is re-enabled. Whether it takes taps still depends on enableDealBtn.
    if (isAnchor())
        btnDeal()->setEnabled(true);
    coinView()->show(true);
    // A tip shown meanwhile moves off the badge (at the next layout pass).
    setNeedsLayout();
}

QVariant ThreeCardsGameView::resultAt(int index) const
{
    // An index beyond the list gives an invalid QVariant, which callers treat as "not known yet".
    return index < result.size() ? result.at(index) : QVariant();
}

// Rebuilds a round that is already under way: the hands are laid down without animation and opened
// as far as the result list says.
void ThreeCardsGameView::addAnchorCards(const QVariantList& bankerCards, const QVariantList& playerCards, bool openAll,
                                        bool isFirstBet, const QVariantList& resultList)
{
    btnDeal()->setHidden(true);
    result = resultList;
    PokerGroupView* banker = anchorPokerGroupView()->pokerGroupView();
    bool filled = false;
    // A row that already holds cards is left as it is. This makes a repeated call, or a call after
    // a played deal, harmless.
    if (!bankerCards.isEmpty() && banker->cards().isEmpty()) {
        filled = true;
        anchorPokerGroupView()->show(true);
        banker->addAllPokerView(bankerCards, kCardClass, 0, 1);
        // Only when everything is open and the first bet has passed are the banker's closed cards
        // turned, its type shown from result[0] and the losing row darkened.
        if (openAll && !isFirstBet) {
            banker->flopPokerViewWithRange(1, 2);
            showCardResult(resultAt(0).isValid(), true, resultAt(0));
            showFinalResult();
            // The showdown met again stands as a showdown played on screen does: the rows in the middle, the
            // round badge left of them and the hand types on their right, clear of it.
            placeForShowdown();
        }
    }
    PokerGroupView* player = userPokerGroupView()->pokerGroupView();
    if (!playerCards.isEmpty() && player->cards().isEmpty()) {
        filled = true;
        userPokerGroupView()->show(true);
        player->addAllPokerView(playerCards, kCardClass, 0, 1);
        // The player's closed cards are turned only once the player's type (result[1]) is known.
        if (resultAt(1).isValid()) {
            player->flopPokerViewWithRange(1, 2);
            showCardResult(true, false, resultAt(1));
        }
    }
    // A round joined after its deal shows the round badge (the time left and the stake) as the deal would
    // have, also once the raise phase has closed.
    if (filled)
        coinView()->show(false);
}

void ThreeCardsGameView::setAddBetButtonHidden(bool hidden, bool enable)
{
    // The anchor has no raise button, so nothing changes on its screen.
    if (isAnchor())
        return;
    btnAdd()->setEnabled(enable);
    btnAdd()->setHidden(hidden);
    // The bet bar's button is the inverse of the raise button, so only one of the two is shown.
    gameBetBar()->setBetButtonHidden(!hidden);
}

void ThreeCardsGameView::bet(qint64 amount, bool isAddBet)
{
    // Coins fly only on a viewer's screen for a positive amount. A raise flies from the raise
    // button. The badge's total updates for every call.
    if (!isAnchor() && amount > 0) {
        if (isAddBet)
            flyCoinToPoint(coinView()->center(), btnAdd()->center());
        else
            flyCoinToPoint(coinView()->center());
    }
    coinView()->updateCoin(amount);
}

void ThreeCardsGameView::showCardResult(bool show, bool isAnchor, const QVariant& type)
{
    GameCardTypeView* badge = isAnchor ? anchorTypeView() : userTypeView();
    badge->setHidden(!show);
    // Refreshed even when hidden. An invalid type converts to 0, giving "TCResult-0".
    badge->refreshType(kTypeFormat.arg(type.toLongLong()));
}

// ---- the player's pair -----------------------------------------------------------------------------------

void ThreeCardsGameView::prepareToFlopUserPokerCard(std::function<void()> completion)
{
    PokerGroupView* group = userPokerGroupView()->pokerGroupView();
    // The player's closed cards 1 and 2 are the pair that gets lifted.
    m_pokerView1 = group->pokerViewAtIndex(1);
    m_pokerView2 = group->pokerViewAtIndex(2);
    flopView()->setHidden(false);
    bringSubviewToFront(flopView());
    for (CardView* card : {m_pokerView1.data(), m_pokerView2.data()}) {
        if (!card)
            continue;
        // Each card's frame is converted into the layer's space before reparenting, so it starts
        // from where it stood on screen.
        const QRectF frame = group->convertRect(card->frame(), flopView());
        card->removeFromSuperview();
        flopView()->addSubview(card);
        card->setFrame(frame);
    }
    if (!m_pokerView1 || !m_pokerView2)
        return;
    // The pair comes forward side by side over the rows' closed places and the room right of them, up to
    // what stands on the right (the round badge, the countdown, the history and raise buttons), as large as
    // that room lets it (1.6 times at most, never smaller than in the row).
    QRectF room(m_pokerView1->frame().left(), kPairMargin, width() - m_pokerView1->frame().left() - kPairMargin,
                height() - bottomHeight() - 2 * kPairMargin);
    for (const QRectF& kept : shownFrames({m_coinView.data(), gameTimer(), btnHistory(), m_btnAdd.data()}))
        if (kept.intersects(room))
            room.setRight(qMin(room.right(), kept.left() - kPairMargin));
    const QSizeF card = m_pokerView1->bounds().size();
    const qreal scale = qBound<qreal>(1, qMin((room.width() - kPairGap) / 2 / card.width(), room.height() / card.height()),
                                      kPairScale);
    const qreal offset = (kPairGap + card.width() * scale) / 2;
    const QPointF left(room.center().x() - offset, room.center().y());
    const QPointF right(room.center().x() + offset, room.center().y());
    QPointer<ThreeCardsGameView> self(this);
    CardAnimator::deal(m_pokerView1, m_pokerView1->center(), left, scale, {});
    // Taps on the pair are enabled only after the second card arrives, and then completion runs.
    CardAnimator::deal(m_pokerView2, m_pokerView2->center(), right, scale, [self, completion](kit::View*) {
        if (!self)
            return;
        self->startToFlopUserPokerCard();
        if (completion)
            completion();
    });
}

void ThreeCardsGameView::addFlopTap(CardView* card, int position)
{
    // Only the anchor turns cards. Positions 0 and 1 name the first and second card of the pair.
    if (!card || !isAnchor())
        return;
    QPointer<ThreeCardsGameView> self(this);
    card->setUserInteractionEnabled(true);
    card->addGestureRecognizer(new kit::TapGestureRecognizer([self, position](kit::GestureRecognizer*) {
        if (self && self->flopAction)
            self->flopAction(position);
    }));
}

void ThreeCardsGameView::startToFlopUserPokerCard()
{
    addFlopTap(m_pokerView1, 0);
    addFlopTap(m_pokerView2, 1);
}

void ThreeCardsGameView::responseToFlopUserPokerCard(int index)
{
    QPointer<ThreeCardsGameView> self(this);
    // Position 0 curls the first lifted card and any other position curls the second.
    curlUp(index != 0 ? m_pokerView2 : m_pokerView1, [self](CardView*) {
        // The first finished curl only counts. The second moves both cards back at scale 1 to
        // their row slots, which are converted into the layer's space because the cards still live
        // there.
        if (!self || ++self->m_flopCardCount < 2)
            return;
        PokerGroupView* group = self->userPokerGroupView()->pokerGroupView();
        kit::View* layer = self->flopView();
        const QPointF slot1 = group->convertRect(group->frameForViewAtIndex(1), layer).center();
        const QPointF slot2 = group->convertRect(group->frameForViewAtIndex(2), layer).center();
        if (!self->m_pokerView1 || !self->m_pokerView2)
            return;
        CardAnimator::deal(self->m_pokerView1, self->m_pokerView1->center(), slot1, 1.0, {});
        CardAnimator::deal(self->m_pokerView2, self->m_pokerView2->center(), slot2, 1.0, [self](kit::View*) {
            if (self)
                self->resultToFlopUserPokerCard();
        });
    });
}

void ThreeCardsGameView::resultToFlopUserPokerCard()
{
    PokerGroupView* group = userPokerGroupView()->pokerGroupView();
    for (CardView* card : {m_pokerView1.data(), m_pokerView2.data()}) {
        if (!card)
            continue;
        // Each card is reparented back into the player row with its transform cleared. The
        // pointers and the count are then cleared for the banker's pair.
        card->removeFromSuperview();
        card->setLayerTransform(kit::ViewTransform::identity());
        group->addPokerView(card);
    }
    m_pokerView1 = nullptr;
    m_pokerView2 = nullptr;
    m_flopCardCount = 0;
    showCardResult(resultAt(1).isValid(), false, resultAt(1));
    flopView()->setHidden(true);
}

// ---- the banker's pair -----------------------------------------------------------------------------------

void ThreeCardsGameView::prepareToflopAnchorPokerCardWithShowVS(bool showVS, std::function<void()> completion)
{
    // The raise phase is over once the banker's cards are about to turn.
    btnAdd()->setHidden(true);
    QPointer<ThreeCardsGameView> self(this);
    kit::View::animate(kMoveSeconds, [self] {
        // Placing inside the animation block makes the rows and the badge glide to their showdown
        // places.
        if (self)
            self->placeForShowdown();
    }, [self, showVS, completion](bool) {
        if (!self)
            return;
        // The dimming layer covers the table during the VS intro and is hidden again before the
        // banker's cards take taps.
        self->flopView()->setHidden(false);
        auto next = [self, completion] {
            if (!self)
                return;
            self->flopView()->setHidden(true);
            self->startToFlopAnchorPokerCard();
            if (completion)
                completion();
        };
        if (showVS)
            self->playVSAnimation(next);
        else
            next();
    });
}

void ThreeCardsGameView::placeForShowdown()
{
    GamePokerGroupView* banker = anchorPokerGroupView();
    GamePokerGroupView* player = userPokerGroupView();
    // From the rows' own places (their centres), whatever translation they have already.
    const qreal dx = width() / 2 - banker->center().x();
    // The round badge, the time left and the stake, moves with the rows into the room left of them (the hand
    // types stand on their right), drawn smaller where that room is narrower than the badge.
    GameCoinView* badge = coinView();
    const qreal room = (width() - banker->width()) / 2;
    // For example, a 200-point row leaves (375 - 200) / 2 = 87.5 points on the left. A 90-point
    // badge is then drawn at (87.5 - 8) / 90 ≈ 0.88. The scale is bounded to 0..1.
    const qreal badgeScale = qBound<qreal>(0, (room - 2 * kBadgeMargin) / badge->width(), 1);
    banker->setTransformTranslation(dx, 0);
    player->setTransformTranslation(dx, 0);
    // Centred in the left room, vertically midway between the banker row's top and the player
    // row's bottom.
    badge->setCenter(QPointF(room / 2, (banker->frame().top() + player->frame().bottom()) / 2));
    badge->setTransformScale(badgeScale, badgeScale);
}

void ThreeCardsGameView::startToFlopAnchorPokerCard()
{
    PokerGroupView* group = anchorPokerGroupView()->pokerGroupView();
    // The banker's closed cards 1 and 2 get positions 0 and 1. responseToFlopAnchorPokerCard adds
    // 1 to map a position back to the card index.
    addFlopTap(group->pokerViewAtIndex(1), 0);
    addFlopTap(group->pokerViewAtIndex(2), 1);
}

void ThreeCardsGameView::responseToFlopAnchorPokerCard(int index)
{
    QPointer<ThreeCardsGameView> self(this);
    curlUp(anchorPokerGroupView()->pokerGroupView()->pokerViewAtIndex(index + 1), [self](CardView*) {
        // The second finished curl shows the banker's type and the outcome.
        if (self && ++self->m_flopCardCount >= 2)
            self->resultToFlopAnchorPokerCard();
    });
}

void ThreeCardsGameView::resultToFlopAnchorPokerCard()
{
    // Zeroed so that a later pair counts from zero.
    m_flopCardCount = 0;
    showCardResult(resultAt(0).isValid(), true, resultAt(0));
    showFinalResult();
}

void ThreeCardsGameView::showFinalResult()
{
    const QVariant outcome = resultAt(2);
    if (!outcome.isValid())
        return;
    // An outcome of 1 darkens the banker's row, and any other value darkens the player's row. A
    // missing outcome leaves both rows lit.
    if (outcome.toLongLong() == 1)
        anchorPokerGroupView()->toDark();
    else
        userPokerGroupView()->toDark();
}

void ThreeCardsGameView::curlUp(CardView* card, std::function<void(CardView*)> completion)
{
    auto* flopCard = qobject_cast<FlopCardView*>(card);
    // Only a FlopCardView can curl. Any other card is left as it is and completion is not called.
    if (!flopCard)
        return;
    QPointer<ThreeCardsGameView> self(this);
    QPointer<FlopCardView> weak(flopCard);
    auto finish = [self, weak, completion] {
        // Completion runs kCurlWaitMs (1 s) after the turn, and only if the card still exists.
        kit::Clock::shared().afterDelay(self, kCurlWaitMs, [weak, completion] {
            if (weak && completion)
                completion(weak);
        });
    };
    // On an inactive view the card turns at once with no curl, but the same wait follows.
    if (!isActive()) {
        flopCard->flop();
        finish();
        return;
    }
    // On an active view, curl step 1 runs, then a 1 s wait, then curl step 3, then finish's own 1
    // s wait. That makes about two seconds of waiting besides the animations.
    flopCard->curlUpFromLeftCorner(1, [self, weak, finish](CardView*) {
        if (!self || !weak)
            return;
        kit::Clock::shared().afterDelay(self, kCurlWaitMs, [weak, finish] {
            if (weak)
                weak->curlUpFromLeftCorner(3, [finish](CardView*) { finish(); });
        });
    });
}

void ThreeCardsGameView::playVSAnimation(std::function<void()> completion)
{
    const QString me = GameVSAnimationView::signedInAvatar();
    // On the anchor's screen, the signed-in avatar faces the player picture. On a viewer's screen,
    // the anchor's icon faces the viewer's own avatar.
    auto* vs = new GameVSAnimationView(QRectF(0, 0, width(), 150), isAnchor() ? me : anchorIcon,
                                       isAnchor() ? kPlayerPicture : me, false);
    // Above the game area, clear of both hands, where a viewer's risen tip stands: the raise phase's tip goes.
    vs->setCenter(raisedCenter(vs->backgroundImageView()->height()));
    // Any tip is hidden so that it does not cover the intro.
    hideTip();
    addSubview(vs);
    vs->showWithCompletion([completion](GameVSAnimationView* view) {
        // The intro view deletes itself before the showdown continues.
        view->removeFromSuperviewAndDelete();
        if (completion)
            completion();
    });
}
