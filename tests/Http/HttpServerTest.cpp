/*
 * Drives the dev server's client API end to end over real HTTP. Each test starts an HttpServer in
 * SetUp and sends calls either through callApi or through a raw QNetworkAccessManager GET. It then
 * checks two sides: the JSON envelope the client reads (code, message, value), and the server
 * itself through its call log, its session lookup and the World it serves. The login helper uses
 * whatever SMS code the world currently expects, so tests that need a signed-in user call it
 * before anything else.
 */
#include "Http/AESEncode.h"
#include "Http/ApiCall.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/MyTabDesk.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace HttpServerTestCases {

using devserver::HttpServer;
using devserver::World;
using httptest::callApi;
using httptest::Outcome;

class DevServer : public ::testing::Test {
protected:
    // A server that fails to start ends the test here, before any call is made.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Forwards to callApi against this server's API base URL; login calls pass post as true, other
    // calls use the default.
    Outcome api(const QString& method, const QVariantMap& params, bool post = false)
    {
        return callApi(server.apiBaseUrl(), method, params, post);
    }
    // A raw GET with "params" already form-encoded as given.
    QJsonObject rawGet(const QByteArray& query)
    {
        // The manager lives only for this call, and the reply is deleted before the manager goes
        // out of scope.
        QNetworkAccessManager nam;
        // The query bytes are appended to the URL as given, with no further encoding by this
        // helper, so a test controls exactly how "params" is written.
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl::fromEncoded(
            QStringLiteral("http://127.0.0.1:%1/ClientApi/user_info?").arg(server.port()).toLatin1() + query)));
        // The result of the wait is not checked: a reply that never finishes is read as it stands,
        // and its code then compares as 0.
        testsupport::waitUntil([reply] { return reply->isFinished(); });
        // A body that is not a JSON object gives an empty QJsonObject, whose "code" reads as 0 and
        // whose "message" is empty.
        const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        return o;
    }
    QString login(const QString& phone)
    {
        // Logs in by phone (type 4) with the code the world expects at that moment, so any phone
        // number can be used without asking for an SMS code first.
        const Outcome out = api("user_login", {{"type", 4}, {"mobilephone", phone},
                                               {"sms_code", server.world()->smsCode()}, {"data", "{}"}}, true);
        // Returns an empty string when the reply has no value.token, for example when the login is
        // refused.
        return out.json().value("value").toObject().value("token").toString();
    }

    HttpServer server;
};

TEST_F(DevServer, RefusesParamsThatDoNotDecipher)
{
    // Enciphered with the server's own key; the end of the test shows this value passes once it is
    // percent-encoded.
    const QString good = KXEncode::encodeParamsValue({{"user_token", "x"}}, KXEncode::paramKey());
    const QString plusLeftRaw = [] {
        // Tries n = 0, 1, 2 and so on, and stops only on a value whose Base64 holds a '+'. Sent
        // raw, that '+' reads as a space on the server.
        for (int i = 0;; ++i) {
            const QString v = KXEncode::encodeParamsValue({{"n", i}}, KXEncode::paramKey());
            if (v.contains('+'))
                return v;
        }
    }();
    // Each query must be answered with code 400 and a non-empty message, and its call record must
    // be marked as not deciphered.
    const struct { const char* name; QByteArray query; } cases[] = {
        {"missing", "other=1"},
        {"not Base64", "params=%%%"},
        {"Base64 but not a ciphertext", "params=QUJD"},
        {"another key", "params=" + QUrl::toPercentEncoding(
                                       KXEncode::encodeParamsValue({{"a", 1}}, QStringLiteral("fedcba9876543210")))},
        {"'+' left unencoded reads as a space", "params=" + plusLeftRaw.toLatin1()},
    };
    for (const auto& c : cases) {
        const QJsonObject reply = rawGet(c.query);
        EXPECT_EQ(reply.value("code").toInt(), 400) << c.name;
        EXPECT_FALSE(reply.value("message").toString().isEmpty()) << c.name;
        // calls() is read after each reply, so last() is the record for this case's query.
        EXPECT_FALSE(server.calls().last().deciphered) << c.name;
    }
    // The same value percent-encoded goes through (the world then asks for a session).
    EXPECT_EQ(rawGet("params=" + QUrl::toPercentEncoding(good)).value("code").toInt(), 401);
    EXPECT_TRUE(server.calls().last().deciphered);
}

TEST_F(DevServer, PhoneLoginSessionAndConfiguration)
{
    // Asking for a login code answers 200; the login with code "000" that follows is refused with
    // 400.
    EXPECT_EQ(api("sms_code", {{"mobilephone", "13712345678"}, {"type", "login"}}).json().value("code").toInt(), 200);
    const Outcome wrong = api("user_login", {{"type", 4}, {"mobilephone", "13712345678"}, {"sms_code", "000"},
                                             {"data", "{}"}}, true);
    EXPECT_EQ(wrong.json().value("code").toInt(), 400);

    // Fixes the expected SMS code, so the next login can send a known value.
    server.world()->setSmsCode("4321");
    const Outcome first = api("user_login", {{"type", 4}, {"mobilephone", "13712345678"}, {"sms_code", "4321"},
                                             {"data", "{}"}}, true);
    const QJsonObject session = first.json().value("value").toObject();
    ASSERT_EQ(first.json().value("code").toInt(), 200);
    const QString id = session.value("id").toString();
    const QString token = session.value("token").toString();
    EXPECT_GE(token.size(), 32);
    EXPECT_FALSE(token.contains(id));
    EXPECT_TRUE(session.value("user_info").toObject().value("member_isnew").toBool());
    EXPECT_EQ(session.value("user_info").toObject().value("member_mobile").toString(), "13712345678");
    // The (id, token) pair is known to userForSession as soon as the login returns.
    ASSERT_NE(server.userForSession(id, token), nullptr);

    // An empty user_id asks for the caller's own info, so member_id is the id of the logged-in
    // user.
    const QJsonObject info = api("user_info", {{"user_token", token}, {"user_id", ""}}).json();
    EXPECT_EQ(info.value("value").toObject().value("member_id").toString(), id);

    const QJsonObject config = api("config_list", {{"user_token", token}, {"lastupdate", "0"}}).json();
    EXPECT_EQ(config.value("code").toInt(), 200);
    const QJsonArray games = config.value("value").toObject().value("game_config").toArray();
    ASSERT_EQ(games.size(), 5);
    EXPECT_EQ(games.at(1).toObject().value("id").toInt(), 1002);
    EXPECT_EQ(games.at(1).toObject().value("card_list").toArray().size(), 6);
    EXPECT_FALSE(config.value("value").toObject().value("gift_list").toArray().isEmpty());
    // The time of a held reply sent back as lastupdate: not modified.
    const QJsonObject again = api("config_list", {{"user_token", token}, {"lastupdate", config.value("time")}}).json();
    EXPECT_EQ(again.value("code").toInt(), 201);

    // Logging in again by the session's token goes on with that session, however often it is asked: a reply
    // the client never read leaves its kept token good.
    for (int i = 0; i < 2; ++i) {
        // Type 0 logs in with an id and a token instead of a phone and an SMS code.
        const Outcome relogin = api("user_login", {{"type", 0}, {"id", id}, {"user_token", token}}, true);
        EXPECT_EQ(relogin.json().value("code").toInt(), 200);
        EXPECT_EQ(relogin.json().value("value").toObject().value("token").toString(), token);
        EXPECT_FALSE(relogin.json().value("value").toObject().value("user_info").toObject().value("member_isnew").toBool());
    }
    EXPECT_EQ(api("user_info", {{"user_token", token}}).json().value("code").toInt(), 200);
    // Another login (by phone) ends it.
    const QString next = login("13712345678");
    EXPECT_NE(next, token);
    EXPECT_EQ(server.userForSession(id, token), nullptr);
    EXPECT_EQ(api("user_info", {{"user_token", token}}).json().value("code").toInt(), 401);
    EXPECT_EQ(api("user_info", {{"user_token", next}}).json().value("code").toInt(), 200);
    // Once the token has been replaced, the type 0 login cannot bring the old token back.
    EXPECT_EQ(api("user_login", {{"type", 0}, {"id", id}, {"user_token", token}}).json().value("code").toInt(), 401);
}

TEST_F(DevServer, LiveListsFollowsAndRanking)
{
    const QString token = login("13900000000");
    // One entry per game, in the same order as config_list's games: index 1 is game 1002 in both
    // lists.
    const QJsonArray lobby = api("live_game_list", {{"user_token", token}}).json().value("value").toArray();
    ASSERT_EQ(lobby.size(), 5);
    const QJsonObject roulette = lobby.at(1).toObject();
    EXPECT_EQ(roulette.value("game_id").toInt(), 1002);
    ASSERT_FALSE(roulette.value("live_list").toArray().isEmpty());
    // This room supplies the anchor id and the live_id used by the single-room, follow and ranking
    // checks below.
    const QJsonObject room = roulette.value("live_list").toArray().first().toObject();
    EXPECT_EQ(room.value("live_status").toInt(), 1);
    EXPECT_TRUE(room.value("rtmp_url").toString().startsWith("rtmp://"));
    const QString anchorId = room.value("live_member_info").toObject().value("member_id").toString();
    EXPECT_EQ(room.value("live_member_info").toObject().value("member_type").toString(), "1");

    const QJsonObject page = api("live_list", {{"user_token", token}, {"page", 1}, {"game_id", "1002"}}).json();
    // "count" is not the length of the page: here it is 15, while page 1 of game 1002 holds 2
    // rooms.
    EXPECT_EQ(page.value("count").toInt(), 15);
    EXPECT_EQ(page.value("value").toArray().size(), 2);   // two demo anchors in every game
    // Passing live_id instead of game_id narrows the list to that one room.
    const QJsonObject one = api("live_list", {{"user_token", token}, {"page", 1},
                                              {"live_id", room.value("live_id").toString().toLongLong()}}).json();
    ASSERT_EQ(one.value("value").toArray().size(), 1);
    EXPECT_EQ(one.value("value").toArray().first().toObject().value("live_id"), room.value("live_id"));

    // Type "1" follows the anchor; the anchor's fans_number then reads "1".
    EXPECT_EQ(api("follow", {{"user_token", token}, {"type", "1"}, {"user_id", anchorId}}, true)
                  .json().value("code").toInt(), 200);
    const QJsonArray follows = api("follow_list", {{"user_token", token}, {"type", 1}, {"lastid", 0},
                                                   {"lastupdate", 0}}).json().value("value").toArray();
    ASSERT_EQ(follows.size(), 1);
    EXPECT_EQ(follows.first().toObject().value("member_id").toString(), anchorId);
    const QJsonObject anchor = api("user_info", {{"user_token", token}, {"user_id", anchorId}}).json();
    EXPECT_EQ(anchor.value("value").toObject().value("fans_number").toString(), "1");

    // The day's boards rank what was played today: the anchor's winnings.
    server.world()->myTab()->addDayAmount(devserver::MyTabDesk::Board::Game, anchorId, 500);
    const QJsonObject rank = api("leaderboard", {{"user_token", token}, {"lastupdate", 0}}).json();
    const QJsonArray gameBoard = rank.value("value").toObject().value("game_list").toArray();
    ASSERT_EQ(gameBoard.size(), 1);
    EXPECT_EQ(gameBoard.first().toObject().value("day_ranking").toInteger(), 500);
    // Sending the board's own time back as lastupdate answers 201, as it does for config_list.
    EXPECT_EQ(api("leaderboard", {{"user_token", token}, {"lastupdate", rank.value("time")}}).json()
                  .value("code").toInt(), 201);
}

TEST_F(DevServer, ScriptsForceCodesDelaysAndAnyMethod)
{
    const QString token = login("13900000000");
    // With times = 1 the script forces a single reply and then lapses, so the next user_info is
    // answered by the world again.
    HttpServer::Script forced;
    forced.code = 401;
    forced.message = "elsewhere";
    forced.times = 1;
    server.script("user_info", forced);
    const QJsonObject first = api("user_info", {{"user_token", token}}).json();
    EXPECT_EQ(first.value("code").toInt(), 401);
    EXPECT_EQ(first.value("message").toString(), "elsewhere");
    EXPECT_EQ(api("user_info", {{"user_token", token}}).json().value("code").toInt(), 200);

    // A script under "*" applies to whatever method is called, here live_game_list; it replaces
    // the value while the code stays 200.
    HttpServer::Script value;
    value.value = QJsonArray{1, 2};
    server.script("*", value);
    const QJsonObject scripted = api("live_game_list", {{"user_token", token}}).json();
    EXPECT_EQ(scripted.value("code").toInt(), 200);
    EXPECT_EQ(scripted.value("value").toArray(), (QJsonArray{1, 2}));
    server.clearScripts();

    // Every call is logged with its deciphered parameters and the envelope answered.
    const HttpServer::CallRecord last = server.calls().last();
    EXPECT_EQ(last.method, "live_game_list");
    EXPECT_EQ(last.params.value("user_token").toString(), token);
    EXPECT_EQ(last.reply.value("value").toArray().size(), 2);
}

TEST_F(DevServer, SessionsAndBalancesForTheGameServer)
{
    World* world = server.world();
    // Starts at 500: a debit of 200 and a credit of 50 give the 350 checked below. The session is
    // opened directly, without the login API.
    World::User& u = world->addUser("13511112222", "p", 500);
    const QString token = world->openSession(u.id);
    ASSERT_NE(server.userForSession(u.id, token), nullptr);
    EXPECT_EQ(server.userForSession(u.id, "forged"), nullptr);
    EXPECT_EQ(server.userForSession("10001", token), nullptr);   // a token names one user only

    // The refused debit of 501 (more than the 500 held) emits nothing, so only the debit and the
    // credit are counted.
    QSignalSpy changed(world, &World::balanceChanged);
    EXPECT_FALSE(world->debit(u.id, 501));
    EXPECT_TRUE(world->debit(u.id, 200));
    world->credit(u.id, 50);
    EXPECT_EQ(server.balance(u.id), 350);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(world->giftPrice(4), 5000);
    // An unknown gift id gives -1 as its price.
    EXPECT_EQ(world->giftPrice(99), -1);
    // member_gold is sent as a string and shows the balance the world holds at that moment.
    EXPECT_EQ(api("user_info", {{"user_token", token}}).json().value("value").toObject().value("member_gold")
                  .toString(), "350");
}

} // namespace HttpServerTestCases
