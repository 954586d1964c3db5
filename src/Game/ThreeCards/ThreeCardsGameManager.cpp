/*
 * Runs the three-card game's rounds by connecting the round control's completions to view calls,
 * and the view's actions back to control requests. registerGame must run before a round, so the
 * card class and this manager can be built by name and game id. setupLogic installs the closures,
 * each guarded by a pointer to the manager. startBet and endBet turn each bet round's opening and
 * closing into button, tip and card-layout changes, and handleGameResult ends the round with the
 * settlement.
 */
#include "Game/ThreeCards/ThreeCardsGameManager.h"

#include "App/Model/ZVLiveItem.h"
#include "Game/Framework/GameFactory.h"
#include "Game/ThreeCards/ThreeCardsPockerView.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/UserInfo.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/SessionProvider.h"

#include <QPointer>

void ThreeCardsGameManager::registerGame()
{
    CardView::registerCardClass<ThreeCardsPockerView>();
    GameFactory::registerGameManager<ThreeCardsGameManager>(kGameId);
}

ThreeCardsGameManager::ThreeCardsGameManager(QObject* parent) : BankerGameManagerOf(parent) {}

void ThreeCardsGameManager::setupLogic()
{
    ThreeCardsGameView* view = bGameView();
    ThreeCardsGameControl* control = bGameControl();
    // The control and the view keep these closures and may call them after this manager is
    // destroyed; the guarded pointer turns such calls into no-ops.
    QPointer<ThreeCardsGameManager> self(this);
    control->UpdateTimer = [self](qint64 seconds) {
        if (self)
            self->bGameView()->updateTime(seconds);
    };
    setupStartGame();
    control->StartGameCompletion = [self] {
        if (!self)
            return;
        ThreeCardsGameControl* c = self->bGameControl();
        // Both card lists being non-empty marks a round whose deal already happened, such as one
        // joined mid-round; in that case the anchor's deal button stays off.
        const bool dealt = !c->dealerCards().isEmpty() && !c->playerCards().isEmpty();
        self->showRoleTip(QStringLiteral("game_tip_dealer_draw2"), QStringLiteral("game_tip_user_waitDraw2"));
        if (self->isAnchor())
            self->bGameView()->enableDealBtn(!dealt);
        self->enableStartGameButton(false);
        // A round joined after its deal shows the dealt cards as the deal left them.
        if (dealt) {
            self->hideTip();
            self->bGameView()->addAnchorCards(c->dealerCards(), c->playerCards(), false, true, c->result());
        }
    };
    if (isAnchor()) {
        // Only the anchor deals, so viewers get no dealAction; the int argument is ignored and the
        // control is asked with zeros.
        view->dealAction = [self](int) {
            if (self)
                self->bGameControl()->deal(0, 0);
        };
    }
    control->DrawCompletion = [self](const QVariantList& bankerCards, const QVariantList& playerCards) {
        if (!self)
            return;
        self->hideTip();
        self->bGameView()->enableDealBtn(false);
        self->bGameView()->deal(bankerCards, playerCards);
    };
    control->StartBetCompletion = [self](bool isFirstBet, bool canAddBet) {
        if (self)
            self->startBet(isFirstBet, canAddBet);
    };
    view->betAction = [self](bool isAddBet, qint64 amount) {
        if (self)
            self->placeAndShow(isAddBet, amount);
    };
    view->raisePhaseTapAction = [self](bool raiseEnabled) {
        if (self)
            self->explainRaisePhase(raiseEnabled);
    };
    control->EndBetCompletion = [self](bool isFirstBet, const QVariantList& result, bool openCard) {
        if (self)
            self->endBet(isFirstBet, result, openCard);
    };
    view->flopAction = [self](int position) {
        if (self)
            self->bGameControl()->flop(position, 1);
    };
    control->FlopCompletion = [self](bool isDealerCard) {
        if (!self)
            return;
        self->hideTip();
        // A dealer card maps to index 0 and any other to 1; during the first bet round the user's
        // card is answered, afterwards the anchor's.
        const int index = isDealerCard ? 0 : 1;
        if (self->bGameControl()->isFirstBet())
            self->bGameView()->responseToFlopUserPokerCard(index);
        else
            self->bGameView()->responseToFlopAnchorPokerCard(index);
    };
    setupSharedLogic();
}

void ThreeCardsGameManager::startBet(bool isFirstBet, bool canAddBet)
{
    ThreeCardsGameView* view = bGameView();
    ThreeCardsGameControl* control = bGameControl();
    // In the first round there is no raise button and a tap on the view places a bet; later rounds
    // show the raise button, enabled only when canRaise allows it.
    if (isFirstBet) {
        view->setAddBetButtonHidden(true, false);
        view->canBet = true;
        showRoleTip(QStringLiteral("game_tip_dealer_waitBet1"), QStringLiteral("game_tip_user_startBet1"));
    } else {
        view->setAddBetButtonHidden(false, canRaise(canAddBet));
        showRaisePhaseTip(canAddBet);
    }
    enableStartGameButton(false);
    // Lays out the control's stored cards for this round, so a round resumed at a bet round also
    // shows them.
    view->addAnchorCards(control->dealerCards(), control->playerCards(), false, isFirstBet, control->result());
    delayHideTip();
    RPSoundPlayer::playSystemSound(QStringLiteral("BeginGuessSound.mp3"));
}

void ThreeCardsGameManager::endBet(bool isFirstBet, const QVariantList& result, bool openCard)
{
    ThreeCardsGameView* view = bGameView();
    ThreeCardsGameControl* control = bGameControl();
    // Betting closes first, so a tap during the reveal places no stake; the result is handed to
    // the view for the reveal.
    view->canBet = false;
    view->result = result;
    QPointer<ThreeCardsGameManager> self(this);
    auto showTip = [self] {
        if (self)
            self->showRoleTip(QStringLiteral("game_tip_dealer_flop1"), QStringLiteral("game_tip_user_waitFlop1"));
    };
    if (openCard) {
        // A round met again after the close turns nothing over: the phase's tip comes at once.
        view->addAnchorCards(control->dealerCards(), control->playerCards(), true, isFirstBet, result);
        showTip();
    } else if (isFirstBet) {
        view->prepareToFlopUserPokerCard(showTip);
    } else {
        view->setAddBetButtonHidden(true, false);
        // This parses as (session && host) ? true : myTotalBet != 0, so the host always gets the
        // VS intro and a viewer only when he staked something; a myTotalBet of 0 skips it.
        const bool showVS = SessionProvider::current() && SessionProvider::current()->isHost() ? true
                                                                                                : control->myTotalBet() != 0;
        view->prepareToflopAnchorPokerCardWithShowVS(showVS, showTip);
    }
    enableStartGameButton(false);
    delayHideTip();
}

void ThreeCardsGameManager::handleGameResult(GameResult* result)
{
    // A null result is ignored and the current tip stays.
    if (!result)
        return;
    hideTip();
    showSettlement(result);
}
