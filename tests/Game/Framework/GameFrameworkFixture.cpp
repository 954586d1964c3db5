/*
 * Implements the probe game and the fixture that registers it. ProbeGameManager builds its base
 * GameView and a ProbeControl lazily on the first request, and gives the controller the manager's
 * game id and anchor id. The fixture registers this manager under 1002 and 1003 around each test.
 * Its helpers put the session into the anchor's role, bring an anchor live on a link of its own,
 * and wait on the server's request log. TearDown restores the data centre's configuration before
 * unregistering.
 */
#include "GameFrameworkFixture.h"

#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameView.h"
#include "Utils/Tools.h"
#include "common/TestSupport.h"
#include "sfs/Client.h"

namespace gametest {

GameView* ProbeGameManager::gameView()
{
    // Built once, at y 467 with width 375 and the height Tools gives for that width, in the
    // manager's role.
    if (!m_gameView)
        m_gameView = GameView::create<GameView>(QRectF(0, 467, 375, Tools::getGameAreaHeight(375)), isAnchor());
    return m_gameView;
}

GameControl* ProbeGameManager::gameControl()
{
    if (!m_gameControl) {
        m_gameControl = new ProbeControl(gameId());
        // The anchor id is copied only when the controller is built; a later change on the manager
        // does not reach it.
        m_gameControl->setAnchorId(anchorId());
    }
    return m_gameControl;
}

void GameFrameworkFixture::SetUp()
{
    ServiceFixture::SetUp();
    GameFactory::registerGameManager<ProbeGameManager>(1002);
    GameFactory::registerGameManager<ProbeGameManager>(1003);
}

void GameFrameworkFixture::TearDown()
{
    m_config.restore();
    GameFactory::unregisterGameManager(1002);
    GameFactory::unregisterGameManager(1003);
    ServiceFixture::TearDown();
}

void GameFrameworkFixture::installConfig(const QJsonObject& config)
{
    // The session's model and the data centre both receive the same JSON, and m_config keeps what
    // is needed to restore it.
    m_session.setConfigModel(kit::ModelMapping::create<ConfigModel>(config));
    m_config.install(config);
}

void GameFrameworkFixture::becomeAnchor()
{
    LoginModel* session = m_session.loginModel();
    // The login model's ID and the user's member id are both set to the anchor, so the shared link
    // logs in as the anchor.
    session->ID = kAnchor;
    setSession(QStringLiteral("1"));
    session->userInfo()->setMember_id(kAnchor);
}

std::unique_ptr<ServiceClient> GameFrameworkFixture::anchorGoesLive()
{
    auto anchor = loginAnchor();
    sfs::Object live;
    live.putInt("game_id", kGameId);
    anchor->sendExtensionRequest(QStringLiteral("startlive"), live, false);
    ServiceClient* raw = anchor.get();
    // The anchor is live once its low-level client has joined a room, which gives a room id of 0
    // or more.
    EXPECT_TRUE(testsupport::waitUntil([raw] { return raw->client()->lastJoinedRoomId() >= 0; }));
    return anchor;
}

void GameFrameworkFixture::waitForRequests(const QString& command, int count)
{
    // A failed ASSERT returns only from this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE
    // when the test must stop too.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_server.requests(command).size() == count; }))
        << command.toStdString() << " seen " << m_server.requests(command).size() << " times";
}


} // namespace gametest
