/*
 * Connects the Texas controller to its view for one live room. bGameView and bGameControl create
 * both lazily on first use; setupLogic then sets every controller closure and view event, and each
 * holds the manager through a QPointer so that a destroyed manager turns it into a no-op. Server
 * steps flow from the controller through a closure and a manager method to the view, and taps flow
 * from a view event through the manager to the controller. Stakes are checked against the balance
 * and max_bet, counted and shown at once, and undone through m_stakes if the server refuses them;
 * the settlement is shown after a delay kept in m_settling, which clearResult cancels.
 */
#include "Game/Texas/TexasGameManager.h"

#include "App/Model/GameConfig.h"
#include "App/Model/ZVLiveItem.h"
#include "Game/Framework/GameAutoStartButton.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/StakeLedger.h"
#include "Game/Texas/TexasGameControl.h"
#include "Game/Texas/TexasGameView.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ServiceClient.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"

namespace TexasGameManagerDetail {

const QString kBeginSound = QStringLiteral("BeginGuessSound.mp3");
const QString kCoinSound = QStringLiteral("FlyGoldSound.mp3");
const QString kLoseSound = QStringLiteral("GuessNoSound.mp3");
const QString kWinSound = QStringLiteral("GuessSuccessSound.mp3");

qint64 balance()
{
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    // The balance is the leading integer of the user's gold string; no session or no user gives 0,
    // and placeBet then refuses every stake.
    return user ? kit::ModelMapping::leadingInteger(user->member_gold()) : 0;
}

} // namespace TexasGameManagerDetail

using namespace TexasGameManagerDetail;

TexasGameManager::TexasGameManager(QObject* parent) : GameManager(parent) {}

TexasGameManager::~TexasGameManager() = default;

void TexasGameManager::registerGame()
{
    // Registers this manager type under kGameId so the factory can create it for that game.
    GameFactory::registerGameManager<TexasGameManager>(kGameId);
}

void TexasGameManager::initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor)
{
    GameManager::initWithGameId(gameId, anchorId, isAnchor);
    // setupLogic runs after the base initialisation, because bGameControl and bGameView read the
    // id and the anchor flag it sets.
    setupLogic();
}

void TexasGameManager::initWithGameId(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor)
{
    GameManager::initWithGameId(gameId, anchorInfo, isAnchor);
    const UserInfo* anchor = anchorInfo ? anchorInfo->live_member_info : nullptr;
    // The anchor's avatar is set only when the live item carries member info with basic info.
    if (anchor && anchor->basic_info())
        bGameView()->anchorIcon = anchor->basic_info()->avstar();
}

GameView* TexasGameManager::gameView()
{
    return bGameView();
}

GameControl* TexasGameManager::gameControl()
{
    return bGameControl();
}

TexasGameView* TexasGameManager::bGameView()
{
    // The view spans the screen's width and sits at the bottom with the game area's height; for
    // example, a 390 × 844 screen with an area 300 high gives the frame (0, 544, 390, 300).
    if (!m_gameView) {
        const QSizeF screen = kit::Application::shared().screenSize();
        const qreal height = Tools::getGameAreaHeight(screen.width());
        auto* view = GameView::create<TexasGameView>(QRectF(0, screen.height() - height, screen.width(), height),
                                                     isAnchor());
        view->setGameId(gameId());
        m_gameView = view;
    }
    return static_cast<TexasGameView*>(m_gameView.data());
}

TexasGameControl* TexasGameManager::bGameControl()
{
    if (!m_gameControl) {
        auto* control = new TexasGameControl(gameId());
        // The controller gets the anchor id and whether this side hosts; clearResultHandler uses
        // the latter for the automatic start.
        control->setAnchorId(anchorId());
        control->setIsHost(isAnchor());
        m_gameControl = control;
    }
    return static_cast<TexasGameControl*>(m_gameControl.data());
}

// ---- tips -----------------------------------------------------------------------------------------------

void TexasGameManager::hideTip()
{
    // Only a viewer's tip is hidden this way; the anchor's tip stays up.
    if (!isAnchor())
        bGameView()->hideTip();
}

void TexasGameManager::delayHideTip()
{
    QPointer<TexasGameManager> self(this);
    kit::Clock::shared().afterDelay(this, kTipHideDelayMs, [self] {
        if (self)
            self->hideTip();
    });
}

void TexasGameManager::showTip(const QString& anchorTip, const QString& viewerTip)
{
    bGameView()->showTipWithTipName(isAnchor() ? anchorTip : viewerTip);
}

// ---- cards of a resumed round ---------------------------------------------------------------------------

TexasGameManager::PublicRange TexasGameManager::getPublicPokerRange(quint64 betIndex, bool openCard)
{
    // Public cards shown per bet round: 3 in round 1, 4 in round 2 and 5 in round 3, plus one once
    // that round's card has turned (openCard), never more than 5. For example, round 2 with
    // openCard gives {0, 5}, and any other index, such as 0, counts as 3.
    qint64 count = 3;
    if (betIndex == 2)
        count = 4;
    else if (betIndex == 3)
        count = 5;
    if (openCard)
        count = qMin<qint64>(count + 1, 5);
    return {0, count};
}

void TexasGameManager::addAllCards(bool openCard)
{
    TexasGameControl* control = bGameControl();
    TexasGameView* view = bGameView();
    const PublicRange range = getPublicPokerRange(control->betIndex(), openCard);
    view->addPublicCards(control->publicCards(), range.location, range.length);
    view->addPlayerCards(control->playerCards());
    view->refreshPlayerCardType(control->getPlayerCardType());
    // The anchor's two hole cards appear only after the last close has opened them; otherwise none
    // of them are added.
    if (openCard && control->betIndex() == 3) {
        view->addDealerCards(control->dealerCards(), 0, 2);
        view->refreshDealerCardType(control->getDealerCardType());
    } else {
        view->addDealerCards(control->dealerCards(), 0, 0);
    }
}

// ---- wiring ---------------------------------------------------------------------------------------------

void TexasGameManager::setupLogic()
{
    TexasGameControl* control = bGameControl();
    TexasGameView* view = bGameView();
    QPointer<TexasGameManager> self(this);
    m_stakes->followCountdown(control);

    control->UpdateTimer = [self](qint64 seconds) {
        if (self)
            self->bGameView()->updateTime(seconds);
    };
    control->WaitGameStartCompletion = [self] {
        if (!self)
            return;
        self->bGameView()->reset();
        self->showTip(QStringLiteral("game_tip_dealer_startGame"), QStringLiteral("game_tip_user_waitStartGame"));
    };
    setupStartGame();
    control->StartGameCompletion = [self] {
        if (!self)
            return;
        TexasGameControl* c = self->bGameControl();
        // Dealt means both hand lists are filled, as in a round resumed after its deal.
        const bool dealt = !c->dealerCards().isEmpty() && !c->playerCards().isEmpty();
        if (self->isAnchor())
            self->bGameView()->setDealViewEnabled(!dealt);
        self->showTip(QStringLiteral("game_tip_dealer_draw2"), QStringLiteral("game_tip_user_waitDraw2"));
        self->enableStartGameButton(false);
        // A round joined after its deal shows the dealt cards as the deal left them.
        if (dealt) {
            self->hideTip();
            self->addAllCards(false);
        }
    };
    if (isAnchor()) {
        view->DealEvent = [self] {
            if (!self)
                return;
            self->bGameControl()->deal(0, 0);
            // The button is disabled right after the tap, so one tap sends one deal.
            self->bGameView()->setDealViewEnabled(false);
        };
    }
    control->DrawCompletion = [self] {
        if (!self)
            return;
        self->hideTip();
        TexasGameControl* c = self->bGameControl();
        self->bGameView()->deal(c->dealerCards(), c->playerCards(), c->publicCards());
    };
    control->StartBetCompletion = [self](bool isRaised) {
        if (self)
            self->startBet(isRaised);
    };
    // BetEvent returns whether the stake went through, and false once the manager is gone.
    view->BetEvent = [self](bool isAddBet, qint64 amount) { return self && self->placeBet(isAddBet, amount); };
    view->RaisePhaseTapEvent = [self](bool raiseEnabled) {
        if (self)
            self->explainRaisePhase(raiseEnabled);
    };
    control->BetCompletion = [self](const QList<GameBet>& bets, bool resumed) {
        if (self)
            self->placedBets(bets, resumed);
    };
    control->EndBetCompletion = [self](quint64, quint64 userCardType, bool openCard) {
        if (self)
            self->endBet(userCardType, openCard);
    };
    view->FlopEvent = [self](quint64 position) {
        if (self)
            self->bGameControl()->flop(int(position), 1);
    };
    control->FlopCompletion = [self](quint64 position) {
        if (self)
            self->flopped(position);
    };
    control->GameResultCompletion = [self](GameResult* result) {
        if (!self)
            return;
        // A tie in which the user won chips gets its own tip.
        if (result && result->win_chips > 0 && self->bGameControl()->resultType() == TexasGameControl::Tie)
            self->bGameView()->showTipWithTipName(QStringLiteral("game_tip_user_sameresult"));
        // A settled round met on resuming has no cards left to turn: its settlement shows at once.
        if (self->bGameControl()->isResuming()) {
            self->handleGameResult(result);
            return;
        }
        QPointer<GameResult> weakResult(result);
        // Outside a resume, the settlement waits kSettlementDelayMs; the result is held by a
        // QPointer, so one deleted in the meantime arrives as nullptr and handleGameResult ignores
        // it.
        self->m_settling = kit::Clock::shared().afterDelay(self, kSettlementDelayMs, [self, weakResult] {
            if (!self)
                return;
            self->m_settling = 0;
            self->handleGameResult(weakResult);
        });
    };
    control->ClearResultCompletion = [self] {
        if (self)
            self->clearResult();
    };
}

void TexasGameManager::startBet(bool isRaised)
{
    TexasGameControl* control = bGameControl();
    TexasGameView* view = bGameView();
    const quint64 betIndex = control->betIndex();
    // Round 1 opens the ordinary stake buttons; rounds 2 and 3 show the raise button instead.
    if (betIndex == 1) {
        view->canBet = true;
        showTip(QStringLiteral("game_tip_dealer_waitBet1"), QStringLiteral("game_tip_user_startBet1"));
    } else {
        const bool staked = control->myTotalBet() != 0;
        const bool raisedBefore = betIndex != 3 || control->firstAddBet() != 0;
        // The second argument is true only for a user who has staked, has not yet staked in this
        // round, and, in round 3, raised in round 2. For example, round 3 with myTotalBet 100 and
        // firstAddBet 0 gives false, and a viewer then sees the cannotAddBet2 tip.
        view->setAddBetButtonHidden(false, staked && !isRaised && raisedBefore);
        // The anchor always gets the waiting tip; a viewer gets the first tip below that applies,
        // and none once he has staked in this round.
        if (isAnchor())
            view->showTipWithTipName(QStringLiteral("game_tip_dealer_waitAddBet"));
        else if (!staked)
            view->showTipWithTipName(QStringLiteral("game_tip_user_cannotAddBet"));
        else if (!raisedBefore)
            view->showTipWithTipName(QStringLiteral("game_tip_user_cannotAddBet2"));
        else if (!isRaised)
            view->showTipWithTipName(QStringLiteral("game_tip_user_addBet"));
    }
    enableStartGameButton(false);
    // The cards of the round so far are laid out again, which also fills in a round joined
    // part-way through.
    addAllCards(false);
    delayHideTip();
    RPSoundPlayer::playSystemSound(kBeginSound);
}

bool TexasGameManager::placeBet(bool isAddBet, qint64 amount)
{
    TexasGameControl* control = bGameControl();
    const qint64 coins = balance();
    if (isAddBet) {
        // Every raise repeats the first bet, or what is left of the balance; the round's maximum does not
        // apply to raises.
        amount = control->firstBet();
        // Example: firstBet 100 with a balance of 60 raises by 60.
        if (coins < amount)
            amount = coins;
    } else {
        const GameConfig* config = control->gameConfig();
        const qint64 maxBet = config ? config->max_bet : 0;
        // The sum is compared unsigned; without a configuration maxBet is 0, so any positive stake
        // is refused. For example, 400 staked plus 200 more against max_bet 500 gives 600 > 500
        // and shows the limit message.
        if (quint64(control->myTotalBet()) + quint64(amount) > quint64(maxBet)) {
            Tools::showMessageWithTitle(kLimitMessage.arg(maxBet), QString(), 2);
            return false;
        }
    }
    // A raise cut down to the balance passes this test; a zero or negative balance never does.
    if (coins <= 0 || coins < amount) {
        Tools::showMessageWithTitle(kNoCoinsMessage, QString(), 2);
        return false;
    }
    // A stake is counted and shown only when it can reach the server, and taken back if the server refuses it.
    if (amount < 1 || !StakeLedger::canSend(control->serviceClient()))
        return false;
    RPSoundPlayer::playSystemSound(kCoinSound);
    // The controller counts and sends the stake before the view shows it; the refusal closure
    // below undoes both with the same amount.
    control->betOne(amount);
    bGameView()->bet(amount, isAddBet);
    QPointer<TexasGameManager> self(this);
    // m_stakes gets the coin label, or nullptr when there is no coin view, together with the
    // closure that takes the stake back.
    m_stakes->sent(bGameView()->coinView() ? bGameView()->coinView()->coinLabel() : nullptr, [self, amount, isAddBet] {
        if (!self)
            return;
        self->bGameControl()->takeBackOne(amount);
        self->bGameView()->bet(-amount, isAddBet);
    });
    return true;
}

void TexasGameManager::explainRaisePhase(bool raiseEnabled)
{
    TexasGameControl* control = bGameControl();
    TexasGameView* view = bGameView();
    if (isAnchor())
        return;
    // A viewer's tap on the raise area gets the first explanation that applies: no stake yet, no
    // raise in round 2 (checked only in round 3), raise available, no coins, or wait for the card.
    if (control->myTotalBet() == 0)
        view->answerWithTip(QStringLiteral("game_tip_user_cannotAddBet"));
    else if (control->betIndex() == 3 && control->firstAddBet() == 0)
        view->answerWithTip(QStringLiteral("game_tip_user_cannotAddBet2"));
    else if (raiseEnabled)
        view->answerWithTip(QStringLiteral("game_tip_user_addBet"));
    else if (balance() <= 0)
        Tools::showMessageWithTitle(kNoCoinsMessage, QString(), 2);
    else
        view->answerWithTip(QStringLiteral("game_tip_user_waitFlop1"));
    delayHideTip();
}

void TexasGameManager::placedBets(const QList<GameBet>& bets, bool resumed)
{
    // Bet messages are drawn for the anchor always, and for a viewer only while resuming, because
    // a viewer's live stakes were drawn when he placed them.
    if (bets.isEmpty() || !(isAnchor() || resumed))
        return;
    const QString me = TexasGameControl::signedInUserId();
    for (const GameBet& bet : bets) {
        // The anchor draws every user's stake; a resuming viewer draws only his own.
        if (isAnchor() || bet.userId == me)
            bGameView()->bet(bet.betValue, false);
    }
}

void TexasGameManager::endBet(quint64 userCardType, bool openCard)
{
    TexasGameControl* control = bGameControl();
    TexasGameView* view = bGameView();
    const quint64 betIndex = control->betIndex();
    view->canBet = false;
    // With openCard, the card turned after this close is added as well, following
    // getPublicPokerRange.
    addAllCards(openCard);
    const QString anchorTip = QStringLiteral("game_tip_dealer_flop1");
    const QString viewerTip = QStringLiteral("game_tip_user_waitFlop1");
    if (openCard) {
        // A round met after its close goes straight to the opened state; in round 3 the outcome
        // shows at once.
        if (betIndex == 3)
            view->handleResult(control->resultType());
    } else if (betIndex == 1 || betIndex == 2) {
        // The argument is betIndex + 2, so 3 after round 1 and 4 after round 2.
        view->showFlopView(betIndex + 2);
    } else if (betIndex == 3) {
        view->refreshPlayerCardType(userCardType);
        // The fight plays only for the anchor or for a viewer who staked, and its end shows the
        // tip.
        if (control->myTotalBet() != 0 || isAnchor()) {
            QPointer<TexasGameManager> self(this);
            view->startFight([self, anchorTip, viewerTip] {
                if (self)
                    self->showTip(anchorTip, viewerTip);
            });
        }
    }
    // After the last bet round the fight shows the tip when it ends; a round met again after the close plays
    // no fight, and the tip comes at once.
    if (betIndex == 1 || betIndex == 2 || (betIndex == 3 && (control->myTotalBet() == 0 || openCard)))
        showTip(anchorTip, viewerTip);
    view->setAddBetButtonHidden(true, false);
    enableStartGameButton(false);
    delayHideTip();
}

void TexasGameManager::flopped(quint64 position)
{
    TexasGameControl* control = bGameControl();
    TexasGameView* view = bGameView();
    hideTip();
    // Rounds up to 2 turn a community card; round 3 turns the anchor's card at position, with his
    // hand type and the outcome.
    if (control->betIndex() <= 2)
        view->flopPublicCard();
    else if (control->betIndex() == 3)
        view->flopDealerCard(position, control->getDealerCardType(), control->resultType());
    // The user's hand type is refreshed for the round under way after every turn.
    view->refreshPlayerCardType(control->getPlayerCardType());
}

void TexasGameManager::handleGameResult(GameResult* result)
{
    if (!result)
        return;
    TexasGameControl* control = bGameControl();
    TexasGameView* view = bGameView();
    hideTip();
    view->clear();
    // The anchor's big-win view is skipped on a tie. A viewer without winnings sees the loss tip
    // only if he staked, and one who won sees the result view, labelled for a tie or a win.
    const bool tie = control->resultType() == TexasGameControl::Tie;
    if (isAnchor()) {
        view->showTipWithTipName(QStringLiteral("game_tip_dealer_waitResult"));
        if (!tie)
            view->showBigWinResultView(result->leaderboard_list);
    } else if (result->win_chips <= 0) {
        if (control->myTotalBet() != 0) {
            RPSoundPlayer::playSystemSound(kLoseSound);
            view->showTipWithTipName(QStringLiteral("game_tip_user_lose1"));
        } else {
            view->showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
        }
    } else {
        view->showResultView(result, tie ? kTieText : kWinText);
        RPSoundPlayer::playSystemSound(kWinSound);
    }
}

void TexasGameManager::clearResult()
{
    TexasGameControl* control = bGameControl();
    TexasGameView* view = bGameView();
    // A settlement not shown yet belongs to the round that is cleared.
    kit::Clock::shared().cancel(m_settling);
    m_settling = 0;
    // The wait for the next round, in place of the settlement's tip (one that told it already stands on).
    showTip(QStringLiteral("game_tip_dealer_startGame"), QStringLiteral("game_tip_user_waitStartGame"));
    view->reset();
    bool autoGame = false;
    if (isAnchor()) {
        GameControlBar* bar = view->gameControlBar();
        // Only the anchor reads the auto-start button, so a viewer's controller always gets
        // autoGame false.
        autoGame = bar && bar->btnAutoStart() && bar->btnAutoStart()->isSelected();
    }
    control->setAutoGame(autoGame);
    // enableStartGameButton receives the opposite of autoGame, so the anchor's start button is on
    // only while the automatic start is off.
    enableStartGameButton(!autoGame);
}
