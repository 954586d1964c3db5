/*
 * The viewer's side of the flop-card board: a bottom strip with the balance, a recharge button and
 * chip buttons, plus handlers for the round messages (start, draws, staking window, reveal,
 * result) and a resume path for the "playgame" reply. A tap on a board card while staking is open
 * stakes the selected chip. The stake shows on the card at once and is taken back through the
 * StakeLedger if the server refuses it. m_myTotalBet holds the user's stakes of the round: it is
 * checked against the cap and decides whether a round without a win shows the loss tip. Results
 * clear after a countdown through a cancellable delayed call held in m_clearing.
 */
#include "Game/FlopCard/FlopCardPlayerGameView.h"

#include "App/KXMainButton.h"
#include "App/KXView.h"
#include "App/Views/UnderLineButton.h"
#include "App/ViewAnimator.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayer.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameStatus.h"
#include "Game/Framework/GameWinResultView.h"
#include "Game/Framework/StakeLedger.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ChatManager.h"
#include "Service/ServiceClient.h"
#include "Utils/Glow.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"

#include <algorithm>

namespace FlopCardPlayerGameViewDetail {
const QString kSwitchGameNotification = QStringLiteral("SwitchGameNotification");
constexpr qreal kChipGap = 7;
constexpr qreal kCoinLeft = 10;
constexpr qreal kLabelWidth = 70;
constexpr qreal kBuyWidth = 40;
// The win pop-up stands this much above the board; its foot is the board's, at the screen's bottom, so
// its tip button stays on the screen.
constexpr qreal kResultOverhang = 50;
// The coin flight of a win lands this far above the strip's coin icon.
constexpr qreal kCoinTargetRaise = 10;

// The chip picture in grey, for a chip the balance cannot pay.
QImage greyed(const QImage& image)
{
    // ARGB32 makes each scan line readable as QRgb. Alpha is kept, so transparent edges stay
    // transparent.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    // With the same pixel ratio, the grey picture draws at the size of the original.
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}
} // namespace FlopCardPlayerGameViewDetail

FlopCardPlayerGameView::FlopCardPlayerGameView(const QRectF& frame, qint64 anchorId)
    : FlopCardGameView(frame), m_anchorId(anchorId)
{
    // The observers are added here; the subviews come later, from initBoard's call of
    // initSubviews.
    m_player = new FlopCardPlayer(this);
    m_stakes = new StakeLedger(this);
    addRoundObservers();
}

FlopCardPlayerGameView::~FlopCardPlayerGameView()
{
    // The win pop-up is removed and deleted along with the view.
    if (m_winResultView)
        m_winResultView->removeFromSuperviewAndDelete();
}

qint64 FlopCardPlayerGameView::balance()
{
    // With no session or user the balance is 0. member_gold counts only up to its first non-digit.
    LoginModel* session = SessionProvider::session();
    UserInfo* user = session ? session->userInfo() : nullptr;
    return user ? kit::ModelMapping::leadingInteger(user->member_gold()) : 0;
}

void FlopCardPlayerGameView::initSubviews()
{
    using namespace FlopCardPlayerGameViewDetail;
    // The base builds the strip, board and buttons first, because everything below places itself
    // in bottomView.
    FlopCardGameView::initSubviews();
    cardGroupView()->open();
    addChipBar();

    kit::View* strip = bottomView();
    const QImage coin = kit::ImageCache::imageNamed(kChipImage);
    m_coinsImageView = new kit::ImageView(coin, strip);
    m_coinsImageView->setFrame(QRectF(QPointF(kCoinLeft, strip->height() / 2 - coin.deviceIndependentSize().height() / 2),
                                      coin.deviceIndependentSize()));
    // The label and the recharge button follow the coin icon left to right. The recharge button is
    // a child of the view, not the strip, but is centred on the strip's middle.
    m_chipsLabel = new kit::Label(QRectF(m_coinsImageView->frame().right(), 0, kLabelWidth, strip->height()), strip);
    m_chipsLabel->setTextColor(Qt::white);
    m_chipsLabel->setFont(kit::Font::systemFont(14));

    m_buyBtn = new UnderLineButton(QRectF(m_chipsLabel->frame().right(), 0, kBuyWidth, strip->height()), this);
    m_buyBtn->setCenter(QPointF(m_buyBtn->center().x(), strip->center().y()));
    m_buyBtn->setTitle(kRechargeTitle);
    m_buyBtn->setTitleColor(QColor(254, 183, 59));
    m_buyBtn->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { presentChargeScene(); }, this);

    // The session's one balance, followed for as long as the view lives.
    QPointer<FlopCardPlayerGameView> self(this);
    // Each balance change re-enables the chips and can move the selection.
    SessionProvider::balance().observe(this, [self](qint64) {
        if (self)
            self->updateBalance();
    });

    // An empty flop view and the waiting tip stand until the first round. Board taps stay off
    // until staking opens.
    showFlopView(QString(), {}, 0, std::nullopt);
    showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
    setBoardTouchEnabled(false);
}

void FlopCardPlayerGameView::addChipBar()
{
    using namespace FlopCardPlayerGameViewDetail;
    if (!gameConfig())
        return;
    // An unconfigured game gets no chips, so m_betButton stays null and onTouchCard ignores taps.
    QStringList options = gameConfig()->bet_option.split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::reverse(options.begin(), options.end());
    kit::View* strip = bottomView();
    const qint64 gold = balance();
    // Reversed and then walked from the end, the chips come in configured order. Example:
    // "10,50,100" puts 10 leftmost and 100 at the strip's right edge, each button (i + 1) chip
    // widths plus gaps from it.
    for (int i = int(options.size()) - 1; i >= 0; --i) {
        const int value = options.at(i).trimmed().toInt();
        const QImage image = kit::ImageCache::imageNamed(QStringLiteral("bet_%1").arg(value));
        const QSizeF size = image.deviceIndependentSize();
        auto* button = new kit::Button(QRectF(strip->width() - (i + 1) * (kChipGap + size.width()),
                                              strip->height() / 2 - size.height() / 2, size.width(), size.height()),
                                       strip);
        button->setImage(image);
        button->setImage(greyed(image), kit::ControlStateDisabled);
        button->setTag(value);
        m_chipButtons.append(button);
        // The first button made is selected, and the selection moves to any later button of a
        // lower value that the balance can pay. Example: "100,50,10" with 60 coins ends on 10.
        if (!m_betButton || (value < m_betButton->tag() && gold >= value))
            m_betButton = button;
        button->setEnabled(gold >= value);
        // A tap moves the glow to the tapped chip, which becomes the stake value.
        button->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* sender) {
            if (m_betButton)
                Glow::removeGlow(m_betButton);
            m_betButton = sender;
            addBetButtonEffect(sender);
        }, this);
    }
    if (m_betButton)
        addBetButtonEffect(m_betButton);
}

void FlopCardPlayerGameView::addBetButtonEffect(kit::Button* button)
{
    if (!button)
        return;
    // Removing the glow first keeps it from stacking on a button that already glows.
    Glow::removeGlow(button);
    Glow::addGlow(button, QColor(244, 170, 58), true, 0);
}

void FlopCardPlayerGameView::updateBalance()
{
    const qint64 gold = balance();
    if (m_chipsLabel)
        m_chipsLabel->setText(Tools::formattedCoinString(gold));
    kit::Button* best = nullptr;
    // best ends as the affordable chip of the highest value.
    for (kit::Button* chip : std::as_const(m_chipButtons)) {
        chip->setEnabled(gold >= chip->tag());
        if (chip->isEnabled() && (!best || chip->tag() > best->tag()))
            best = chip;
    }
    // The selection moves only when the selected chip is no longer affordable. If no chip is
    // affordable, it stays on its disabled chip.
    if (m_betButton && !m_betButton->isEnabled() && best) {
        Glow::removeGlow(m_betButton);
        m_betButton = best;
        addBetButtonEffect(best);
    }
}

void FlopCardPlayerGameView::addRoundObservers()
{
    // Each handler captures this directly; observe keeps it for the view's lifetime.
    observe(QStringLiteral("startgame"), [this](const QVariant& data) { handleStartGame(data); });
    observe(QStringLiteral("draw"), [this](const QVariant& data) { handleDraw(data.toMap()); });
    observe(QStringLiteral("startbet"), [this](const QVariant&) { handleStartBet(); });
    observe(QStringLiteral("bet"), [this](const QVariant& data) { handleBet(data.toMap()); });
    observe(QStringLiteral("clearbet"), [this](const QVariant& data) { handleClearBet(data.toMap()); });
    observe(QStringLiteral("endbet"), [this](const QVariant& data) { handleEndBet(data.toMap()); });
    observe(QStringLiteral("flop"), [this](const QVariant& data) { handleFlop(data.toMap()); });
    observe(QStringLiteral("result"), [this](const QVariant& data) { handleResult(data); });
}

void FlopCardPlayerGameView::showFlopViewEnd()
{
    // The flop view covers the board, so the recharge button is raised back above it.
    if (m_buyBtn)
        bringSubviewToFront(m_buyBtn);
}

// ---- staking ------------------------------------------------------------------------------------------------

void FlopCardPlayerGameView::betTimerStarted()
{
    // Every countdown of the game opens and closes the ledger's window, including the pre-round
    // and reveal countdowns.
    if (m_stakes)
        m_stakes->windowOpened();
}

void FlopCardPlayerGameView::betTimerEnded()
{
    if (m_stakes)
        m_stakes->windowClosed();
}

void FlopCardPlayerGameView::setBettingOpen(bool open)
{
    // The flag is kept apart from the board's touch state, because a shuffle turns taps off and
    // its completion restores this flag.
    m_bettingOpen = open;
    setBoardTouchEnabled(open);
}

void FlopCardPlayerGameView::onTouchCard(FlopCardView* card)
{
    if (!card || !gameConfig() || !m_betButton)
        return;
    const qint64 chip = m_betButton->tag();
    const qint64 cap = gameConfig()->max_bet;
    // Checks run in order: cap, then balance, then sending. Example: max_bet 1000, 950 already
    // staked and a chip of 100 gives 1000 < 1050, so the cap message shows.
    if (cap < m_myTotalBet + chip) {
        Tools::showMessageWithTitle(kCapText.arg(cap), QString(), 2);
        return;
    }
    if (balance() < chip) {
        Tools::showMessageWithTitle(kShortOfCoinsText, QString(), 2);
        return;
    }
    // A stake counts only once it has left for the server, and until the server refuses it.
    if (!StakeLedger::canSend(m_player->serviceClient()) || !m_player->bet(int(chip), card->cardID()))
        return;
    // The stake shows on the card's own badge and counts toward the round's total before any
    // reply.
    card->addMyBet(chip);
    m_myTotalBet += chip;
    QPointer<FlopCardPlayerGameView> self(this);
    QPointer<FlopCardView> target(card);
    // The ledger holds the rollback. It takes the chip off the badge and the total, with the total
    // never going below 0.
    m_stakes->sent(card->myBetsBg(), [self, target, chip] {
        if (target)
            target->addMyBet(-chip);
        if (self)
            self->m_myTotalBet = qMax<qint64>(0, self->m_myTotalBet - chip);
    });
    // Both ends of the coin flight are converted into this view's coordinates.
    flyCoinToPoint(card->superview()->convertPoint(card->center(), this),
                   m_betButton->superview()->convertPoint(m_betButton->center(), this));
    RPSoundPlayer::playSystemSound(kStakeSound);
}

// ---- result -------------------------------------------------------------------------------------------------

void FlopCardPlayerGameView::showResultView(GameResult* result)
{
    using namespace FlopCardPlayerGameViewDetail;
    // A second result is ignored while a win pop-up stands.
    if (!result || m_winResultView)
        return;
    if (result->win_chips < 1) {
        // Only a viewer who staked in the round has lost it; one who did not waits for the next.
        if (m_myTotalBet > 0) {
            showTipWithTipName(QStringLiteral("game_tip_user_lose2"));
            RPSoundPlayer::playSystemSound(kLoseSound);
        } else {
            showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
        }
        return;
    }
    // The pop-up's frame starts kResultOverhang above the view and keeps the view's bottom edge.
    auto* popup = KXView::create<GameWinResultView>(QRectF(0, -kResultOverhang, width(), height() + kResultOverhang),
                                                    result->gift_ids, kWinText.arg(result->win_count),
                                                    quint64(result->win_chips));
    addWinResultView(popup);
    m_winResultView = popup;
    RPSoundPlayer::playSystemSound(kWinSound);
    QPointer<FlopCardPlayerGameView> self(this);
    // The coin flight waits kResultCoinDelayMs, then aims at the strip's coin icon converted into
    // the pop-up's coordinates. If the pop-up is gone by then, nothing flies.
    kit::Clock::shared().afterDelay(this, kResultCoinDelayMs, [self] {
        if (!self || !self->m_winResultView || !self->m_coinsImageView)
            return;
        const QPointF icon = self->m_coinsImageView->center() - QPointF(0, kCoinTargetRaise);
        self->m_winResultView->flyCoinToPositon(self->bottomView()->convertPoint(icon, self->m_winResultView));
    });
}

void FlopCardPlayerGameView::hideResultView()
{
    if (m_winResultView)
        m_winResultView->removeFromSuperviewAndDelete();
    // Clearing the pointer lets the next round's result show a new pop-up.
    m_winResultView = nullptr;
}

void FlopCardPlayerGameView::clearResults()
{
    // Brings back the idle board: no stakes, closed staking, empty ranking, cards face down and
    // the waiting tip.
    m_myTotalBet = 0;
    hideFlopView();
    setBettingOpen(false);
    setRankResult(false);
    refreshRankList({});
    hideResultView();
    cardGroupView()->close();
    showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
}

void FlopCardPlayerGameView::onViewHistory(kit::Button*)
{
    // The pop-up covers the game above the strip and shows records only, without the rules.
    auto* help = KXView::create<FlopCardHelpView>(FlopCardHelpView::frameOverGame(size(), kBottomHeight));
    help->setNeedHelp(false);
    addSubviewAboveGame(help, kPopupLevel);
    m_helpView = help;
    loadHistory(help, m_player);
    QPointer<FlopCardPlayerGameView> self(this);
    // The close action slides the pop-up below the bottom (1.5 of its height past the view's
    // foot), deletes it when the slide ends, and dismisses the HUD.
    help->closeBlock = [self](FlopCardHelpView* view) {
        if (!self)
            return;
        // Released once it has slid away, not left below the board.
        ViewAnimator::dismiss(view, QPointF(self->width() / 2, self->height() + 1.5 * view->height()),
                              [](kit::View* gone) {
                                  if (gone)
                                      gone->removeFromSuperviewAndDelete();
                              });
        self->dismissHUD();
    };
}

// ---- round messages -----------------------------------------------------------------------------------------

void FlopCardPlayerGameView::handleStartGame(const QVariant& data)
{
    using namespace FlopCardPlayerGameViewDetail;
    // A positive game id in the message is posted to SwitchGameNotification.
    if (data.isValid() && data.toLongLong() > 0)
        kit::NotificationCenter::defaultCenter().post(kSwitchGameNotification, data);
    QPointer<FlopCardPlayerGameView> self(this);
    // A new round counts its stakes from nothing, and the last one's clearing is done here, not over it.
    kit::Clock::shared().cancel(m_clearing);
    m_clearing = 0;
    m_myTotalBet = 0;
    m_stakes->clear();
    // Staking closes before the shuffle, so the shuffle's completion turns taps back on only if
    // "startbet" came in the meantime.
    setBettingOpen(false);
    shuffleCards([self] {
        if (self)
            self->setBoardTouchEnabled(self->m_bettingOpen);
    });
    cardGroupView()->clearAllBets();
    hideResultView();
    cardGroupView()->close();
    hideFlopView();
    setRankResult(false);
    refreshRankList({});
    showTipWithTipName(QStringLiteral("game_tip_user_waitDraw1"));
    // Zero backs: the slots stand empty for the coming draws.
    showMiniCardViews(0);
    // The pre-round countdown uses pre_time, or 15 seconds when the game is not configured.
    startBetTimer(configuredTime(&GameConfig::pre_time, 15));
}

void FlopCardPlayerGameView::handleDraw(const QVariantMap& data)
{
    // card_index numbers the drawn card from 1 and fills slot card_index - 1; card_position is its
    // place on the board.
    const bool hasIndex = data.contains(QStringLiteral("card_index"));
    const int index = data.value(QStringLiteral("card_index")).toInt();
    if (hasIndex && data.contains(QStringLiteral("card_position")))
        playDrawAnimation(data.value(QStringLiteral("card_position")).toInt(), index);
    // The third draw fills the last slot. That draw shuffles the board and then turns it face up,
    // even when no card_position came with it.
    if (hasIndex && index == 3) {
        QPointer<FlopCardPlayerGameView> self(this);
        shuffleCards([self] {
            if (!self)
                return;
            self->hideFlopView();
            self->cardGroupView()->open();
            // The server may have opened the betting window while the cards were still moving.
            self->setBoardTouchEnabled(self->m_bettingOpen);
        });
    }
}

void FlopCardPlayerGameView::handleStartBet()
{
    // Staking opens with every slot showing its back.
    showAllMiniCardViews();
    setBettingOpen(true);
    // The phase's countdown first: its tip is the phase's (GameTipHistory).
    stopBetTimer();
    // Falls back to 60 seconds when the game is not configured.
    startBetTimer(configuredTime(&GameConfig::bet_time, 60));
    showTipBriefly(QStringLiteral("game_tip_user_startBet3"));
}

void FlopCardPlayerGameView::handleEndBet(const QVariantMap& data)
{
    setBettingOpen(false);
    // Without degrees, the result cards lie hidden on the big card background until their flights
    // land.
    showFlopView(QString(), data.value(QStringLiteral("result")).toList(), kFlopState, std::nullopt);
    // The flights start from the slots, so they begin before the slots are hidden.
    playFlopBeginAnimation();
    hideMiniCardViews();
    stopBetTimer();
    // The reveal countdown uses post_time, or 15 seconds.
    startBetTimer(configuredTime(&GameConfig::post_time, 15));
    showTipBriefly(QStringLiteral("game_tip_user_waitFlop1"));
}

void FlopCardPlayerGameView::handleFlop(const QVariantMap& data)
{
    hideTip();
    // A message without card_position passes -1; a missing degree passes 0.
    flopCard(data.value(QStringLiteral("card_position"), -1).toInt(), data.value(QStringLiteral("card_degree")).toInt());
}

void FlopCardPlayerGameView::handleResult(const QVariant& data)
{
    setBettingOpen(false);
    cardGroupView()->clearAllBets();
    hideTip();
    GameResult result;
    // A missing or null payload shows no pop-up and no ranking, but the board still clears and a
    // clearing is still scheduled.
    const bool present = data.isValid() && !data.isNull();
    if (present) {
        kit::ModelMapping::fill(&result, data.toMap());
        showResultView(&result);
    }
    hideMiniCardViews();
    hideFlopView();
    stopBetTimer();
    if (present) {
        setRankResult(true);
        refreshRankList(result.leaderboard_list);
    }
    // 0 picks the configured interval.
    clearResultsLater(0);
}

void FlopCardPlayerGameView::clearResultsLater(qint64 seconds)
{
    // Only one clearing is pending at a time. A new request replaces the old one.
    kit::Clock::shared().cancel(m_clearing);
    // Example: 4 waits 4 seconds; 0 or less waits interval_time, or 10 when unconfigured. A
    // non-positive interval_time starts no call, so m_clearing becomes 0.
    m_clearing = delayCall(seconds > 0 ? int(seconds) : configuredTime(&GameConfig::interval_time, 10), [this] {
        m_clearing = 0;
        clearResults();
    });
}

// ---- resuming -----------------------------------------------------------------------------------------------

void FlopCardPlayerGameView::playGame(const QVariantMap& data)
{
    // An empty reply changes nothing.
    if (data.isEmpty())
        return;
    GameStatus status;
    kit::ModelMapping::fill(&status, data);
    ChatManager::manager()->isBaned.set(status.is_baned);
    // Stakes pending from before the reconnect are dropped. Staking is open only when the round is
    // in its betting phase.
    m_stakes->clear();
    hideMiniCardViews();
    setBettingOpen(status.status == GameStatus::Betting);
    switch (status.status) {
    case GameStatus::NoRound:
        showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
        cardGroupView()->close();
        break;
    case GameStatus::Started:
        // card_index counts the cards drawn so far.
        showMiniCardViews(int(status.card_index));
        showTipWithTipName(QStringLiteral("game_tip_user_waitDraw1"));
        stopBetTimer();
        startBetTimer(int(status.left_time));
        // With every card drawn the board has had its shuffle and lies face up for the coming stakes;
        // before that it is face down.
        if (status.card_index >= kMiniSlots)
            cardGroupView()->open();
        else
            cardGroupView()->close();
        hideFlopView();
        break;
    case GameStatus::Betting:
        cardGroupView()->open();
        hideFlopView();
        setRankResult(false);
        refreshRankList(status.leaderboard_list);
        startBetTimer(int(status.left_time));
        // Own stakes of the round come back on the badges; the returned total restores the cap
        // check.
        m_myTotalBet = resumeBets(status.bet_info);
        showMiniCardViews(kMiniSlots);
        showTipBriefly(QStringLiteral("game_tip_user_startBet3"));
        RPSoundPlayer::playSystemSound(kBeginSound);
        break;
    case GameStatus::Revealing: {
        QVariantList degrees;
        // Every slot gets a degree, 0 where flop_info is shorter, so each result card shows curled
        // instead of waiting for a flight.
        for (int i = 0; i < kMiniSlots; ++i)
            degrees.append(i < status.flop_info.size() ? status.flop_info.at(i).toInt() : 0);
        showFlopView(QString(), status.result, kFlopState, degrees);
        hideMiniCardViews();
        setRankResult(false);
        refreshRankList(status.leaderboard_list);
        startBetTimer(int(status.left_time));
        showTipBriefly(QStringLiteral("game_tip_user_waitFlop1"));
        break;
    }
    case GameStatus::Settled: {
        hideFlopView();
        // The user's own outcome, as the round's "result" told it (a user back after a lost link): his win,
        // his loss by his stakes of the round, or the wait for the next one.
        m_myTotalBet = 0;
        // Example: user_bets "2#100,5#50" adds 150. A malformed value or a negative value adds 0.
        for (UserBet* record : status.bet_info) {
            if (!record || !isSignedInUser(QString::number(record->user_id)))
                continue;
            for (const QString& piece : record->user_bets.split(QLatin1Char(',')))
                m_myTotalBet += qMax<qint64>(0, kit::ModelMapping::leadingInteger(piece.section(QLatin1Char('#'), 1, 1)));
        }
        GameResult result;
        // The result fields are read from the same reply as the status.
        kit::ModelMapping::fill(&result, data);
        showResultView(&result);
        setRankResult(true);
        refreshRankList(status.leaderboard_list);
        // Cleared when the server's interval ends.
        clearResultsLater(status.left_time);
        break;
    }
    default:
        break;
    }
}
