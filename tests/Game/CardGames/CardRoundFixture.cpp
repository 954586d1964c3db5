/*
 * Implements the card-round fixture. `SetUp` gives the devserver's memory world and the client the
 * same timings, chips and max bet. It creates a `RoundEngine` that moves only when the test steps
 * it, makes sounds reported, and records pushes of the round commands. `openGame` logs in the
 * needed sides, starts the `GameFactory` and attaches its game view. The remaining helpers step
 * either clock, read state or wait. `TearDown` releases the factory first and restores the sound
 * setting.
 */
#include "CardRoundFixture.h"

#include "App/Model/ConfigModel.h"
#include "Game/Framework/CoinButton.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameView.h"
#include "Login/Model/UserInfo.h"
#include "Service/LogUtil.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/SoundPlayer.h"
#include "kit/Window.h"
#include "sfs/Client.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace cardtest {

void CardRoundFixture::SetUp()
{
    GameFrameworkFixture::SetUp();
    // Registration is a subclass hook. It runs after the base `SetUp` here and again after the
    // base `TearDown`.
    registerGame();

    devserver::GameWorld::GameConfig game;
    game.known = true;
    game.name = QStringLiteral("牌局");
    game.preTime = kPreSeconds;
    game.betTime = kBetSeconds;
    game.postTime = kPostSeconds;
    game.intervalTime = kIntervalSeconds;
    game.maxBet = kMaxBet;
    // These chips and timings must match the client-side `bet_option` and times installed below,
    // or the two sides disagree about the round.
    game.chips = {10, 100, 1000};
    m_server.memoryWorld()->setGameConfig(gameId(), game);

    devserver::RoundEngine::Options options;
    options.secondMs = 0;
    // A fixed seed makes the engine's random choices repeat from run to run.
    options.seed = 5;
    m_rounds = std::make_unique<devserver::RoundEngine>(&m_server, options);
    // Every room the engine asks about gets a fresh rules object from `makeRules`, whatever its
    // id.
    m_rounds->setRules(gameId(), [this](int) { return makeRules(); });

    const QJsonObject config{
        {"game_config", QJsonArray{QJsonObject{{"id", gameId()}, {"name", QStringLiteral("牌局")},
                                               {"bet_option", QStringLiteral("10,100,1000")}, {"max_bet", kMaxBet},
                                               {"pre_time", kPreSeconds}, {"bet_time", kBetSeconds},
                                               {"post_time", kPostSeconds}, {"interval_time", kIntervalSeconds}}}},
        {"common_config", QJsonObject{{"auto_play_game", 1}}}};
    installConfig(config);

    // The previous `DISABLE_SOUND` value is kept so `TearDown` can restore it. It is unset for the
    // test, and the spy records every `effectPlayed`.
    m_disableSound = qgetenv("DISABLE_SOUND");
    qunsetenv("DISABLE_SOUND");
    m_sounds = std::make_unique<QSignalSpy>(&kit::SoundPlayer::shared(), &kit::SoundPlayer::effectPlayed);
    QStringList names;
    // Pushes are recorded under the notification names these round commands map to.
    for (const char* command : {"startgame", "draw", "startbet", "bet", "clearbet", "endbet", "flop", "result"})
        names.append(LogUtil::serviceNotificationNameForCommand(QString::fromLatin1(command)));
    m_pushes = std::make_unique<servicetest::Recorder>(names);
}

void CardRoundFixture::TearDown()
{
    // The factory's game is cleaned before the recorders, anchor link and engine go away.
    if (m_factory) {
        m_factory->cleanGame();
        m_factory.reset();
    }
    m_pushes.reset();
    m_sounds.reset();
    // An empty or unset previous value is restored as "1", not as unset.
    qputenv("DISABLE_SOUND", m_disableSound.isEmpty() ? QByteArray("1") : m_disableSound);
    m_anchor.reset();
    m_rounds.reset();
    GameFrameworkFixture::TearDown();
    registerGame();
}

void CardRoundFixture::openGame(bool asAnchor)
{
    // A viewer needs a live anchor. It is started only once per test, with `startlive` for this
    // game, and the fixture waits until the anchor has joined a room (id ≥ 0).
    if (!asAnchor && !m_anchor) {
        m_anchor = loginAnchor();
        sfs::Object live;
        live.putInt("game_id", gameId());
        m_anchor->sendExtensionRequest(QStringLiteral("startlive"), live, false);
        ServiceClient* raw = m_anchor.get();
        ASSERT_TRUE(testsupport::waitUntil([raw] { return raw->client()->lastJoinedRoomId() >= 0; }));
    }
    if (!ServiceClient::sharedInstance()->isLogin())
        loginViewer();
    m_factory = std::make_unique<GameFactory>();
    m_factory->setGameId(gameId());
    m_factory->setAnchorId(kAnchor.toULongLong());
    m_factory->setIsAnchor(asAnchor);
    m_factory->start();
    // The manager appears only after `start` completes, so the fixture waits for it before using
    // its view.
    ASSERT_TRUE(testsupport::waitUntil([this] { return gameManager() != nullptr; }));
    // A 375×667 root view is created only when the window has none.
    if (!m_window->rootView())
        m_window->setRootView(new kit::View(QRectF(0, 0, 375, 667)));
    m_window->rootView()->addSubview(gameManager()->gameView());
}

GameManager* CardRoundFixture::gameManager() const
{
    return m_factory ? m_factory->gameManager() : nullptr;
}

devserver::CardGameRules* CardRoundFixture::rules() const
{
    // The rules for `kRoom` are the ones `makeRules` produced, so the cast holds.
    return static_cast<devserver::CardGameRules*>(m_rounds->rules(kRoom));
}

void CardRoundFixture::roundSeconds(int seconds)
{
    m_rounds->advance(seconds);
}

void CardRoundFixture::appSeconds(double seconds)
{
    // Seconds become whole milliseconds: 1.5 s advances the application clock by 1500 ms.
    kit::Clock::shared().advance(qint64(seconds * 1000));
}

void CardRoundFixture::setBalance(qint64 coins)
{
    // The balance is stored as a decimal string.
    m_session.loginModel()->userInfo()->setMember_gold(QString::number(coins));
}

void CardRoundFixture::waitForPush(const QString& command, int count)
{
    const QString name = LogUtil::serviceNotificationNameForCommand(command);
    // Counts are cumulative since `SetUp`, so a later wait passes a higher count: 2 for the second
    // round's push.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_pushes->count(name) >= count; }))
        << command.toStdString() << " seen " << m_pushes->count(name) << " times";
}

QStringList CardRoundFixture::takeSounds()
{
    QStringList names;
    // The first argument of each effect is a path, reduced to its base name: "sounds/bet.mp3"
    // gives "bet". Clearing afterwards means each call returns only the new effects.
    for (const QList<QVariant>& call : *m_sounds)
        names.append(QFileInfo(call.at(0).toString()).completeBaseName());
    m_sounds->clear();
    return names;
}

void CardRoundFixture::selectChip(GameView* view, qint64 value)
{
    // Every chip with the value is tapped, and the assertion then confirms the bar's current coin.
    for (CoinButton* chip : view->gameBetBar()->buttons())
        if (chip->count() == value)
            chip->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_EQ(view->gameBetBar()->currentCoin(), value);
}

QStringList CardRoundFixture::sentBets() const
{
    QStringList bets;
    // Only bet requests with a "p" object contribute their `user_bets` string. The others are
    // skipped.
    for (const auto& request : m_server.requests(QStringLiteral("bet")))
        if (const sfs::Object* p = request.params.object("p"))
            bets.append(p->toString("user_bets"));
    return bets;
}

bool CardRoundFixture::showsTip(GameView* view, const char* name)
{
    kit::ImageView* tip = view->tipView()->imgTip();
    // A tip counts as shown only when its image view exists, is visible and holds the named image.
    return tip && !tip->isHidden() && !tip->image().isNull()
           && tip->image() == kit::ImageCache::imageNamed(QString::fromLatin1(name));
}

} // namespace cardtest
