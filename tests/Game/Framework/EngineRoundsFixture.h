#pragma once
#include "Game/Framework/GameFrameworkFixture.h"

#include "devserver/game/GameRules.h"
#include "devserver/game/RoundEngine.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

namespace gametest {

// The phases' lengths of the rounds, in seconds.
struct RoundTimings {
    int pre = 2;
    int bet = 6;
    int post = 4;
    int interval = 5;
};

// A game's rounds run by the devserver's round engine with the game's own rules and no anchor in the room,
// its clock stepped by the test; the viewer logged in on the shared link with a million coins, on a 375x667
// root view.
class EngineRoundsFixture : public GameFrameworkFixture {
protected:
    // The longest wait for the other side of the link (a loaded machine).
    static constexpr int kWaitMs = 30000;

    // Configures game `id` on the server and in the client (chips 10, 100 and 1000; the roulette's wheel and
    // odds), starts its rounds with `rules` and logs the viewer in.
    void startRounds(int id, const QString& name, std::function<std::unique_ptr<devserver::GameRules>()> rules,
                     const RoundTimings& timings);
    void TearDown() override;

    const devserver::Round& round() const { return *m_rounds->round(kRoom); }

    // Everything the server sent the viewer so far has been handled: a marker reply sent after it is back.
    void sync();
    // One second of both clocks: the application's, then the server's tick and what it sent.
    void second();

    std::unique_ptr<devserver::RoundEngine> m_rounds;

private:
    QObject m_syncContext;
    int m_syncs = 0;
    // Every answer's command seen, so an answer that comes after a marker does not hide it.
    QSet<QString> m_syncSeen;
};

} // namespace gametest
