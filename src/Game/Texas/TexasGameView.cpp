/*
 * Builds and drives the Texas table on screen: a five-card community row across the top, the
 * dealer's and the viewer's two-card rows under its two ends, a round badge (the coin view)
 * between them, a deal pile and, on a viewer's screen, a raise button. A fresh round runs as a
 * chain of completions: deal() flies the pile to the badge, then dealToDealer, dealToPlayer and
 * dealToPublic each start when the row before has landed, and showBetStateView ends it; a resumed
 * round fills the rows at once through addCards. A community card is turned by lifting a copy into
 * a TexasFlopView (showFlopView, then flopPublicCard). The showdown (startFight, flopDealerCard)
 * plays the VS animation, regroups the rows and darkens the losing row. User actions leave through
 * the DealEvent, BetEvent, RaisePhaseTapEvent and FlopEvent callbacks, and clear() puts every view
 * back at the centre saved during setup.
 */
#include "Game/Texas/TexasGameView.h"

#include "App/KXMainButton.h"
#include "App/Views/UserView.h"
#include "Game/CardGames/BullfightBullIconView.h"
#include "Game/CardGames/CardGroupBackgroundView.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Texas/TexasFlopView.h"
#include "Game/Texas/TexasPokerView.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/SessionProvider.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

namespace TexasGameViewDetail {

// Layout numbers in points; kRowGap separates the rows from each other and from the top edge, and
// also lifts every row in the showdown layout.
constexpr qreal kRowGap = 3;
constexpr qreal kRowSideMargin = 20;
constexpr qreal kPublicRowHeight = 70;
constexpr qreal kPublicHeaderWidth = 30;
constexpr qreal kHoleHeaderHeight = 18;
constexpr qreal kBadgeInset = 2;
// The pile is drawn at 70% of its size when it reaches the badge.
constexpr qreal kDealPileScale = 0.7;
// The showdown sizes: the community row shrinks and the hole rows grow, each hole row first moving
// kFightShift towards the badge.
constexpr qreal kFightPublicScale = 0.8;
constexpr qreal kFightHoleScale = 1.2;
constexpr qreal kFightShift = 20;
constexpr qreal kRaiseWidth = 80;
constexpr qreal kRaiseHeight = 30;
constexpr qreal kRaiseRightMargin = 50;
// The clearance kept around a card waiting to be turned, and between a regrouped hole row and the
// badge or the screen's edge.
constexpr qreal kFrontMargin = 3;
// makeRow picks kPublicInsets for a five-card row and kHoleInsets for any other count; kRaiseCaps
// are the fixed ends of the raise button's stretched image.
const kit::EdgeInsets kPublicInsets(2, 5, 2, 5);
const kit::EdgeInsets kHoleInsets(3, 3, 3, 3);
const kit::EdgeInsets kRaiseCaps(0, 4, 0, 4);

// Falls back to an empty string when there is no session, no user or no basic info.
QString ownAvatar()
{
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    const BasicInfo* info = user ? user->basic_info() : nullptr;
    return info ? info->avstar() : QString();
}

} // namespace TexasGameViewDetail

using namespace TexasGameViewDetail;

TexasGameView::TexasGameView(const QRectF& frame, bool isAnchor) : GameView(frame, isAnchor)
{
    // Registered at construction, before any row or flop view builds a card of this class.
    TexasPokerView::registerClass();
}

TexasGameView::~TexasGameView() = default;

// ---- building -------------------------------------------------------------------------------------------

QList<QRectF> TexasGameView::tipKeepsClear()
{
    // The base class's clear areas plus the viewer's hole row, the badge and the raise button, so
    // a tip stands off them.
    return GameView::tipKeepsClear() + shownFrames({m_playerCardsView.data(), m_coinView.data(), m_addBetBtn.data()});
}

void TexasGameView::addMiddleView()
{
    // Must come first: the viewer's countdown below is centred on the badge that setupSubviews
    // creates.
    setupSubviews();
    if (isAnchor()) {
        // The round badge shows the countdown on the anchor's screen.
        gameTimer()->setHidden(true);
        // The anchor's screen also has no history button.
        btnHistory()->setHidden(true);
    } else {
        // A viewer's countdown stands where the round badge does; it shows while the badge is away.
        addSubview(gameTimer());
        gameTimer()->setCenter(m_coinView->center());
        // Added after the countdown, so it lies above it.
        addSubview(overlayView());
    }
    // Added last, so the tip lies above every view added here.
    addSubview(tipView());
}

void TexasGameView::setupSubviews()
{
    const qreal w = width(), h = height(), b = bottomHeight();
    // Only the community row's height and the hole rows' width follow this scale; gaps, margins
    // and header sizes stay fixed. A view twice the design width doubles both.
    m_screenScale = w / kDesignWidth;
    const qreal s = m_screenScale;

    m_dealView = new kit::ImageView(kit::ImageCache::imageNamed(kDealImage), this);
    m_dealView->sizeToFit();
    // The pile stands in the middle of the game area, above the bottom bar.
    m_dealViewCenter = QPointF(w / 2, (h - b) / 2);
    m_dealView->setCenter(m_dealViewCenter);
    // Taps are off until the manager calls setDealViewEnabled; clear() turns them off again.
    m_dealView->setUserInteractionEnabled(false);
    if (isAnchor()) {
        QPointer<TexasGameView> self(this);
        m_dealView->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
            // Only the anchor's pile takes a tap; the weak pointer skips the call once this view
            // is gone.
            if (self && self->DealEvent)
                self->DealEvent();
        }));
    }

    // The community row across the top, the hole-card rows under its left and right ends.
    m_publicCardsView = makeRow(QRectF(0, 0, w - 2 * kRowSideMargin, kPublicRowHeight * s),
                                GamePokerGroupView::kHeaderLeft, kPublicHeaderWidth, 5, kPublicTitle, Qt::white);
    // The row's top edge lies kRowGap below the top of the view.
    m_publicCardsView->setCenter(QPointF(w / 2, kPublicRowHeight * s / 2 + kRowGap));
    // The title strip takes the card strip's colour, so the row reads as one band.
    m_publicCardsView->setHeaderBackgroundColor(m_publicCardsView->pokerGroupView()->backgroundColor());
    const QRectF top = m_publicCardsView->frame();
    // The hole rows start under the community row's left edge and reach down to the bottom bar,
    // less a gap above and below.
    const QRectF hole(top.left(), top.bottom() + kRowGap, kHoleRowWidth * s, h - top.bottom() - b - 2 * kRowGap);
    m_dealerCardsView = makeRow(hole, GamePokerGroupView::kHeaderTop, kHoleHeaderHeight, 2, kDealerTitle,
                                AppColor::pinkColor());
    // Shifted so the player row's right edge meets the community row's right edge; e.g. a top row
    // from 20 to 355 and a hole width of 100 give a shift of 235, so the row spans 255 to 355.
    m_playerCardsView = makeRow(hole.translated(top.right() - kHoleRowWidth * s - top.left(), 0),
                                GamePokerGroupView::kHeaderTop, kHoleHeaderHeight, 2,
                                isAnchor() ? kAnchorsPlayerTitle : kPlayerTitle,
                                AppColor::goldenColor());
    // Each card's centre in this view's coordinates, the targets the dealt cards fly to; the rows
    // were laid out in makeRow, so these centres are final.
    m_publicCardsPositions = prepareCardsPositions(m_publicCardsView, 5);
    m_dealerCardsPositions = prepareCardsPositions(m_dealerCardsView, 2);
    m_playerCardsPositions = prepareCardsPositions(m_playerCardsView, 2);
    // The starting centres, which clear() restores after the showdown has moved the rows.
    m_publicCardsViewCenter = m_publicCardsView->center();
    m_dealerCardsViewCenter = m_dealerCardsView->center();
    m_playerCardsViewCenter = m_playerCardsView->center();

    m_dealerTypeView = addTypeView(m_dealerCardsView);
    m_playerTypeView = addTypeView(m_playerCardsView);
    setTypeViewHidden(true);
    // All three rows start hidden; the deal or a resumed round shows them.
    for (GamePokerGroupView* row : {m_publicCardsView.data(), m_dealerCardsView.data(), m_playerCardsView.data()})
        row->hide(false);

    m_coinView = GameCoinView::coinView();
    // The badge sits midway across the screen at the hole rows' height, between them.
    m_coinViewCenter = QPointF(w / 2, m_dealerCardsView->center().y());
    m_coinView->setCenter(m_coinViewCenter);
    addSubview(m_coinView);
    m_coinView->setHidden(true);

    if (!isAnchor()) {
        QPointer<TexasGameView> self(this);
        // A viewer's tap anywhere on the game: while canBet it stakes the bet bar's current coin
        // as a first stake; otherwise, if the raise button is in view, it reports whether that
        // button is enabled so the manager can explain the raise round.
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
    // Returns at once on the anchor's screen.
    addAddBetButton();
}

GamePokerGroupView* TexasGameView::makeRow(const QRectF& frame, qint64 headerPosition, double headerHeight,
                                           quint64 cards, const QString& title, const QColor& titleColor)
{
    const kit::EdgeInsets& insets = cards == 5 ? kPublicInsets : kHoleInsets;
    auto* row = new GamePokerGroupView(frame, headerPosition, headerHeight, cards, insets);
    row->setHeaderTitle(title);
    row->setHeaderTitleColor(titleColor);
    addSubview(row);
    // Laid out now, so prepareCardsPositions reads final card centres.
    row->layoutIfNeeded();
    return row;
}

QStringList TexasGameView::prepareCardsPositions(GamePokerGroupView* row, int count)
{
    QStringList positions;
    PokerGroupView* cards = row->pokerGroupView();
    for (int i = 0; i < count; ++i)
        positions << CardAnimator::stringFromPoint(cards->convertPoint(cards->centerForViewAtIndex(i), this));
    return positions;
}

// The hand's name stands at the right end of its row's title strip, where it covers no card (the cards fill
// the row below the strip); the title moves into the rest of the strip while it shows.
GameCardTypeView* TexasGameView::addTypeView(GamePokerGroupView* row)
{
    // Built with the type-0 image; refreshType swaps in the real hand. When no badge is made, the
    // show and refresh methods skip it.
    GameCardTypeView* badge = GameCardTypeView::viewWithType(kCardTypeImage.arg(0));
    if (!badge)
        return nullptr;
    row->addSubview(badge);
    // The scale only ever shrinks the badge to fit the strip: a badge 32 high gives 16 / 32 = 0.5,
    // one 10 high stays at 1.
    const qreal scale = qMin<qreal>(1, (kHoleHeaderHeight - 2) / badge->height());
    badge->setTransformScale(scale, scale);
    // Its scaled right edge stands kBadgeInset in from the row's right edge, centred in the title
    // strip.
    badge->setCenter(QPointF(row->width() - kBadgeInset - badge->width() * scale / 2, kHoleHeaderHeight / 2));
    return badge;
}

void TexasGameView::setTypeViewShown(GameCardTypeView* badge, bool shown)
{
    if (!badge)
        return;
    badge->setHidden(!shown);
    if (auto* row = qobject_cast<GamePokerGroupView*>(badge->superview()))
        row->setHeaderTrailingSpace(shown ? row->width() - badge->frame().left() + kBadgeInset : 0);
}

void TexasGameView::addAddBetButton()
{
    // Only a viewer raises.
    if (isAnchor())
        return;
    const qreal w = width(), h = height(), b = bottomHeight();
    m_addBetBtn = new KXMainButton(
        QRectF(w - kRaiseWidth - kRaiseRightMargin, h - b + (b - kRaiseHeight) / 2, kRaiseWidth, kRaiseHeight));
    m_addBetBtn->setBackgroundImage(
        kit::ImageView::resizableImage(kit::ImageCache::imageNamed(QStringLiteral("game_button_green")), kRaiseCaps));
    m_addBetBtn->setBackgroundImage(
        kit::ImageView::resizableImage(kit::ImageCache::imageNamed(QStringLiteral("game_button_gray")), kRaiseCaps),
        kit::ControlStateDisabled);
    m_addBetBtn->setTitle(kRaiseTitle);
    m_addBetBtn->setTitleColor(Qt::white);
    m_addBetBtn->setTitleColor(Qt::lightGray, kit::ControlStateDisabled);
    QPointer<TexasGameView> self(this);
    m_addBetBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (!self || !self->BetEvent)
            return;
        // A raise that was not placed leaves the button usable.
        if (self->BetEvent(true, 0))
            self->setAddBetButtonHidden(false, false);
    }, this);
    addSubview(m_addBetBtn);
    // Hidden until the manager opens a raise round.
    m_addBetBtn->setHidden(true);
}

// ---- round steps ----------------------------------------------------------------------------------------

void TexasGameView::updateTime(qint64 seconds)
{
    setSecondsLeft(seconds);
    // The badge shows the value as the base class holds it after the update.
    if (m_coinView)
        m_coinView->updateTimer(quint64(secondsLeft()));
}

void TexasGameView::setDealViewEnabled(bool enabled)
{
    if (m_dealView)
        m_dealView->setUserInteractionEnabled(enabled);
}

void TexasGameView::setAddBetButtonHidden(bool hidden, bool enabled)
{
    if (!m_addBetBtn)
        return;
    // The raise button and the bet bar's own button are never in view together: one hides exactly
    // when the other shows.
    m_addBetBtn->setEnabled(enabled);
    m_addBetBtn->setHidden(hidden);
    // Kept above the bet bar, which could otherwise cover it.
    bringSubviewToFront(m_addBetBtn);
    gameBetBar()->setBetButtonHidden(!hidden);
}

void TexasGameView::deal(const QVariantList& dealerCards, const QVariantList& playerCards,
                         const QVariantList& publicCards)
{
    // The chain needs all three rows; with any list empty nothing is stored or dealt.
    if (dealerCards.isEmpty() || playerCards.isEmpty() || publicCards.isEmpty())
        return;
    // Stored before the animation, because each step of the chain reads its row's cards from these
    // fields.
    m_publicCards = publicCards;
    m_dealerCards = dealerCards;
    m_playerCards = playerCards;
    QPointer<TexasGameView> self(this);
    m_dealView->setHidden(false);
    // The pile flies to the badge first; only when it lands do the rows appear and the dealer's
    // cards start.
    CardAnimator::deal(m_dealView, m_dealView->center(), m_coinView->center(), kDealPileScale, [self](kit::View*) {
        if (!self)
            return;
        self->setCardsViewHidden(false);
        self->dealToDealer();
    });
}

void TexasGameView::dealRow(GamePokerGroupView* row, const QVariantList& cards, const QStringList& positions,
                            std::function<void(CardView*, int)> arrived, std::function<void()> done)
{
    // One deal sound per row.
    RPSoundPlayer::playSystemSound(kDealSound);
    QPointer<GamePokerGroupView> weakRow(row);
    QPointer<TexasGameView> self(this);
    // Every card flies from the pile to its slot; on arrival `arrived` runs first (to turn the
    // card), then the card joins the row.
    CardAnimator::deal(cards, this, kCardClass, 1.0, m_dealView->center(), positions,
                       [self, weakRow, arrived](CardView* card, int index) {
                           if (arrived)
                               arrived(card, index);
                           if (weakRow)
                               weakRow->pokerGroupView()->addPokerView(card);
                           // A tip shown while the cards fly (a window opened during the deal) moves off them.
                           if (self)
                               self->setNeedsLayout();
                       },
                       std::move(done));
}

void TexasGameView::dealToDealer()
{
    QPointer<TexasGameView> self(this);
    // The dealer's cards land face down, so no arrival step is given.
    dealRow(m_dealerCardsView, m_dealerCards, m_dealerCardsPositions, {}, [self] {
        if (self)
            self->dealToPlayer();
    });
}

void TexasGameView::dealToPlayer()
{
    QPointer<TexasGameView> self(this);
    // The viewer's hole cards turn face up as each one lands.
    dealRow(m_playerCardsView, m_playerCards, m_playerCardsPositions, [](CardView* card, int) {
        if (auto* poker = qobject_cast<FlopCardView*>(card))
            poker->flop();
    }, [self] {
        if (self)
            self->dealToPublic();
    });
}

void TexasGameView::dealToPublic()
{
    QPointer<TexasGameView> self(this);
    // The flop lies face up; the turn and the river stay down.
    dealRow(m_publicCardsView, m_publicCards, m_publicCardsPositions, [](CardView* card, int index) {
        auto* poker = qobject_cast<FlopCardView*>(card);
        // Indexes 0 to 2 are the flop.
        if (poker && index < 3)
            poker->flop();
    }, [self] {
        if (self)
            self->showBetStateView();
    });
}

void TexasGameView::showBetStateView()
{
    // The end of a fresh deal, also used by a resumed round: pile away, badge and rows in view.
    m_dealView->setHidden(true);
    m_coinView->setHidden(false);
    setCardsViewHidden(false);
    // A tip shown meanwhile moves off the badge (at the next layout pass).
    setNeedsLayout();
}

void TexasGameView::addCards(GamePokerGroupView* row, QVariantList& held, const QVariantList& cards,
                             qint64 location, qint64 length)
{
    // A row is filled only once: nothing happens without cards, when its cards are already held or
    // when the row already shows cards, so a repeated resume or a resume after a deal changes
    // nothing.
    if (!row || cards.isEmpty() || !held.isEmpty() || !row->pokerGroupView()->cards().isEmpty())
        return;
    showBetStateView();
    held = cards;
    // location and length mark the face-up run, as getPublicPokerRange computes it for the
    // community row.
    row->pokerGroupView()->addAllPokerView(cards, kCardClass, location, length);
}

void TexasGameView::addPublicCards(const QVariantList& cards, qint64 location, qint64 length)
{
    addCards(m_publicCardsView, m_publicCards, cards, location, length);
}

void TexasGameView::addDealerCards(const QVariantList& cards, qint64 location, qint64 length)
{
    addCards(m_dealerCardsView, m_dealerCards, cards, location, length);
}

void TexasGameView::addPlayerCards(const QVariantList& cards)
{
    // Both of the viewer's hole cards lie face up.
    addCards(m_playerCardsView, m_playerCards, cards, 0, 2);
}

void TexasGameView::refreshPlayerCardType(quint64 cardType)
{
    if (!m_playerTypeView)
        return;
    // The badge is shown before its image is swapped; without a badge nothing happens.
    setTypeViewShown(m_playerTypeView, true);
    m_playerTypeView->refreshType(kCardTypeImage.arg(cardType));
}

void TexasGameView::refreshDealerCardType(quint64 cardType)
{
    if (!m_dealerTypeView)
        return;
    setTypeViewShown(m_dealerTypeView, true);
    m_dealerTypeView->refreshType(kCardTypeImage.arg(cardType));
}

void TexasGameView::setTypeViewHidden(bool hidden)
{
    // Both badges change together, each also freeing or giving back its row's title space.
    for (GameCardTypeView* badge : {m_dealerTypeView.data(), m_playerTypeView.data()})
        setTypeViewShown(badge, !hidden);
}

void TexasGameView::setCardsViewHidden(bool hidden)
{
    for (GamePokerGroupView* row : {m_publicCardsView.data(), m_dealerCardsView.data(), m_playerCardsView.data()}) {
        if (!row)
            continue;
        if (hidden)
            row->hide(true);
        else
            row->show(true);
    }
}

void TexasGameView::bet(qint64 amount, bool isAddBet)
{
    if (!m_coinView)
        return;
    // Coins fly only on a viewer's screen and only for a positive amount; a raise also passes the
    // raise button's centre.
    if (!isAnchor() && amount > 0) {
        if (isAddBet && m_addBetBtn)
            flyCoinToPoint(m_coinView->center(), m_addBetBtn->center());
        else
            flyCoinToPoint(m_coinView->center());
    }
    // The badge's total updates on both screens, for a zero amount too.
    m_coinView->updateCoin(amount);
}

// ---- turning cards over ---------------------------------------------------------------------------------

void TexasGameView::showFlopView(quint64 index)
{
    PokerGroupView* row = m_publicCardsView ? m_publicCardsView->pokerGroupView() : nullptr;
    CardView* inRow = row ? row->pokerViewAtIndex(qint64(index)) : nullptr;
    // No community row or no card at that index: nothing is lifted.
    if (!inRow)
        return;
    // Only one card floats at a time: an earlier flop view goes first.
    hideFlopView();
    // The flop view covers the game area above the bottom bar.
    m_flopView = new TexasFlopView(QRectF(0, 0, width(), height() - bottomHeight()));
    addSubview(m_flopView);
    // A new card with the same ID and size floats; the row's own card stays in place, hidden until
    // the float ends.
    auto* card = CardView::cardView<TexasPokerView>(inRow->cardID());
    card->setBounds(QRectF(QPointF(0, 0), inRow->size()));
    const QPointF start = inRow->superview()->convertPoint(inRow->center(), m_flopView);
    row->setHidden(true, qint64(index), false);
    const QRectF place = frontPlace(index, inRow->size());
    // The float's scale fits the card into its place, never below 1 and never above kFrontScale;
    // e.g. a 200 by 150 place and a 50 by 70 card give min(4, 2.14) = 2.14, then capped.
    const qreal frontScale = qBound<qreal>(
        1, qMin(place.width() / inRow->width(), place.height() / inRow->height()), TexasFlopView::kFrontScale);
    const QPointF front = place.center();
    QPointer<TexasGameView> self(this);
    // When the animation ends, the card shows again in its row and the flop view goes.
    m_flopView->playCardAnimation(card, start, front, frontScale, [self, index](CardView*) {
        if (!self)
            return;
        if (self->m_publicCardsView)
            self->m_publicCardsView->pokerGroupView()->setHidden(false, qint64(index), true);
        self->hideFlopView();
    });
    if (isAnchor()) {
        // Only the anchor's flop view reports a tap, with position 0.
        m_flopView->FlopEvent = [self] {
            if (self && self->FlopEvent)
                self->FlopEvent(0);
        };
    }
}

// Where a community card stands while it waits to be turned: over its own place and the closed places beside
// it, up to the open cards on either side, the screen's edge and the hole rows below (their titles and hand
// types, the round badge and the countdown between them), so every open card, the time left and the stake
// stay in view.
QRectF TexasGameView::frontPlace(quint64 index, const QSizeF& card)
{
    PokerGroupView* row = m_publicCardsView->pokerGroupView();
    // The place starts as the whole width, less the margin at each edge.
    qreal left = kFrontMargin, right = width() - kFrontMargin;
    for (int i = 0; i < 5; ++i) {
        auto* other = qobject_cast<FlopCardView*>(row->pokerViewAtIndex(i));
        // The card itself and any missing, hidden or face-down card may be covered; only open
        // cards bound the place.
        if (!other || quint64(i) == index || other->isHidden() || !other->isOpen())
            continue;
        const QRectF open = row->convertRect(other->frame(), this);
        // An open card on the left limits the place's left edge, one on the right its right edge.
        if (quint64(i) < index)
            left = qMax(left, open.right() + kFrontMargin);
        else
            right = qMin(right, open.left() - kFrontMargin);
    }
    // The bottom starts at the higher of the two hole rows' tops, then rises above the badge and
    // the countdown where they show.
    qreal bottom = qMin(m_dealerCardsView->frame().top(), m_playerCardsView->frame().top());
    for (const QRectF& kept : shownFrames({m_coinView.data(), gameTimer()}))
        bottom = qMin(bottom, kept.top());
    // Width and height never go below 0, even when the bounds cross.
    const QRectF place(left, kFrontMargin, qMax<qreal>(0, right - left), qMax<qreal>(0, bottom - kFrontMargin * 2));
    // Never smaller than the card in its row: a place narrower than that keeps the card's own centre.
    if (place.width() < card.width() || place.height() < card.height()) {
        // E.g. a place 40 wide for a 50-wide card: the card keeps its own row position at its own
        // size.
        const QPointF own = row->convertPoint(row->centerForViewAtIndex(qint64(index)), this);
        return QRectF(own - QPointF(card.width() / 2, card.height() / 2), card);
    }
    return place;
}

void TexasGameView::hideFlopView()
{
    if (!m_flopView)
        return;
    m_flopView->removeFromSuperview();
    // Deleted later, not at once, since the call can come from the flop view's own animation
    // completion.
    m_flopView->deleteLater();
    m_flopView = nullptr;
}

void TexasGameView::flopPublicCard()
{
    // Nothing is turned when no card floats.
    if (m_flopView)
        m_flopView->flop(isActive());
}

void TexasGameView::startFight(std::function<void()> completion)
{
    // The VS animation, the dealer-card taps and the regrouping start together; only the VS
    // animation's end calls the completion.
    playVSAnimation(std::move(completion));
    addTouchEventForDealerCard();
    changeCardViews();
}

void TexasGameView::playVSAnimation(std::function<void()> completion)
{
    // The anchor's side is always on the left: the anchor's screen shows its own avatar against a
    // player picture, a viewer's screen the anchor's icon against its own avatar.
    const QString left = isAnchor() ? ownAvatar() : anchorIcon;
    const QString right = isAnchor() ? kPlayerPicture : ownAvatar();
    auto* vs = new GameVSAnimationView(QRectF(0, 0, width(), kVSHeight), left, right, false);
    // Above the game area, clear of every row, where a viewer's risen tip stands: the tip goes.
    vs->setCenter(raisedCenter(vs->backgroundImageView()->height()));
    hideTip();
    addSubview(vs);
    vs->showWithCompletion([completion](GameVSAnimationView* view) {
        // The VS view removes itself before the completion runs.
        if (view) {
            view->removeFromSuperview();
            view->deleteLater();
        }
        if (completion)
            completion();
    });
}

void TexasGameView::addTouchEventForDealerCard()
{
    // Only the anchor turns the dealer's cards.
    if (!isAnchor() || !m_dealerCardsView)
        return;
    PokerGroupView* row = m_dealerCardsView->pokerGroupView();
    QPointer<TexasGameView> self(this);
    // One tap target per held dealer card; a slot with no card is skipped.
    for (int i = 0; i < m_dealerCards.size(); ++i) {
        CardView* card = row->pokerViewAtIndex(i);
        if (!card)
            continue;
        card->setUserInteractionEnabled(true);
        QPointer<CardView> weakCard(card);
        card->addGestureRecognizer(new kit::TapGestureRecognizer([self, weakCard, i](kit::GestureRecognizer*) {
            // A destroyed card, or one that has already been tapped, does nothing.
            if (!weakCard || !weakCard->isUserInteractionEnabled())
                return;
            // Each card asks once.
            weakCard->setUserInteractionEnabled(false);
            // Reports the card's index in the dealer row.
            if (self && self->FlopEvent)
                self->FlopEvent(quint64(i));
        }));
    }
}

// The showdown's layout: the community row shrinks, the hole rows grow and move towards each other, as far as
// they leave the round badge (the time left and the stake) between them and stay on the screen; where even
// then the room between them is narrower than the badge, the badge is drawn smaller to fit it.
void TexasGameView::changeCardViews()
{
    const qreal badgeX = m_coinView->center().x();
    // Half the badge's width plus the margin, the least distance from the badge's centre to a hole
    // row's inner edge.
    const qreal badgeHalf = m_coinView->width() / 2 + kFrontMargin;
    const struct {
        GamePokerGroupView* row;
        qreal dx;
        qreal scale;
    } moves[] = {{m_publicCardsView, 0, kFightPublicScale},
                 {m_dealerCardsView, kFightShift, kFightHoleScale},
                 {m_playerCardsView, -kFightShift, kFightHoleScale}};
    // The narrowest room left for the badge; it starts at the full width.
    qreal room = width();
    for (const auto& m : moves) {
        if (!m.row)
            continue;
        const QPointF c = m.row->center();
        qreal x = c.x() + m.dx;
        if (m.dx != 0) {
            // A hole row's half width once grown; its inner edge faces the badge.
            const qreal half = m.row->width() * m.scale / 2;
            // The dealer row moves right but stops where its inner edge would come within
            // badgeHalf of the badge, and never past the screen's left margin; e.g. width 375,
            // badgeX 187.5, badgeHalf 40 and half 60 give x between 63 and 87.5.
            if (m.dx > 0)
                x = qMax(kFrontMargin + half, qMin(x, badgeX - badgeHalf - half));
            else
                x = qMin(width() - kFrontMargin - half, qMax(x, badgeX + badgeHalf + half));
            // Twice the gap from the badge's centre to the row's inner edge, less the margin; e.g.
            // x = 87.5 gives 2 × (100 − 60 − 3) = 74.
            room = qMin(room, 2 * (qAbs(x - badgeX) - half - kFrontMargin));
        }
        // Each row animates from its centre to the new x, kRowGap higher, at its new scale; the
        // community row only shrinks in place.
        CardAnimator::deal(m.row, c, QPointF(x, c.y() - kRowGap), m.scale, {});
    }
    // E.g. a room of 74 and a badge 90 wide draw the badge at 0.82; the scale stays between 0 and
    // 1.
    const qreal badgeScale = qBound<qreal>(0, room / m_coinView->width(), 1);
    CardAnimator::deal(m_coinView, m_coinView->center(), m_coinView->center(), badgeScale, {});
}

void TexasGameView::curlUp(CardView* card, std::function<void()> completion)
{
    // Turned by TexasFlopView's own turn animation, which calls the completion when done.
    TexasFlopView::turnOver(qobject_cast<FlopCardView*>(card), isActive(), this, std::move(completion));
}

void TexasGameView::flopDealerCard(quint64 position, quint64 cardType, qint64 result)
{
    CardView* card = m_dealerCardsView ? m_dealerCardsView->pokerGroupView()->pokerViewAtIndex(qint64(position))
                                       : nullptr;
    if (!card)
        return;
    // Only the last dealer card's turn shows the hand types and the result; with two cards that is
    // position 1.
    const bool last = qsizetype(position) == m_dealerCards.size() - 1;
    QPointer<TexasGameView> self(this);
    curlUp(card, [self, last, cardType, result] {
        if (!self || !last)
            return;
        self->refreshDealerCardType(cardType);
        self->setTypeViewHidden(false);
        // The result follows the hand types, so both hands are named when a row darkens.
        self->handleResult(result);
    });
}

void TexasGameView::handleResult(qint64 result)
{
    // 1 darkens the dealer row, 0 the player row; any other value darkens neither.
    if (result == 1 && m_dealerCardsView)
        m_dealerCardsView->toDark();
    else if (result == 0 && m_playerCardsView)
        m_playerCardsView->toDark();
}

// ---- clearing -------------------------------------------------------------------------------------------

void TexasGameView::clearCardsView(GamePokerGroupView* row, const QPointF& center)
{
    if (!row)
        return;
    // Undoes the showdown: the darkened look, any running move, the scale, the cards and the moved
    // centre.
    row->toNormal();
    row->removeAllAnimations();
    row->setLayerTransform(kit::ViewTransform::identity());
    row->pokerGroupView()->removeAllPokerView();
    row->setCenter(center);
}

void TexasGameView::clear()
{
    clearCardsView(m_publicCardsView, m_publicCardsViewCenter);
    clearCardsView(m_dealerCardsView, m_dealerCardsViewCenter);
    clearCardsView(m_playerCardsView, m_playerCardsViewCenter);
    m_publicCards.clear();
    m_dealerCards.clear();
    m_playerCards.clear();
    setCardsViewHidden(true);
    setTypeViewHidden(true);
    if (m_coinView) {
        // Only the move and scale animations that CardAnimator::deal puts on the badge are
        // removed.
        for (const QString& key : {CardAnimator::kMove, CardAnimator::kScale})
            m_coinView->removeAnimationForKey(key);
        m_coinView->setCenter(m_coinViewCenter);
        m_coinView->setLayerTransform(kit::ViewTransform::identity());
        m_coinView->setHidden(true);
        // The badge's stake total starts again from nothing.
        m_coinView->resetBets();
    }
    if (m_dealView) {
        m_dealView->removeAllAnimations();
        m_dealView->setLayerTransform(kit::ViewTransform::identity());
        m_dealView->setCenter(m_dealViewCenter);
        // A viewer's pile shows only while the cards are dealt: none waits under the tip before a round.
        m_dealView->setHidden(!isAnchor());
        // The pile takes no tap until the manager enables it for the next round.
        m_dealView->setUserInteractionEnabled(false);
    }
    // Raise button hidden and disabled, so the bet bar's own button shows again.
    setAddBetButtonHidden(true, false);
    hideTimer();
}

void TexasGameView::reset()
{
    clear();
    // clear() plus the result screens and any card still floating.
    removeBigWinResultView();
    removeResultView();
    hideFlopView();
}

void TexasGameView::cleanup()
{
    GameView::cleanup();
    // After the base cleanup, every clock task scheduled for this view is cancelled, so none fires
    // on a torn-down view.
    kit::Clock::shared().cancelAll(this);
}
