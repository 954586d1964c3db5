/*
 * Turns the server's roulette round messages into the observable phase `state` and the values the
 * manager binds to the view, and sends the game commands picked by an action number. Each handler
 * first stores the payload in `response` and then sets `state`, so a state observer reads the
 * payload of the same message. The constructor's own state observer is registered before any other
 * and starts the phase countdown. A settled round (phase 4) is cleared by a clock callback kept in
 * `m_clearing`; a new round's first message cancels that callback and clears the round at once.
 */
#include "Game/Roulette/RouletteControl.h"

#include "App/Model/GameConfig.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"

#include <QPointer>

namespace RouletteControlDetail {

// Reads an integer from a string or a number, so ids and times compare the same whichever form the
// server sends them in.
qint64 integerOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return kit::ModelMapping::leadingInteger(value.toString());
    return value.toLongLong();
}

// Element 0 of an array value, read as an integer; 0 for a missing or empty array.
qint64 firstOf(const QVariant& value)
{
    const QVariantList list = value.toList();
    return list.isEmpty() ? 0 : integerOf(list.first());
}

} // namespace RouletteControlDetail

using namespace RouletteControlDetail;

// The start button is enabled until a round is seen. The state observer is added here, so it runs
// before the manager's, and the timer is already set when the view shows the phase.
RouletteControl::RouletteControl(qint64 gameId) : GameControl(gameId)
{
    canStartPlayGame = true;
    state.observe(this, [this](const int& phase) { phaseCountdown(phase); });
}

void RouletteControl::command(int tag)
{
    switch (tag) {
    case ActionStart:
        startGame();
        break;
    case ActionSpin:
        // Phase 5 means the wheel is already spinning, so a second spin request is dropped. The
        // level sent is the one the anchor's wheel reported.
        if (state.get() != 5)
            flop(0, anchorRouletteLvl.get());
        break;
    case ActionHistory:
        requestGameHistory();
        break;
    case ActionPlayGame:
        playGame(anchorId());
        break;
    case ActionBet:
        // Sends "index#coin" text, for example "3#100" for card 3 and a coin of 100. The anchor's
        // `applyStake` splits this same form from `user_bets`.
        bet(QStringLiteral("%1#%2").arg(currentBetIndex.get()).arg(currentCoin.get()));
        break;
    case ActionClearBet:
        clearBet();
        break;
    default:
        break;
    }
}

void RouletteControl::cleanup()
{
    GameControl::cleanup();
}

void RouletteControl::updateResponseWithDictionary(const QVariant& object)
{
    response = object.toMap();
}

// Only betting (2) and betting closed (3) have a countdown. The server's `left_time` is used
// first, then the configured time, then the built-in default. For example, phase 2 with no
// `left_time` and `bet_time` 0 runs for 20 seconds.
void RouletteControl::phaseCountdown(int phase)
{
    if (phase != 2 && phase != 3)
        return;
    const qint64 left = integerOf(response.get().value(QStringLiteral("left_time")));
    const GameConfig* config = gameConfig();
    const qint64 configured = config ? (phase == 2 ? config->bet_time : config->post_time) : 0;
    const qint64 fallback = phase == 2 ? kDefaultBetSeconds : kDefaultPostSeconds;
    // Stops the previous phase's timer first, so only one timer ever counts down.
    stopTimer();
    startTimer(left != 0 ? left : configured != 0 ? configured : fallback);
}

void RouletteControl::handleStartGame(qint64)
{
    endSettledRound();
    // A round has started, so the anchor's start button goes off until that round is cleared.
    canStartPlayGame = false;
}

void RouletteControl::handleStartBet(const QVariant& object)
{
    // Runs before `state = 2`, so the view sees phase 0 (its reset) and then phase 2.
    endSettledRound();
    updateResponseWithDictionary(object);
    state = 2;
}

void RouletteControl::endSettledRound()
{
    // Does nothing when no clearing is pending, so a round that has already been cleared is not
    // reset again.
    if (!m_clearing)
        return;
    kit::Clock::shared().cancel(m_clearing);
    m_clearing = 0;
    // The next round has begun: no start of another one, and the anchor's start button stays off.
    state = 0;
}

void RouletteControl::handleBet(const QVariant& object)
{
    updateResponseWithDictionary(object);
    action = ActionBet;
}

void RouletteControl::handleClearBet(const QVariant& object)
{
    updateResponseWithDictionary(object);
    action = ActionClearBet;
}

void RouletteControl::handleEndBet(const QVariant& object)
{
    updateResponseWithDictionary(object);
    // Takes the first element of `result` as the wheel index. It is set before `state = 3`, so the
    // view has it when the phase arrives.
    rouletteIndex = int(firstOf(object.toMap().value(QStringLiteral("result"))));
    state = 3;
}

void RouletteControl::handleFlop(const QVariant& object)
{
    updateResponseWithDictionary(object);
    rouletteLvl = int(integerOf(object.toMap().value(QStringLiteral("card_degree"))));
    state = 5;
}

void RouletteControl::handleResult(const QVariant& object)
{
    updateResponseWithDictionary(object);
    state = 4;
    // 0 selects the configured interval.
    scheduleClearing(0);
}

void RouletteControl::scheduleClearing(qint64 seconds)
{
    if (seconds <= 0) {
        const GameConfig* config = gameConfig();
        // For example, with `interval_time` 0 the round is cleared after 10 seconds, that is 10000
        // ms.
        seconds = config && config->interval_time != 0 ? config->interval_time : kDefaultIntervalSeconds;
    }
    // Any earlier pending clearing is cancelled, so only the newest one fires.
    kit::Clock::shared().cancel(m_clearing);
    // The clock callback may outlive the control. The guard makes it return without acting once
    // the control is gone.
    QPointer<RouletteControl> self(this);
    m_clearing = kit::Clock::shared().afterDelay(this, seconds * 1000, [self] {
        if (!self)
            return;
        self->m_clearing = 0;
        self->state = 0;
        // Every client goes back to phase 0, but only the host starts the next round or re-enables
        // its start button.
        if (!self->isHost())
            return;
        if (self->autoGame())
            self->startGame();
        else
            self->canStartPlayGame = true;
    });
}

void RouletteControl::handleHistory(const QVariant& object)
{
    // A reply that is not a list is ignored, and the last history is kept.
    if (object.typeId() != QMetaType::QVariantList)
        return;
    historys = object;
}

void RouletteControl::handlePlayGame(const QVariantMap& reply)
{
    // When the user joins a round already under way, this rebuilds the control's values from the
    // reply's status.
    GameControl::handlePlayGame(reply);
    response = reply;
    const int status = int(integerOf(reply.value(QStringLiteral("status"))));
    // A settled round's outcome (the reply carries the user's own) is the user's win or loss by his stakes
    // of the round: they are known before it shows.
    if (status == 4) {
        // For a settled round, `betInfos` is set before `state`. Its observer adds the user's
        // stakes to the view's round total, which `showOutcome` checks when phase 4 arrives.
        betInfos = reply.value(QStringLiteral("bet_info")).toList();
        rouletteIndex = int(firstOf(reply.value(QStringLiteral("result"))));
    }
    state = status;
    rouletteLvl = int(firstOf(reply.value(QStringLiteral("flop_info"))));
    rouletteIndex = int(firstOf(reply.value(QStringLiteral("result"))));
    if (status != 4)
        betInfos = reply.value(QStringLiteral("bet_info")).toList();
    // A closed round whose wheel already has a level has been flopped, so it resumes as spinning.
    if (state.get() == 3 && rouletteLvl.get() > 0)
        state = 5;
    // A round joined after its result is cleared when the server's interval ends.
    if (state.get() == 4)
        scheduleClearing(integerOf(reply.value(QStringLiteral("left_time"))));
    // Any round under way keeps the start button off.
    if (state.get() > 0)
        canStartPlayGame = false;
}
