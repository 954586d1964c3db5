/*
 * Plays each of the five games on the devserver's round engine against the client's real game
 * views. startRounds configures the game the same way on the server world and in the client
 * configuration, builds the engine and opens the room, then logs the viewer in. Tests then step
 * time with second(), which moves the client clock and the engine by one second. second() then
 * calls sync(), which waits until a marker reply comes back through the notification centre.
 * Helpers find the game view, the view a stake is tapped on and a point on it that hit-testing
 * reaches.
 */
#include "Game/Framework/EngineRoundsFixture.h"

#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightGameManager.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/FlopCard/FlopCardGameManager.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameManager.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Texas/TexasGameManager.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/ThreeCards/ThreeCardsGameManager.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/GameCommand.h"
#include "Service/ServiceClient.h"
#include "common/TestSupport.h"
#include "devserver/game/BullfightRules.h"
#include "devserver/game/FlopCardRules.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/game/RouletteRules.h"
#include "devserver/game/TexasRules.h"
#include "devserver/game/ThreeCardRules.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/NotificationCenter.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>

namespace gametest {

// Compares the banner's image with each named tip picture by QImage equality and returns the first
// match. It returns "another tip" when none matches, and an empty string when the banner is
// absent, hidden or has no picture view.
QString tipShown(const GameTipView* tip)
{
    if (!tip || tip->isHidden() || !tip->imgTip())
        return QString();
    const QImage shown = tip->imgTip()->image();
    for (const char* name : {"game_tip_user_addBet", "game_tip_user_cannotAddBet", "game_tip_user_cannotAddBet2",
                             "game_tip_user_lose1", "game_tip_user_lose2", "game_tip_user_startBet1",
                             "game_tip_user_startBet3", "game_tip_user_waitDraw1", "game_tip_user_waitDraw2",
                             "game_tip_user_waitFlop1", "game_tip_user_waitFlop2", "game_tip_user_waitStartGame"}) {
        if (kit::ImageCache::imageNamed(QString::fromLatin1(name)) == shown)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("another tip");
}

// Lets gtest print a game parameter by its name.
void PrintTo(const EngineGame& game, std::ostream* os)
{
    *os << game.name;
}

QList<EngineGame> engineGames()
{
    // Ids run from 1001 to 1005 in this order. Each rules factory builds a new rules object on
    // every call.
    return {{1001, "FlopCard", [] { return std::make_unique<devserver::FlopCardRules>(); }, &FlopCardGameManager::registerGame},
            {1002, "Roulette", [] { return std::make_unique<devserver::RouletteRules>(); }, &RouletteGameManager::registerGame},
            {1003, "Bullfight", [] { return std::make_unique<devserver::BullfightRules>(); }, &BullfightGameManager::registerGame},
            {1004, "Texas", [] { return std::make_unique<devserver::TexasRules>(); }, &TexasGameManager::registerGame},
            {1005, "ThreeCards", [] { return std::make_unique<devserver::ThreeCardRules>(); }, &ThreeCardsGameManager::registerGame}};
}

void EngineRoundsFixture::startRounds(const EngineGame& game, const RoundTimings& timings)
{
    game.registerGame();
    const int id = game.id;
    const QString name = QString::fromLatin1(game.name);
    devserver::GameWorld::GameConfig config;
    config.known = true;
    config.name = name;
    config.preTime = timings.pre;
    config.betTime = timings.bet;
    config.postTime = timings.post;
    config.intervalTime = timings.interval;
    // The server's max bet and chips match the client's "max_bet" and "bet_option" below, so both
    // sides work with the same chips and limit.
    config.maxBet = 50000;
    config.chips = {10, 100, 1000};
    QJsonObject client{{"id", id},
                       {"name", name},
                       {"bet_option", "10,100,1000"},
                       {"max_bet", 50000},
                       {"pre_time", timings.pre},
                       {"bet_time", timings.bet},
                       {"post_time", timings.post},
                       {"interval_time", timings.interval}};
    // Only the roulette (1002) gets wheel segments and odds. Each segment becomes a payout entry
    // carrying its id, and each odds a card carrying it as "multi", in the same order as the
    // server's lists.
    if (id == 1002) {
        config.segments = {1, 2, 3, 1, 4, 2, 5, 1, 3, 2, 6, 1};
        config.odds = {2, 3, 4, 5, 10, 20};
        QJsonArray payout, cards;
        for (int segment : config.segments)
            payout.append(QJsonObject{{"id", segment}});
        for (double odds : config.odds)
            cards.append(QJsonObject{{"multi", odds}});
        client.insert("payout_config", payout);
        client.insert("card_list", cards);
    }
    m_server.memoryWorld()->setGameConfig(id, config);
    // The server balance and the client's member_gold both start at 1000000, so the two sides
    // agree before the first stake.
    m_server.memoryWorld()->setBalance(kViewer, 1000000);
    installConfig(QJsonObject{{"game_config", QJsonArray{client}},
                              {"common_config", QJsonObject{{"auto_play_game", 1}}}});
    m_session.loginModel()->userInfo()->setMember_gold(QStringLiteral("1000000"));

    devserver::RoundEngine::Options options;
    // The engine is stepped only through second(), with a fixed seed and the given idle time
    // before a round starts by itself.
    options.secondMs = 0;
    options.seed = 7;
    options.idleStartSeconds = timings.idle;
    m_rounds = std::make_unique<devserver::RoundEngine>(&m_server, options);
    // The engine asks for rules with a room number, which is ignored; each call builds fresh rules
    // from the game's factory.
    m_rounds->setRules(id, [rules = game.rules](int) { return rules(); });
    m_server.openLive(kAnchor, id);
    // A round must exist for kRoom right after the room opens, or the test stops here, before
    // round() would dereference a null one.
    ASSERT_TRUE(m_rounds->round(kRoom));

    m_window->setRootView(new kit::View(QRectF(0, 0, 375, 667)));
    kit::NotificationCenter::defaultCenter().addObserver(
        &m_syncContext, ServiceErrorOrSuccessResponseNotification, [this](const kit::Notification& n) {
            m_syncSeen.insert(n.userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString());
        });
    loginViewer();
}

void EngineRoundsFixture::TearDown()
{
    // The engine is dropped first, then the base teardown runs, then every game's own client is
    // registered again.
    m_rounds.reset();
    GameFrameworkFixture::TearDown();
    for (const EngineGame& game : engineGames())
        game.registerGame();
}

void EngineRoundsFixture::sync()
{
    // The counter makes each marker unique, so an earlier marker's answer cannot satisfy a later
    // wait.
    const QString marker = QStringLiteral("rounds-sync-%1").arg(++m_syncs);
    ASSERT_TRUE(m_server.replySuccess(kViewer, marker));
    // Waits up to kWaitMs for the marker's answer and fails the test if it never arrives.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_syncSeen.contains(marker); }, kWaitMs));
}

void EngineRoundsFixture::second()
{
    // The client clock moves first, then the server ticks, then sync() makes sure the client has
    // handled what that tick sent.
    kit::Clock::shared().advance(1000);
    m_rounds->advance(1);
    ASSERT_NO_FATAL_FAILURE(sync());
}

void EngineRoundsFixture::leave()
{
    if (!m_factory)
        return;
    // The game is cleaned before the factory is dropped, then the server is told of the quit and a
    // second passes for it to arrive.
    m_factory->cleanGame();
    m_factory.reset();
    GameCommand::quitGame(ServiceClient::sharedInstance());
    kit::Clock::shared().advance(1000);
}

GameView* EngineRoundsFixture::view() const
{
    // Null when no game was made or its manager is gone.
    return m_factory && m_factory->gameManager() ? m_factory->gameManager()->gameView() : nullptr;
}

kit::View* EngineRoundsFixture::stakeTarget() const
{
    GameView* v = view();
    // Tries each game view type in turn. The flop-card and roulette targets are their third card,
    // and the roulette's value(2) gives null when it has fewer than three cards.
    if (auto* flop = qobject_cast<FlopCardPlayerGameView*>(v))
        return flop->cardGroupView()->cardViewWithIndex(2);
    if (auto* roulette = qobject_cast<RouletteGameView*>(v))
        return roulette->cardGroupView()->views().value(2);
    if (auto* bull = qobject_cast<BullfightGameView*>(v))
        return bull->playerCardGroupView();
    if (auto* texas = qobject_cast<TexasGameView*>(v))
        return texas->playerCardsView();
    if (auto* three = qobject_cast<ThreeCardsGameView*>(v))
        return three->userPokerGroupView();
    return nullptr;
}

QPointF EngineRoundsFixture::visiblePoint(kit::View* target) const
{
    const QRectF b = target->bounds();
    // Probes the centre, then points 15, 30 and 40% of the height above it, then the same below.
    // For a 100-high card the offsets are 0, -15, -30, -40, +15, +30, +40, and the first point
    // whose hit lands on the target or a descendant wins.
    for (qreal dy : {0.0, -0.15, -0.3, -0.4, 0.15, 0.3, 0.4}) {
        const QPointF at = target->convertPoint(b.center() + QPointF(0, dy * b.height()), nullptr);
        kit::View* hit = m_window->hitTest(at);
        if (hit && (hit == target || target->isAncestorOf(hit)))
            return at;
    }
    // If every probe is covered, the centre is returned anyway.
    return target->convertPoint(b.center(), nullptr);
}

} // namespace gametest
