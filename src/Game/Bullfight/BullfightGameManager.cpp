/*
 * Wires the bullfight view and control together and gives each phase its visible steps. setupLogic
 * installs closures on both objects, each holding a QPointer to the manager so that one outliving
 * it does nothing. Server events go control, then closure, then view (deal, betting phases, flops,
 * fight), while taps on the view go view, then closure, then a control request. startBet and
 * endBet lay out the rows with getCloseIndex cards face up, and handleGameResult clears the board
 * before the settlement is shown.
 */
#include "Game/Bullfight/BullfightGameManager.h"

#include "App/Model/ZVLiveItem.h"
#include "Game/Framework/GameFactory.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/UserInfo.h"
#include "Utils/RPSoundPlayer.h"

#include <QPointer>

void BullfightGameManager::registerGame()
{
    GameFactory::registerGameManager<BullfightGameManager>(kGameId);
}

BullfightGameManager::BullfightGameManager(QObject* parent) : BankerGameManagerOf(parent) {}

void BullfightGameManager::setupLogic()
{
    BullfightGameView* view = bGameView();
    BullfightGameControl* control = bGameControl();
    QPointer<BullfightGameManager> self(this);

    control->UpdateTimer = [self](qint64 seconds) {
        if (self)
            self->bGameView()->updateTime(seconds);
    };
    setupStartGame();
    control->StartGameCompletion = [self] {
        if (!self)
            return;
        BullfightGameControl* c = self->bGameControl();
        // Both rows filled means a round joined after its deal, because doStartGame empties them
        // for a round still to be dealt.
        const bool dealt = !c->dealerCards().isEmpty() && !c->playerCards().isEmpty();
        if (self->isAnchor())
            self->bGameView()->setDealViewEnabled(!dealt);
        self->showRoleTip(QStringLiteral("game_tip_dealer_draw2"), QStringLiteral("game_tip_user_waitDraw2"));
        self->enableStartGameButton(false);
        // A round joined after its deal shows the dealt cards as the deal left them.
        if (dealt) {
            self->hideTip();
            // A round met again after its deal shows the first phase's three cards face up.
            self->bGameView()->addAllCards(c->dealerCards(), c->playerCards(), getCloseIndex(true));
        }
    };
    if (isAnchor()) {
        view->DealEvent = [self] {
            if (!self)
                return;
            self->bGameControl()->deal(0, 0);
            // Disabling the pile right after the request keeps a second tap from sending another
            // deal.
            self->bGameView()->setDealViewEnabled(false);
        };
    }
    control->DrawCompletion = [self](const QVariantList& bankerCards, const QVariantList& playerCards) {
        if (!self)
            return;
        self->hideTip();
        self->bGameView()->deal(bankerCards, playerCards);
    };
    control->StartBetCompletion = [self](bool isFirstBet, bool canAddBet) {
        if (self)
            self->startBet(isFirstBet, canAddBet);
    };
    view->ClearBetEvent = [self] {
        if (self)
            self->bGameControl()->clearBet();
    };
    view->BetEvent = [self](bool isAddBet, qint64 amount) {
        if (self)
            self->placeAndShow(isAddBet, amount);
    };
    view->RaisePhaseTapEvent = [self](bool raiseEnabled) {
        if (self)
            self->explainRaisePhase(raiseEnabled);
    };
    control->EndBetCompletion = [self](bool isFirstBet, const QVariantList& result, bool openCard) {
        if (self)
            self->endBet(isFirstBet, result, openCard);
    };
    view->FlopEvent = [self](bool isDealerCard) {
        if (self)
            self->bGameControl()->flop(isDealerCard ? 0 : 1, 1);
    };
    control->FlopCompletion = [self](bool isDealerCard) {
        if (!self)
            return;
        self->hideTip();
        self->bGameView()->removeHelpView();
        // The phase picks what turns the card: the flop overlay after the first phase, the fight
        // view after the raise.
        self->bGameView()->flop(self->bGameControl()->isFirstBet(), isDealerCard);
    };
    setupSharedLogic();
}

void BullfightGameManager::startBet(bool isFirstBet, bool canAddBet)
{
    BullfightGameView* view = bGameView();
    BullfightGameControl* control = bGameControl();
    if (isFirstBet) {
        view->canBet = true;
        showRoleTip(QStringLiteral("game_tip_dealer_waitBet1"), QStringLiteral("game_tip_user_startBet1"));
    } else {
        // In the raise phase the button is shown, and canRaise decides whether it is enabled.
        view->setAddBetButtonHidden(false, canRaise(canAddBet));
        showRaisePhaseTip(canAddBet);
    }
    enableStartGameButton(false);
    // addAllCards does nothing once the rows hold cards, so cards dealt live stay as they are; on
    // resumption the rows appear with 3 or 4 cards face up.
    view->addAllCards(control->dealerCards(), control->playerCards(), getCloseIndex(isFirstBet));
    delayHideTip();
    RPSoundPlayer::playSystemSound(QStringLiteral("BeginGuessSound.mp3"));
}

void BullfightGameManager::endBet(bool isFirstBet, const QVariantList& result, bool openCard)
{
    BullfightGameView* view = bGameView();
    BullfightGameControl* control = bGameControl();
    // A resumed end shows one card more: 4 face up after the first phase (its fourth cards already
    // turned) and 5 after the raise.
    view->addAllCards(control->dealerCards(), control->playerCards(), getCloseIndex(isFirstBet) + (openCard ? 1 : 0));
    view->canBet = false;
    const QString anchorTip = QStringLiteral("game_tip_dealer_flop1");
    const QString viewerTip = QStringLiteral("game_tip_user_waitFlop1");
    QPointer<BullfightGameManager> self(this);
    auto showTip = [self, anchorTip, viewerTip] {
        if (self)
            self->showRoleTip(anchorTip, viewerTip);
    };
    if (isFirstBet) {
        // On a resumed first-phase end the fourth cards already lie face up, so the flop overlay
        // is skipped.
        if (!openCard)
            view->showFlopView();
        showTip();
    } else {
        view->setAddBetButtonHidden(true, false);
        // The result must hold exactly three values. Traced: [7, 3, 0] gives a banker win, with 7
        // for the banker and 3 for the player.
        if (result.size() == 3) {
            // The fight ends with the phase's tip. A round met again after the fight was seen (its tip told)
            // does not play it again: its tip stands, or stays gone.
            const bool fightSeen = openCard && view->isTipTold(isAnchor() ? anchorTip : viewerTip);
            // The fight plays for the anchor and for viewers with a stake, but not when the
            // round's tip has already been told.
            const bool playFight = (isAnchor() || control->myTotalBet() != 0) && !fightSeen;
            view->showFightView(result.at(2).toLongLong() == 0, result.at(0).toLongLong(), result.at(1).toLongLong(),
                                playFight, openCard, showTip);
        }
    }
    view->removeHelpView();
    enableStartGameButton(false);
    delayHideTip();
}

void BullfightGameManager::handleGameResult(GameResult* result)
{
    // A result that failed to parse leaves the board as it is.
    if (!result)
        return;
    hideTip();
    bGameView()->clear();
    bGameView()->hideFightView();
    showSettlement(result);
}
