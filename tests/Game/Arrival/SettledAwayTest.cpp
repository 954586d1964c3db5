// A viewer who staked in a round and was away when it settled (his link lost, the lost-link alert up) learns
// how it went once the game is back: in the next round by a banner with his win or his loss, and while the
// round's result still shows by the game's own display of it (the win pop-up, or the tip of a loss).
//
// The rounds run on the devserver's round engine with the game's own rules and no anchor in the room; both
// clocks are stepped; the viewer taps his stake on the game's view in the key window.
#include "Game/Framework/EngineRoundsFixture.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameView.h"
#include "Game/Framework/GameWinResultView.h"
#include "Service/GameCommand.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClientManager.h"
#include "Utils/Tools.h"
#include "common/TestSupport.h"
#include "common/ViewsOfClass.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/game/RoundEngine.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/NotificationCenter.h"
#include "kit/Window.h"

namespace SettledAwayTestCases {

using devserver::Round;

class SettledAwayTest : public gametest::EngineRoundsFixture,
                        public ::testing::WithParamInterface<gametest::EngineGame> {
protected:
    void SetUp() override
    {
        EngineRoundsFixture::SetUp();
        const gametest::RoundTimings timings{3, 6, 4, 9, 3};
        ASSERT_NO_FATAL_FAILURE(startRounds(GetParam(), timings));
        kit::NotificationCenter::defaultCenter().addObserver(
            &m_context, LogUtil::serviceNotificationNameForCommand(QStringLiteral("playgame")),
            [this](const kit::Notification&) { ++m_replies; });
        m_factory = std::make_unique<GameFactory>();
        m_factory->setGameId(quint64(GetParam().id));
        m_factory->setAnchorId(kAnchor.toULongLong());
        m_factory->setIsAnchor(false);
        m_factory->PlayGameCompletion = [this](quint64, GameView* v) {
            if (v)
                m_window->rootView()->addSubview(v);
        };
        m_factory->start();
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_replies > 0 && view(); }, kWaitMs));
    }
    void TearDown() override
    {
        if (m_factory) {
            m_factory->cleanGame();
            m_factory.reset();
        }
        EngineRoundsFixture::TearDown();
    }

    qint64 balance() { return m_server.memoryWorld()->balance(kViewer); }
    qint64 staked() const
    {
        qint64 coins = 0;
        for (const Round::Stake& stake : round().stakesOf(kViewer))
            coins += stake.coins;
        return coins;
    }
    // Both clocks a second at a time until the server's round is where `at` says.
    void until(const std::function<bool()>& at)
    {
        for (int i = 0; i < 120 && !at(); ++i)
            ASSERT_NO_FATAL_FAILURE(second());
        ASSERT_TRUE(at()) << "the round never got there";
    }
    // The server's rounds alone, the application away.
    void serverUntil(const std::function<bool()>& at)
    {
        for (int i = 0; i < 120 && !at(); ++i)
            m_rounds->advance(1);
        ASSERT_TRUE(at()) << "the round never got there";
    }
    // In the first betting window of the next round, a stake tapped on the game.
    void stakeInTheNextRound()
    {
        const int number = round().number();
        ASSERT_NO_FATAL_FAILURE(until([&] {
            return round().number() > number && round().status() == Round::Betting && round().window() == 1;
        }));
        ASSERT_NO_FATAL_FAILURE(second());
        kit::View* target = stakeTarget();
        ASSERT_TRUE(target);
        m_window->tap(visiblePoint(target));
        ASSERT_TRUE(testsupport::waitUntil([&] { return staked() > 0; }, kWaitMs)) << "the stake did not reach the server";
        ASSERT_NO_FATAL_FAILURE(sync());
        m_stake = staked();
        m_afterStake = balance();
    }
    // The server ends the session: the viewer's link is lost, his game stays as it was.
    void loseTheLink()
    {
        ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
        ASSERT_TRUE(testsupport::waitUntil([] { return !ServiceClient::sharedInstance()->isLogin(); }, kWaitMs));
    }
    // "重连" after half a minute: the game is rebuilt.
    void reconnect()
    {
        kit::Clock::shared().advance(30000);
        const int replies = m_replies;
        ServiceClientManager::sharedInstance()->retryAction(true);
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_replies > replies && view(); }, kWaitMs))
            << "the game was not rebuilt";
        ASSERT_NO_FATAL_FAILURE(sync());
    }
    QString tipOnScreen() const
    {
        GameTipView* tip = view()->tipView();
        if (tip->layerTransform().scaleX < 0.5)
            return QString();
        return gametest::tipShown(tip);
    }
    QList<testsupport::RecordedViews::Banner> settledAwayBanners() const
    {
        QList<testsupport::RecordedViews::Banner> found;
        for (const auto& banner : m_views.banners)
            if (banner.title == GameFactory::kSettledAwayTitle)
                found.append(banner);
        return found;
    }

    int m_replies = 0;
    qint64 m_stake = 0;
    qint64 m_afterStake = 0;
    QObject m_context;
};

// Back in a later round: a banner tells the viewer his win (the coins the server credited) or his loss (his
// stake), once.
TEST_P(SettledAwayTest, ARoundSettledWhileAwayIsToldInTheNextRound)
{
    ASSERT_NO_FATAL_FAILURE(stakeInTheNextRound());
    const int staked = round().number();
    ASSERT_NO_FATAL_FAILURE(loseTheLink());
    ASSERT_NO_FATAL_FAILURE(serverUntil([&] { return round().number() > staked && round().status() == Round::Betting; }));
    const qint64 won = balance() - m_afterStake;
    ASSERT_NO_FATAL_FAILURE(reconnect());

    const auto banners = settledAwayBanners();
    ASSERT_EQ(banners.size(), 1);
    if (won > 0) {
        EXPECT_EQ(banners[0].subTitle, GameFactory::kSettledAwayWinText.arg(Tools::formattedCoinString(won)));
        EXPECT_EQ(banners[0].type, Tools::Success);
    } else {
        EXPECT_EQ(banners[0].subTitle, GameFactory::kSettledAwayLossText.arg(Tools::formattedCoinString(m_stake)));
    }
    // Told once: the game asked for again tells nothing more.
    const int replies = m_replies;
    m_factory->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_replies > replies; }, kWaitMs));
    EXPECT_EQ(settledAwayBanners().size(), 1);
}

// Back while the result of the round he staked in still shows: the game shows it as the result would have, the
// win pop-up for a win, the tip of a loss for a loss, and no banner.
TEST_P(SettledAwayTest, ARoundSettledWhileAwayShowsItsResultWhileItLasts)
{
    ASSERT_NO_FATAL_FAILURE(stakeInTheNextRound());
    ASSERT_NO_FATAL_FAILURE(loseTheLink());
    ASSERT_NO_FATAL_FAILURE(serverUntil([&] { return round().status() == Round::Settled; }));
    const qint64 won = balance() - m_afterStake;
    ASSERT_NO_FATAL_FAILURE(reconnect());
    // The card games show a settlement 3 s after it comes.
    for (int i = 0; i < 4; ++i) {
        kit::Clock::shared().advance(1000);
        ASSERT_NO_FATAL_FAILURE(sync());
    }
    ASSERT_EQ(round().status(), Round::Settled);
    const bool popUp = !viewsOfClass<GameWinResultView>(view(), true).isEmpty();
    if (won > 0) {
        EXPECT_TRUE(popUp) << "a win of " << won << " without its pop-up";
    } else {
        EXPECT_FALSE(popUp);
        EXPECT_TRUE(tipOnScreen() == QLatin1String("game_tip_user_lose1") || tipOnScreen() == QLatin1String("game_tip_user_lose2"))
            << "a loss of " << m_stake << " shows " << tipOnScreen().toStdString();
    }
    EXPECT_TRUE(settledAwayBanners().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Games, SettledAwayTest, ::testing::ValuesIn(gametest::engineGames()),
                         [](const ::testing::TestParamInfo<gametest::EngineGame>& info) {
                             return std::string(info.param.name);
                         });

} // namespace SettledAwayTestCases
