// A viewer whose link was lost and who chose "重连": once the link is logged in again his game is asked for once
// ("playgame") and built once from the reply, whichever game the room runs.
//
// The rounds run on the devserver's round engine with the game's own rules and no anchor in the room; both
// clocks are stepped.
#include "Game/Framework/EngineRoundsFixture.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameView.h"
#include "Service/ServiceClientManager.h"
#include "common/TestSupport.h"
#include "kit/Window.h"

namespace RejoinTestCases {

class RejoinTest : public gametest::EngineRoundsFixture, public ::testing::WithParamInterface<gametest::EngineGame> {
protected:
    void SetUp() override
    {
        EngineRoundsFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startRounds(GetParam(), gametest::RoundTimings{}));
        m_factory = std::make_unique<GameFactory>();
        m_factory->setGameId(quint64(GetParam().id));
        m_factory->setAnchorId(kAnchor.toULongLong());
        m_factory->setIsAnchor(false);
        m_factory->PlayGameCompletion = [this](quint64, GameView* v) {
            ++m_builds;
            if (v)
                m_window->rootView()->addSubview(v);
        };
        m_factory->start();
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_builds == 1 && view(); }, kWaitMs));
    }
    void TearDown() override
    {
        if (m_factory) {
            m_factory->cleanGame();
            m_factory.reset();
        }
        EngineRoundsFixture::TearDown();
    }

    int m_builds = 0;
};

TEST_P(RejoinTest, AfterReconnectingTheGameIsAskedForAndBuiltOnce)
{
    ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
    ASSERT_TRUE(testsupport::waitUntil([] { return !ServiceClient::sharedInstance()->isLogin(); }, kWaitMs));
    m_server.clearRequests();
    ServiceClientManager::sharedInstance()->retryAction(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_builds == 2 && view(); }, kWaitMs)) << "the game was not rebuilt";
    // Whatever else the login set off has been answered, a second on too.
    ASSERT_NO_FATAL_FAILURE(sync());
    ASSERT_NO_FATAL_FAILURE(second());
    ASSERT_NO_FATAL_FAILURE(sync());
    EXPECT_EQ(m_server.requests(QStringLiteral("playgame")).size(), 1);
    EXPECT_EQ(m_builds, 2);
}

INSTANTIATE_TEST_SUITE_P(Games, RejoinTest, ::testing::ValuesIn(gametest::engineGames()),
                         [](const ::testing::TestParamInfo<gametest::EngineGame>& info) {
                             return std::string(info.param.name);
                         });

} // namespace RejoinTestCases
