/*
 * Shared betting logic for a banker-style game, driven by its BullfightGameControl.
 * setupSharedLogic points the control's completions at this manager: stakes, cleared bets,
 * settlement and the round reset all go to the view. placeAndShow checks and sends a bet through
 * placeBet, then shows it at once, and hands m_stakes a callback that takes it back. A settlement
 * waits kResultDelaySeconds under the clock id in m_settling, which ClearResultCompletion cancels.
 * Every callback holds a QPointer and does nothing once the manager is gone.
 */
#include "Game/Bullfight/BankerGameManager.h"

#include "App/Model/GameConfig.h"
#include "App/Model/ZVLiveItem.h"
#include "Login/Model/BasicInfo.h"
#include "Game/Bullfight/BullfightGameControl.h"
#include "Game/Framework/BetResult.h"
#include "Game/Framework/GameAutoStartButton.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameView.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ServiceClient.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"

#include <QPointer>

void BankerGameManager::initWithGameId(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor)
{
    GameManager::initWithGameId(gameId, anchorInfo, isAnchor);
    // Each link of the chain may be missing; the anchor icon is then left as the base class set
    // it.
    if (anchorInfo && anchorInfo->live_member_info && anchorInfo->live_member_info->basic_info())
        setAnchorIcon(anchorInfo->live_member_info->basic_info()->avstar());
}

void BankerGameManager::setupSharedLogic()
{
    BullfightGameControl* control = bankerControl();
    // Placed stakes follow the control's countdown from here on.
    m_stakes->followCountdown(control);
    QPointer<BankerGameManager> self(this);
    // Both roles get their tip at a round's start: the dealer's start tip for the anchor, the wait
    // tip for viewers.
    control->WaitGameStartCompletion = [self] {
        if (!self)
            return;
        self->resetView();
        self->showRoleTip(QStringLiteral("game_tip_dealer_startGame"), QStringLiteral("game_tip_user_waitStartGame"));
    };
    control->BetCompletion = [self](const QList<GameBet>& bets, bool isResume) {
        if (!self)
            return;
        // Only the bets shownBets keeps are drawn, as positive stakes, never as raises.
        for (const GameBet& bet : self->shownBets(bets, isResume))
            self->showStake(bet.betValue, false);
    };
    control->ClearBetCompletion = [self](BetResult* result) {
        if (!self)
            return;
        for (qint64 amount : self->clearedAmounts(result))
            self->showStake(amount, false);
    };
    control->GameResultCompletion = [self](GameResult* result) {
        if (!self)
            return;
        // A settled round met on resuming has no cards left to turn: its settlement shows at once.
        BullfightGameControl* control = self->bankerControl();
        // Resuming means the cards were dealt before the view existed, so no delay is needed for
        // them to turn.
        if (control && control->isResuming())
            self->handleGameResult(result);
        else
            self->settleLater(result);
    };
    control->ClearResultCompletion = [self] {
        if (!self)
            return;
        // A settlement not shown yet belongs to the round that is cleared.
        kit::Clock::shared().cancel(self->m_settling);
        self->m_settling = 0;
        // The wait for the next round, in place of the settlement's tip (one that told it already stands on).
        self->showRoleTip(QStringLiteral("game_tip_dealer_startGame"), QStringLiteral("game_tip_user_waitStartGame"));
        self->resetView();
        self->clearRound();
    };
}

void BankerGameManager::placeAndShow(bool isAddBet, qint64 amount)
{
    const quint64 placed = placeBet(isAddBet, amount);
    // A placed amount of 0 means placeBet refused and has already said why, or kept silent when
    // the link cannot send.
    if (placed < 1)
        return;
    showStake(qint64(placed), isAddBet);
    QPointer<BankerGameManager> self(this);
    // The callback undoes the shown stake: it takes the amount back from the control and shows it
    // negated with the same raise flag. For example, a 300 raise is shown as +300 and then taken
    // back as −300.
    m_stakes->sent(stakeBadge(), [self, placed, isAddBet] {
        if (!self)
            return;
        if (BullfightGameControl* control = self->bankerControl())
            control->takeBackOne(placed);
        self->showStake(-qint64(placed), isAddBet);
    });
}

qint64 BankerGameManager::balance()
{
    LoginModel* session = SessionProvider::session();
    UserInfo* user = session ? session->userInfo() : nullptr;
    // The leading integer of member_gold is the balance; with no session or user it is 0, so every
    // bet is refused as short of coins.
    return user ? kit::ModelMapping::leadingInteger(user->member_gold()) : 0;
}

void BankerGameManager::hideTip()
{
    // Tips are hidden for viewers only; the anchor's tip stays until replaced.
    if (!isAnchor() && gameView())
        gameView()->hideTip();
}

void BankerGameManager::delayHideTip()
{
    QPointer<BankerGameManager> self(this);
    kit::Clock::shared().afterDelay(this, kTipSeconds * 1000, [self] {
        if (self)
            self->hideTip();
    });
}

void BankerGameManager::showRoleTip(const QString& anchorTip, const QString& viewerTip)
{
    if (GameView* view = gameView())
        view->showTipWithTipName(isAnchor() ? anchorTip : viewerTip);
}

quint64 BankerGameManager::placeBet(bool isAddBet, qint64 amount)
{
    BullfightGameControl* control = bankerControl();
    if (!control)
        return 0;
    const qint64 coins = balance();
    // Refused amounts are checked against the asked amount, even for a raise, whose placed amount
    // is worked out below.
    if (coins < amount) {
        Tools::showMessageWithTitle(kShortOfCoins, QString(), 2);
        return 0;
    }
    // Without a game config the limit is 0, so any positive amount exceeds it.
    const quint64 maxBet = control->gameConfig() ? quint64(control->gameConfig()->max_bet) : 0;
    if (control->myTotalBet() + quint64(qMax<qint64>(amount, 0)) > maxBet) {
        Tools::showMessageWithTitle((isAddBet ? kRaiseLimit : kBetLimit).arg(maxBet), QString(), 2);
        return 0;
    }
    quint64 placed = quint64(qMax<qint64>(amount, 0));
    // A raise matches the bet so far, or all the coins when they are fewer. With a total of 300:
    // coins 500 give a raise of 300, and coins 200 give 200.
    if (isAddBet)
        placed = quint64(coins) < control->myTotalBet() ? quint64(qMax<qint64>(coins, 0)) : control->myTotalBet();
    if (placed < 1)
        return 0;
    // The sound and the control's bet come only after the link is known to be able to send.
    if (!StakeLedger::canSend(ServiceClient::sharedInstance()))
        return 0;
    RPSoundPlayer::playSystemSound(QStringLiteral("FlyGoldSound.mp3"));
    control->betOne(placed);
    return placed;
}

bool BankerGameManager::canRaise(bool canAddBet) const
{
    BullfightGameControl* control = const_cast<BankerGameManager*>(this)->bankerControl();
    // A raise needs a bet already placed, coins left and the caller's permission; all must hold.
    return control && control->myTotalBet() != 0 && balance() > 0 && canAddBet;
}

void BankerGameManager::showRaisePhaseTip(bool canAddBet)
{
    BullfightGameControl* control = bankerControl();
    GameView* view = gameView();
    if (!control || !view)
        return;
    if (isAnchor())
        view->showTipWithTipName(QStringLiteral("game_tip_dealer_waitAddBet"));
    else if (control->myTotalBet() == 0)
        view->showTipWithTipName(QStringLiteral("game_tip_user_cannotAddBet"));
    else if (canAddBet)
        view->showTipWithTipName(QStringLiteral("game_tip_user_addBet"));
}

void BankerGameManager::explainRaisePhase(bool raiseEnabled)
{
    BullfightGameControl* control = bankerControl();
    GameView* view = gameView();
    if (isAnchor() || !control || !view)
        return;
    // The order picks one answer. With no bet yet, the viewer is told they cannot raise, even when
    // raising is enabled. With no coins and raising disabled, the short-of-coins message shows
    // instead of a tip.
    if (control->myTotalBet() == 0)
        view->answerWithTip(QStringLiteral("game_tip_user_cannotAddBet"));
    else if (raiseEnabled)
        view->answerWithTip(QStringLiteral("game_tip_user_addBet"));
    else if (balance() <= 0)
        Tools::showMessageWithTitle(kShortOfCoins, QString(), 2);
    else
        view->answerWithTip(QStringLiteral("game_tip_user_waitFlop1"));
    delayHideTip();
}

QList<GameBet> BankerGameManager::shownBets(const QList<GameBet>& bets, bool isResume) const
{
    QList<GameBet> shown;
    // Viewers see bets only when resuming, and then only their own; the anchor sees every bet
    // every time.
    if (!isAnchor() && !isResume)
        return shown;
    const QString me = BullfightGameControl::myUserId();
    for (const GameBet& bet : bets) {
        if (isAnchor() || bet.userId == me)
            shown.append(bet);
    }
    return shown;
}

QList<qint64> BankerGameManager::clearedAmounts(BetResult* result)
{
    QList<qint64> amounts;
    BullfightGameControl* control = bankerControl();
    if (!result || !control)
        return amounts;
    // A viewer clears only their own bets. Each cleared bet becomes a negative amount whatever its
    // sign, so 50 and −50 both give −50.
    if (!isAnchor() && QString::number(result->user_id) != BullfightGameControl::myUserId())
        return amounts;
    if (const auto bets = control->betMul(result->user_bets)) {
        for (const GameBet& bet : *bets)
            amounts.append(-qAbs(bet.betValue));
    }
    return amounts;
}

void BankerGameManager::showSettlement(GameResult* result)
{
    BullfightGameControl* control = bankerControl();
    GameView* view = gameView();
    if (!result || !control || !view)
        return;
    if (isAnchor()) {
        view->showTipWithTipName(QStringLiteral("game_tip_dealer_waitResult"));
        view->showBigWinResultView(result->leaderboard_list);
    } else if (result->win_chips <= 0) {
        if (control->myTotalBet() != 0) {
            RPSoundPlayer::playSystemSound(QStringLiteral("GuessNoSound.mp3"));
            view->showTipWithTipName(QStringLiteral("game_tip_user_lose1"));
        } else {
            view->showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
        }
    } else {
        view->showResultView(result, kWinText);
        RPSoundPlayer::playSystemSound(QStringLiteral("GuessSuccessSound.mp3"));
    }
}

void BankerGameManager::clearRound()
{
    BullfightGameControl* control = bankerControl();
    GameView* view = gameView();
    if (!control || !view)
        return;
    GameControlBar* bar = isAnchor() ? view->gameControlBar() : nullptr;
    // Auto game is on only for the anchor with the auto-start button selected; for viewers it is
    // always off, so their start button is enabled.
    control->setAutoGame(bar && bar->btnAutoStart() && bar->btnAutoStart()->isSelected());
    enableStartGameButton(!control->autoGame());
}

void BankerGameManager::settleLater(GameResult* result)
{
    QPointer<GameResult> kept;
    if (result) {
        // A copy made through JSON and owned by this manager carries the result through the delay.
        auto* copy = new GameResult(this);
        kit::ModelMapping::fill(copy, kit::ModelMapping::toJsonObject(result));
        kept = copy;
    }
    QPointer<BankerGameManager> self(this);
    m_settling = kit::Clock::shared().afterDelay(this, kResultDelaySeconds * 1000, [self, kept, hadResult = result != nullptr] {
        // Where a result was given but its copy is gone, nothing is shown. A null result still
        // reaches handleGameResult.
        if (!self || (hadResult && !kept))
            return;
        // The id is cleared before handling, so a later ClearResultCompletion does not cancel a
        // task that has already run.
        self->m_settling = 0;
        self->handleGameResult(kept);
        if (kept)
            kept->deleteLater();
    });
}
