#pragma once
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameFrameworkFixture.h"
#include "devserver/game/CardGameRules.h"
#include "devserver/game/RoundEngine.h"

#include <QSignalSpy>
#include <QStringList>
#include <functional>
#include <memory>

class GameManager;
class GameView;
class ConfigModel;

namespace cardtest {

// A card game's rounds on the devserver's game side: the anchor live in the game on a link of his own (or
// the user himself as the anchor), the rounds' clock stepped by the test and the application's clock
// separately, the game registered in the factory, a configuration of the game on both sides (max_bet
// kMaxBet), and sounds reported (not heard).
class CardRoundFixture : public gametest::GameFrameworkFixture {
protected:
    static constexpr int kPreSeconds = 2;
    static constexpr int kBetSeconds = 10;
    static constexpr int kPostSeconds = 8;
    static constexpr int kIntervalSeconds = 5;
    static constexpr qint64 kMaxBet = 1000;

    // The game under test: its id, its rules on the server and its registration in the factory.
    virtual int gameId() const = 0;
    virtual std::unique_ptr<devserver::CardGameRules> makeRules() const = 0;
    virtual void registerGame() const = 0;

    void SetUp() override;
    void TearDown() override;

    void openGame(bool asAnchor);
    GameManager* gameManager() const;
    devserver::CardGameRules* rules() const;

    void roundSeconds(int seconds);
    static void appSeconds(double seconds);
    // The user's coins as the application sees them.
    void setBalance(qint64 coins);
    // Waits until the server has broadcast the command this many times to the user.
    void waitForPush(const QString& command, int count);
    QStringList takeSounds();
    void selectChip(GameView* view, qint64 value);
    QStringList sentBets() const;
    static bool showsTip(GameView* view, const char* name);

    std::unique_ptr<devserver::RoundEngine> m_rounds;
    std::unique_ptr<ServiceClient> m_anchor;
    std::unique_ptr<GameFactory> m_factory;
    std::unique_ptr<servicetest::Recorder> m_pushes;
    std::unique_ptr<QSignalSpy> m_sounds;
    QByteArray m_disableSound;
};

} // namespace cardtest
