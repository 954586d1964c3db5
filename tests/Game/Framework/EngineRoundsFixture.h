#pragma once
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameFrameworkFixture.h"
#include "Game/Framework/GameTipView.h"

#include "devserver/game/GameRules.h"
#include "devserver/game/RoundEngine.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <ostream>

namespace gametest {

// A game played on the round engine: its id and name, the server's rules, and what registers its client.
struct EngineGame {
    int id = 0;
    const char* name = "";
    std::function<std::unique_ptr<devserver::GameRules>()> rules;
    void (*registerGame)() = nullptr;
};

void PrintTo(const EngineGame& game, std::ostream* os);

// The five games, flop-card first.
QList<EngineGame> engineGames();

// The name of the game tip picture the banner shows ("another tip" for a picture not among them; "" when the
// banner is hidden or shows none).
QString tipShown(const GameTipView* tip);

// The phases' lengths of the rounds, in seconds.
struct RoundTimings {
    int pre = 2;
    int bet = 6;
    int post = 4;
    int interval = 5;
    // How long a room stays without a round before the server starts one by itself.
    int idle = 1;
};

// A game's rounds run by the devserver's round engine with the game's own rules and no anchor in the room,
// its clock stepped by the test; the viewer logged in on the shared link with a million coins, on a 375x667
// root view.
class EngineRoundsFixture : public GameFrameworkFixture {
protected:
    // The longest wait for the other side of the link (a loaded machine).
    static constexpr int kWaitMs = 30000;

    // Registers the game's client, configures the game on the server and in the client (chips 10, 100 and
    // 1000; the roulette's wheel and odds), starts its rounds with its rules and logs the viewer in.
    void startRounds(const EngineGame& game, const RoundTimings& timings);
    // Registers every game's own client again, in place of any a test put there.
    void TearDown() override;

    const devserver::Round& round() const { return *m_rounds->round(kRoom); }

    // Everything the server sent the viewer so far has been handled: a marker reply sent after it is back.
    void sync();
    // One second of both clocks: the application's, then the server's tick and what it sent.
    void second();

    // Leaves the room's game made in m_factory, if any: the game cleaned, the server told, a second passed.
    void leave();
    // The game's view once the test has made the room's game in m_factory.
    GameView* view() const;
    // Where a stake is tapped: flop-card's and the roulette's third card, the card games' player's cards.
    kit::View* stakeTarget() const;
    // Where a finger finds the view: its centre, or the point nearest it that the view takes (a card half
    // under the bet bar is tapped on its visible half).
    QPointF visiblePoint(kit::View* target) const;

    std::unique_ptr<devserver::RoundEngine> m_rounds;
    std::unique_ptr<GameFactory> m_factory;

private:
    QObject m_syncContext;
    int m_syncs = 0;
    // Every answer's command seen, so an answer that comes after a marker does not hide it.
    QSet<QString> m_syncSeen;
};

} // namespace gametest
