#pragma once
#include "Game/Framework/GameControl.h"
#include "kit/Observable.h"

#include <QVariantList>
#include <QVariantMap>

// The roulette's round controller. It turns the server's round messages into one phase number (`state`)
// and a few values the manager binds to the view, runs the phase countdown, resumes a round under way,
// clears a settled round after its interval (and then starts the next one for the anchor with auto start),
// and sends the game commands chosen by an action number.
//
// Phases: 0 no round, 1 started (only as a resumed status), 2 betting open, 3 betting closed (the winning
// segment is known), 4 settled, 5 the wheel spins.
//
// A settled round is cleared after the configured interval, or, when the round was joined settled, after
// the time the server says is left of it; a "startgame" or "startbet" that comes first clears it at once.
class RouletteControl : public GameControl {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1002;
    static constexpr qint64 kDefaultBetSeconds = 20;
    static constexpr qint64 kDefaultPostSeconds = 15;
    static constexpr qint64 kDefaultIntervalSeconds = 10;
    // Action numbers of the view's channel.
    enum Action { ActionStart = 0, ActionSpin = 1, ActionHistory = 2, ActionPlayGame = 3, ActionBet = 4, ActionClearBet = 5 };

    explicit RouletteControl(qint64 gameId = kGameId);

    kit::Observable<int> state {0};
    // 4 after a "bet", 5 after a "clearbet" (every set is heard).
    kit::Observable<int> action {0};
    // The payload of the last round message or "playgame".
    kit::Observable<QVariantMap> response;
    kit::Observable<bool> canStartPlayGame {true};
    kit::Observable<int> rouletteLvl {0};
    kit::Observable<int> anchorRouletteLvl {0};
    kit::Observable<int> rouletteIndex {0};
    kit::Observable<qint64> currentBetIndex {0};
    kit::Observable<qint64> currentCoin {0};
    kit::Observable<QVariant> historys;
    kit::Observable<QVariantList> betInfos;

    // Runs the command of the action number; other numbers do nothing.
    void command(int tag);

    void cleanup() override;
    void handleStartGame(qint64 gameId) override;
    void handleFlop(const QVariant& object) override;
    void handleStartBet(const QVariant& object) override;
    void handleBet(const QVariant& object) override;
    void handleClearBet(const QVariant& object) override;
    void handleEndBet(const QVariant& object) override;
    void handlePlayGame(const QVariantMap& reply) override;
    void handleResult(const QVariant& object) override;
    void handleHistory(const QVariant& object) override;

private:
    void updateResponseWithDictionary(const QVariant& object);
    void phaseCountdown(int phase);
    // Clears the settled round after that many seconds (what the server says is left of it), or after the
    // configured interval for 0.
    void scheduleClearing(qint64 seconds);
    // A new round's first message: a settled round still on screen is cleared now, and its clearing (which
    // would come over the new round) is dropped.
    void endSettledRound();

    int m_clearing = 0;
};
