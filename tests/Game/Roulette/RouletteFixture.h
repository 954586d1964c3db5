#pragma once
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameFrameworkFixture.h"
#include "devserver/game/RoundEngine.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <memory>

class ConfigModel;
class RouletteGameManager;
class RouletteGameView;
class RouletteControl;
class RouletteCardView;

namespace roulettetest {

// The roulette's rounds on the devserver's game side, with the rounds' clock stepped by the test (the
// application's kit::Clock is stepped separately), the roulette registered in the factory, a configuration
// of game 1002 on both sides, and sounds reported (not heard).
class RouletteFixture : public gametest::GameFrameworkFixture {
protected:
    static constexpr int kBetSeconds = 10;
    static constexpr int kPostSeconds = 8;
    static constexpr int kIntervalSeconds = 5;
    static constexpr int kPreSeconds = 2;
    static inline const QList<int> kSegments {1, 2, 3, 1, 4, 2, 5, 1, 3, 2, 6, 1};
    static inline const QList<int> kOdds {2, 3, 4, 5, 10, 20};

    void SetUp() override;
    void TearDown() override;

    // A viewer's (or, after becomeAnchor(), the anchor's) game opened through the factory on the shared
    // link; the anchor of the room is live on a link of his own (m_anchor) unless the user is the anchor.
    void openGame(bool asAnchor);
    RouletteGameManager* manager() const;
    RouletteGameView* view() const;
    RouletteControl* control() const;
    RouletteCardView* card(int index) const;

    // Steps the rounds' clock (the replies arrive while the test waits for their effect).
    void roundSeconds(int seconds);
    // Steps the application's clock.
    static void appSeconds(double seconds);
    // Waits until the controller reached the phase.
    void waitForState(int state);
    // The winning segment and card of the round under way.
    int segmentIndex() const;
    int winningCard() const;
    // Sounds reported since the last call, by file name ("GuessNoSound").
    QStringList takeSounds();
    // Selects the bet bar's chip of that value.
    void selectChip(qint64 value);
    // The "user_bets" of every "bet" request so far.
    QStringList sentBets() const;
    // A viewer's game in a round's betting window with the 100 chip selected, on a server that answers no
    // stake: every "bet" it gets is kept in m_heldBets, unanswered.
    void openWindowOnASilentServer();

    QList<devserver::GameServer::CommandContext> m_heldBets;

    std::unique_ptr<devserver::RoundEngine> m_rounds;
    std::unique_ptr<ServiceClient> m_anchor;
    std::unique_ptr<GameFactory> m_factory;
    std::unique_ptr<QSignalSpy> m_sounds;
    QByteArray m_disableSound;
};

} // namespace roulettetest
