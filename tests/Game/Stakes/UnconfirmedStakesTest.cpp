// A viewer's stakes while the game server is slow to answer them, in every game: a stake shows at once,
// drawn faint until the server's word on it; the betting window closing on screen with stakes unanswered
// tells the player, once, a moment later; the server's answers then come in the order the stakes were sent,
// an echo confirming one and a refusal taking the other back (the badge drawn in full once none of its stakes
// waits).
//
// The rounds run on the devserver's round engine with the game's own rules and no anchor in the room; the
// rounds' clock and the application's are stepped a second at a time until the first window opens, then the
// server holds every "bet" it gets, unanswered, while the application's clock runs the window out.
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/EngineRoundsFixture.h"
#include "Game/Framework/StakeLedger.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/game/RoundEngine.h"
#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <memory>
#include <ostream>

namespace UnconfirmedStakesTestCases {

namespace UnconfirmedStakesTestDetail {

using devserver::Round;

constexpr int kPreSeconds = 2;
constexpr int kBetSeconds = 6;
constexpr int kPostSeconds = 4;
constexpr int kIntervalSeconds = 5;
constexpr int kMostSecondsToAWindow = 120;
const QString kRefusal = QStringLiteral("现在不能下注");

using Game = gametest::EngineGame;

class UnconfirmedStakesTest : public gametest::EngineRoundsFixture, public ::testing::WithParamInterface<Game> {
protected:
    void SetUp() override
    {
        EngineRoundsFixture::SetUp();
        const gametest::RoundTimings timings{kPreSeconds, kBetSeconds, kPostSeconds, kIntervalSeconds};
        ASSERT_NO_FATAL_FAILURE(startRounds(GetParam(), timings));
    }

    void TearDown() override
    {
        if (m_factory) {
            m_factory->cleanGame();
            m_factory.reset();
        }
        EngineRoundsFixture::TearDown();
    }

    // What shows the player's stakes at the target.
    kit::View* badge() const
    {
        GameView* v = view();
        if (qobject_cast<FlopCardPlayerGameView*>(v))
            return static_cast<FlopCardView*>(stakeTarget())->myBetsBg();
        if (qobject_cast<RouletteGameView*>(v))
            return static_cast<RouletteCardView*>(stakeTarget())->imageView();
        if (auto* bull = qobject_cast<BullfightGameView*>(v))
            return bull->coinView()->coinLabel();
        if (auto* texas = qobject_cast<TexasGameView*>(v))
            return texas->coinView()->coinLabel();
        if (auto* three = qobject_cast<ThreeCardsGameView*>(v))
            return three->coinView()->coinLabel();
        return nullptr;
    }

    // The player's stakes of the round as the view counts them.
    qint64 shownStakes() const
    {
        GameView* v = view();
        if (auto* flop = qobject_cast<FlopCardPlayerGameView*>(v))
            return flop->myTotalBet();
        if (auto* roulette = qobject_cast<RouletteGameView*>(v))
            return roulette->ownStakes();
        if (auto* bull = qobject_cast<BullfightGameView*>(v))
            return qint64(bull->coinView()->betAmount());
        if (auto* texas = qobject_cast<TexasGameView*>(v))
            return qint64(texas->coinView()->betAmount());
        if (auto* three = qobject_cast<ThreeCardsGameView*>(v))
            return qint64(three->coinView()->betAmount());
        return -1;
    }

    // The viewer opens the room's game and both clocks run until the first betting window has opened (its
    // first second); from then on the server answers no stake, keeping each "bet" in m_held.
    void openTheFirstWindowOnASilentServer()
    {
        m_factory = std::make_unique<GameFactory>();
        m_factory->setGameId(quint64(GetParam().id));
        m_factory->setAnchorId(kAnchor.toULongLong());
        m_factory->setIsAnchor(false);
        m_factory->start();
        ASSERT_TRUE(testsupport::waitUntil([this] { return view() != nullptr; }, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(sync());
        m_window->rootView()->addSubview(view());
        for (int i = 0; i < kMostSecondsToAWindow && !(round().status() == Round::Betting && round().window() == 1); ++i)
            ASSERT_NO_FATAL_FAILURE(second());
        ASSERT_EQ(round().status(), Round::Betting) << "no betting window opened";
        ASSERT_NO_FATAL_FAILURE(second());
        m_server.setCommandHandler(QStringLiteral("bet"),
                                   [this](const devserver::GameServer::CommandContext& c) { m_held.append(c); });
    }

    // A tap on the stake target that reaches the server.
    void tapStake()
    {
        kit::View* target = stakeTarget();
        ASSERT_TRUE(target);
        const qsizetype before = m_held.size();
        m_window->tap(visiblePoint(target));
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_held.size() > before; }, kWaitMs))
            << "the stake tap did not reach the server";
    }

    int bannersTitled(const QString& title) const
    {
        return int(std::count_if(m_views.banners.cbegin(), m_views.banners.cend(),
                                 [&](const testsupport::RecordedViews::Banner& b) { return b.title == title; }));
    }

    QList<devserver::GameServer::CommandContext> m_held;
};

} // namespace UnconfirmedStakesTestDetail

using namespace UnconfirmedStakesTestDetail;

TEST_P(UnconfirmedStakesTest, AStakeIsFaintUntilTheServerAnswersItAndAWindowClosedWithoutAnAnswerIsTold)
{
    ASSERT_NO_FATAL_FAILURE(openTheFirstWindowOnASilentServer());

    // Two stakes on one place: each shows at once, faint.
    ASSERT_NO_FATAL_FAILURE(tapStake());
    const qint64 first = shownStakes();
    EXPECT_GT(first, 0);
    ASSERT_NO_FATAL_FAILURE(tapStake());
    const qint64 both = shownStakes();
    EXPECT_GT(both, first);
    kit::View* shown = badge();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(shown->alpha(), StakeLedger::kUnconfirmedAlpha);

    // The window runs out on screen with no word from the server; the player hears of it once an answer on
    // its way would have come, and only once.
    kit::Clock::shared().advance(kBetSeconds * 1000);
    EXPECT_EQ(bannersTitled(StakeLedger::kUnconfirmedTitle), 0);
    kit::Clock::shared().advance(StakeLedger::kAnswerGraceMs);
    ASSERT_EQ(bannersTitled(StakeLedger::kUnconfirmedTitle), 1) << "the unanswered stakes were not told";
    EXPECT_EQ(m_views.banners.last().subTitle, StakeLedger::kUnconfirmedText);
    kit::Clock::shared().advance(5000);
    EXPECT_EQ(bannersTitled(StakeLedger::kUnconfirmedTitle), 1);
    EXPECT_EQ(shown->alpha(), StakeLedger::kUnconfirmedAlpha);
    EXPECT_EQ(shownStakes(), both);

    // The server wakes: its echo takes the first stake (the second still waits), its refusal the second.
    ASSERT_EQ(m_held.size(), 2);
    m_server.broadcastJson(kRoom, QStringLiteral("bet"),
                           QJsonObject{{"user_id", kViewer.toLongLong()},
                                       {"user_bets", m_held.at(0).params.toString("user_bets")},
                                       {"leaderboard_list", QJsonArray()}});
    ASSERT_NO_FATAL_FAILURE(sync());
    EXPECT_EQ(shown->alpha(), StakeLedger::kUnconfirmedAlpha);
    EXPECT_EQ(shownStakes(), both);
    ASSERT_TRUE(m_server.replyError(kViewer, QStringLiteral("bet"), devserver::GameServer::kErrorRefused, kRefusal));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shownStakes() == first; }, kWaitMs))
        << "the refused stake was not taken back: " << shownStakes();
    EXPECT_EQ(shown->alpha(), 1.0);
    EXPECT_EQ(m_views.bannerTitle(), kRefusal);
    EXPECT_EQ(bannersTitled(StakeLedger::kUnconfirmedTitle), 1);
}

INSTANTIATE_TEST_SUITE_P(Games, UnconfirmedStakesTest, ::testing::ValuesIn(gametest::engineGames()),
                         [](const ::testing::TestParamInfo<Game>& info) { return std::string(info.param.name); });

} // namespace UnconfirmedStakesTestCases
