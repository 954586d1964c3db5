#include "LobbyFixture.h"

#include "App/Model/ZVLiveItem.h"
#include "Home/GameListCellItem.h"
#include "App/LinkBalanceReader.h"
#include "Home/HomeNavHeaderView.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ServiceClient.h"
#include "devserver/game/GameServer.h"
#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/ViewController.h"

namespace LobbyLinkTestCases {

using hometest::LobbyFixture;

class LobbyLink : public LobbyFixture {
protected:
    // The member ids of the lives the lobby's row of the game offers.
    QStringList livesOfRow(qint64 gameId) const
    {
        QStringList ids;
        for (GameListCellItem* row : lobby->rows())
            if (row->gameID == gameId)
                for (ZVLiveItem* live : row->liveList)
                    ids.append(live->live_member_info ? live->live_member_info->member_id() : QString());
        return ids;
    }
};

// Back on screen after a room, the lobby asks for its game list again: a live that ended meanwhile has left
// its row and one that started has joined it.
TEST_F(LobbyLink, ComingBackShowsTheLivesAsTheyAreNow)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());
    const QStringList before = livesOfRow(1002);
    ASSERT_FALSE(before.isEmpty());

    auto* room = new kit::ViewController;
    lobby->presentViewController(room, false);
    world()->roomOf(before.first())->status = 0;
    auto& newcomer = world()->addUser(QStringLiteral("13700003001"), QStringLiteral("新开播"), 0, true);
    world()->addRoom(newcomer.id, 1002);
    const qsizetype calls = server.http()->callsTo(QStringLiteral("live_game_list")).size();

    room->dismissViewController(false);
    ASSERT_TRUE(waitFor([&] {
        return server.http()->callsTo(QStringLiteral("live_game_list")).size() == calls + 1
               && livesOfRow(1002).contains(newcomer.id);
    }));
    EXPECT_FALSE(livesOfRow(1002).contains(before.first()));
}

// While the game link is down the server's "updatechips" cannot reach the user. A link that resumes, and one
// that logs in again after the server lost its session (a restart), read the balance again: the lobby's
// header shows what the server holds, without any stake or payment.
TEST_F(LobbyLink, BalanceIsReadAgainWhenTheLinkIsBack)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());
    ServiceClient* link = ServiceClient::sharedInstance();
    ASSERT_TRUE(waitFor([link] { return link->isLogin(); }));
    const QString me = DataCenter::sharedInstance()->loginModel()->ID;
    const struct {
        const char* name;
        bool keepSession;   // the server still knows the session (a short loss) or not (a restart)
        qint64 gold;
    } cases[] = {{"resumed", true, 4321}, {"logged in again", false, 8765}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world()->user(me)->gold = c.gold;
        const qsizetype reads = server.http()->callsTo(QStringLiteral("user_info")).size();
        ASSERT_TRUE(server.game()->cutSocket(me, c.keepSession));
        ASSERT_TRUE(waitFor([link] { return link->isReconnecting() || !link->isLogin(); }));
        if (!c.keepSession) {
            ASSERT_TRUE(waitFor([link] { return !link->isLogin() && !link->isReconnecting(); }));
            // Nothing is read while the link tries to come back.
            EXPECT_EQ(server.http()->callsTo(QStringLiteral("user_info")).size(), reads);
            link->retry();
        }
        ASSERT_TRUE(waitFor([&] {
            return link->canSend() && lobby->navHeaderView()->lblGold->text() == QString::number(c.gold);
        }, 8000));
        EXPECT_EQ(server.http()->callsTo(QStringLiteral("user_info")).size(), reads + 1);
    }
}

// A link lost where nothing logs it in again leaves the user without the server's "updatechips": while it
// stays lost, the balance is read every LinkBalanceReader::kLostReadMs, so the one balance (here the lobby's
// header) follows what the server holds; once the link is back, the reads stop.
TEST_F(LobbyLink, WhileTheLinkStaysLostTheBalanceIsReadNowAndThen)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());
    ServiceClient* link = ServiceClient::sharedInstance();
    ASSERT_TRUE(waitFor([link] { return link->isLogin(); }));
    const QString me = DataCenter::sharedInstance()->loginModel()->ID;
    ASSERT_TRUE(server.game()->cutSocket(me, false));
    ASSERT_TRUE(waitFor([link] { return !link->isLogin() && !link->isReconnecting(); }));
    auto reads = [&] { return server.http()->callsTo(QStringLiteral("user_info")).size(); };
    for (qint64 gold : {2468, 1357}) {
        world()->user(me)->gold = gold;
        const qsizetype before = reads();
        kit::Clock::shared().advance(LinkBalanceReader::kLostReadMs);
        ASSERT_TRUE(waitFor([&] { return lobby->navHeaderView()->lblGold->text() == QString::number(gold); }));
        EXPECT_GT(reads(), before);
    }
    // Back: its login reads once, and the reads stop.
    const qsizetype before = reads();
    link->retry();
    ASSERT_TRUE(waitFor([&] { return link->canSend() && reads() == before + 1; }, 8000));
    for (int i = 0; i < 3; ++i) {
        kit::Clock::shared().advance(LinkBalanceReader::kLostReadMs);
        QCoreApplication::processEvents();
    }
    waitFor([] { return false; }, 300);
    EXPECT_EQ(reads(), before + 1);
}

} // namespace LobbyLinkTestCases
