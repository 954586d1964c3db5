/*
 * Tests GameFactory, which opens the game of a live room. It covers the table of supported game
 * ids and their help texts, and how a viewer's or anchor's factory talks to the development server
 * through GameFrameworkFixture. RoomProbe configures a factory as the room would and records the
 * four callbacks it raises: game built, game over, remote error and connection lost. joinedViewer
 * uses it to reach the state after a viewer's first "playgame" round trip. The server-backed tests
 * push requests and replies, then check the factory's game id, its manager, the chat's ban flag,
 * the banners and the server's request log.
 */
#include "GameFrameworkFixture.h"

#include "Game/FlopCard/FlopCardGameManager.h"

#include "App/Model/ZVLiveItem.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Texas/TexasGameManager.h"
#include "Game/Framework/GameView.h"
#include "Service/ChatManager.h"
#include "Service/ServiceClientManager.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "kit/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>
#include <QEvent>
#include <QJsonObject>
#include <memory>

namespace GameFactoryTestCases {

using gametest::GameFrameworkFixture;
using gametest::ProbeControl;
using gametest::ProbeGameManager;

namespace GameFactoryTestDetail {

// Records one PlayGameCompletion call. view is a guarded pointer that reads null once the view is
// deleted, while hadView keeps whether a view was passed at all.
struct Completion {
    quint64 gameId = 0;
    QPointer<GameView> view;
    bool hadView = false;
};

// A viewer's or anchor's factory as the room configures it, recording its closures.
struct RoomProbe {
    // Held by unique_ptr so that a test can reset it, which makes the room go away while the
    // probe's records stay readable.
    std::unique_ptr<GameFactory> factory = std::make_unique<GameFactory>();
    QList<Completion> completions;
    QList<std::pair<quint64, QString>> gameOvers;
    int remoteErrors = 0;
    int connectionLost = 0;

    // Every closure captures this, so the probe must stay where it was built while the factory can
    // call it. The tests hold it by value or in a unique_ptr.
    RoomProbe(quint64 gameId, ZVLiveItem* item, bool isAnchor)
    {
        factory->setGameId(gameId);
        factory->setAnchorInfo(item);
        factory->setIsAnchor(isAnchor);
        factory->PlayGameCompletion = [this](quint64 id, GameView* view) {
            // hadView is taken at call time, because the QPointer may later read null once the
            // view is deleted.
            completions.append({id, view, view != nullptr});
        };
        factory->GameOver = [this](quint64 duration, const QString& reason) { gameOvers.append({duration, reason}); };
        factory->GameRemoteError = [this] { ++remoteErrors; };
        factory->GameConnectionLost = [this] { ++connectionLost; };
    }
};

// Builds the item that a room hands the factory: game 1002, with an anchor whose member id is
// anchorId. parent owns the item, and the item owns its member info.
ZVLiveItem* liveItem(const QString& anchorId, QObject* parent)
{
    auto* item = new ZVLiveItem(parent);
    item->live_game = 1002;
    item->live_member_info = new UserInfo(item);
    item->live_member_info->setMember_id(anchorId);
    return item;
}

// The factory of a viewer who has joined the anchor's room, its first game built; items owns the live item.
std::unique_ptr<RoomProbe> joinedViewer(const QString& anchorId, QObject* items)
{
    auto room = std::make_unique<RoomProbe>(1002, liveItem(anchorId, items), false);
    room->factory->start();
    // If the first completion never arrives, this marks the test failed but does not stop it; the
    // room is still returned.
    EXPECT_TRUE(testsupport::waitUntil([&] { return room->completions.size() == 1; }));
    return room;
}

} // namespace GameFactoryTestDetail

using namespace GameFactoryTestDetail;

TEST(GameFactoryTableTest, FixedIdsHelpTextsAndAnOpenManagerTable)
{
    // Ids 1001 to 1005 are supported; neighbours on both sides, 0 and a negative id are not.
    for (qint64 id : {1001, 1002, 1003, 1004, 1005})
        EXPECT_TRUE(isSupportedGameId(id)) << id;
    for (qint64 id : {0, 1000, 1006, -1001})
        EXPECT_FALSE(isSupportedGameId(id)) << id;

    GameFactory factory;
    struct Case {
        quint64 gameId;
        int lines;
        QString first;
    };
    const QList<Case> cases = {
        {1001, 5, "1、主播开始游戏后，随机抽取3张牌（有几率出现相同的哦），您可以竞猜主播抽选了哪些牌，点击蔬菜卡牌进行竞猜。"},
        {1002, 5, "1、主播开始游戏后，您可以竞猜这次的开奖蔬菜（蔬菜下方显示了赔率哦）。"},
        {1003, 9, "1、主播和您1V1的牛牛游戏。游戏开始后，主播和您各随机发放5张牌，前3张为明牌，后2张暗牌。"},
        {1004, 8, "1、游戏开始后，主播和您各随机发放2张手牌，同时有5张公共牌，其中前3张为明牌，后2张为暗牌"},
        {1005, 7, "1、游戏开始后，主播和您各随机发放3张牌，其中第1张为明牌，后2张为暗牌"},
        {0, 1, "未找到该游戏的帮助信息"},
    };
    for (const Case& c : cases) {
        factory.setGameId(c.gameId);
        // Splits on '\n', so a text of five lines gives five items. The first line is compared in
        // full.
        const QStringList lines = factory.gameHelpInfo().split('\n');
        EXPECT_EQ(lines.size(), c.lines) << c.gameId;
        EXPECT_EQ(lines.first(), c.first) << c.gameId;
    }
    factory.setGameId(1002);
    EXPECT_TRUE(factory.gameHelpInfo().endsWith("5、不喜欢她，您可以左右滑动屏幕，切换到该游戏的其他游戏间。"));

    // Only the known ids take a manager; an id without a registered game builds none.
    EXPECT_FALSE(GameFactory::registerGameManager<ProbeGameManager>(1006));
    // Removing 1001's manager means the factory builds nothing for it, even though the id stays
    // supported.
    GameFactory::unregisterGameManager(1001);
    EXPECT_FALSE(GameFactory::isGameManagerRegistered(1001));
    EXPECT_EQ(factory.gameManagerForGameId(1001, nullptr, false), nullptr);
    // Registering another game does not make the unsupported 1006 buildable.
    FlopCardGameManager::registerGame();
    EXPECT_EQ(factory.gameManagerForGameId(1006, nullptr, false), nullptr);
}

// The lobby's help page of each game says what the room's help says of it: the viewer's page every line,
// the anchor's page the rules; and no page promises that a stake can be taken back.
TEST(GameFactoryTableTest, LobbyHelpPagesSayWhatTheRoomsHelpSays)
{
    GameFactory factory;
    for (quint64 id : {1001, 1002, 1003, 1004, 1005}) {
        factory.setGameId(id);
        const QStringList lines = factory.gameHelpInfo().split('\n');
        for (const char* role : {"user", "anchor"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(id).arg(QLatin1String(role)).toStdString());
            // Each game has one page per role, read from the source tree, not from installed
            // resources.
            QFile file(testsupport::sourcePath(QStringLiteral("resources/host/gamehelp/%1/%2/help.html").arg(id).arg(QLatin1String(role))));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QTextDocument page;
            // Parsing the HTML with QTextDocument lets the comparison run on the page's plain text
            // rather than its markup.
            page.setHtml(QString::fromUtf8(file.readAll()));
            const QString text = page.toPlainText();
            for (const QString& line : lines) {
                // The last two lines speak to a viewer in the room (follow her, swipe to another room).
                const bool roomOnly = line.contains(QStringLiteral("喜欢"));
                // A viewer's page must contain every line; an anchor's page only the lines without
                // the room-only phrase.
                if (QLatin1String(role) == QLatin1String("user") || !roomOnly) {
                    EXPECT_TRUE(text.contains(line)) << line.toStdString();
                }
            }
            for (const char* promise : {"撤回", "撤销", "取消下注", "退回"})
                EXPECT_FALSE(text.contains(QString::fromUtf8(promise))) << promise;
        }
    }
}

TEST_F(GameFrameworkFixture, ViewerOpensTheGameAndEveryPlayGameReplyRebuildsIt)
{
    // 1004 stands for a supported game that has no manager here; the game is back in the table after.
    GameFactory::unregisterGameManager(1004);
    // A unique_ptr with a custom deleter acts as a scope guard. On every exit, including an
    // ASSERT's early return, TexasGameManager::registerGame runs and puts 1004 back.
    const std::unique_ptr<void, void (*)(void*)> restoreGame(this, [](void*) { TexasGameManager::registerGame(); });
    auto anchor = anchorGoesLive();
    ServiceClient* client = loginViewer();

    QObject items;
    RoomProbe room(1002, liveItem(kAnchor, &items), false);
    // The anchor id is read from the live item's member id string and converted to a number.
    EXPECT_EQ(room.factory->anchorId(), kAnchor.toULongLong());
    // Clears the request log, so the count of "playgame" requests below starts at zero.
    m_server.clearRequests();
    room.factory->start();
    ASSERT_NO_FATAL_FAILURE(waitForRequests("playgame", 1));
    const sfs::Object request = m_server.requests("playgame")[0].params;
    // The request carries no "r" value and a "p" object whose user_id is the anchor's id, sent as
    // a Long rather than a string.
    EXPECT_EQ(request.toInt("r", -1), -1);
    const sfs::Object* play = request.object("p");
    ASSERT_TRUE(play && play->value("user_id"));
    EXPECT_EQ(play->value("user_id")->type(), sfs::Type::Long);
    EXPECT_EQ(play->toLongLong("user_id"), kAnchor.toLongLong());

    ASSERT_TRUE(testsupport::waitUntil([&] { return room.completions.size() == 1; }));
    auto* first = qobject_cast<ProbeGameManager*>(room.factory->gameManager());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(room.completions[0].gameId, 1002u);
    EXPECT_EQ(room.completions[0].view, first->gameView());
    EXPECT_FALSE(first->isAnchor());
    EXPECT_EQ(first->anchorId(), kAnchor.toLongLong());
    EXPECT_EQ(first->anchorInfo(), room.factory->anchorInfo());
    // The controller resumed once, from the server's reply to the request; that reply names game
    // 1002.
    ASSERT_EQ(first->probe()->resumedFrom.size(), 1);
    EXPECT_EQ(first->probe()->resumedFrom[0].value("game_id").toInt(), 1002);
    QPointer<ProbeControl> firstControl = first->probe();
    // Resets the static counters, so only the replacements made below are counted.
    ProbeControl::released = ProbeControl::releasedAfterCleanup = 0;
    QPointer<GameView> firstView = first->gameView();

    // A reply for another game: the old one is cleaned up and released, the new one resumes.
    struct Case {
        const char* reply;
        quint64 gameId;     // the factory's game id afterwards
        bool view;          // a game was built
        bool baned;         // the chat's flag afterwards
    };
    // Traced case by case. The first 1003 reply bans the chat and builds a game; the second keeps
    // the flag because is_baned is absent. 1004 is supported but unregistered here, so the
    // completion carries no view. 1006 is unsupported, so again no view. A reply without game_id
    // is ignored and the id stays 1006. The string "1002" is accepted as an id, and its game is
    // built.
    const QList<Case> cases = {
        {R"({"game_id": 1003, "status": 2, "is_baned": true})", 1003, true, true},
        {R"({"game_id": 1003, "status": 3})", 1003, true, true},
        {R"({"game_id": 1004, "is_baned": false})", 1004, false, false},
        {R"({"game_id": 1006})", 1006, false, false},
        {R"({"status": 1})", 1006, false, false},
        {R"({"game_id": "1002"})", 1002, true, false},
    };
    int completions = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        QPointer<GameManager> previous = room.factory->gameManager();
        QPointer<ProbeControl> previousControl = previous ? static_cast<ProbeGameManager*>(previous.data())->probe()
                                                          : nullptr;
        bool banedWhenBuilt = false;
        // Re-registered each round with a builder that notes the chat's flag, which shows the ban
        // is set before the manager is built.
        GameFactory::registerGameManager(1003, [&](qint64 id, ZVLiveItem* item, bool isAnchor) -> GameManager* {
            banedWhenBuilt = ChatManager::manager()->isBaned;
            return GameManager::create<ProbeGameManager>(id, item, isAnchor);
        });
        sfs::Object params;
        params.putString("s", QString::fromUtf8(c.reply));
        pushAndSettle(QStringLiteral("playgame"), params);
        // A reply without "game_id" produces no completion at all, so the expected count rises
        // only for the others.
        const bool ignored = !QByteArray(c.reply).contains("game_id");
        if (!ignored)
            ++completions;
        ASSERT_EQ(room.completions.size(), completions);
        EXPECT_EQ(room.factory->gameId(), c.gameId);
        EXPECT_EQ(room.completions.last().gameId, c.gameId);
        EXPECT_EQ(room.completions.last().hadView, c.view);
        EXPECT_EQ(room.factory->gameManager() != nullptr, c.view);
        EXPECT_EQ(ChatManager::manager()->isBaned.get(), c.baned);
        if (c.gameId == 1003 && c.view) {
            EXPECT_EQ(banedWhenBuilt, c.baned);
        }
        // A handled reply drops the previous manager and its controller before the test can check
        // them; the guarded pointers show this.
        if (!ignored && previous) {
            EXPECT_TRUE(previous.isNull());
            EXPECT_TRUE(previousControl.isNull());
        }
    }
    EXPECT_TRUE(firstControl.isNull());
    // Every game replaced was cleaned up before it was released.
    EXPECT_EQ(ProbeControl::released, 3);
    EXPECT_EQ(ProbeControl::releasedAfterCleanup, ProbeControl::released);
    // The first view is only gone once deferred deletions are processed, unlike its controller.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstView.isNull());

    // The viewer leaves.
    room.factory->quit();
    // Quitting sends "quitgame" to the server.
    waitForRequests("quitgame", 1);
    room.factory->cleanGame();
    EXPECT_EQ(room.factory->gameManager(), nullptr);
    // A second cleanGame on a factory without a manager must change nothing, and the shared link
    // stays logged in.
    room.factory->cleanGame();
    EXPECT_TRUE(client->isLogin());
}

TEST_F(GameFrameworkFixture, AnchorStartsItsLiveAndHearsItsEnd)
{
    becomeAnchor();
    loginViewer();
    // An anchor's room has no live item, so its manager's anchor id is 0.
    RoomProbe room(1002, nullptr, true);
    m_server.clearRequests();
    room.factory->start();
    ASSERT_NO_FATAL_FAILURE(waitForRequests("startlive", 1));
    const sfs::Object request = m_server.requests("startlive")[0].params;
    // The anchor's request sends the game id as an Int inside "p", with no "r" value.
    EXPECT_EQ(request.toInt("r", -1), -1);
    const sfs::Object* live = request.object("p");
    ASSERT_TRUE(live && live->value("game_id"));
    EXPECT_EQ(live->value("game_id")->type(), sfs::Type::Int);
    EXPECT_EQ(live->toInt("game_id"), 1002);
    ASSERT_TRUE(testsupport::waitUntil([&] { return room.completions.size() == 1; }));
    ASSERT_NE(room.factory->gameManager(), nullptr);
    EXPECT_TRUE(room.factory->gameManager()->isAnchor());
    EXPECT_EQ(room.factory->gameManager()->anchorId(), 0);
    EXPECT_EQ(room.remoteErrors, 0);

    // The anchor ends the live: the server's "endlive" carries its duration.
    room.factory->quit();
    waitForRequests("endlive", 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return room.gameOvers.size() == 1; }));
    // The server's answer to the quit raises GameOver with an empty reason.
    EXPECT_EQ(room.gameOvers[0].second, QString());

    struct Case {
        const char* reply;
        quint64 duration;
        QString reason;
    };
    // A missing duration gives 0, and a negative one gives 0 as well. A missing ban_reason gives a
    // null string, not only an empty one.
    const QList<Case> cases = {
        {R"({"live_duration": 3600, "ban_reason": "违规"})", 3600, "违规"},
        {R"({"ban_reason": "违规"})", 0, "违规"},
        {R"({"live_duration": 5})", 5, QString()},
        {R"({"live_duration": -5})", 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        room.gameOvers.clear();
        sfs::Object params;
        params.putString("s", QString::fromUtf8(c.reply));
        pushAndSettle(QStringLiteral("endlive"), params, kAnchor);
        ASSERT_EQ(room.gameOvers.size(), 1);
        EXPECT_EQ(room.gameOvers[0].first, c.duration);
        EXPECT_EQ(room.gameOvers[0].second, c.reason);
        EXPECT_EQ(room.gameOvers[0].second.isNull(), c.reason.isNull());
    }
    // An unreadable "endlive" calls nothing.
    room.gameOvers.clear();
    // An endlive push without an "s" text must raise no GameOver.
    pushAndSettle(QStringLiteral("endlive"), sfs::Object(), kAnchor);
    EXPECT_TRUE(room.gameOvers.isEmpty());
}

TEST_F(GameFrameworkFixture, RefusedStartLiveShowsTheBanBannerAndOnlyThat)
{
    becomeAnchor();
    // The development world refuses this anchor's "startlive" from now on.
    m_server.memoryWorld()->setLiveBan(kAnchor, QStringLiteral("banned"));
    loginViewer();
    RoomProbe room(1002, nullptr, true);

    // A refused "startgame" is the round controller's business.
    sfs::Object startGameError;
    startGameError.putString("s", QStringLiteral("startgame"));
    startGameError.putInt("c", 2);
    startGameError.putString("m", QStringLiteral("refused"));
    // A refusal of "startgame" must neither show a banner nor raise GameRemoteError.
    pushAndSettle(QStringLiteral("error"), startGameError, kAnchor);
    EXPECT_EQ(bannerTitle(), QString());
    EXPECT_EQ(room.remoteErrors, 0);

    room.factory->start();
    // The refused "startlive" raises GameRemoteError once, shows kBannedText with banner type 2,
    // and builds no game.
    ASSERT_TRUE(testsupport::waitUntil([&] { return room.remoteErrors == 1; }));
    EXPECT_EQ(bannerTitle(), GameFactory::kBannedText);
    EXPECT_EQ(m_views.bannerType(), 2);
    EXPECT_TRUE(room.completions.isEmpty());

    // A success reply carries no message and changes nothing.
    sfs::Object success;
    success.putString("s", QStringLiteral("startlive"));
    // A success for "startlive" must not add a second remote error.
    pushAndSettle(QStringLiteral("success"), success, kAnchor);
    EXPECT_EQ(room.remoteErrors, 1);
}

TEST_F(GameFrameworkFixture, CommandWaitsForTheLoginUnderWay)
{
    auto anchor = anchorGoesLive();

    QObject items;
    RoomProbe room(1002, liveItem(kAnchor, &items), false);
    // Starts the shared link's login without waiting, so start() runs while it is still under way.
    ServiceClientManager::sharedInstance()->login([](const QString&) {});
    ServiceClient* client = ServiceClient::sharedInstance();
    ASSERT_TRUE(client->isLogining());
    room.factory->start();
    // Nothing is sent and no banner shows while logging in; the command goes out once the login
    // completes.
    EXPECT_TRUE(m_server.requests("playgame").isEmpty());
    EXPECT_EQ(bannerTitle(), QString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return client->isLogin(); }));
    waitForRequests("playgame", 1);
    // The banner comes a second after the start, for 3 seconds.
    kit::Clock::shared().advance(GameFactory::kLoggingInBannerDelayMs);
    ASSERT_FALSE(m_views.banners.isEmpty()) << "no banner";
    EXPECT_EQ(bannerTitle(), GameFactory::kLoggingInText);
    EXPECT_EQ(m_views.banners.last().duration, 3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return room.completions.size() == 1; }));
    // Waiting for the login did not queue a second "playgame".
    EXPECT_EQ(m_server.requests("playgame").size(), 1);
}

TEST_F(GameFrameworkFixture, LinkLostAndBackReopensTheGame)
{
    auto anchor = anchorGoesLive();
    ServiceClient* client = loginViewer();
    QObject items;
    std::unique_ptr<RoomProbe> joined = joinedViewer(kAnchor, &items);
    RoomProbe& room = *joined;
    QPointer<GameManager> before = room.factory->gameManager();

    // An idle kick drops the viewer's link, and the client stops being logged in.
    ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !client->isLogin(); }));
    // The link's own reconnection attempts show the banner.
    kit::NotificationCenter::defaultCenter().post(ServiceConnectionRetryNotification,
                                                  QVariant::fromValue<QObject*>(client));
    EXPECT_EQ(bannerTitle(), GameFactory::kReconnectingText);

    // "重连": the link logs in again and the game is reopened and rebuilt from the new reply.
    m_server.clearRequests();
    // Retrying logs in again; the factory sends "playgame" once, and the reply replaces the old
    // manager with a new one.
    ServiceClientManager::sharedInstance()->retryAction(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return room.completions.size() == 2; }));
    EXPECT_EQ(m_server.requests("playgame").size(), 1);
    EXPECT_TRUE(before.isNull());
    EXPECT_NE(room.factory->gameManager(), nullptr);

    // "取消" reaches the room while it is there, and nothing once it has gone; "重连" still retries.
    ServiceClientManager::sharedInstance()->retryAction(false);
    // Cancelling raises GameConnectionLost once while the room exists. After the factory is
    // destroyed, cancelling raises nothing, so the factory's subscription goes away with it.
    EXPECT_EQ(room.connectionLost, 1);
    room.factory.reset();
    ServiceClientManager::sharedInstance()->retryAction(false);
    EXPECT_EQ(room.connectionLost, 1);
    ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !client->isLogin(); }));
    // Without a room, the retry still starts a login and shows the reconnecting banner.
    ServiceClientManager::sharedInstance()->retryAction(true);
    EXPECT_TRUE(client->isLogining());
    EXPECT_EQ(bannerTitle(), GameFactory::kReconnectingText);
    ASSERT_TRUE(testsupport::waitUntil([&] { return client->isLogin(); }));
}

// A link that resumes after a short loss has missed what the server said meanwhile (and the answers to stakes
// sent just before): a viewer's game asks for the round again and is rebuilt from the reply; the anchor's
// live is not started again.
TEST_F(GameFrameworkFixture, ResumedLinkRebuildsTheViewersRound)
{
    auto anchor = anchorGoesLive();
    ServiceClient* client = loginViewer();
    QObject items;
    std::unique_ptr<RoomProbe> joined = joinedViewer(kAnchor, &items);
    RoomProbe& viewer = *joined;
    RoomProbe anchorRoom(1002, nullptr, true);
    QPointer<GameManager> before = viewer.factory->gameManager();

    m_server.clearRequests();
    // Cuts only the socket, so the client goes into reconnecting instead of a full logout.
    ASSERT_TRUE(m_server.cutSocket(kViewer));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // Each poll advances the manual clock by 50 ms, so the link's reconnection timers can fire
        // while the test waits.
        kit::Clock::shared().advance(50);
        return client->isReconnecting();
    }));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        kit::Clock::shared().advance(50);
        return viewer.completions.size() == 2;
    }));
    EXPECT_TRUE(client->canSend());
    // Only the viewer sent a new "playgame". The anchor's room, which shares the link, sent no
    // "startlive".
    EXPECT_EQ(m_server.requests("playgame").size(), 1);
    EXPECT_TRUE(m_server.requests("startlive").isEmpty());
    EXPECT_TRUE(before.isNull());
    EXPECT_NE(viewer.factory->gameManager(), nullptr);
}

// Once the room's live has ended the factory reopens nothing: no banner for the link's states, no opening
// command after a login, and a late "playgame" reply builds no game; the live's end is still heard.
TEST_F(GameFrameworkFixture, EndedLiveReopensNothing)
{
    auto anchor = anchorGoesLive();
    ServiceClient* client = loginViewer();
    QObject items;
    std::unique_ptr<RoomProbe> joined = joinedViewer(kAnchor, &items);
    RoomProbe& room = *joined;
    // Marks the room's live as ended before the link drops.
    room.factory->setLiveEnded(true);
    m_views.banners.clear();

    kit::NotificationCenter::defaultCenter().post(ServiceConnectionRetryNotification, QVariant::fromValue<QObject*>(client));
    ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !client->isLogin(); }));
    m_server.clearRequests();
    ServiceClientManager::sharedInstance()->retryAction(true);
    // Logged in, and the login's heartbeat answered (its reply would overtake the marker of pushAndSettle).
    ASSERT_TRUE(testsupport::waitUntil([&] { return client->isLogin() && client->pendingHeartbeatTimeouts() == 0; }));
    room.factory->start();
    // Neither the retry notification nor start() produced a banner.
    EXPECT_TRUE(m_views.banners.isEmpty());
    sfs::Object reply;
    reply.putString("s", QStringLiteral(R"({"game_id": 1002, "status": 2})"));
    pushAndSettle(QStringLiteral("playgame"), reply);
    // No "playgame" went out after the login or start(), and the late pushed reply left the
    // completions at one.
    EXPECT_TRUE(m_server.requests("playgame").isEmpty());
    EXPECT_EQ(room.completions.size(), 1);
    sfs::Object end;
    end.putString("s", QStringLiteral(R"({"live_duration": 61})"));
    pushAndSettle(QStringLiteral("endlive"), end);
    ASSERT_EQ(room.gameOvers.size(), 1);
    // The end of the live is still delivered with its duration.
    EXPECT_EQ(room.gameOvers.first().first, 61u);
}

TEST_F(GameFrameworkFixture, QuitSendsNothingWhileTheLinkIsDown)
{
    // This viewer never logged in, so the link is down for the whole test.
    RoomProbe viewer(1002, nullptr, false);
    viewer.factory->setAnchorId(10001);
    EXPECT_EQ(viewer.factory->anchorId(), 10001u);
    viewer.factory->quit();
    viewer.factory->start();
    // Neither quit() nor start() sends a request while the link is down.
    EXPECT_TRUE(m_server.requests("quitgame").isEmpty());
    EXPECT_TRUE(m_server.requests("playgame").isEmpty());
}

} // namespace GameFactoryTestCases
