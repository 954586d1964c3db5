/*
 * Drives the anchor's side of the flop-card game. The bottom strip gets a start button and, when
 * configured, an auto-start switch. Taps on the board become draw and flop commands sent through
 * FlopCardDealer. The round messages registered in addRoundObservers move the view through the
 * phases startgame, three draws, startbet, endbet, flops and result. A delayed waitAfterResult
 * then clears the board and, in auto mode, starts again. Taps and handlers share the draw count
 * and flag, flop degrees, pending clear and retry count, and playGame rebuilds these from a status
 * snapshot.
 */
#include "Game/FlopCard/FlopCardDealerGameView.h"

#include "App/AlertContainerView.h"
#include "App/KXMainButton.h"
#include "App/KXView.h"
#include "App/Model/CommonConfig.h"
#include "App/Model/ConfigModel.h"
#include "App/ViewAnimator.h"
#include "Game/FlopCard/FlopCardDealer.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameStatus.h"
#include "Service/ServiceClient.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"

namespace FlopCardDealerGameViewDetail {
const QString kSwitchGameNotification = QStringLiteral("SwitchGameNotification");
constexpr qreal kStartWidth = 100;
constexpr qreal kStartHeight = 30;
constexpr qreal kCheckTitleRoom = 80;
constexpr qreal kCheckGap = 10;
// Milliseconds between the third draw and the reshuffle that opens the card group.
constexpr double kShuffleDelayMs = 100;
} // namespace FlopCardDealerGameViewDetail

FlopCardDealerGameView::FlopCardDealerGameView(const QRectF& frame) : FlopCardGameView(frame)
{
    m_dealer = new FlopCardDealer(this);
    addRoundObservers();
}

FlopCardDealerGameView::~FlopCardDealerGameView() = default;

void FlopCardDealerGameView::initSubviews()
{
    using namespace FlopCardDealerGameViewDetail;
    FlopCardGameView::initSubviews();
    kit::View* strip = bottomView();
    // Centred under the card group horizontally and in the strip vertically: a 50-point strip puts
    // the 30-point button at y 10.
    m_startBtn = new KXMainButton(QRectF(cardGroupView()->center().x() - kStartWidth / 2,
                                         (strip->height() - kStartHeight) / 2, kStartWidth, kStartHeight),
                                  strip);
    // Four-point caps at each side keep the button image's ends while its middle stretches to 100
    // points.
    const kit::EdgeInsets caps(0, 4, 0, 4);
    m_startBtn->setBackgroundImage(
        kit::ImageView::resizableImage(kit::ImageCache::imageNamed(QStringLiteral("game_button_green")), caps));
    m_startBtn->setBackgroundImage(
        kit::ImageView::resizableImage(kit::ImageCache::imageNamed(QStringLiteral("game_button_gray")), caps),
        kit::ControlStateDisabled);
    m_startBtn->setTitle(kStartTitle);
    m_startBtn->setTitleColor(Qt::white);
    m_startBtn->setTitleColor(QColor(211, 211, 211), kit::ControlStateDisabled);
    m_startBtn->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) {
        // A manual tap starts a fresh count of retries for refused starts.
        m_startRetries = 0;
        startGame();
    }, this);

    ConfigModel* config = SessionProvider::configuration();
    // The auto-start switch exists only when the configuration sets auto_play_game to 1; without a
    // configuration there is no switch and m_autoGame stays false.
    m_autoGame = config && config->common_config && config->common_config->auto_play_game == 1;
    if (m_autoGame) {
        const QImage on = kit::ImageCache::imageNamed(kAutoCheckOn);
        const QSizeF size(on.deviceIndependentSize().width() + kCheckTitleRoom, on.deviceIndependentSize().height());
        m_autoCheckBtn = new kit::Button(QRectF(QPointF(0, 0), size), strip);
        m_autoCheckBtn->setImage(on);
        m_autoCheckBtn->setTitle(kAutoStartTitle);
        m_autoCheckBtn->setTitleColor(Qt::white);
        m_autoCheckBtn->titleLabel()->setFont(kit::Font::systemFont(14));
        // Places the switch 10 points right of the start button: its centre sits half the button
        // plus half the switch plus the gap past the button's centre.
        m_autoCheckBtn->setCenter(QPointF(m_startBtn->center().x() + kStartWidth / 2 + size.width() / 2 + kCheckGap,
                                          m_startBtn->center().y()));
        m_autoCheckBtn->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* button) {
            // waitAfterResult reads this flag, so a change takes effect at the next round's end.
            m_autoGame = !m_autoGame;
            button->setImage(kit::ImageCache::imageNamed(m_autoGame ? kAutoCheckOn : kAutoCheckOff));
        }, this);
    }
    // Draw taps wait for the round's "startgame".
    setBoardTouchEnabled(false);
    showTipWithTipName(QStringLiteral("game_tip_dealer_startGame"));
}

void FlopCardDealerGameView::addRoundObservers()
{
    // draw, bet, clearbet, endbet and flop pass their data on as a map, while startgame and result
    // take it whole.
    observe(QStringLiteral("startgame"), [this](const QVariant& data) { handleStartGame(data); });
    observe(QStringLiteral("draw"), [this](const QVariant& data) { handleDraw(data.toMap()); });
    observe(QStringLiteral("startbet"), [this](const QVariant&) { handleStartBet(); });
    observe(QStringLiteral("bet"), [this](const QVariant& data) { handleBet(data.toMap()); });
    observe(QStringLiteral("clearbet"), [this](const QVariant& data) { handleClearBet(data.toMap()); });
    observe(QStringLiteral("endbet"), [this](const QVariant& data) { handleEndBet(data.toMap()); });
    observe(QStringLiteral("flop"), [this](const QVariant& data) { handleFlop(data.toMap()); });
    observe(QStringLiteral("result"), [this](const QVariant& data) { handleResult(data); });
    kit::NotificationCenter::defaultCenter().addObserver(
        this, ServiceErrorOrSuccessResponseNotification, [this](const kit::Notification& n) {
            // Only a refused startgame matters here, and only when the response carries a message.
            if (n.userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString() != QLatin1String("startgame"))
                return;
            const QString message = n.userInfo.value(ServiceErrorOrSuccessResponseMessageKey).toString();
            if (!message.isEmpty())
                handleStartRefused(message);
        });
}

// ---- controls -----------------------------------------------------------------------------------------------

void FlopCardDealerGameView::enableStartButton(bool enabled)
{
    if (m_startBtn)
        m_startBtn->setEnabled(enabled);
}

void FlopCardDealerGameView::resetFlopDegrees()
{
    m_flopDegrees = {0, 0, 0};
}

// Resets the draw count, locks the button and closes the card group, then shuffles and only
// afterwards sends startgame.
void FlopCardDealerGameView::startGame()
{
    m_drawCount = 0;
    enableStartButton(false);
    cardGroupView()->close();
    QPointer<FlopCardDealerGameView> self(this);
    shuffleCards([self] {
        if (!self)
            return;
        self->setBoardTouchEnabled(false);
        // Without a link the button comes back: nothing was asked of the server.
        if (!self->m_dealer->startGame(self->gameId()))
            self->enableStartButton(true);
    });
}

void FlopCardDealerGameView::onTouchCard(FlopCardView* card)
{
    // Allows at most three draws (counts 0, 1 and 2) and only one at a time: m_drawFlag drops once
    // a draw is sent, and handleDraw raises it again. The first draw sends index 1, and a card
    // with id 4 asks for board place 3.
    if (!card || m_drawCount > 2 || !m_drawFlag)
        return;
    // When nothing is sent, the flag stays up and the card can be tapped again.
    if (!m_dealer->drawCard(m_drawCount + 1, card->cardID() - 1))
        return;
    m_drawFlag = false;
    card->setSelected(true);
}

void FlopCardDealerGameView::flop(FlopCardView* card)
{
    if (!card || card->isOpen())
        return;
    const int p = indexOfFlopView(card);
    // Asks for one curl more than the server last reported: a fresh card at 0 asks for degree 1,
    // and after handleFlop stores 1 the next tap asks for 2.
    if (p >= 0 && p < m_flopDegrees.size())
        m_dealer->flop(m_flopDegrees.at(p) + 1, p);
}

void FlopCardDealerGameView::waitAfterResult()
{
    // This runs as the delayed call itself, so its id is dropped and handleStartGame no longer
    // sees a pending clear.
    m_clearing = 0;
    clearRound();
    enableStartButton(true);
    showTipWithTipName(QStringLiteral("game_tip_dealer_startGame"));
    // Auto mode starts the next round at once and keeps the retry count.
    if (m_autoGame)
        startGame();
}

void FlopCardDealerGameView::clearRound()
{
    hideFlopView();
    setRankResult(false);
    refreshRankList({});
    cardGroupView()->close();
}

void FlopCardDealerGameView::onViewHistory(kit::Button*)
{
    showHelpView(0);
}

void FlopCardDealerGameView::showHelpView(int index)
{
    using namespace FlopCardDealerGameViewDetail;
    const QRectF frame = FlopCardHelpView::frameOverGame(size(), kBottomHeight);
    auto* help = KXView::create<FlopCardHelpView>(QRectF(QPointF(0, 0), frame.size()));
    showHUD(help);
    AlertContainerView* container = hud();
    ViewAnimator::showUp(help, frame.center());
    help->setSelectIndex(index);
    if (index == 0)
        help->setNeedHelp(false);
    m_helpView = help;
    loadHistory(help, m_dealer);
    QPointer<FlopCardDealerGameView> self(this);
    QPointer<AlertContainerView> box(container);
    help->closeBlock = [self, box](FlopCardHelpView* view) {
        if (!self)
            return;
        // Sends the view down out of sight: with a height of 600 and a 400-point view the centre
        // goes to y 1400. The container and the HUD are then dismissed.
        ViewAnimator::dismiss(view, QPointF(self->width() / 2, self->height() + view->height() / 2 + self->height()));
        if (box)
            AlertContainerView::dismiss(box);
        self->dismissHUD();
    };
}

// ---- round messages -----------------------------------------------------------------------------------------

void FlopCardDealerGameView::handleStartGame(const QVariant& data)
{
    using namespace FlopCardDealerGameViewDetail;
    // A startgame carrying another game's id posts the switch notification, and the round still
    // starts here.
    if (data.isValid() && data.toLongLong() != gameId())
        kit::NotificationCenter::defaultCenter().post(kSwitchGameNotification, data);
    // A round started before the last one's interval ended: that round leaves now, and no second start.
    if (m_clearing) {
        kit::Clock::shared().cancel(m_clearing);
        m_clearing = 0;
        clearRound();
    }
    m_startRetries = 0;
    m_drawFlag = true;
    setBoardTouchEnabled(true);
    showTipWithTipName(QStringLiteral("game_tip_dealer_draw1"));
    showMiniCardViews(0);
    // The draw phase's timer uses pre_time, with 30 passed to configuredTime as the fallback.
    startBetTimer(configuredTime(&GameConfig::pre_time, 30));
}

void FlopCardDealerGameView::handleDraw(const QVariantMap& data)
{
    using namespace FlopCardDealerGameViewDetail;
    m_drawFlag = true;
    if (data.contains(QStringLiteral("card_index")))
        m_drawCount = data.value(QStringLiteral("card_index")).toInt();
    if (data.contains(QStringLiteral("card_position")))
        playDrawAnimation(data.value(QStringLiteral("card_position")).toInt(), m_drawCount);
    // After the third draw the selection is cleared and, 100 ms later, the cards are reshuffled
    // and the group opened.
    if (m_drawCount > 2) {
        cardGroupView()->disselect();
        QPointer<FlopCardDealerGameView> self(this);
        kit::Clock::shared().afterDelay(this, kShuffleDelayMs, [self] {
            if (!self)
                return;
            self->shuffleCards([self] {
                if (self)
                    self->cardGroupView()->open();
            });
        });
    }
}

void FlopCardDealerGameView::handleStartBet()
{
    // Board taps and the start button stay off while players bet, and the timer restarts on
    // bet_time, with 60 as the fallback.
    setBoardTouchEnabled(false);
    showTipWithTipName(QStringLiteral("game_tip_dealer_waitBet2"));
    enableStartButton(false);
    stopBetTimer();
    setRankResult(false);
    startBetTimer(configuredTime(&GameConfig::bet_time, 60));
}

void FlopCardDealerGameView::handleEndBet(const QVariantMap& data)
{
    // The endbet result list fills the flop view, and the degrees go back to 0 so the first tap on
    // each position asks for degree 1.
    showFlopView(QString(), data.value(QStringLiteral("result")).toList(), kFlopState, std::nullopt);
    showTipWithTipName(QStringLiteral("game_tip_dealer_flop1"));
    playFlopBeginAnimation();
    resetFlopDegrees();
    stopBetTimer();
    startBetTimer(configuredTime(&GameConfig::post_time, 15));
}

void FlopCardDealerGameView::handleFlop(const QVariantMap& data)
{
    // A missing position reads as -1. flopCard still gets it, but no degree is stored outside the
    // list.
    const int position = data.value(QStringLiteral("card_position"), -1).toInt();
    const int degree = data.value(QStringLiteral("card_degree")).toInt();
    flopCard(position, degree);
    if (position >= 0 && position < m_flopDegrees.size())
        m_flopDegrees[position] = degree;
}

void FlopCardDealerGameView::handleResult(const QVariant& data)
{
    stopBetTimer();
    showTipWithTipName(QStringLiteral("game_tip_dealer_waitResult"));
    resetFlopDegrees();
    hideFlopView();
    cardGroupView()->clearAllBets();
    // Without result data the rank list is left as it was.
    if (data.isValid() && !data.isNull()) {
        GameResult result;
        kit::ModelMapping::fill(&result, data.toMap());
        setRankResult(true);
        refreshRankList(result.leaderboard_list);
    }
    // Any pending clear is cancelled before the next is scheduled, so only one waitAfterResult is
    // waiting; its id lets handleStartGame cancel it when a round starts early.
    kit::Clock::shared().cancel(m_clearing);
    m_clearing = delayCall(configuredTime(&GameConfig::interval_time, 10), [this] { waitAfterResult(); });
}

void FlopCardDealerGameView::handleStartRefused(const QString& message)
{
    Tools::showMessageWithTitle(message, QString(), 2);
    enableStartButton(true);
    // Each refusal counts. Refusals up to kMaxStartRetries schedule another start after
    // kStartRetrySeconds; any later one only leaves the button enabled.
    if (++m_startRetries > kMaxStartRetries)
        return;
    delayCall(kStartRetrySeconds, [this] { startGame(); });
}

// ---- resuming -----------------------------------------------------------------------------------------------

void FlopCardDealerGameView::playGame(const QVariantMap& data)
{
    if (data.isEmpty())
        return;
    GameStatus status;
    kit::ModelMapping::fill(&status, data);
    // The start button is enabled only when no round runs, and again for Settled below.
    enableStartButton(status.status == GameStatus::NoRound);
    switch (status.status) {
    case GameStatus::Started:
        // card_index counts the cards drawn so far.
        m_drawCount = int(status.card_index);
        m_drawFlag = true;
        setBoardTouchEnabled(true);
        showTipWithTipName(QStringLiteral("game_tip_dealer_draw1"));
        startBetTimer(int(status.left_time));
        showMiniCardViews(m_drawCount);
        break;
    case GameStatus::Betting:
        showTipWithTipName(QStringLiteral("game_tip_dealer_waitBet2"));
        cardGroupView()->open();
        resumeBets(status.bet_info);
        setRankResult(false);
        refreshRankList(status.leaderboard_list);
        startBetTimer(int(status.left_time));
        break;
    case GameStatus::Revealing: {
        cardGroupView()->open();
        QVariantList degrees;
        m_flopDegrees.clear();
        // Pads the degrees to kMiniSlots so that each flop position has one, and the flop view
        // shows them.
        for (int i = 0; i < kMiniSlots; ++i) {
            // A missing entry is a card not curled yet.
            const int degree = i < status.flop_info.size() ? status.flop_info.at(i).toInt() : 0;
            m_flopDegrees.append(degree);
            degrees.append(degree);
        }
        setRankResult(false);
        refreshRankList(status.leaderboard_list);
        showFlopView(QString(), status.result, kFlopState, degrees);
        showTipWithTipName(QStringLiteral("game_tip_dealer_flop1"));
        startBetTimer(int(status.left_time));
        hideMiniCardViews();
        break;
    }
    // Unlike handleResult, nothing is scheduled here: the board waits for the start button.
    case GameStatus::Settled:
        cardGroupView()->open();
        showTipWithTipName(QStringLiteral("game_tip_dealer_waitResult"));
        enableStartButton(true);
        setRankResult(true);
        refreshRankList(status.leaderboard_list);
        break;
    default:
        break;
    }
}
