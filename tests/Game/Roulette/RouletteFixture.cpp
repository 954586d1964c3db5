/*
 * Sets up roulette tests that run the app's game against an in-memory development server. SetUp
 * registers the game, gives the server its timings, chips, wheel segments and odds, drives rounds
 * with a seeded RoundEngine, and installs the matching client configuration. openGame creates the
 * factory that manager(), view(), control() and card() all reach through, and the last three need
 * its manager, so it must run first. Round time (roundSeconds) and app time (appSeconds) advance
 * separately. TearDown cleans up the game before releasing the sound spy, anchor and engine, then
 * registers the game again.
 */
#include "RouletteFixture.h"

#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/CoinButton.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteGameView.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/game/RouletteRules.h"
#include "kit/Clock.h"
#include "kit/SoundPlayer.h"
#include "kit/Window.h"
#include "sfs/Client.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace roulettetest {

void RouletteFixture::SetUp()
{
    GameFrameworkFixture::SetUp();
    RouletteGameManager::registerGame();

    devserver::GameWorld::GameConfig game;
    game.known = true;
    game.name = QStringLiteral("转盘");
    game.preTime = kPreSeconds;
    game.betTime = kBetSeconds;
    game.postTime = kPostSeconds;
    game.intervalTime = kIntervalSeconds;
    game.chips = {10, 100, 1000};
    game.segments = kSegments;
    for (int odds : kOdds)
        game.odds.append(odds);
    m_server.memoryWorld()->setGameConfig(kGameId, game);

    devserver::RoundEngine::Options options;
    options.secondMs = 0;
    // A fixed seed makes the engine's draws, and so the winning segment, repeat from run to run.
    options.seed = 11;
    m_rounds = std::make_unique<devserver::RoundEngine>(&m_server, options);
    // Every room of this game gets fresh RouletteRules, which segmentIndex later casts back to.
    m_rounds->setRules(kGameId, [](int) { return std::make_unique<devserver::RouletteRules>(); });

    // The client config mirrors the server's: the same segments as payout ids, the same odds as
    // card multipliers and the same timings.
    QJsonArray payout, cards;
    for (int id : kSegments)
        payout.append(QJsonObject{{"id", id}});
    for (int odds : kOdds)
        cards.append(QJsonObject{{"multi", odds}});
    const QJsonObject config{
        {"game_config", QJsonArray{QJsonObject{{"id", kGameId}, {"name", QStringLiteral("转盘")},
                                               {"bet_option", QStringLiteral("10,100,1000")},
                                               {"payout_config", payout}, {"card_list", cards},
                                               {"bet_time", kBetSeconds}, {"post_time", kPostSeconds},
                                               {"interval_time", kIntervalSeconds}}}},
        {"common_config", QJsonObject{{"auto_play_game", 1}}}};
    installConfig(config);

    // Sounds reach the player, which stays silent here and reports them.
    m_disableSound = qgetenv("DISABLE_SOUND");
    // The earlier value is kept so TearDown can put it back.
    qunsetenv("DISABLE_SOUND");
    m_sounds = std::make_unique<QSignalSpy>(&kit::SoundPlayer::shared(), &kit::SoundPlayer::effectPlayed);
}

void RouletteFixture::TearDown()
{
    // The game is cleaned up through the factory before the factory itself is destroyed.
    if (m_factory) {
        m_factory->cleanGame();
        m_factory.reset();
    }
    m_sounds.reset();
    // An unset or empty earlier value is restored as "1", not left unset.
    qputenv("DISABLE_SOUND", m_disableSound.isEmpty() ? QByteArray("1") : m_disableSound);
    m_anchor.reset();
    m_rounds.reset();
    GameFrameworkFixture::TearDown();
    // Back to the application's table.
    RouletteGameManager::registerGame();
}

void RouletteFixture::openGame(bool asAnchor)
{
    // A viewer needs a live anchor, so one goes live first; in an anchor test the viewer's own
    // login opens the game as anchor.
    if (!asAnchor)
        m_anchor = anchorGoesLive();
    loginViewer();
    m_factory = std::make_unique<GameFactory>();
    m_factory->setGameId(kGameId);
    m_factory->setAnchorId(kAnchor.toULongLong());
    m_factory->setIsAnchor(asAnchor);
    m_factory->start();
    // The manager may not exist right after start(), so the view is only used once it appears.
    ASSERT_TRUE(testsupport::waitUntil([this] { return manager() != nullptr; }));
    // A root view is created only when the window has none, so repeated opens reuse it.
    if (!m_window->rootView())
        m_window->setRootView(new kit::View(QRectF(0, 0, 375, 667)));
    m_window->rootView()->addSubview(view());
}

RouletteGameManager* RouletteFixture::manager() const
{
    return m_factory ? qobject_cast<RouletteGameManager*>(m_factory->gameManager()) : nullptr;
}

RouletteGameView* RouletteFixture::view() const
{
    return manager()->rouletteGameView();
}

RouletteControl* RouletteFixture::control() const
{
    return manager()->rouletteControl();
}

RouletteCardView* RouletteFixture::card(int index) const
{
    // Card ids count from 1, so card(1) is the first card in the row.
    return view()->cardGroupView()->views().at(index - 1);
}

void RouletteFixture::roundSeconds(int seconds)
{
    m_rounds->advance(seconds);
}

void RouletteFixture::appSeconds(double seconds)
{
    kit::Clock::shared().advance(qint64(seconds * 1000));
}

void RouletteFixture::waitForState(int state)
{
    ASSERT_TRUE(testsupport::waitUntil([this, state] { return control()->state.get() == state; }))
        << "state " << control()->state.get() << ", expected " << state;
}

int RouletteFixture::segmentIndex() const
{
    // The rules for kRoom are cast to RouletteRules, the type setRules installs for this game.
    auto* rules = static_cast<devserver::RouletteRules*>(m_rounds->rules(kRoom));
    return rules->segmentIndex();
}

int RouletteFixture::winningCard() const
{
    // value() gives 0 for an index outside kSegments.
    return kSegments.value(segmentIndex());
}

QStringList RouletteFixture::takeSounds()
{
    QStringList names;
    // The first argument of each effectPlayed call is a file path; its name without the last
    // suffix is kept, so "sounds/win.mp3" gives "win". The spy is cleared so the next call reports
    // only new sounds.
    for (const QList<QVariant>& call : *m_sounds)
        names.append(QFileInfo(call.at(0).toString()).completeBaseName());
    m_sounds->clear();
    return names;
}

void RouletteFixture::selectChip(qint64 value)
{
    // Taps every chip whose value matches. The assertion fails if no tap made that value the
    // current coin.
    for (CoinButton* chip : view()->gameBetBar()->buttons())
        if (chip->count() == value)
            chip->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_EQ(view()->gameBetBar()->currentCoin(), value);
}

void RouletteFixture::openWindowOnASilentServer()
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    // The bet handler only stores each command, so bets reach the server but get no reply.
    m_server.setCommandHandler(QStringLiteral("bet"),
                               [this](const devserver::GameServer::CommandContext& c) { m_heldBets.append(c); });
    m_anchor->sendExtensionRequest(QStringLiteral("startgame"), sfs::Object(), true);
    waitForRequests("startgame", 1);
    roundSeconds(kPreSeconds);
    // After the pre-round seconds the control must reach state 2 before the 100 chip is chosen.
    waitForState(2);
    selectChip(100);
}

QStringList RouletteFixture::sentBets() const
{
    QStringList bets;
    for (const auto& request : m_server.requests(QStringLiteral("bet")))
        if (const sfs::Object* p = request.params.object("p"))
            bets.append(p->toString("user_bets"));
    return bets;
}

} // namespace roulettetest
