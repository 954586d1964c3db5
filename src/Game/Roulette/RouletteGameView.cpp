/*
 * Draws the roulette round: the wheel, the strip of stake cards, tips, the timer, results and the
 * history pop-up. Its actions go out as tags on a hidden button, and the manager routes them to
 * the control. `handleGameStatus` runs once for each phase the control sets. It resets the view at
 * phase 0, opens the cards at 2, closes them at 3, shows the outcome at 4 and spins the wheel at
 * 5. `m_maxBetValue` holds the user's stake total for the round. It grows with taps and resumed
 * bets, shrinks on refusals and is zeroed on reset; `showOutcome` uses it to decide whether a
 * result is shown.
 */
#include "Game/Roulette/RouletteGameView.h"

#include "App/Model/GameConfig.h"
#include "App/ViewAnimator.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/StakeLedger.h"
#include "Game/Framework/UserRank.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteView.h"
#include "Login/Model/LoginModel.h"
#include "Service/ServiceClient.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"

#include <QJsonArray>
#include <QJsonObject>

namespace RouletteGameViewDetail {

// One entry for each wheel segment id, looked up at `id - 1`. `winFormat` holds `%@` where the
// name goes.
struct Vegetable {
    const char* name;
    const char* winFormat;
};

// By segment id 1 to 6.
const Vegetable kVegetables[] = {
    {"香蕉", "运气爆棚了!您猜中了%@,获得"},
    {"胡萝卜", "哇,太棒了!您猜中了%@,获得"},
    {"黄瓜", "哇,太棒了!您猜中了%@,获得"},
    {"毛豆", "恭喜!您猜中了%@,获得"},
    {"辣椒", "恭喜!您猜中了%@,获得"},
    {"番茄", "恭喜!您猜中了%@,获得"},
};

// 0 when there is no session, which blocks any stake above 0.
qint64 sessionGold()
{
    LoginModel* session = SessionProvider::session();
    UserInfo* user = session ? session->userInfo() : nullptr;
    return user ? kit::ModelMapping::leadingInteger(user->member_gold()) : 0;
}

} // namespace RouletteGameViewDetail

using namespace RouletteGameViewDetail;

RouletteGameView::RouletteGameView(const QRectF& frame, bool isAnchor) : GameView(frame, isAnchor) {}

RouletteGameView::~RouletteGameView()
{
    // Cancels every clock callback registered with this view as context, so none of them runs on a
    // destroyed view.
    kit::Clock::shared().cancelAll(this);
}

void RouletteGameView::initWithFrameIsAnchor()
{
    GameView::initWithFrameIsAnchor();
    QPointer<RouletteGameView> self(this);
    if (isAnchor()) {
        // Start sends action 0 and history sends action 2. Spin (1) and bet (4) are sent
        // elsewhere.
        gameControlBar()->btnStartGame()->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
            if (self)
                self->sendAction(0);
        }, this);
    }
    btnHistory()->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->sendAction(2);
    }, this);
}

kit::Button* RouletteGameView::btnAction()
{
    if (!m_btnAction) {
        // A button that is never shown; it only carries tags to the target the manager adds.
        m_btnAction = new kit::Button();
        m_btnAction->setParent(this);
    }
    return m_btnAction;
}

RouletteCardGroupView* RouletteGameView::cardGroupView()
{
    if (!m_cardGroupView) {
        // A strip of height `kCardGroupHeight` along the view's bottom edge.
        m_cardGroupView = new RouletteCardGroupView(QRectF(0, height() - kCardGroupHeight, width(), kCardGroupHeight));
        QPointer<RouletteGameView> self(this);
        m_cardGroupView->touchCardAction = [self](RouletteCardView* card) {
            if (self)
                self->touchCard(card);
        };
    }
    return m_cardGroupView;
}

void RouletteGameView::setGameConfig(GameConfig* config)
{
    // Only the first non-null config builds the wheel; later calls are ignored.
    if (m_rouletteView || !config)
        return;
    m_gameConfig = config;
    const qreal W = width(), H = height();
    // The frame is twice the height from the top down to a point `kWheelCenterAboveBottom` above
    // the bottom, so the wheel's centre sits at that point.
    m_rouletteView = new RouletteView(QRectF(0, 0, W, 2 * (H - kWheelCenterAboveBottom)), config->payout_config);
    if (qFuzzyCompare(W, 414))
        m_rouletteView->setTransformScale(1.2, 1.2);
    else if (qFuzzyCompare(W, 320))
        m_rouletteView->setTransformScale(0.95, 0.95);
    QPointer<RouletteGameView> self(this);
    m_rouletteView->roulletteDidTouchComplete = [self](int) {
        if (self)
            self->sendAction(1);
    };
    // Index 0 puts the wheel behind everything. `addMiddleView` puts the overlay at index 1, above
    // the wheel.
    insertSubview(m_rouletteView, 0);
}

// ---- layout ---------------------------------------------------------------------------------------------

void RouletteGameView::addMiddleView()
{
    insertSubview(overlayView(), 1);
    addSubview(cardGroupView());
    GameView::addMiddleView();
}

void RouletteGameView::configViews()
{
    GameView::configViews();
    if (isAnchor())
        return;
    btnHistory()->setFrame(QRectF(width() - 10 - btnHistory()->width(), 10, btnHistory()->width(), btnHistory()->height()));
    gameTimer()->setFrame(QRectF(10, 10, gameTimer()->width(), gameTimer()->height()));
}

void RouletteGameView::showTipWithTipName(const QString& tipName)
{
    const qreal middle = height() / 2 - 10;
    const QList<RouletteCardView*>& cards = cardGroupView()->views();
    // The anchor, or cards that are not yet in the view, use the base placement.
    if (isAnchor() || cards.isEmpty() || !cards.first()->superview()) {
        GameView::showTipWithTipName(tipName);
        return;
    }
    // A card's centre is the middle of its bottom edge, which its turns leave in place.
    RouletteCardView* card = cards.first();
    const qreal cardsTop = card->superview()->convertPoint(card->center(), this).y() - card->cardSize().height();
    // Keeps the tip just above the cards, and never lower than the middle. For example, with
    // height 400 the middle is 190; with the card tops at 250 and a tip 40 high, the result is
    // min(190, 229), so 190.
    const qreal y = qMin(middle, cardsTop - kTipSize.height() / 2 - 1);
    showTipWithTipName(tipName, QPointF(width() / 2, y));
}

// ---- actions --------------------------------------------------------------------------------------------

void RouletteGameView::sendAction(int tag)
{
    btnAction()->setTag(tag);
    // Firing the button runs the manager's target, which calls `command(tag)` at once.
    btnAction()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
}

void RouletteGameView::changeTimerWithTime(const QString& time)
{
    gameTimer()->setTime(time);
}

void RouletteGameView::playSoundLater(QObject* context, const QString& sound)
{
    // A delay of 0 plays the sound on the clock's next turn, not inside the current handler.
    kit::Clock::shared().afterDelay(context, 0, [sound] { RPSoundPlayer::playSystemSound(sound); });
}

void RouletteGameView::touchCard(RouletteCardView* card)
{
    if (!card || isAnchor())
        return;
    const qint64 coin = gameBetBar()->currentCoin();
    // Stops a tap that would take the round's total over `kRoundStakeCap`.
    if (coin + m_maxBetValue > kRoundStakeCap) {
        Tools::showMessageWithTitle(kCapText, QString(), 1);
        return;
    }
    if (sessionGold() < coin) {
        Tools::showMessageWithTitle(kShortTitle, kShortText, 2);
        return;
    }
    if (!StakeLedger::canSend(ServiceClient::sharedInstance()))
        return;
    playSoundLater(this, kStakeSound);
    // The total grows before the send, so quick repeated taps are checked against it.
    m_maxBetValue += coin;
    const QSizeF size = card->cardSize();
    flyCoinToPoint(card->convertPoint(QPointF(size.width() / 2, size.height() / 2), this));
    card->betWithValue(coin);
    // The selected index is set before `sendAction(4)`, so the bet command names this card.
    cardGroupView()->currentSelectedCardIndex = card->tag();
    sendAction(4);
    // Taken back off the card and the round's total should the server refuse it.
    QPointer<RouletteGameView> self(this);
    QPointer<RouletteCardView> target(card);
    // Runs when the server refuses this stake. The total drops by the coin but not below 0. A card
    // holding no more than the coin is cleared, not made negative.
    m_stakes->sent(card->imageView(), [self, target, coin] {
        if (self)
            self->m_maxBetValue = qMax<qint64>(0, self->m_maxBetValue - coin);
        if (!target)
            return;
        if (target->total() > coin)
            target->betWithValue(-coin);
        else
            target->cleanBet();
    });
}

void RouletteGameView::resumeBetInfo(const QStringList& betInfo)
{
    for (const QString& item : betInfo) {
        // Takes the amount after the last '#', for example 50 from "5#50".
        const qint64 amount = kit::ModelMapping::leadingInteger(item.section(QLatin1Char('#'), -1));
        m_maxBetValue += amount;
        cardGroupView()->resumeBetInfo({item});
    }
}

// ---- phases ---------------------------------------------------------------------------------------------

void RouletteGameView::handleGameStatus(int state, const QVariantMap& userInfo)
{
    // Each call gets a new number. The delayed tip hiding below acts only if no later phase has
    // been shown since.
    const int phase = ++m_phaseShown;
    switch (state) {
    case 0:
        if (isAnchor()) {
            showTipWithTipName(QStringLiteral("game_tip_dealer_startGame"));
        } else {
            showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
            showOverlayView();
            removeResultView();
        }
        // Phase 0 resets every stake, result and the wheel for the next round.
        commonReset();
        break;
    case 2:
        if (isAnchor()) {
            showTipWithTipName(QStringLiteral("game_tip_dealer_waitBet1"));
        } else {
            showTipWithTipName(QStringLiteral("game_tip_user_startBet1"));
            hideOverlayView();
            // The tip goes after a moment, leaving the wheel in view while the viewer stakes.
            QPointer<RouletteGameView> self(this);
            kit::Clock::shared().afterDelay(this, kBetTipMs, [self, phase] {
                if (self && self->m_phaseShown == phase)
                    self->hideTip();
            });
        }
        // Cards open only while betting; `flipAllCards` enables taps for viewers alone.
        flipAllCards(true);
        showTimerWithTime(QString());
        break;
    case 3:
        if (isAnchor()) {
            showTipWithTipName(QStringLiteral("game_tip_dealer_flop2"));
            if (m_rouletteView) {
                // Arms the anchor's wheel for the touch that sends the spin action.
                m_rouletteView->setState(1);
                m_rouletteView->setEnabled(true);
            }
        } else {
            showTipWithTipName(QStringLiteral("game_tip_user_waitFlop2"));
            showOverlayView();
        }
        flipAllCards(false);
        showTimerWithTime(QString());
        break;
    case 4:
        if (isAnchor()) {
            // The panel keeps copies of the rows; these go with the round.
            QObject round;
            QList<UserRank*> ranks;
            const QVariantList list = userInfo.value(QStringLiteral("leaderboard_list")).toList();
            for (const QVariant& entry : list)
                ranks.append(kit::ModelMapping::create<UserRank>(QJsonObject::fromVariantMap(entry.toMap()), &round));
            showBigWinResultView(ranks);
        } else {
            showOutcome(userInfo);
        }
        break;
    case 5:
        if (isAnchor()) {
            if (m_rouletteView) {
                m_rouletteView->setEnabled(false);
                m_rouletteView->setTimeout(true);
                // Stops the wheel's own timer if the anchor has not touched the wheel yet.
                if (m_rouletteView->state() == 1)
                    m_rouletteView->stopTimer();
            }
        } else {
            hideOverlayView();
        }
        startSpin();
        break;
    default:
        break;
    }
}

void RouletteGameView::commonReset()
{
    m_stakes->clear();
    removeBigWinResultView();
    cardGroupView()->reset();
    if (m_rouletteView)
        m_rouletteView->reset();
    flipAllCards(false);
    hideTimer();
    m_maxBetValue = 0;
}

void RouletteGameView::startSpin()
{
    hideTimer();
    hideTip();
    if (!m_rouletteView)
        return;
    // Brings the wheel to the level the control reported before rolling.
    if (m_rouletteView->level.get() != m_rouletteLvl)
        m_rouletteView->updateProgerssBarLevel(m_rouletteLvl);
    if (isAnchor()) {
        startRouletteViewRoll();
        return;
    }
    QPointer<RouletteGameView> self(this);
    // A viewer's spin starts after `kViewerSpinDelayMs`; the anchor's starts at once.
    kit::Clock::shared().afterDelay(this, kViewerSpinDelayMs, [self] {
        if (self)
            self->startRouletteViewRoll();
    });
}

void RouletteGameView::startRouletteViewRoll()
{
    if (!m_rouletteView)
        return;
    QPointer<RouletteGameView> self(this);
    m_rouletteView->roll(m_rouletteIndex, m_rouletteLvl, [self](RouletteView*) {
        if (!self)
            return;
        if (self->isAnchor())
            self->showTipWithTipName(QStringLiteral("game_tip_dealer_waitResult"));
        // Highlights the card at `winningId() - 1`, which is -1 when the id is unknown.
        self->cardGroupView()->showWinWithIndex(self->winningId() - 1);
    });
}

void RouletteGameView::showOutcome(const QVariantMap& userInfo)
{
    // Stops a wheel that is still moving on the winning index, so the result never shows while it
    // spins.
    if (m_rouletteView && m_rouletteView->state() > 0)
        m_rouletteView->stop(m_rouletteIndex);
    // Read for this result only: the pop-up keeps what it shows.
    GameResult record;
    kit::ModelMapping::fill(&record, userInfo);
    GameResult* result = &record;
    // Win or loss follows the user's own stakes of this round and the server's win_chips: a viewer who
    // staked nothing has neither, and waits for the next round.
    if (m_maxBetValue <= 0) {
        showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
        return;
    }
    if (result->win_chips <= 0) {
        showTipWithTipName(QStringLiteral("game_tip_user_lose2"));
        playSoundLater(this, kLoseSound);
        return;
    }
    playSoundLater(this, kWinSound);
    showResultView(result, getResultString(result));
}

int RouletteGameView::winningId() const
{
    // Maps the wheel index to the id in `payout_config`. An index outside the list, or no config,
    // gives 0.
    if (!m_gameConfig || m_rouletteIndex < 0 || m_rouletteIndex >= m_gameConfig->payout_config.size())
        return 0;
    return m_gameConfig->payout_config.at(m_rouletteIndex).toMap().value(QStringLiteral("id")).toInt();
}

QString RouletteGameView::getResultString(GameResult*) const
{
    const int id = winningId();
    // Only ids 1 to 6 have text. For example, id 2 uses the second entry, with `%@` replaced by
    // its name.
    if (id < 1 || id > 6)
        return QString();
    const Vegetable& v = kVegetables[id - 1];
    return QString::fromUtf8(v.winFormat).replace(QStringLiteral("%@"), QString::fromUtf8(v.name));
}

void RouletteGameView::flipAllCards(bool up)
{
    RouletteCardGroupView* group = cardGroupView();
    // Disabled first, so the anchor's cards and closed cards never take taps.
    group->setEnabled(false);
    if (up && !isAnchor())
        group->setEnabled(true);
    if (up)
        group->flipUp(0);
    else
        group->flipDown(0);
}

void RouletteGameView::showOverlayView()
{
    overlayView()->setHidden(false);
}

void RouletteGameView::hideOverlayView()
{
    overlayView()->setHidden(true);
}

void RouletteGameView::showGameHistoryViewWithData(const QVariantList& rows)
{
    const qreal H = height();
    const QRectF frame = FlopCardHelpView::frameOverGame(size(), bottomHeight());
    auto* popup = KXView::create<FlopCardHelpView>(QRectF(QPointF(0, 0), frame.size()));
    showHUD(popup);
    ViewAnimator::showUp(popup, frame.center());
    popup->setNeedNewIcon(true);
    popup->setNeedCellLines(true);
    popup->setNeedHelp(false);
    popup->setSelectIndex(0);
    popup->setRecords(rows);
    QPointer<RouletteGameView> self(this);
    // Slides the pop-up out to 150 below the view's height and then removes the HUD.
    popup->closeBlock = [self, H](FlopCardHelpView* view) {
        if (!self || !view)
            return;
        ViewAnimator::dismiss(view, QPointF(view->center().x(), H + 150));
        self->dismissHUD();
    };
}

void RouletteGameView::cleanup()
{
    GameView::cleanup();
    // Drops pending tips and spins and returns the wheel to rest.
    kit::Clock::shared().cancelAll(this);
    if (m_rouletteView)
        m_rouletteView->reset();
}
