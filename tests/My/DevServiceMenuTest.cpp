// The game-server test menus against the devserver: the shared link's rows (test viewer login, the lobby
// room, the online users command, public messages, breaking and restoring the link) and the flop-card round
// by hand on the anchor's and the viewer's own links.
#include "DevServerFixture.h"

#include "My/Test/TestGameServiceViewController.h"
#include "My/Test/TestServiceViewController.h"
#include "Service/ServiceClient.h"
#include "devserver/game/GameServer.h"
#include "sfs/Client.h"

#include "kit/NotificationCenter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace DevServiceMenuTestCases {

using devmenutest::DevServerFixture;

class DevServiceMenu : public DevServerFixture {
protected:
    devserver::GameServer* game() { return server().game(); }
    // Taps the row and lets the link's request reach the server.
    void tapAndSettle(TestMenuViewController* menu, const QString& row)
    {
        ASSERT_TRUE(menu->tapRow(row)) << row.toStdString();
        step(50);
    }
    // The parameters a command carried, from the last request of that command.
    sfs::Object sent(const QString& command)
    {
        const QList<devserver::LoggedRequest> requests = game()->requests(command);
        const sfs::Object* params = requests.isEmpty() ? nullptr : requests.constLast().params.object("p");
        return params ? *params : sfs::Object();
    }
    QList<int> sentCardIndices()
    {
        QList<int> indices;
        for (const devserver::LoggedRequest& r : game()->requests(QStringLiteral("draw")))
            indices.append(r.params.object("p") ? r.params.object("p")->toInt("card_index") : 0);
        return indices;
    }
};

TEST_F(DevServiceMenu, SharedLinkRowsRunAgainstTheTestServer)
{
    auto* menu = show(new TestServiceViewController);
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("Service"));
    EXPECT_EQ(menu->rowTitles().size(), 10);
    ServiceClient* link = ServiceClient::sharedInstance();
    ASSERT_EQ(menu->serviceClient(), link);

    // No login yet: a retry has no stored user and does nothing.
    tapAndSettle(menu, QStringLiteral("重连(心跳失败, 网络不好时手动retry)"));
    EXPECT_EQ(game()->connectionCount(), 0);

    // The test viewer logs in with its own session although nobody is signed in to the application.
    tapAndSettle(menu, QStringLiteral("登录"));
    ASSERT_TRUE(waitFor([&] { return link->isLogin(); }));
    const QString viewer = account(QStringLiteral("viewer"));
    EXPECT_TRUE(consoleLines().contains(QStringLiteral("login success, userId: %1").arg(viewer))) << consoleLines().join('\n').toStdString();

    tapAndSettle(menu, QStringLiteral("加入房间"));
    ASSERT_TRUE(waitFor([&] { return link->client()->lastJoinedRoom().has_value(); }));
    EXPECT_TRUE(game()->usersInRoom(QStringLiteral("WpLobby")).contains(viewer));
    tapAndSettle(menu, QStringLiteral("发送公共消息"));
    tapAndSettle(menu, QStringLiteral("获取礼物列表"));
    ASSERT_TRUE(waitFor([&] { return !game()->requests(QStringLiteral("history")).isEmpty(); }));
    EXPECT_TRUE(game()->requests(QStringLiteral("sendgift")).isEmpty());

    // The online users command goes to the zone with "c" = 10 and is answered.
    QString onlineReply;
    QObject context;
    QObject::connect(link->client(), &sfs::Client::extensionResponse, &context,
                     [&](const QString& command, const sfs::Object& params) {
                         if (command == QLatin1String("getonlineusers"))
                             onlineReply = params.toString("s");
                     });
    tapAndSettle(menu, QStringLiteral("普通命令"));
    ASSERT_TRUE(waitFor([&] { return !onlineReply.isEmpty(); }));
    EXPECT_EQ(sent(QStringLiteral("getonlineusers")).toInt("c"), 10);
    EXPECT_EQ(game()->requests(QStringLiteral("getonlineusers")).constLast().params.toInt("r", -1), -1);
    const QJsonObject online = QJsonDocument::fromJson(onlineReply.toUtf8()).object();
    EXPECT_GE(online.value(QStringLiteral("count")).toInt(), 1);
    bool listed = false;
    for (const QJsonValue& user : online.value(QStringLiteral("users")).toArray())
        listed = listed || user.toObject().value(QStringLiteral("user_id")).toString() == viewer;
    EXPECT_TRUE(listed) << onlineReply.toStdString();

    // The lobby stays open when its last user leaves: joining again works.
    tapAndSettle(menu, QStringLiteral("退出房间"));
    ASSERT_TRUE(waitFor([&] { return game()->usersInRoom(QStringLiteral("WpLobby")).isEmpty(); }));
    EXPECT_TRUE(game()->roomNames().contains(QStringLiteral("WpLobby")));

    tapAndSettle(menu, QStringLiteral("断开连接(killConnection, 测试smartfox自动retry, resume)"));
    EXPECT_TRUE(link->isLogin());
    tapAndSettle(menu, QStringLiteral("断开连接(disconnect)"));
    EXPECT_FALSE(link->isLogin());
    tapAndSettle(menu, QStringLiteral("重连(心跳失败, 网络不好时手动retry)"));
    ASSERT_TRUE(waitFor([&] { return link->isLogin(); }));
    tapAndSettle(menu, QStringLiteral("登出"));
    ASSERT_TRUE(waitFor([&] { return !game()->isLoggedIn(viewer); }));

    // A second open of the menu adds a second handler to the shared link.
    const qsizetype handlers = link->responseHandlers().size();
    show(new TestServiceViewController);
    EXPECT_EQ(link->responseHandlers().size(), handlers + 1);
}

TEST_F(DevServiceMenu, FlopCardRoundByHandOnTwoLinksOfItsOwn)
{
    auto* menu = show(new TestGameServiceViewController);
    EXPECT_EQ(menu->rowTitles().size(), 11);
    EXPECT_EQ(menu->anchorClient()->responseHandlers().size(), 1);
    EXPECT_TRUE(menu->playerClient()->responseHandlers().isEmpty());

    const QString anchor = account(QStringLiteral("anchor"));
    const QString viewer = account(QStringLiteral("viewer"));
    tapAndSettle(menu, QStringLiteral("主播登录"));
    tapAndSettle(menu, QStringLiteral("用户登录"));
    ASSERT_TRUE(waitFor([&] { return menu->anchorClient()->isLogin() && menu->playerClient()->isLogin(); }));
    EXPECT_TRUE(consoleLines().contains(QStringLiteral("主播 login success, userId: %1").arg(anchor)));
    EXPECT_TRUE(consoleLines().contains(QStringLiteral("玩家 login success, userId: %1").arg(viewer)));

    tapAndSettle(menu, QStringLiteral("主播开始直播"));
    ASSERT_TRUE(waitFor([&] { return game()->usersInRoom(QStringLiteral("live_") + anchor).contains(anchor); }));
    EXPECT_EQ(sent(QStringLiteral("startlive")).toInt("game_id"), 1001);

    // The anchor's link posts its replies as notifications; the player's link has no handler to do so.
    step(200);
    int playGameNotes = 0;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(&context, QStringLiteral("playgame_notification"),
                                                         [&](const kit::Notification&) { ++playGameNotes; });
    tapAndSettle(menu, QStringLiteral("进入游戏的初始接口(playGame)"));
    ASSERT_TRUE(waitFor([&] { return game()->usersInRoom(QStringLiteral("live_") + anchor).contains(viewer); }));
    EXPECT_EQ(sent(QStringLiteral("playgame")).toLongLong("user_id"), anchor.toLongLong());

    tapAndSettle(menu, QStringLiteral("主播开始游戏"));
    for (int i = 0; i < 4; ++i)
        tapAndSettle(menu, QStringLiteral("主播抽牌"));
    tapAndSettle(menu, QStringLiteral("主播翻牌"));
    tapAndSettle(menu, QStringLiteral("主播抽牌"));
    ASSERT_TRUE(waitFor([&] { return sentCardIndices().size() == 5; }));
    EXPECT_EQ(sentCardIndices(), (QList<int>{1, 2, 3, 1, 3}));
    EXPECT_EQ(menu->cardIndex(), 1);
    const sfs::Object flop = sent(QStringLiteral("flop"));
    EXPECT_EQ(flop.toInt("card_degree"), 180);
    EXPECT_EQ(flop.toInt("card_position"), 1);

    tapAndSettle(menu, QStringLiteral("下注"));
    tapAndSettle(menu, QStringLiteral("清空下注"));
    tapAndSettle(menu, QStringLiteral("查看游戏历史结果"));
    ASSERT_TRUE(waitFor([&] { return !game()->requests(QStringLiteral("history")).isEmpty(); }));
    EXPECT_EQ(sent(QStringLiteral("bet")).toString("user_bets"), QStringLiteral("1#10"));
    EXPECT_EQ(game()->requests(QStringLiteral("clearbet")).size(), 1);
    step(200);
    EXPECT_EQ(playGameNotes, 0);

    tapAndSettle(menu, QStringLiteral("主播结束直播"));
    ASSERT_TRUE(waitFor([&] { return !game()->requests(QStringLiteral("endlive")).isEmpty(); }));
}

} // namespace DevServiceMenuTestCases
