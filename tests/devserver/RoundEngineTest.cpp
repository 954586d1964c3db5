#include "Http/ApiCall.h"
#include "RoundFixture.h"
#include "devserver/DevServer.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/game/TestGameRules.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/SeedData.h"
#include "devserver/http/World.h"

#include <QJsonArray>
#include <QJsonObject>
#include "devserver/http/SeedData.h"

#include <gtest/gtest.h>
#include <memory>

namespace RoundEngineTestCases {

using devserver::GameServer;
using devserver::Round;
using devserver::RoundEngine;
using devserver::TestGameRules;
using devserver::World;

namespace RoundEngineTestDetail {

// Game 1003 with coin tosses that land on heads.
class RoundEngineTest : public roundtest::RoundFixture {
protected:
    static inline const QString kAnchor = QStringLiteral("10003"); // live in game 1003 in the seeded world
    static inline const QString kRoom = QStringLiteral("live_10003");
    static constexpr int kGame = 1003; // pre 3 s, bet 20 s, post 10 s, max_bet 50000
    // The seeded interval after a result.
    static constexpr int kInterval = [] {
        for (const devserver::seed::GameRow& g : devserver::seed::kGames) {
            if (g.id == kGame)
                return g.intervalTime;
        }
        return 0;
    }();

    void SetUp() override
    {
        startServer();
        useRules(1);
    }

    void useRules(int windows)
    {
        server.rounds()->setRules(kGame, [windows](int) {
            auto rules = std::make_unique<TestGameRules>(windows);
            rules->setForcedSide(TestGameRules::kHeads);
            return rules;
        });
    }

    void openRoom() { RoundFixture::openRoom(kAnchor, kGame); }

    qint64 goldOverHttp(const QString& user)
    {
        const httptest::Outcome out = httptest::callApi(server.http()->apiBaseUrl(), QStringLiteral("user_info"),
                                                        {{"user_token", token(user)}});
        return out.json().value("value").toObject().value("member_gold").toString().toLongLong();
    }
};

} // namespace RoundEngineTestDetail

using roundtest::Peer;
using RoundEngineTestDetail::RoundEngineTest;

TEST_F(RoundEngineTest, PhasesFollowTheClockAndTheConfiguredTimes)
{
    const struct {
        int windows;
        QStringList messages;
    } cases[] = {
        {1, {"startgame", "startbet", "endbet", "flop", "result"}},
        {2, {"startgame", "startbet", "endbet", "startbet", "endbet", "flop", "result"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        useRules(c.windows);
        openRoom();
        ASSERT_NE(round(), nullptr);

        // With the anchor in his room nothing starts until he says so.
        server.rounds()->advance(30);
        EXPECT_EQ(round()->status(), Round::Waiting);
        anchor->send(QStringLiteral("startgame"));
        ASSERT_TRUE(viewer->waitFor(QStringLiteral("startgame")));
        EXPECT_EQ(viewer->last("startgame").value("game_id").toInt(), kGame);
        EXPECT_EQ(round()->status(), Round::Starting);
        EXPECT_EQ(round()->left(), 3);

        // Each phase lasts what the configuration says: pre 3, bet 20, post 10, then the interval.
        server.rounds()->advance(2);
        EXPECT_EQ(round()->status(), Round::Starting);
        server.rounds()->advance(1);
        EXPECT_EQ(round()->status(), Round::Betting);
        for (int w = 1; w <= c.windows; ++w) {
            server.rounds()->advance(19);
            EXPECT_EQ(round()->status(), Round::Betting);
            server.rounds()->advance(1);
            EXPECT_EQ(round()->status(), Round::Revealing);
            EXPECT_EQ(round()->window(), w);
            server.rounds()->advance(10);
        }
        EXPECT_EQ(round()->status(), Round::Settled);
        server.rounds()->advance(kInterval - 1);
        EXPECT_EQ(round()->status(), Round::Settled);
        server.rounds()->advance(1);
        EXPECT_EQ(round()->status(), Round::Waiting);

        ASSERT_TRUE(viewer->waitFor(QStringLiteral("result")));
        EXPECT_EQ(viewer->rounds(), c.messages);
        const QJsonObject startBet = viewer->last("startbet");
        EXPECT_EQ(startBet.value("bet_index").toInt(), c.windows);
        EXPECT_EQ(startBet.value("left_time").toInt(), 20);
        // Only the last window's close shows the outcome.
        const QJsonObject endBet = viewer->last("endbet");
        EXPECT_EQ(endBet.value("bet_index").toInt(), c.windows);
        EXPECT_EQ(endBet.value("left_time").toInt(), 10);
        EXPECT_EQ(endBet.value("result").toArray(), QJsonArray{TestGameRules::kHeads});
        ASSERT_TRUE(anchor->sync());
        EXPECT_EQ(anchor->rounds(), c.messages);

        anchor->send(QStringLiteral("endlive"));
        ASSERT_TRUE(viewer->waitFor(QStringLiteral("endlive")));
        EXPECT_EQ(round(), nullptr);
    }
}

TEST_F(RoundEngineTest, AnchorCommandsShortenTheirPhasesAndRoundsRunByThemselvesWithoutHim)
{
    openRoom();
    anchor->send(QStringLiteral("startgame"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startgame")));
    // A second start while the round runs is refused; so is a viewer's start.
    anchor->send(QStringLiteral("startgame"));
    viewer->send(QStringLiteral("startgame"));
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("error")));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("error")));
    EXPECT_EQ(anchor->last("error").value("s").toString(), "startgame");
    EXPECT_EQ(anchor->last("error").value("c").toInt(), GameServer::kErrorRefused);
    EXPECT_EQ(viewer->last("error").value("c").toInt(), GameServer::kErrorForbidden);

    // "draw" opens betting at once; a second draw is refused.
    anchor->send(QStringLiteral("draw"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startbet")));
    EXPECT_EQ(viewer->rounds(), (QStringList{"startgame", "draw", "startbet"}));
    anchor->send(QStringLiteral("draw"));
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("error"), 2));
    EXPECT_EQ(anchor->last("error").value("s").toString(), "draw");

    // "flop" after betting shows the coin; the round settles two seconds later, not at the end of post_time.
    server.rounds()->advance(20);
    anchor->send(QStringLiteral("flop"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("flop")));
    server.rounds()->advance(TestGameRules::kRevealSeconds);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("result")));
    EXPECT_EQ(viewer->count(QStringLiteral("flop")), 1);

    // Without the anchor in the room the next round starts by itself after the idle wait.
    anchor->send(QStringLiteral("quitgame"));
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("quitgame")));
    server.rounds()->advance(kInterval);
    ASSERT_EQ(round()->status(), Round::Waiting);
    server.rounds()->advance(server.rounds()->options().idleStartSeconds);
    EXPECT_EQ(round()->status(), Round::Starting);
    EXPECT_EQ(round()->number(), 2);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startgame"), 2));
}

TEST_F(RoundEngineTest, BetsOutsideTheWindowOrLimitsAreRefusedAndChangeNothing)
{
    openRoom();
    auto stranger = login(QStringLiteral("10002")); // logged in, in no room
    ASSERT_TRUE(stranger);
    game().maxBet = 500;
    const qint64 gold = world()->balance(kViewer);

    struct Case {
        const char* name;
        Peer* who;
        QString bets;
        bool betting;
        int code;
    };
    const std::vector<Case> cases = {
        {"before the round", viewer.get(), "1#100", false, GameServer::kErrorRefused},
        {"malformed piece", viewer.get(), "1#100,2#x", true, GameServer::kErrorBadRequest},
        {"no coins", viewer.get(), "1#0", true, GameServer::kErrorBadRequest},
        {"unknown index", viewer.get(), "3#100", true, GameServer::kErrorRefused},
        {"over max_bet in one go", viewer.get(), "1#300,2#201", true, GameServer::kErrorRefused},
        {"the anchor", anchor.get(), "1#100", true, GameServer::kErrorForbidden},
        {"not in a room", stranger.get(), "1#100", true, GameServer::kErrorNotInRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.betting && round()->status() != Round::Betting)
            startBetting();
        const int errors = c.who->count(QStringLiteral("error"));
        c.who->bet(c.bets);
        ASSERT_TRUE(c.who->waitFor(QStringLiteral("error"), errors + 1));
        EXPECT_EQ(c.who->last("error").value("s").toString(), "bet");
        EXPECT_EQ(c.who->last("error").value("c").toInt(), c.code);
        EXPECT_FALSE(c.who->last("error").value("m").toString().isEmpty());
    }
    // The cap counts the whole round: 400 fits, another 101 does not.
    viewer->bet(QStringLiteral("1#400"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips")));
    viewer->bet(QStringLiteral("2#101"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("error"), 6));
    EXPECT_EQ(viewer->last("error").value("m").toString(), "本局竞猜上限500");
    EXPECT_EQ(world()->balance(kViewer), gold - 400);

    // Short of coins.
    game().maxBet = 0;
    world()->user(kViewer)->gold = 50;
    viewer->bet(QStringLiteral("2#51"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("error"), 7));
    EXPECT_EQ(viewer->last("error").value("c").toInt(), GameServer::kErrorBalance);
    EXPECT_EQ(world()->balance(kViewer), 50);

    // Only the accepted stake reached the room, the world and the round.
    ASSERT_TRUE(anchor->sync());
    EXPECT_EQ(anchor->count(QStringLiteral("bet")), 1);
    EXPECT_EQ(round()->stakes().size(), 1);
    EXPECT_EQ(round()->totalOf(kViewer), 400);
}

TEST_F(RoundEngineTest, StakesAndWinningsMoveTheBalanceThatHttpReports)
{
    openRoom();
    const qint64 gold = goldOverHttp(kViewer);
    ASSERT_GT(gold, 1000);
    startBetting();

    viewer->bet(QStringLiteral("1#600,2#100"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips")));
    EXPECT_EQ(viewer->last("updatechips").value("user_chips").toInteger(), gold - 700);
    EXPECT_EQ(goldOverHttp(kViewer), gold - 700);
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("bet")));
    const QJsonObject bet = anchor->last("bet");
    EXPECT_EQ(bet.value("user_id").toInteger(), kViewer.toLongLong());
    EXPECT_EQ(bet.value("user_bets").toString(), "1#600,2#100");
    EXPECT_EQ(bet.value("leaderboard_list").toArray().at(0).toObject().value("user_chips").toInteger(), 700);

    // Taking the stakes back returns them; betting again stakes anew.
    viewer->send(QStringLiteral("clearbet"));
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("clearbet")));
    EXPECT_EQ(anchor->last("clearbet").value("user_bets").toString(), "1#600,2#100");
    EXPECT_EQ(goldOverHttp(kViewer), gold);
    viewer->bet(QStringLiteral("1#600,2#100"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips"), 3));

    // Heads: the 600 on heads comes back twice, the 100 on tails is lost.
    server.rounds()->advance(30);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("result")));
    const QJsonObject result = viewer->last("result");
    EXPECT_EQ(result.value("win_count").toInt(), 1);
    EXPECT_EQ(result.value("win_chips").toInteger(), 1200);
    EXPECT_EQ(result.value("gift_ids").toArray(), (QJsonArray{1, 2, 3})); // the gifts of 1200 coins or less
    const QJsonObject winner = result.value("leaderboard_list").toArray().at(0).toObject();
    EXPECT_EQ(winner.value("user_name").toString(), "观众小王");
    EXPECT_EQ(winner.value("user_chips").toInteger(), 1200);
    EXPECT_EQ(viewer->last("updatechips").value("user_chips").toInteger(), gold + 500);
    EXPECT_EQ(goldOverHttp(kViewer), gold + 500);

    // The anchor gets the ranking without winnings; the room hears of the big win.
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("bigwin")));
    EXPECT_EQ(anchor->last("result").value("win_chips").toInteger(), 0);
    EXPECT_TRUE(anchor->last("result").value("gift_ids").toArray().isEmpty());
    EXPECT_EQ(anchor->last("result").value("leaderboard_list").toArray().size(), 1);
    const QJsonObject bigWin = anchor->last("bigwin");
    EXPECT_EQ(bigWin.value("user_name").toString(), "观众小王");
    EXPECT_EQ(bigWin.value("game_name").toString(), "斗牛");
    EXPECT_EQ(bigWin.value("win_chips").toInteger(), 1200);
}

TEST_F(RoundEngineTest, PlayGameRepliesCarryTheRoundUnderWay)
{
    openRoom();
    EXPECT_EQ(viewer->last("playgame").value("status").toInt(), Round::Waiting);
    startBetting();
    viewer->bet(QStringLiteral("1#100"));
    viewer->bet(QStringLiteral("2#50"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips"), 2));
    server.rounds()->advance(5);

    // A viewer joining now, and the anchor's client opening the live again after a new login, both get
    // the betting window with its time left and every stake so far; the round goes on.
    auto late = login(QStringLiteral("10001"));
    ASSERT_TRUE(late);
    join(*late);
    sfs::Object live;
    live.putInt("game_id", kGame);
    anchor->send(QStringLiteral("startlive"), live, false);
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("playgame"), 2));
    for (const QJsonObject& reply : {late->last("playgame"), anchor->last("playgame")}) {
        EXPECT_EQ(reply.value("game_id").toInt(), kGame);
        EXPECT_EQ(reply.value("status").toInt(), Round::Betting);
        EXPECT_EQ(reply.value("left_time").toInt(), 15);
        EXPECT_EQ(reply.value("bet_index").toInt(), 1);
        const QJsonArray betInfo = reply.value("bet_info").toArray();
        ASSERT_EQ(betInfo.size(), 1);
        EXPECT_EQ(betInfo.at(0).toObject().value("user_id").toInteger(), kViewer.toLongLong());
        EXPECT_EQ(betInfo.at(0).toObject().value("user_bets").toString(), "1#100,2#50");
        EXPECT_EQ(reply.value("leaderboard_list").toArray().size(), 1);
        EXPECT_TRUE(reply.value("result").toArray().isEmpty());
    }
    EXPECT_EQ(round()->number(), 1);

    // Once betting closed, the snapshot shows the outcome; once settled, the winners.
    server.rounds()->advance(15);
    join(*late);
    EXPECT_EQ(late->last("playgame").value("status").toInt(), Round::Revealing);
    EXPECT_EQ(late->last("playgame").value("result").toArray(), QJsonArray{TestGameRules::kHeads});
    server.rounds()->advance(10);
    join(*late);
    const QJsonObject settled = late->last("playgame");
    EXPECT_EQ(settled.value("status").toInt(), Round::Settled);
    EXPECT_EQ(settled.value("left_time").toInt(), kInterval);
    EXPECT_EQ(settled.value("leaderboard_list").toArray().at(0).toObject().value("user_chips").toInteger(), 200);
}

TEST_F(RoundEngineTest, EndingTheLiveMidRoundGivesStakesBackAndHistoryListsNewestFirst)
{
    openRoom();
    startBetting();
    const qint64 gold = world()->balance(kViewer);
    viewer->bet(QStringLiteral("2#300"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips")));
    anchor->send(QStringLiteral("endlive"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("endlive")));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips"), 2));
    EXPECT_EQ(world()->balance(kViewer), gold);
    EXPECT_EQ(viewer->last("updatechips").value("user_chips").toInteger(), gold);

    // A new live starts its history afresh; each settled round adds its outcome in front.
    sfs::Object live;
    live.putInt("game_id", kGame);
    anchor->send(QStringLiteral("startlive"), live, false);
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("playgame"), 2));
    join(*viewer);
    static_cast<TestGameRules*>(server.rounds()->rules(kRoom))->setForcedSide(TestGameRules::kTails);
    for (int n = 1; n <= 2; ++n) {
        anchor->send(QStringLiteral("startgame"));
        ASSERT_TRUE(viewer->waitFor(QStringLiteral("startgame"), n + 1));
        server.rounds()->advance(3 + 20 + 10 + 5);
        static_cast<TestGameRules*>(server.rounds()->rules(kRoom))->setForcedSide(TestGameRules::kHeads);
    }
    viewer->send(QStringLiteral("history"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("history")));
    EXPECT_EQ(viewer->last("history").value("history").toArray(),
              (QJsonArray{QJsonArray{TestGameRules::kHeads}, QJsonArray{TestGameRules::kTails}}));
}

// An anchor whose link is lost and not resumed within the server's window ends his live as if he had
// ended it: the stakes come back and the viewers hear "endlive", so their game does not stand frozen.
TEST_F(RoundEngineTest, AnAnchorsLinkLostForGoodEndsTheLiveForItsViewers)
{
    openRoom();
    startBetting();
    const qint64 gold = world()->balance(kViewer);
    viewer->bet(QStringLiteral("2#300"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips")));

    GameServer& game = *server.game();
    game.clock().setManual(true);
    ASSERT_TRUE(game.cutSocket(kAnchor));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !game.isConnected(kAnchor); }));
    game.clock().advance(qint64(game.options().reconnectionSeconds) * 1000 - 1);
    ASSERT_TRUE(viewer->sync());
    EXPECT_EQ(viewer->count(QStringLiteral("endlive")), 0); // still within the window for his resume

    game.clock().advance(1);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("endlive")));
    EXPECT_GE(viewer->last("endlive").value("live_duration").toInt(-1), 0);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips"), 2));
    EXPECT_EQ(world()->balance(kViewer), gold);
    EXPECT_FALSE(game.isLoggedIn(kAnchor));
    game.clock().setManual(false);
}

// While the link of an anchor who went live himself is lost (his application killed), the round under way
// runs to its end but no new one opens that viewers could stake on; the live ends when he has not come back
// within the server's window.
TEST_F(RoundEngineTest, NoRoundOpensWhileTheAnchorIsAway)
{
    openRoom();
    startBetting();
    GameServer& game = *server.game();
    game.clock().setManual(true);
    anchor.reset(); // his socket closes without a word
    ASSERT_TRUE(testsupport::waitUntil([&] { return !game.isConnected(kAnchor); }));
    ASSERT_TRUE(game.isLoggedIn(kAnchor)); // his session waits for its resume

    // Far past the round's end, its pause and the idle wait after which a room without its anchor in it
    // starts the next round by itself.
    server.rounds()->advance(20 + 10 + 5 + 10 * server.rounds()->options().idleStartSeconds);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("result")));
    EXPECT_EQ(round()->status(), Round::Waiting);
    EXPECT_EQ(round()->number(), 1);
    EXPECT_EQ(viewer->placeBet(QStringLiteral("1#100")), QStringLiteral("现在不能下注"));
    EXPECT_EQ(viewer->count(QStringLiteral("startgame")), 1);

    game.clock().advance(qint64(game.options().reconnectionSeconds) * 1000);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("endlive")));
    EXPECT_EQ(round(), nullptr);
    game.clock().setManual(false);
}

TEST(RoundEngineDemo, TheWorldsLiveRoomsRunRoundsWithBotsBetting)
{
    devserver::DevServer server;
    devserver::DevServer::Options options;
    options.bots = 2;
    options.rounds.secondMs = 0;
    options.rounds.seed = 11;
    ASSERT_TRUE(server.start(options));
    ASSERT_EQ(server.rounds()->options().bots.size(), 2);
    const QString bot = server.rounds()->options().bots.first();
    const qint64 botGold = server.world()->balance(bot);

    // Every seeded anchor is live on the game server; no one is there to start, so the rounds start
    // themselves and the bots stake in the betting window.
    server.rounds()->advance(server.rounds()->options().idleStartSeconds + 3 + 19);
    int rooms = 0;
    for (const World::Room& r : server.world()->rooms()) {
        SCOPED_TRACE(r.anchorId.toStdString());
        const Round* round = server.rounds()->round(QStringLiteral("live_") + r.anchorId);
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(round->gameId(), r.gameId);
        EXPECT_EQ(round->status(), Round::Betting);
        EXPECT_FALSE(round->stakes().isEmpty());
        ++rooms;
    }
    EXPECT_EQ(rooms, int(std::size(devserver::seed::kDemoAnchors)));
    EXPECT_NE(server.world()->balance(bot), botGold);
}

} // namespace RoundEngineTestCases
