// The numbers of the game link's commands, sent by a real game-link client in every wire type a client can
// choose: an id past its range is never cut into one in range, and a count or position that is not a whole
// number is never cut to one that is. Each is refused, and nothing moves (coins, gifts, the live's game,
// bans, cards); the same commands with whole numbers in range are taken.
#include "RoundFixture.h"
#include "common/TestSupport.h"
#include "devserver/game/FlopCardRules.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/http/World.h"

#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

namespace CommandNumbersTestCases {

using devserver::GameServer;
using roundtest::Peer;
using testsupport::waitUntil;

namespace CommandNumbersTestDetail {

constexpr qint64 k2To32 = qint64(1) << 32;

class CommandNumbersTest : public roundtest::RoundFixture {
protected:
    static inline const QString kAnchor = QStringLiteral("10001"); // a demo anchor of game 1001 (flop-card)

    struct Case {
        const char* name;
        bool byAnchor;
        const char* command;
        std::function<void(sfs::Object&)> put;
        // What the command is answered with when it is taken; the refusal's message when it is not (empty:
        // taken).
        const char* answer;
        QString refusal;
    };

    void SetUp() override
    {
        startServer();
        openRoom(kAnchor, 1001);
    }

    // Sends each case's command and checks its answer; `unmoved` is checked after each refusal.
    void run(std::initializer_list<Case> cases, const std::function<void()>& unmoved)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Peer& p = c.byAnchor ? *anchor : *viewer;
            sfs::Object params;
            c.put(params);
            const int answers = p.count(c.answer);
            const int errors = p.count(QStringLiteral("error"));
            p.send(c.command, params);
            ASSERT_TRUE(waitUntil([&] { return p.count(c.answer) > answers || p.count(QStringLiteral("error")) > errors; }));
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(p.count(QStringLiteral("error")), errors) << p.last("error").value("m").toString().toStdString();
                continue;
            }
            ASSERT_EQ(p.count(QStringLiteral("error")), errors + 1);
            EXPECT_EQ(p.last("error").value("s").toString(), c.command);
            EXPECT_EQ(p.last("error").value("m").toString(), c.refusal);
            ASSERT_TRUE(p.sync()); // anything the command moved has been sent by now
            EXPECT_EQ(p.count(c.answer), answers);
            unmoved();
        }
    }
};

} // namespace CommandNumbersTestDetail

using CommandNumbersTestDetail::CommandNumbersTest;
using CommandNumbersTestDetail::k2To32;

TEST_F(CommandNumbersTest, NumbersPastTheirRangeOrNotWholeAreRefusedOnEveryCommand)
{
    const QString bad = GameServer::kBadRequestMessage;
    const qint64 price = world()->giftPrice(1);
    ASSERT_GT(price, 0);
    qint64 gold = world()->balance(kViewer);
    int gifts = anchor->count(QStringLiteral("updategift"));
    const auto unmoved = [&] {
        EXPECT_EQ(world()->balance(kViewer), gold);
        EXPECT_EQ(anchor->count(QStringLiteral("updategift")), gifts);
        EXPECT_EQ(world()->roomOf(kAnchor)->gameId, 1001);
        EXPECT_EQ(viewer->count(QStringLiteral("banuser")), 0);
    };
    const auto gift = [](auto id, auto count) {
        return [id, count](sfs::Object& p) {
            p.put("gift_id", id);
            p.put("count", count);
            p.putString("message", R"({"chat_type":"3","gift_id":"1"})");
        };
    };
    // Outside a round: the commands of every phase.
    run({
            {"a gift id past an int (2^32 + 1 is not gift 1)", false, "sendgift",
             gift(sfs::Value::fromLong(k2To32 + 1), sfs::Value::fromInt(1)), "updategift", bad},
            {"a gift id with a fraction", false, "sendgift", gift(sfs::Value::fromDouble(1.5), sfs::Value::fromInt(1)),
             "updategift", bad},
            {"a count of 1.9 (not one gift)", false, "sendgift", gift(sfs::Value::fromInt(1), sfs::Value::fromDouble(1.9)),
             "updategift", bad},
            {"a count of 2^32 + 1 as a long (not one gift)", false, "sendgift",
             gift(sfs::Value::fromInt(1), sfs::Value::fromLong(k2To32 + 1)), "updategift", bad},
            {"a count of 0", false, "sendgift", gift(sfs::Value::fromInt(1), sfs::Value::fromInt(0)), "updategift", bad},
            {"a count that is not a number", false, "sendgift", gift(sfs::Value::fromInt(1), sfs::Value::fromBool(true)),
             "updategift", bad},
            {"an anchor id with a fraction", false, "playgame",
             [](sfs::Object& p) { p.putDouble("user_id", kAnchor.toDouble() + 0.5); }, "playgame", bad},
            {"an anchor id past a long", false, "playgame", [](sfs::Object& p) { p.putDouble("user_id", 1e19); },
             "playgame", bad},
            {"a game id past an int (2^32 + 1002 is not game 1002)", true, "startlive",
             [](sfs::Object& p) { p.putLong("game_id", k2To32 + 1002); }, "playgame", bad},
            {"a game id with a fraction", true, "startlive", [](sfs::Object& p) { p.putDouble("game_id", 1002.5); },
             "playgame", bad},
            {"a banned user's id with a fraction", true, "banuser",
             [](sfs::Object& p) {
                 p.putDouble("user_id", kViewer.toDouble() + 0.25);
                 p.putBool("relieve", false);
             },
             "banuser", bad},
            {"a limit of online users with a fraction", false, "getonlineusers",
             [](sfs::Object& p) { p.putDouble("c", 1.5); }, "getonlineusers", bad},
        },
        unmoved);

    // Whole numbers are taken whatever their wire type: a count of 2.0 gives two gifts.
    run({{"a count of 2.0", false, "sendgift", gift(sfs::Value::fromLong(1), sfs::Value::fromDouble(2.0)), "updategift", {}},
         {"an anchor id as a double", false, "playgame",
          [](sfs::Object& p) { p.putDouble("user_id", kAnchor.toDouble()); }, "playgame", {}},
         {"a limit of online users as a long", false, "getonlineusers", [](sfs::Object& p) { p.putLong("c", 1); },
          "getonlineusers", {}}},
        [] {});
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("updategift"), gifts + 1));
    EXPECT_EQ(anchor->last("updategift").value("count").toInt(), 2);
    EXPECT_EQ(world()->balance(kViewer), gold - 2 * price);
    EXPECT_EQ(viewer->last("getonlineusers").value("users").toArray().size(), 1);
    gold = world()->balance(kViewer);
    gifts = anchor->count(QStringLiteral("updategift"));

    // The anchor's draws: a place past an int or with a fraction is no place on the board.
    anchor->send(QStringLiteral("startgame"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startgame")));
    const auto place = [](sfs::Value v) { return [v](sfs::Object& p) { p.put("card_position", v); }; };
    run({{"a place of 2^32 + 2", true, "draw", place(sfs::Value::fromLong(k2To32 + 2)), "draw", "无效的牌"},
         {"a place of 2.5", true, "draw", place(sfs::Value::fromDouble(2.5)), "draw", "无效的牌"}},
        unmoved);
    EXPECT_TRUE(anchor->rounds().endsWith("startgame"));
    run({{"a place of 2", true, "draw", place(sfs::Value::fromInt(2)), "draw", {}},
         {"a place of 4.0", true, "draw", place(sfs::Value::fromDouble(4.0)), "draw", {}},
         {"a place of 0 as a long", true, "draw", place(sfs::Value::fromLong(0)), "draw", {}}},
        [] {});
    server.rounds()->advance(devserver::FlopCardRules::kShuffleSeconds);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startbet")));

    // Stakes: a bet string's index and coins are whole numbers in range too.
    const auto bets = [](const char* text) { return [text](sfs::Object& p) { p.putString("user_bets", text); }; };
    run({{"an index past an int", false, "bet", bets("4294967297#100"), "bet", "下注内容无效"},
         {"coins with a fraction", false, "bet", bets("1#1.9"), "bet", "下注内容无效"}},
        unmoved);

    // The anchor's flops: a position or degree past an int or with a fraction.
    server.rounds()->advance(20);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("endbet")));
    const auto flop = [](sfs::Value position, sfs::Value degree) {
        return [position, degree](sfs::Object& p) {
            p.put("card_position", position);
            p.put("card_degree", degree);
        };
    };
    run({{"a position of 2^32 + 1", true, "flop", flop(sfs::Value::fromLong(k2To32 + 1), sfs::Value::fromInt(1)), "flop",
          "无效的翻牌"},
         {"a degree of 2^32 + 1", true, "flop", flop(sfs::Value::fromInt(1), sfs::Value::fromLong(k2To32 + 1)), "flop",
          "无效的翻牌"},
         {"a degree of 1.5", true, "flop", flop(sfs::Value::fromInt(1), sfs::Value::fromDouble(1.5)), "flop",
          "无效的翻牌"}},
        unmoved);
    run({{"a degree of 1", true, "flop", flop(sfs::Value::fromInt(1), sfs::Value::fromInt(1)), "flop", {}}}, [] {});
}

} // namespace CommandNumbersTestCases
