/*
 * Checks that the live room's HTTP calls and its game-server commands act on one shared world, as
 * the room reads their replies. Each test gets a running server from WorldServerTest: HTTP calls
 * go through api() with a token from token(), and game commands go through Peers made by
 * loginPeer. Both sides read and write the same records, which the tests inspect or change
 * directly through world(). The room's own order of calls is kept: log in, the anchor goes live,
 * and only then a viewer enters that anchor's room.
 */
#include "Http/ApiCall.h"
#include "WorldServerTest.h"
#include "devserver/DevServer.h"
#include "devserver/GamePeer.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/SeedData.h"
#include "devserver/http/World.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace RoomMethodsTestCases {

using devservertest::Peer;
using devservertest::waitUntil;
using httptest::callApi;

// The calls and commands the live room sends, answered by the devserver as the room reads them.
class RoomMethodsTest : public devservertest::WorldServerTest {};

// Only the anchor can start and end a live over HTTP, and ending it drops him from the live lists;
// share_content describes a live by its id.
TEST_F(RoomMethodsTest, LiveStartEndAndShareContent)
{
    const QString anchorToken = token(kAnchor);
    const QJsonObject start = api("live_start", {{"user_token", anchorToken}, {"room_id", 501}});
    ASSERT_EQ(start.value("code").toInt(), 200);
    const QJsonObject live = start.value("value").toObject();
    EXPECT_EQ(live.value("live_status").toInt(), 1);
    EXPECT_EQ(live.value("live_game").toInt(), 1001);
    EXPECT_EQ(live.value("live_member_info").toObject().value("member_id").toString(), kAnchor);
    // The stream's name is "live" followed by the anchor's member id, so the push address ends
    // with it.
    EXPECT_TRUE(live.value("rtmp_url").toString().endsWith("/live" + kAnchor));
    // The live id is kept as text for live_end, while share_content is sent the same id as an
    // integer.
    const QString liveId = live.value("live_id").toString();

    // Only the anchor of a live ends it; a viewer neither starts nor ends one.
    const QString viewerToken = token(kViewer);
    // A viewer's attempts give 403, and the room stays live (status 1, checked next) until its own
    // anchor ends it.
    EXPECT_EQ(api("live_start", {{"user_token", viewerToken}, {"room_id", 1}}).value("code").toInt(), 403);
    EXPECT_EQ(api("live_end", {{"user_token", viewerToken}, {"live_id", liveId}}).value("code").toInt(), 403);
    EXPECT_EQ(world()->roomOf(kAnchor)->status, 1);
    const QJsonObject end = api("live_end", {{"user_token", anchorToken}, {"live_id", liveId}});
    ASSERT_EQ(end.value("code").toInt(), 200);
    EXPECT_EQ(end.value("value").toObject().value("live_id").toString(), liveId);
    // The -1 default makes a missing live_length fail the check instead of reading as 0.
    EXPECT_GE(end.value("value").toObject().value("live_length").toInt(-1), 0);
    EXPECT_EQ(world()->roomOf(kAnchor)->status, 0);
    // The game's anchor list and the list of every live drop him: only the game's other demo anchor is left.
    const QJsonArray anchors =
        api("live_list", {{"user_token", viewerToken}, {"page", 1}, {"game_id", 1001}}, false).value("value").toArray();
    // One entry is left for game 1001, and it is still live and belongs to a different anchor.
    ASSERT_EQ(anchors.size(), 1);
    EXPECT_EQ(anchors.first().toObject().value("live_status").toInt(), 1);
    EXPECT_NE(anchors.first().toObject().value("live_member_info").toObject().value("member_id").toString(), kAnchor);
    // The seed starts every demo anchor live, so with N entries in kDemoAnchors, N − 1 are listed
    // once this one has ended.
    EXPECT_EQ(api("live_list", {{"user_token", viewerToken}, {"page", 1}}, false).value("value").toArray().size(),
              qsizetype(std::size(devserver::seed::kDemoAnchors)) - 1);

    const QJsonObject share = api("share_content", {{"type", "live"}, {"user_token", viewerToken}, {"type_id", liveId.toInt()}});
    ASSERT_EQ(share.value("code").toInt(), 200);
    const QJsonObject content = share.value("value").toObject();
    EXPECT_TRUE(content.value("title").toString().contains(world()->user(kAnchor)->nickname));
    EXPECT_EQ(content.value("image").toString(), world()->user(kAnchor)->avatar);
    EXPECT_TRUE(content.value("url").toString().startsWith(world()->endpoints().resUrl));
    // A live id the world does not hold gives 404, not an empty description.
    EXPECT_EQ(api("share_content", {{"type", "live"}, {"user_token", viewerToken}, {"type_id", 9999}}).value("code").toInt(), 404);

    // None of these replies has a time: the member is left out, not written as null.
    for (const QJsonObject& reply : {start, end, share})
        EXPECT_FALSE(reply.contains("time"));
    // config_list does carry a time, so the missing member above belongs to those replies alone
    // and is not missing from every reply.
    EXPECT_TRUE(api("config_list", {{"user_token", viewerToken}, {"lastupdate", 0}}, false).contains("time"));
}

// The login reply's stream description publishes to the stream that the anchor's room plays.
TEST_F(RoomMethodsTest, TheAnchorsPushUrlNamesHisRoomsStream)
{
    // Type 4 logs in by phone with the world's current SMS code; the reply's push_url is itself a
    // JSON text and is parsed next.
    const QJsonObject login = api("user_login", {{"type", 4}, {"mobilephone", "13800000001"},
                                                 {"sms_code", world()->smsCode()}, {"data", "{}"}});
    const QJsonObject stream =
        QJsonDocument::fromJson(login.value("value").toObject().value("push_url").toString().toUtf8()).object();
    const QString base = world()->endpoints().rtmpBase;
    const QString published = QStringLiteral("rtmp://%1/%2/%3")
                                  .arg(stream.value("hosts").toObject().value("publish").toObject().value("rtmp").toString(),
                                       stream.value("hub").toString(), stream.value("title").toString());
    EXPECT_EQ(published, world()->rtmpUrl(*world()->roomOf(kAnchor)));
    EXPECT_TRUE(published.startsWith(base));
    EXPECT_EQ(stream.value("publishKey").toString().size(), 16);
}

// Each game command of the room answers with the reply the room reads.
TEST_F(RoomMethodsTest, RoomCommandsAnswerInShape)
{
    // Both peers log in first; the anchor must be live before the viewer can enter his room.
    std::unique_ptr<Peer> anchor = devservertest::loginPeer(server, kAnchor);
    std::unique_ptr<Peer> viewer = devservertest::loginPeer(server, kViewer);
    ASSERT_TRUE(anchor && viewer);

    ASSERT_TRUE(anchor->goLive(1001));
    const QJsonObject anchorGame = anchor->last("playgame");
    EXPECT_EQ(anchorGame.value("game_id").toInt(), 1001);
    // The true default makes a missing is_baned fail the check rather than pass it.
    EXPECT_FALSE(anchorGame.value("is_baned").toBool(true));
    EXPECT_TRUE(anchorGame.contains("status"));

    ASSERT_TRUE(viewer->enter(kAnchor));
    EXPECT_EQ(viewer->last("playgame").value("game_id").toInt(), 1001);
    // The live list's viewer count follows the room.
    ASSERT_TRUE(waitUntil([&] { return world()->roomOf(kAnchor)->viewCount == 1; }));

    sfs::Object gift;
    gift.putInt("gift_id", 1);
    gift.putInt("count", 1);
    // The message text is passed through as it is; the anchor's updategift must still hold its
    // chat_type.
    gift.putString("message", R"({"chat_type":"3","chat_id":"10006","gift_id":"1"})");
    viewer->send("sendgift", gift);
    ASSERT_TRUE(anchor->waitFor("updategift"));
    EXPECT_EQ(anchor->last("updategift").value("gift_id").toInt(), 1);
    EXPECT_TRUE(anchor->last("updategift").value("message").toString().contains("\"chat_type\":\"3\""));
    // The sender learns his new chip balance from a separate updatechips message.
    ASSERT_TRUE(viewer->waitFor("updatechips"));

    sfs::Object ban;
    // The user id goes out as a long and comes back in banuser as text.
    ban.putLong("user_id", kViewer.toLongLong());
    ban.putBool("relieve", false);
    anchor->send("banuser", ban);
    ASSERT_TRUE(viewer->waitFor("banuser"));
    EXPECT_EQ(viewer->last("banuser").value("user_id").toString(), kViewer);
    EXPECT_FALSE(viewer->last("banuser").value("relieve").toBool(true));

    viewer->send("reportuser");
    ASSERT_TRUE(viewer->waitFor("reportuser"));
    viewer->send("quitgame");
    ASSERT_TRUE(viewer->waitFor("quitgame"));
    // Quitting the game takes the room's viewer count back to 0.
    ASSERT_TRUE(waitUntil([&] { return world()->roomOf(kAnchor)->viewCount == 0; }));

    anchor->send("endlive");
    ASSERT_TRUE(anchor->waitFor("endlive"));
    EXPECT_GE(anchor->last("endlive").value("live_duration").toInt(-1), 0);
    // An end with no ban leaves ban_reason out of the reply entirely.
    EXPECT_FALSE(anchor->last("endlive").contains("ban_reason"));
    EXPECT_EQ(world()->roomOf(kAnchor)->status, 0);
}

// The server ends a live with a ban reason, and a barred anchor cannot go live again.
TEST_F(RoomMethodsTest, ABannedLiveEndsWithItsReasonAndStartsNoMore)
{
    std::unique_ptr<Peer> anchor = devservertest::loginPeer(server, kAnchor);
    ASSERT_TRUE(anchor && anchor->goLive(1001));

    const QString reason = QStringLiteral("直播内容违规");
    // The ban is written into the user record before the live is ended, so later starts from
    // either server are refused with the same text.
    world()->user(kAnchor)->liveBan = reason;
    ASSERT_TRUE(server.game()->endLiveOf(kAnchor, reason));
    ASSERT_TRUE(anchor->waitFor("endlive"));
    EXPECT_EQ(anchor->last("endlive").value("ban_reason").toString(), reason);
    // A second endLiveOf on an anchor who is no longer live returns false.
    EXPECT_FALSE(server.game()->endLiveOf(kAnchor)); // no longer live

    sfs::Object again;
    again.putInt("game_id", 1001);
    anchor->send("startlive", again, false);
    ASSERT_TRUE(anchor->waitFor("error"));
    // The error reply names the refused command in "s" and gives the reason in "m".
    EXPECT_EQ(anchor->last("error").value("s").toString(), "startlive");
    EXPECT_EQ(anchor->last("error").value("m").toString(), reason);
    // The HTTP live_start reads the same record, so it refuses with the same reason.
    EXPECT_EQ(api("live_start", {{"user_token", token(kAnchor)}, {"room_id", 1}}).value("message").toString(), reason);
}

// A gift paid on the game server moves the anchor's charm, which the HTTP side's user record shows, and
// lands in the gift log of both the sender and the anchor.
TEST_F(RoomMethodsTest, SendGiftMovesTheAnchorsCharmInTheOneWorld)
{
    std::unique_ptr<Peer> anchor = devservertest::loginPeer(server, kAnchor);
    std::unique_ptr<Peer> viewer = devservertest::loginPeer(server, kViewer);
    ASSERT_TRUE(anchor && viewer);
    ASSERT_TRUE(anchor->goLive(1001));
    ASSERT_TRUE(viewer->enter(kAnchor));

    const QString viewerToken = viewer->token;
    const QString anchorToken = anchor->token;
    auto charm = [&] {
        const QJsonObject info = api("user_info", {{"user_token", viewerToken}, {"user_id", kAnchor}}, false);
        // Charm is read through the anchor's user_info, where member_lucky_key is text and is
        // converted to a number here.
        return info.value("value").toObject().value("member_lucky_key").toString().toLongLong();
    };
    const qint64 before = charm();
    const qint64 gold = world()->balance(kViewer);
    const qint64 price = world()->giftPrice(5);
    // A positive price is required so that the charm change checked below can be seen at all.
    ASSERT_GT(price, 0);

    sfs::Object gift;
    gift.putInt("gift_id", 5);
    gift.putInt("count", 1);
    gift.putString("message", R"({"chat_type":"3","chat_id":"10006","gift_id":"5"})");
    viewer->send("sendgift", gift);
    ASSERT_TRUE(anchor->waitFor("updategift"));
    // One gift of count 1 moves exactly its price: the anchor's charm rises by it and the viewer's
    // gold falls by it.
    EXPECT_EQ(charm(), before + price);
    EXPECT_EQ(world()->balance(kViewer), gold - price);

    const auto newestGift = [&](const QString& user) {
        const QString t = user == kAnchor ? anchorToken : viewerToken;
        const QJsonObject log = api("gift_log", {{"user_token", t}, {"lastid", 0}, {"lastupdate", 0}}, false);
        return log.value("value").toArray().first().toObject();
    };
    // Each side's newest log record names the other party as member_id, with the gift's id and its
    // price in points.
    for (const auto& [owner, other] : {std::pair{kAnchor, kViewer}, std::pair{kViewer, kAnchor}}) {
        const QJsonObject record = newestGift(owner);
        EXPECT_EQ(record.value("gift_id").toString(), "5") << owner.toStdString();
        EXPECT_EQ(record.value("points").toString(), QString::number(price)) << owner.toStdString();
        EXPECT_EQ(record.value("member_id").toString(), other) << owner.toStdString();
    }

    // A refused gift moves nothing.
    world()->debit(kViewer, world()->balance(kViewer));
    // With the whole balance debited the same gift is refused, and the charm stays where the first
    // gift left it.
    viewer->send("sendgift", gift);
    ASSERT_TRUE(viewer->waitFor("error"));
    EXPECT_EQ(charm(), before + price);
}

// A client sends back the time of the configuration it keeps: "not modified" while the configuration is the
// same, the new one as soon as it changed (a client that kept the older roulette odds gets the new ones).
TEST_F(RoomMethodsTest, AChangedConfigurationReachesAClientThatKeptTheOlderOne)
{
    const QString viewerToken = token(kViewer);
    const QJsonObject first = api("config_list", {{"user_token", viewerToken}, {"lastupdate", 0}}, false);
    ASSERT_EQ(first.value("code").toInt(), 200);
    const qint64 kept = first.value("time").toInteger();
    // Sending back the time just received gives 201, "not modified".
    EXPECT_EQ(api("config_list", {{"user_token", viewerToken}, {"lastupdate", kept}}, false).value("code").toInt(), 201);

    // Card 3 of game 1002 is changed in place; that alone must give the configuration a new time.
    for (devserver::World::Game& game : world()->games())
        if (game.id == 1002)
            game.cardList[3] = QJsonObject{{"multi", 9}};
    const QJsonObject changed = api("config_list", {{"user_token", viewerToken}, {"lastupdate", kept}}, false);
    ASSERT_EQ(changed.value("code").toInt(), 200);
    EXPECT_NE(changed.value("time").toInteger(), kept);
    bool seen = false;
    for (const QJsonValue& game : changed.value("value").toObject().value("game_config").toArray())
        if (game.toObject().value("id").toInt() == 1002) {
            seen = true;
            EXPECT_EQ(game.toObject().value("card_list").toArray().at(3).toObject().value("multi").toInt(), 9);
        }
    // This fails if game 1002 was missing from the new configuration, where the loop above would
    // check nothing.
    EXPECT_TRUE(seen);
}

} // namespace RoomMethodsTestCases
