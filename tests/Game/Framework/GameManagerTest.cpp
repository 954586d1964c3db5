/*
 * Tests the game manager against the fixture's session and game server. One test checks that
 * created managers take their anchor from the live item, that the bet bar tracks the logged-in
 * user's gold, and that play replies reach the probe controller. It also checks that releasing a
 * manager detaches its view. The other test checks that only the anchor's start button sends a
 * request, once, and re-enables itself when the server refuses.
 */
#include "GameFrameworkFixture.h"

#include "App/KXMainButton.h"
#include "App/Model/ZVLiveItem.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameView.h"
#include "common/TestSupport.h"
#include "kit/Label.h"

#include <memory>

namespace GameManagerTestCases {

using gametest::GameFrameworkFixture;
using gametest::ProbeGameManager;

TEST_F(GameFrameworkFixture, ManagerTakesTheAnchorFromTheItemAndFollowsTheBalance)
{
    std::unique_ptr<ProbeGameManager> own(GameManager::create<ProbeGameManager>(1003, nullptr, true));
    // With no live item, the manager has no anchor, so the id reads 0 and the info is null.
    EXPECT_EQ(own->anchorId(), 0);
    EXPECT_EQ(own->anchorInfo(), nullptr);
    EXPECT_EQ(own->gameId(), 1003);

    ZVLiveItem item;
    item.live_member_info = new UserInfo(&item);
    // The anchor id is parsed from this member id string, giving 10001 below.
    item.live_member_info->setMember_id(QStringLiteral("10001"));
    std::unique_ptr<ProbeGameManager> manager(GameManager::create<ProbeGameManager>(1003, &item, false));
    EXPECT_EQ(manager->anchorId(), 10001);
    EXPECT_EQ(manager->anchorInfo(), &item);
    EXPECT_EQ(manager->probe()->anchorId(), 10001);

    GameBetBar* bar = manager->gameView()->gameBetBar();
    UserInfo* user = m_session.loginModel()->userInfo();
    struct Case {
        QString gold;
        qint64 max;
        QString label;
    };
    // The expected label shortens large balances: 123456 gold shows as "12.345万". An empty balance
    // reads as 0 for both the maximum bet and the label.
    const QList<Case> cases = {
        {"500", 500, "500"},
        {"20", 20, "20"},
        {"123456", 123456, "12.345万"},
        {"", 0, "0"},
    };
    for (const Case& c : cases) {
        user->setMember_gold(c.gold);
        EXPECT_EQ(bar->maxBetCount(), c.max) << c.gold.toStdString();
        EXPECT_EQ(bar->myCoinLabel()->text(), c.label) << c.gold.toStdString();
    }

    // The reply goes to the controller; a manager without one ignores it.
    manager->playGame(QVariantMap {{"status", 2}});
    ASSERT_EQ(manager->probe()->resumedFrom.size(), 1);
    // A default-built manager with no controller must take the reply without failing, then be
    // cleaned up by hand.
    GameManager bare;
    bare.initWithGameId(1001, qint64(0), false);
    bare.playGame(QVariantMap {{"status", 2}});
    bare.cleanup();

    // Released, the manager takes its view out of the room and stops following the balance.
    kit::View room;
    room.addSubview(manager->gameView());
    QPointer<GameView> view = manager->gameView();
    manager.reset();
    EXPECT_TRUE(room.subviews().isEmpty());
    // Changing the balance after release must not reach the destroyed bar.
    user->setMember_gold(QStringLiteral("7"));
}

TEST_F(GameFrameworkFixture, AnchorsStartButtonSendsOnceAndComesBackOnRefusal)
{
    becomeAnchor();
    loginViewer();
    // Clears requests left by the logins, so the count at the end covers only this test's taps.
    m_server.clearRequests();
    // Every startgame command is refused, so the anchor's button has to come back enabled.
    m_server.setCommandHandler(QStringLiteral("startgame"), [this](const devserver::GameServer::CommandContext& c) {
        m_server.replyError(c.userName, c.command, devserver::GameServer::kErrorRefused, QStringLiteral("busy"));
    });

    std::unique_ptr<ProbeGameManager> viewer(GameManager::create<ProbeGameManager>(1003, nullptr, false));
    KXMainButton* viewerButton = viewer->gameView()->gameControlBar()->btnStartGame();
    viewer->setupStartGame();
    viewer->enableStartGameButton(false);
    EXPECT_TRUE(viewerButton->isEnabled());
    viewerButton->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_FALSE(static_cast<bool>(viewer->gameControl()->StartGameFail));

    std::unique_ptr<ProbeGameManager> anchor(GameManager::create<ProbeGameManager>(1003, nullptr, true));
    anchor->setupStartGame();
    KXMainButton* button = anchor->gameView()->gameControlBar()->btnStartGame();
    ASSERT_TRUE(button->isEnabled());
    button->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    // The button is disabled at once, so a second tap before the reply cannot send a second
    // request.
    EXPECT_FALSE(button->isEnabled());
    waitForRequests("startgame", 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return button->isEnabled(); }));
    EXPECT_EQ(m_server.requests("startgame").size(), 1);
}

} // namespace GameManagerTestCases
