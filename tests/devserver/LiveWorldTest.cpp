#include "Http/ApiCall.h"
#include "common/LiveWorldFixture.h"
#include "common/StreamProbe.h"
#include "devserver/DemoStream.h"
#include "devserver/GamePeer.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/World.h"

#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace LiveWorldTestCases {

using devservertest::Peer;
using testsupport::StreamProbe;
using testsupport::LiveWorldFixture;
using testsupport::waitUntil;

namespace LiveWorldTestDetail {

const QString kAnchor = QStringLiteral("10001");
const QString kViewer = QStringLiteral("10006");

} // namespace LiveWorldTestDetail

using namespace LiveWorldTestDetail;

// With streams: every game has two live demo anchors (a viewer can page between them) whose rtmp_url plays,
// with their covers on the resource host, and the lobby's count of a game is the sum of its rooms' counts; a
// person who goes live as a demo anchor takes the stream over, and the demo comes back after him.
TEST(LiveWorldStreams, EveryGameHasLiveAnchorsWhoseStreamsPlay)
{
    LiveWorldFixture fixture;
    ASSERT_TRUE(fixture.start({.streams = true, .bots = 0})) << fixture.error().toStdString();
    devserver::DevServer& server = fixture.server();
    const QString token = server.world()->openSession(kViewer);
    const QJsonArray lobby = httptest::callApi(server.http()->apiBaseUrl(), "live_game_list", {{"user_token", token}})
                                 .json().value("value").toArray();
    ASSERT_EQ(lobby.size(), 5);

    std::vector<std::unique_ptr<StreamProbe>> probes;
    for (const QJsonValue& game : lobby) {
        const QJsonArray lives = game.toObject().value("live_list").toArray();
        ASSERT_GE(lives.size(), 2) << game.toObject().value("game_id").toInt();
        for (const QJsonValue& value : lives) {
            const QJsonObject live = value.toObject();
            EXPECT_TRUE(live.value("rtmp_url").toString().startsWith("rtmp://" + fixture.rtmp()->rtmpHost()));
            EXPECT_EQ(server.http()->resources().get(live.value("live_cover").toString()).status, 200);
            EXPECT_EQ(server.http()->resources()
                          .get(live.value("live_member_info").toObject().value("basic_info").toObject().value("avstar").toString())
                          .status,
                      200);
            probes.push_back(std::make_unique<StreamProbe>(live.value("rtmp_url").toString()));
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(probes.begin(), probes.end(),
                           [](const auto& p) { return p->done(); });
    }, 30000));
    for (const auto& p : probes)
        EXPECT_EQ(p->result(), "h264,432,768");

    // A person takes the demo anchor's room over: the clip stops so his own stream can go out...
    devserver::LiveWorld& world = fixture.world();
    devserver::DemoStream* clip = world.streamOf(kAnchor);
    ASSERT_NE(clip, nullptr);
    {
        std::unique_ptr<Peer> person = devservertest::loginPeer(server, kAnchor);
        ASSERT_TRUE(person && person->goLive(1001));
        EXPECT_FALSE(clip->isWanted());
        person->send("endlive");
        ASSERT_TRUE(person->waitFor("endlive"));
        // ...and while his account is on the game server, the world leaves his room alone.
        world.advance(world.options().reopenSeconds + 1);
        EXPECT_FALSE(clip->isWanted());
        person->client.disconnectFromServer();
    }
    // Once he has gone, the demo live and its clip come back.
    ASSERT_TRUE(waitUntil([&] { return !server.game()->isLoggedIn(kAnchor); }));
    world.advance(world.options().reopenSeconds);
    EXPECT_TRUE(server.game()->room("live_" + kAnchor)->variable("islive")->toBool());
    EXPECT_TRUE(clip->isWanted());
    ASSERT_TRUE(waitUntil([&] { return clip->isPublishing(); }, 10000));
    EXPECT_EQ(clip->starts(), 2);
}

class LiveWorldBots : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.start({.bots = 10, .betChance = 100})) << fixture.error().toStdString();
    }

    // The viewer, in the demo anchor's room.
    std::unique_ptr<Peer> watch(const QString& anchor)
    {
        std::unique_ptr<Peer> viewer = devservertest::loginPeer(fixture.server(), kViewer);
        return viewer && viewer->enter(anchor) ? std::move(viewer) : nullptr;
    }
    int viewerCount(const Peer& peer, const QString& anchor)
    {
        const auto room = peer.client.roomByName("live_" + anchor);
        return room ? room->variable("viewercount")->toInt() : -1;
    }

    LiveWorldFixture fixture;
};

// The bots spread over the demo rooms, chat there with the room's chat records, by themselves and on
// request, and bet in the rounds.
TEST_F(LiveWorldBots, BotsChatAndBetInTheDemoRooms)
{
    devserver::LiveWorld& world = fixture.world();
    for (const QString& anchor : world.demoAnchors())
        EXPECT_EQ(world.botsIn(anchor).size(), 1) << anchor.toStdString();
    std::unique_ptr<Peer> viewer = watch(kAnchor);
    ASSERT_TRUE(viewer);
    const QString bot = world.botsIn(kAnchor).first();

    ASSERT_TRUE(world.botSay(kAnchor, QStringLiteral("大家好")));
    ASSERT_TRUE(waitUntil([&] { return !viewer->messages.isEmpty(); }));
    const QJsonObject line = viewer->chatRecords().last();
    EXPECT_EQ(line.value("chat_type").toString(), "1");
    EXPECT_EQ(line.value("chat_msg").toString(), QStringLiteral("大家好"));
    EXPECT_EQ(line.value("chat_id").toString(), bot);
    EXPECT_EQ(line.value("chat_name").toString(), fixture.server().world()->user(bot)->nickname);
    EXPECT_FALSE(line.value("chat_level").toString().isEmpty());

    // Left alone for the longest pause between two lines, the bot says something by itself.
    const qsizetype before = viewer->messages.size();
    world.advance(world.options().chatMax);
    ASSERT_TRUE(waitUntil([&] { return viewer->messages.size() > before; }));
    EXPECT_EQ(viewer->chatRecords().last().value("chat_id").toString(), bot);

    // Into a betting window: the bots stake through the round engine.
    devserver::RoundEngine* rounds = fixture.server().rounds();
    // Each game's rules open their window at their own pace: step the round's seconds until it is open.
    for (int s = 0; s < 120 && rounds->openBetIndices("live_" + kAnchor).isEmpty(); ++s)
        rounds->advance(1);
    ASSERT_FALSE(rounds->openBetIndices("live_" + kAnchor).isEmpty());
    world.advance();
    ASSERT_TRUE(waitUntil([&] { return !rounds->round("live_" + kAnchor)->stakesOf(bot).isEmpty(); }));
}

// Bots coming and going move the room's viewer count, which the live lists follow.
TEST_F(LiveWorldBots, ViewerCountsMoveWithTheBots)
{
    devserver::LiveWorld& world = fixture.world();
    std::unique_ptr<Peer> viewer = watch(kAnchor);
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(waitUntil([&] { return viewerCount(*viewer, kAnchor) == 2; }));

    const QString joined = world.botJoin(kAnchor);
    ASSERT_FALSE(joined.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return viewerCount(*viewer, kAnchor) == 3; }));
    EXPECT_EQ(fixture.server().world()->roomOf(kAnchor)->viewCount, 3);
    // The newcomer says hello as the application does.
    ASSERT_TRUE(waitUntil([&] {
        const auto records = viewer->chatRecords();
        return std::any_of(records.begin(), records.end(), [&](const QJsonObject& r) {
            return r.value("chat_type").toString() == "2" && r.value("chat_id").toString() == joined;
        });
    }));

    ASSERT_FALSE(world.botLeave(kAnchor).isEmpty());
    ASSERT_FALSE(world.botLeave(kAnchor).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return viewerCount(*viewer, kAnchor) == 1; }));
    EXPECT_EQ(fixture.server().world()->roomOf(kAnchor)->viewCount, 1);
    EXPECT_TRUE(world.botLeave(kAnchor).isEmpty());

    // Left alone, the bots wander: within the longest stay each of them has left its room once.
    QSet<QString> seen;
    for (int s = 0; s <= world.options().stayMax; ++s) {
        world.advance();
        ASSERT_TRUE(waitUntil([&] { return world.isSettled(); }));
        for (const QString& anchor : world.demoAnchors()) {
            for (const QString& bot : world.botsIn(anchor))
                seen.insert(anchor + '/' + bot);
        }
    }
    EXPECT_GT(seen.size(), world.demoAnchors().size());
}

// The lobby's count of a game ("N 人正在玩") is the sum of its live rooms' counts, and each room's count is
// the bots in it, also after the bots have moved.
TEST_F(LiveWorldBots, TheLobbyCountsWhatTheRoomsCount)
{
    devserver::LiveWorld& world = fixture.world();
    devserver::DevServer& server = fixture.server();
    const QString token = server.world()->openSession(kViewer);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitUntil([&] { return world.isSettled(); }));
        const QJsonArray lobby =
            httptest::callApi(server.http()->apiBaseUrl(), "live_game_list", {{"user_token", token}})
                .json().value("value").toArray();
        ASSERT_EQ(lobby.size(), 5);
        int all = 0;
        for (const QJsonValue& value : lobby) {
            const QJsonObject game = value.toObject();
            int rooms = 0;
            for (const QJsonValue& live : game.value("live_list").toArray()) {
                const QJsonObject room = live.toObject();
                const QString anchor = room.value("live_member_info").toObject().value("member_id").toString();
                EXPECT_EQ(room.value("live_view_count").toInt(), world.botsIn(anchor).size()) << anchor.toStdString();
                rooms += room.value("live_view_count").toInt();
            }
            EXPECT_EQ(game.value("view_count").toInt(), rooms) << game.value("game_id").toInt();
            all += rooms;
        }
        EXPECT_EQ(all, world.options().bots);
        // Some bots move to other rooms.
        for (const QString& anchor : world.demoAnchors().mid(0, 3)) {
            world.botLeave(anchor);
            world.botJoin(world.demoAnchors().last());
        }
    }
}

// A person going live is watched by bots at once.
TEST_F(LiveWorldBots, APersonWhoGoesLiveIsWatchedByBots)
{
    devserver::DevServer& server = fixture.server();
    devserver::World::User& newcomer = server.world()->addUser("13700000001", QStringLiteral("新主播"), 0, true);
    std::unique_ptr<Peer> anchor = devservertest::loginPeer(server, newcomer.id);
    ASSERT_TRUE(anchor && anchor->goLive(1003));
    ASSERT_TRUE(waitUntil([&] { return fixture.world().botsIn(newcomer.id).size() == 2; }));
    ASSERT_TRUE(waitUntil([&] {
        const auto room = anchor->client.roomByName("live_" + newcomer.id);
        return room && room->variable("viewercount")->toInt() == 2;
    }));

    // When his live ends the bots leave his room.
    anchor->send("endlive");
    ASSERT_TRUE(anchor->waitFor("endlive"));
    EXPECT_TRUE(fixture.world().botsIn(newcomer.id).isEmpty());
}

// A demo anchor who goes live over the world's own live starts a new live, whose start the lists show at
// once; when he ends it and stays logged in, no list offers his room any more (the world does not bring its
// own live back while he is there), and asked for by its id it says that it has ended.
TEST_F(LiveWorldBots, AnEndedLiveLeavesTheListsAndANewOneShowsItsStart)
{
    devserver::DevServer& server = fixture.server();
    const QString token = server.world()->openSession(kViewer);
    auto call = [&](const QString& method, const QVariantMap& params) {
        QVariantMap withToken = params;
        withToken.insert("user_token", token);
        return httptest::callApi(server.http()->apiBaseUrl(), method, withToken, false).json().value("value").toArray();
    };
    // The anchor's item in each list the application reads (null where it is missing): a game's anchors, every
    // live, and the lobby's games.
    auto itemsOfAnchor = [&] {
        QList<QJsonObject> found;
        QList<QJsonArray> lists{call("live_list", {{"page", 1}, {"game_id", 1001}}), call("live_list", {{"page", 1}})};
        QJsonArray lobbyLives;
        for (const QJsonValue& game : call("live_game_list", {}))
            for (const QJsonValue& live : game.toObject().value("live_list").toArray())
                lobbyLives.append(live);
        lists.append(lobbyLives);
        for (const QJsonArray& list : lists) {
            QJsonObject item;
            for (const QJsonValue& live : list)
                if (live.toObject().value("live_member_info").toObject().value("member_id").toString() == kAnchor)
                    item = live.toObject();
            found.append(item);
        }
        return found;
    };
    for (const QJsonObject& item : itemsOfAnchor())
        EXPECT_EQ(item.value("live_status").toInt(), 1);

    server.world()->roomOf(kAnchor)->startTime = 1000; // the world's live began long ago
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    std::unique_ptr<Peer> person = devservertest::loginPeer(server, kAnchor);
    ASSERT_TRUE(person && person->goLive(1001));
    for (const QJsonObject& item : itemsOfAnchor())
        EXPECT_GE(item.value("live_start_time").toString().toLongLong(), before);
    const QString liveId = itemsOfAnchor().first().value("live_id").toString();

    person->send("endlive");
    ASSERT_TRUE(person->waitFor("endlive"));
    fixture.world().advance(fixture.world().options().reopenSeconds + 1);
    for (const QJsonObject& item : itemsOfAnchor())
        EXPECT_TRUE(item.isEmpty());
    const QJsonArray byId = call("live_list", {{"live_id", liveId}});
    ASSERT_EQ(byId.size(), 1);
    EXPECT_EQ(byId.first().toObject().value("live_status").toInt(), 0);
}

// A person's own live has his own picture as its cover, whatever his game: a demo anchor's drawn cover names
// the demo's game and line. The demo's cover comes back with the demo live.
TEST_F(LiveWorldBots, APersonsOwnLiveHasHisPictureAsItsCover)
{
    devserver::DevServer& server = fixture.server();
    devserver::World& world = *server.world();
    ASSERT_EQ(world.roomOf(kAnchor)->cover, devserver::World::coverOf(kAnchor));
    devserver::World::User& newcomer = world.addUser("13700000002", QStringLiteral("新主播"), 0, true);
    for (const auto& [who, game] : {std::pair{kAnchor, 1004}, std::pair{newcomer.id, 1002}}) {
        SCOPED_TRACE(who.toStdString());
        std::unique_ptr<Peer> person = devservertest::loginPeer(server, who);
        ASSERT_TRUE(person && person->goLive(game));
        EXPECT_EQ(world.roomOf(who)->cover, world.user(who)->avatar);
        EXPECT_EQ(server.http()->resources().get(world.roomOf(who)->cover).status, 200);
        person->send("endlive");
        ASSERT_TRUE(person->waitFor("endlive"));
        person->client.disconnectFromServer();
    }
    ASSERT_TRUE(waitUntil([&] { return !server.game()->isLoggedIn(kAnchor); }));
    fixture.world().advance(fixture.world().options().reopenSeconds);
    EXPECT_EQ(world.roomOf(kAnchor)->status, 1);
    EXPECT_EQ(world.roomOf(kAnchor)->cover, devserver::World::coverOf(kAnchor));
}

} // namespace LiveWorldTestCases
