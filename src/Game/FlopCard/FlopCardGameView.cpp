/*
 * Lays out the flop-card board shared by anchor and viewers: a left column of buttons whose last
 * one shows the countdown, the card group in the middle, the ranking on the right, and a bottom
 * bar over them. Round stages are drawn on top of this board. The flop view lays the drawn cards
 * over the card group, mini slots in the room beside the board hold card backs, and flights carry
 * card copies between board, slots and flop view. Stakes arrive as "place#amount" pairs and are
 * booked on the board's cards as the signed-in user's own or as others'. Delayed calls and the
 * countdown timer are tied to the view, and cleanup cancels the delays and stops the timer.
 */
#include "Game/FlopCard/FlopCardGameView.h"

#include "App/Model/ConfigModel.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameRankView.h"
#include "Game/Framework/BetResult.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/Player.h"
#include "Game/Framework/UserBet.h"
#include "Service/LogUtil.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"
#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Timer.h"

namespace FlopCardGameViewDetail {
constexpr qreal kRightWidth = 80;
constexpr qreal kRightMargin = 5;
// kFlopScale is the largest scale a flop-view card gets; a narrow card group gets less (see
// showFlopView).
constexpr qreal kFlopScale = 1.5;
constexpr qreal kFlopRaise = 25;
// kFlopMinGap is the smallest gap kept before, between and after the flop cards when their scale
// is worked out.
constexpr qreal kFlopMinGap = 4;
constexpr double kFlightDelay = 0.2;
// Mini slots normally lie in a row starting at kMiniSlotLeft, centred at kMiniSlotCentreY; if that
// row would cross the banners band, they stack in a column at the room's right edge instead.
constexpr qreal kMiniSlotGap = 10;
constexpr qreal kMiniSlotLeft = 20;
constexpr qreal kMiniSlotCentreY = 90;
constexpr qreal kMiniSlotColumnGap = 4;
constexpr qreal kMiniSlotColumnRightInset = 8;
} // namespace FlopCardGameViewDetail

// The board's subviews are not built here; initBoard builds them.
FlopCardGameView::FlopCardGameView(const QRectF& frame) : GameView(frame, false) {}

FlopCardGameView::~FlopCardGameView()
{
    // The slots live in the room, not in the board.
    hideMiniCardViews();
}

// Anchor means the current session's host; with no session provider the view counts as a viewer's.
bool FlopCardGameView::isAnchor() const
{
    SessionProvider* provider = SessionProvider::current();
    return provider && provider->isHost();
}

void FlopCardGameView::setGameId(qint64 gameId)
{
    GameView::setGameId(gameId);
    if (!isAnchor()) {
        // The board has chips of its own: the base's bar is never placed.
        GameBetBar* unused = gameBetBar();
        // The bar is deleted only while it has no superview, so a bar that some other code has
        // placed stays.
        if (!unused->superview())
            delete unused;
    }
}

void FlopCardGameView::initBoard()
{
    initWithFrame();
    // The game's configuration is looked up before initSubviews, so it is already set while
    // subviews are built. If it is missing, m_gameConfig is null and configuredTime returns its
    // fallback.
    ConfigModel* config = SessionProvider::configuration();
    m_gameConfig = config ? config->gameConfigForId(kGameId) : nullptr;
    initSubviews();
    // Only viewers get the overlay. The tip view is added last for everyone, so it lies over every
    // other board view.
    if (!isAnchor())
        addSubview(overlayView());
    addSubview(tipView());
}

void FlopCardGameView::initSubviews()
{
    using namespace FlopCardGameViewDetail;
    const qreal W = width(), H = height();
    m_bottomView = new kit::View(QRectF(0, H - kBottomHeight, W, kBottomHeight), this);

    // The left column is 60 wide when the screen height is above 1136, and 40 otherwise.
    const qreal L = kit::Application::shared().screenSize().height() > 1136 ? 60 : 40;
    auto* leftColumn = new kit::View(QRectF(0, 0, L, H - kBottomHeight), this);
    const qreal C = leftColumn->height();
    const QStringList images = leftButtonImages();
    const QList<std::function<void(kit::Button*)>> actions = leftButtonSeletor();
    qreal gap = 0;
    qreal y = 0;
    for (int i = 0; i < images.size(); ++i) {
        const QImage image = kit::ImageCache::imageNamed(images.at(i));
        if (i == 0)
            gap = (C - images.size() * image.deviceIndependentSize().height()) / (images.size() + 1);
        y += gap;
        auto* button = new kit::Button(QRectF(QPointF(0, 0), image.deviceIndependentSize()), leftColumn);
        button->setBackgroundImage(image);
        button->setTitleColor(QColor(255, 152, 48));
        button->setCenter(QPointF(L / 2, y + image.deviceIndependentSize().height() / 2));
        y += image.deviceIndependentSize().height();
        // A button with no matching action is made untappable; by default that is the second,
        // countdown button, since there are two images and one action.
        if (i < actions.size() && actions.at(i))
            button->addTarget(kit::ControlEventTouchUpInside, actions.at(i), this);
        else
            button->setUserInteractionEnabled(false);
        // m_leftButtons keeps the order of the images; showBetTimer writes the countdown into the
        // last one.
        m_leftButtons.append(button);
    }

    m_rightView = new kit::View(QRectF(W - kRightWidth - kRightMargin, 0, kRightWidth, C), this);
    m_rankView = new GameRankView(QRectF(0, 0, kRightWidth, C), m_rightView);

    const qreal s = kit::Application::shared().screenSize().height() * 2 == 1136 ? 5 : 10;
    // The card group fills the width between the left column and the ranking, less the gap s.
    m_cardGroupView = new FlopCardGroupView(QRectF(L, 0, m_rightView->frame().x() - L - s, C), this);
    QPointer<FlopCardGameView> self(this);
    // The callback holds a guarded pointer, so a tap after the view is gone does nothing.
    // Otherwise it goes to the virtual onTouchCard, which subclasses override.
    m_cardGroupView->addTouchEvent([self](FlopCardView* card) {
        if (self)
            self->onTouchCard(card);
    });
    // The bottom bar was added first, so it is raised here over the columns and the card group
    // added after it.
    bringSubviewToFront(m_bottomView);
}

// The base does nothing; subclasses override this to resume the round from the reply.
void FlopCardGameView::playGame(const QVariantMap&) {}

QStringList FlopCardGameView::leftButtonImages() const
{
    return {QStringLiteral("button_game_history"), QStringLiteral("button_game_timer")};
}

QList<std::function<void(kit::Button*)>> FlopCardGameView::leftButtonSeletor()
{
    // Only the first (history) button gets an action; initSubviews matches actions to images by
    // position.
    return {[this](kit::Button* sender) { onViewHistory(sender); }};
}

// ---- flop view ----------------------------------------------------------------------------------------------

void FlopCardGameView::showFlopView(const QString&, const QVariantList& cards, int state,
                                    const std::optional<QVariantList>& positions)
{
    using namespace FlopCardGameViewDetail;
    // Any earlier flop view is removed first, so at most one exists and m_cardViews lists only its
    // cards.
    hideFlopView();
    m_flopView = new kit::View(bounds(), this);
    auto* dim = new kit::View(m_flopView->bounds(), m_flopView);
    dim->setBackgroundColor(QColor(0, 0, 0, 128));
    // The dim layer passes taps through to the cards laid over it.
    dim->setUserInteractionEnabled(false);
    if (!cards.isEmpty()) {
        m_cardViews.clear();
        // The cards lie over the board's own cards, between the left column (history and countdown) and the
        // ranking, so the ranking's names stay readable and none of its rows lies where a card was: on a
        // narrow board they are drawn smaller than the usual one and a half times.
        const QRectF area = m_cardGroupView ? m_cardGroupView->frame() : m_flopView->bounds();
        const int n = int(cards.size());
        qreal scale = kFlopScale;
        qreal gap = 0;
        int degree = 0;
        QPointer<FlopCardGameView> self(this);
        for (int i = 0; i < n; ++i) {
            FlopCardView* card = CardView::cardView<FlopCardView>(cards.at(i).toInt());
            if (i == 0 && card->width() > 0) {
                // Scale and gap come from the first card and hold for every card. Example: a
                // 300-wide area and three 80-wide cards give scale min(1.5, (300-16)/240) ≈ 1.18
                // and gap (300-3·80·1.18)/4 ≈ 4. On a wide area the scale stays 1.5 and the gap
                // grows. A zero-width first card leaves scale 1.5 and gap 0.
                scale = qMin(kFlopScale, (area.width() - (n + 1) * kFlopMinGap) / (n * card->width()));
                gap = (area.width() - n * card->width() * scale) / (n + 1);
            }
            const QSizeF size = card->size() * scale;
            card->setTransformScale(scale, scale);
            // Card centres step across by gap plus scaled width from the area's left edge, and sit
            // kFlopRaise above the flop view's middle.
            const QPointF centre(area.left() + (i + 1) * gap + i * size.width() + size.width() / 2,
                                 m_flopView->height() / 2 - kFlopRaise);
            card->setCenter(centre);
            if (state == kFlopState) {
                // In the flop state each card gets a big background image behind it, at the same
                // scale and centre, added just before the card.
                auto* background = new kit::ImageView(kit::ImageCache::imageNamed(kBigCardImage), m_flopView);
                background->setTransformScale(scale, scale);
                background->setCenter(centre);
                background->setUserInteractionEnabled(false);
            }
            m_flopView->addSubview(card);
            m_cardViews.append(card);
            if (state == kFlopState) {
                // Without positions the cards stay hidden; flyTopToBottom reveals each one as its
                // copy lands. With positions, each card is opened to its degree.
                if (!positions) {
                    card->setHidden(true);
                } else {
                    // A missing entry keeps the previous card's degree, since degree is declared
                    // outside the loop. A degree below 1 leaves the card closed.
                    if (i < positions->size())
                        degree = positions->at(i).toInt();
                    if (degree >= 1) {
                        // An active view curls the card up to the degree; otherwise the card is
                        // flopped open at once.
                        if (isActive())
                            card->curlUp(degree);
                        else
                            card->flop();
                    }
                }
                QPointer<FlopCardView> target(card);
                // Taps go to the virtual flop. Both pointers are guarded, so a tap after either
                // object is deleted does nothing.
                card->addGestureRecognizer(new kit::TapGestureRecognizer([self, target](kit::GestureRecognizer*) {
                    if (self && target)
                        self->flop(target);
                }, card));
            }
        }
    }
    // The stakes the user has on the board's cards stay in view over the drawn cards, each where it stands
    // on its card.
    if (m_cardGroupView)
        for (FlopCardView* card : m_cardGroupView->cardViews())
            card->addMyBetsEcho(m_flopView);
    // Called last, after the cards and the stake echoes are in place.
    showFlopViewEnd();
}

void FlopCardGameView::hideFlopView()
{
    if (m_flopView)
        m_flopView->removeFromSuperviewAndDelete();
    // m_cardViews is cleared as well, so it never holds cards of a removed flop view.
    m_flopView = nullptr;
    m_cardViews.clear();
}

FlopCardView* FlopCardGameView::cardViewInFlopViewWithIndex(int index) const
{
    return index >= 0 && index < m_cardViews.size() ? m_cardViews.at(index) : nullptr;
}

int FlopCardGameView::indexOfFlopView(FlopCardView* card) const
{
    if (!card)
        return -1;
    const qsizetype index = m_cardViews.indexOf(card);
    // Gives -1 for a null card but m_cardViews.size() for a card not in the flop view. Example:
    // with three cards, an outside card gives 3, which matches no position.
    return int(index < 0 ? m_cardViews.size() : index);
}

void FlopCardGameView::flopCard(int position, int degree)
{
    FlopCardView* card = cardViewInFlopViewWithIndex(position);
    // Positions outside the flop view, and cards already open, are skipped, so a repeated flop
    // message does not curl a card again.
    if (!card || card->isOpen())
        return;
    if (isActive())
        card->curlUp(degree);
    else
        card->flop();
}

// ---- mini slots ---------------------------------------------------------------------------------------------

void FlopCardGameView::showMiniCardViews(int count)
{
    using namespace FlopCardGameViewDetail;
    kit::View* room = superview();
    // Slots are built only once, and only for a supported game id. If the board is not yet in a
    // room, the count is stored and didMoveToSuperview builds the slots later; -1 means nothing is
    // pending.
    if (!m_miniCardViews.isEmpty() || !isSupportedGameId(gameId()))
        return;
    if (!room) {
        m_pendingMiniCards = count;
        return;
    }
    m_pendingMiniCards = -1;
    const QImage slotImage = kit::ImageCache::imageNamed(kMiniSlotImage);
    const QSizeF slotSize = slotImage.deviceIndependentSize();
    // Every call builds kMiniSlots slots; count only decides how many show a back. Example: count
    // 1 shows the first back and hides the rest.
    for (int i = 0; i < kMiniSlots; ++i) {
        auto* slot = new kit::ImageView(slotImage);
        slot->setFrame(QRectF(QPointF(0, 0), slotSize));
        slot->setCenter(miniSlotCenter(i, slotSize));
        // Each slot goes into the room just below the board, so the board's own content draws over
        // the slots.
        room->insertSubviewBelow(slot, this);
        // Each back is the card view for i + 1, scaled to fill its slot and tagged with
        // kMiniCardBackTag so showMiniCardBack can find it.
        FlopCardView* back = CardView::cardView<FlopCardView>(i + 1);
        if (back->width() > 0 && back->height() > 0)
            back->setTransformScale(slotSize.width() / back->width(), slotSize.height() / back->height());
        back->setCenter(slot->boundsCenter());
        back->setTag(kMiniCardBackTag);
        back->setHidden(i >= count);
        slot->addSubview(back);
        m_miniCardViews.append(slot);
    }
}

QPointF FlopCardGameView::miniSlotCenter(int i, const QSizeF& slot) const
{
    using namespace FlopCardGameViewDetail;
    // By default slot i is centred at kMiniSlotLeft + i·(width + kMiniSlotGap) + width/2; for
    // example, 40-wide slots give x = 40, 90, 140 for the first three, all at y 90. If that row
    // crosses the banners band, the slots stack downward from the band's vertical centre instead.
    const QRectF row(kMiniSlotLeft, kMiniSlotCentreY - slot.height() / 2,
                     kMiniSlots * slot.width() + (kMiniSlots - 1) * kMiniSlotGap, slot.height());
    const kit::View* room = superview();
    if (!room || !row.intersects(m_bannersBand))
        return QPointF(kMiniSlotLeft + i * (slot.width() + kMiniSlotGap) + slot.width() / 2, kMiniSlotCentreY);
    // The column stands at the room's right edge, right of the banners and of the chat's lines.
    const qreal x = qMax(m_bannersBand.right() + slot.width() / 2, room->width() - kMiniSlotColumnRightInset - slot.width() / 2);
    return QPointF(x, m_bannersBand.center().y() + i * (slot.height() + kMiniSlotColumnGap) + slot.height() / 2);
}

void FlopCardGameView::setBannersBand(const QRectF& band)
{
    // An unchanged band does nothing; otherwise every existing slot is moved to its new centre.
    if (band == m_bannersBand)
        return;
    m_bannersBand = band;
    for (int i = 0; i < m_miniCardViews.size(); ++i)
        if (kit::ImageView* slot = m_miniCardViews.at(i))
            slot->setCenter(miniSlotCenter(i, slot->size()));
}

void FlopCardGameView::showAllMiniCardViews()
{
    if (!isSupportedGameId(gameId()))
        return;
    // If the slots are still waiting for a room, the stored count is raised so every back shows
    // once they are built; any slots that already exist have their backs unhidden below.
    if (m_pendingMiniCards >= 0)
        m_pendingMiniCards = kMiniSlots;
    for (int i = 0; i < m_miniCardViews.size(); ++i)
        showMiniCardBack(i, false);
}

void FlopCardGameView::hideMiniCardViews()
{
    // Clearing the pending count stops didMoveToSuperview from building slots after this call.
    m_pendingMiniCards = -1;
    for (const QPointer<kit::ImageView>& slot : std::as_const(m_miniCardViews)) {
        if (slot)
            slot->removeFromSuperviewAndDelete();
    }
    m_miniCardViews.clear();
}

QList<kit::ImageView*> FlopCardGameView::miniCardViews() const
{
    QList<kit::ImageView*> slots;
    // Slots already deleted elsewhere are left out, since the list holds guarded pointers.
    for (const QPointer<kit::ImageView>& slot : m_miniCardViews) {
        if (slot)
            slots.append(slot);
    }
    return slots;
}

void FlopCardGameView::didMoveToSuperview()
{
    GameView::didMoveToSuperview();
    if (m_pendingMiniCards >= 0 && superview())
        showMiniCardViews(m_pendingMiniCards);
}

kit::ImageView* FlopCardGameView::miniCardViewWithPosition(int position) const
{
    // Gives null for a position out of range or for a slot already deleted.
    return position >= 0 && position < m_miniCardViews.size() ? m_miniCardViews.at(position).data() : nullptr;
}

void FlopCardGameView::showMiniCardBack(int position, bool hidden)
{
    if (kit::ImageView* slot = miniCardViewWithPosition(position))
        if (kit::View* back = slot->viewWithTag(kMiniCardBackTag))
            back->setHidden(hidden);
}

// ---- flights ------------------------------------------------------------------------------------------------

void FlopCardGameView::playDrawAnimation(int place, int index)
{
    using namespace FlopCardGameViewDetail;
    // place is a 0-based board index, while index is 1-based (the slot is index - 1). A copy of
    // the board card, with its transform, flies from the board card to the slot. On landing the
    // copy is deleted and the slot's back is shown.
    if (!isSupportedGameId(gameId()))
        return;
    FlopCardView* boardCard = m_cardGroupView ? m_cardGroupView->cardViewWithIndex(place) : nullptr;
    kit::ImageView* slot = miniCardViewWithPosition(index - 1);
    if (!boardCard || !slot || !superview())
        return;
    FlopCardView* copy = CardView::cardView<FlopCardView>(boardCard->cardID());
    // A picture in flight: taps go through it to the board.
    copy->setUserInteractionEnabled(false);
    copy->setLayerTransform(boardCard->layerTransform());
    addSubview(copy);
    // Both ends are converted into the board's coordinates because the copy is the board's
    // subview, while the slot lives in the room.
    const QPointF start = m_cardGroupView->convertPoint(boardCard->center(), this);
    const QPointF end = superview()->convertPoint(slot->center(), this);
    QPointer<FlopCardGameView> self(this);
    CardAnimator::flyInCard(copy, start, end, kFlightDelay, [self, index](kit::View* card) {
        if (card)
            card->removeFromSuperviewAndDelete();
        if (self)
            self->showMiniCardBack(index - 1, false);
    });
}

void FlopCardGameView::playFlopBeginAnimation()
{
    // Each slot's back is hidden as its flop card flies out of it.
    for (int i = 0; i < m_miniCardViews.size(); ++i)
        flyTopToBottom(i);
}

void FlopCardGameView::flyTopToBottom(int index)
{
    using namespace FlopCardGameViewDetail;
    FlopCardView* target = cardViewInFlopViewWithIndex(index);
    kit::ImageView* slot = miniCardViewWithPosition(index);
    // Only positions 0 to 2 fly, and only while the board is in a room and the flop view has a
    // card at that position.
    if (!target || !slot || index > 2 || !superview())
        return;
    showMiniCardBack(index, true);
    FlopCardView* copy = CardView::cardView<FlopCardView>(target->cardID());
    copy->setUserInteractionEnabled(false);
    addSubview(copy);
    const QPointF start = superview()->convertPoint(slot->center(), this);
    // A target card exists only inside a flop view, so m_flopView is set here.
    const QPointF end = m_flopView->convertPoint(target->center(), this);
    QPointer<FlopCardView> shown(target);
    // It lands at the size the card has in the flop view.
    CardAnimator::flyOutCard(copy, start, end, target->layerTransform().scaleX, kFlightDelay, [shown](kit::View* card) {
        // The flop card, hidden until now when no positions were given, appears as the copy lands.
        if (shown)
            shown->setHidden(false);
        if (card)
            card->removeFromSuperviewAndDelete();
    });
}

void FlopCardGameView::shuffleCards(std::function<void()> completion)
{
    if (!m_cardGroupView)
        return;
    // Board taps are off while the cards are flushed and come back on when it ends. With no cards,
    // the completion runs at once; if the view is gone before the animation ends, the completion
    // is skipped.
    setBoardTouchEnabled(false);
    QList<kit::View*> cards;
    for (FlopCardView* card : m_cardGroupView->cardViews())
        cards.append(card);
    if (cards.isEmpty()) {
        setBoardTouchEnabled(true);
        if (completion)
            completion();
        return;
    }
    QPointer<FlopCardGameView> self(this);
    CardAnimator::flush(cards, m_cardGroupView->boundsCenter(), {},
                        [self, completion = std::move(completion)](const QList<kit::View*>&) {
                            if (!self)
                                return;
                            self->setBoardTouchEnabled(true);
                            if (completion)
                                completion();
                        });
}

void FlopCardGameView::setBoardTouchEnabled(bool enabled)
{
    if (m_cardGroupView)
        m_cardGroupView->setUserInteractionEnabled(enabled);
}

bool FlopCardGameView::isBoardTouchEnabled() const
{
    return m_cardGroupView && m_cardGroupView->isUserInteractionEnabled();
}

// ---- countdown ----------------------------------------------------------------------------------------------

void FlopCardGameView::startBetTimer(int seconds)
{
    // Zero or negative seconds, or a countdown already running, do nothing, so a repeated start
    // keeps the first countdown.
    if (seconds <= 0 || m_betTimer)
        return;
    m_betTimerDuration = seconds;
    // The timer ticks once a second. Example: startBetTimer(3) shows 3, then 2, 1 and 0, and stops
    // on the third tick.
    m_betTimer = kit::Timer::scheduled(this, 1000, true, [this] { tickBetTimer(); });
    // The whole time shows as the countdown starts, not what the last one left until the first tick.
    showBetTimer(seconds);
    betTimerStarted();
}

void FlopCardGameView::tickBetTimer()
{
    --m_betTimerDuration;
    showBetTimer(m_betTimerDuration);
    if (m_betTimerDuration <= 0)
        stopBetTimer();
}

void FlopCardGameView::stopBetTimer()
{
    if (!m_betTimer)
        return;
    // The timer is invalidated and deleted later, because this can run inside its own tick
    // callback.
    m_betTimer->invalidate();
    m_betTimer->deleteLater();
    m_betTimer = nullptr;
    m_betTimerDuration = 0;
    // The title shows 0 and then the betTimerEnded hook runs; a call with no timer running does
    // neither.
    showBetTimer(0);
    betTimerEnded();
}

void FlopCardGameView::showBetTimer(int seconds)
{
    // qMax keeps a negative count off the countdown button.
    if (!m_leftButtons.isEmpty())
        m_leftButtons.last()->setTitle(QString::number(qMax(0, seconds)));
}

int FlopCardGameView::configuredTime(qint64 GameConfig::*field, int fallback) const
{
    // Reads any configuration field through a member pointer; with no configuration, the fallback
    // is returned.
    return m_gameConfig ? int((*m_gameConfig).*field) : fallback;
}

// ---- stake badges -------------------------------------------------------------------------------------------

bool FlopCardGameView::isSignedInUser(const QString& userId)
{
    LoginModel* session = SessionProvider::session();
    // An empty user id never matches the session.
    return session && !userId.isEmpty() && session->ID == userId;
}

qint64 FlopCardGameView::betValue(const QString& userId, const QString& betValue, bool add)
{
    // A pair "place#amount" has a 1-based place: "2#100" books 100 on the board's second card
    // (index 1), as the user's own stake or another's, and add == false subtracts it. Malformed
    // pairs and unknown places give 0; the returned amount is never negated.
    const QStringList parts = betValue.split(QLatin1Char('#'));
    if (parts.size() != 2 || !m_cardGroupView)
        return 0;
    FlopCardView* card = m_cardGroupView->cardViewWithIndex(parts.at(0).toInt() - 1);
    if (!card)
        return 0;
    const qint64 value = parts.at(1).toLongLong();
    const qint64 amount = add ? value : -value;
    if (isSignedInUser(userId))
        card->addMyBet(amount);
    else
        card->addOtherBet(amount);
    return value;
}

qint64 FlopCardGameView::bet(const QString& betString, const QString& userId, bool add)
{
    // A null user id books nothing. An empty but non-null id still books, counted as another's
    // stake.
    if (betString.isEmpty() || userId.isNull())
        return 0;
    qint64 sum = 0;
    // Pairs are comma-separated: "1#50,3#20" books both and returns 70.
    for (const QString& pair : betString.split(QLatin1Char(',')))
        sum += betValue(userId, pair, add);
    return sum;
}

// Puts every record's stakes back on the board and returns the sum of the signed-in user's own;
// null records are skipped.
qint64 FlopCardGameView::resumeBets(const QList<UserBet*>& bets)
{
    qint64 mine = 0;
    for (UserBet* record : bets) {
        if (!record)
            continue;
        const QString userId = QString::number(record->user_id);
        const qint64 sum = bet(record->user_bets, userId, true);
        if (isSignedInUser(userId))
            mine += sum;
    }
    return mine;
}

// ---- ranking, delayed calls, cleanup ------------------------------------------------------------------------

void FlopCardGameView::handleBet(const QVariantMap& data)
{
    BetResult result;
    kit::ModelMapping::fill(&result, data);
    const QString userId = QString::number(result.user_id);
    // Only other users' stakes are booked from this message; the ranking refreshes in either case.
    if (!isSignedInUser(userId))
        betValue(userId, result.user_bets, true);
    refreshRankList(result.leaderboard_list);
}

void FlopCardGameView::handleClearBet(const QVariantMap& data)
{
    BetResult result;
    kit::ModelMapping::fill(&result, data);
    // Subtracts the user's stakes, own or others', from the board's cards.
    bet(result.user_bets, QString::number(result.user_id), false);
    refreshRankList(result.leaderboard_list);
}

void FlopCardGameView::refreshRankList(const QList<UserRank*>& list)
{
    if (m_rankView)
        m_rankView->refreshRankList(list);
    // A tip on show moves off the ranking that now lists players (at the next layout pass).
    setNeedsLayout();
}

void FlopCardGameView::setRankResult(bool win)
{
    if (m_rankView)
        m_rankView->setWin(win);
}

int FlopCardGameView::delayCall(int seconds, std::function<void()> call)
{
    // A negative delay or a missing call schedules nothing and returns 0; a delay of 0 is still
    // scheduled. The calls are kept on the shared clock under this view, which is what cleanup
    // cancels.
    if (seconds < 0 || !call)
        return 0;
    return kit::Clock::shared().afterDelay(this, qint64(seconds) * 1000, std::move(call));
}

void FlopCardGameView::observe(const QString& command, std::function<void(const QVariant&)> handler)
{
    // The handler receives the notification's object; this view is registered as the observer.
    kit::NotificationCenter::defaultCenter().addObserver(
        this, LogUtil::serviceNotificationNameForCommand(command),
        [handler = std::move(handler)](const kit::Notification& n) { handler(n.object); });
}

void FlopCardGameView::showTipWithTipName(const QString& tipName)
{
    // The name is kept while the tip shows; hideTip clears it.
    m_tipName = tipName;
    GameView::showTipWithTipName(tipName);
}

qreal FlopCardGameView::bannersClearBelow() const
{
    using namespace FlopCardGameViewDetail;
    // Banners must stay below the mini slots' bottom edge, kMiniSlotCentreY plus half a slot; a
    // 30-high slot gives 105.
    const QSizeF slot = kit::ImageCache::imageNamed(kMiniSlotImage).deviceIndependentSize();
    return kMiniSlotCentreY + slot.height() / 2;
}

QList<QRectF> FlopCardGameView::tipKeepsClear()
{
    // Adds the board's cards and, once it lists players, the ranking to the base's areas, all
    // through shownFrames.
    QList<QRectF> kept = GameView::tipKeepsClear();
    if (m_cardGroupView) {
        QList<kit::View*> cards;
        for (FlopCardView* card : m_cardGroupView->cardViews())
            cards.append(card);
        kept += shownFrames(cards);
    }
    if (m_rankView && !m_rankView->rankList().isEmpty())
        kept += shownFrames({m_rankView.data()});
    return kept;
}

void FlopCardGameView::hideTip()
{
    m_tipName.clear();
    GameView::hideTip();
}

void FlopCardGameView::showTipBriefly(const QString& tipName)
{
    showTipWithTipName(tipName);
    // After kTipSeconds, whatever tip then shows is hidden, even one shown later than this one.
    delayCall(kTipSeconds, [this] { hideTip(); });
}

void FlopCardGameView::loadHistory(FlopCardHelpView* help, Player* player)
{
    // No player, or an empty signal, does nothing. Records reach the help view only while it still
    // exists, and the subscription is tied to it.
    kit::Signal signal = player ? player->getGameHistory() : kit::Signal();
    if (!signal)
        return;
    QPointer<FlopCardHelpView> target(help);
    signal.subscribe(help, [target](const QVariant& records) {
        if (target)
            target->setRecords(records.toList());
    });
}

void FlopCardGameView::cleanup()
{
    GameView::cleanup();
    // After the base's cleanup, pending delayed calls are cancelled and the countdown is stopped;
    // stopBetTimer also runs betTimerEnded if a timer was running.
    kit::Clock::shared().cancelAll(this);
    stopBetTimer();
}
