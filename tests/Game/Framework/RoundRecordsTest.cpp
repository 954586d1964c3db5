/*
 * Tests two inputs of a game round. GameControl turns bet strings into ordered (index, value)
 * bets. roundRecordFromObject builds the GameStatus, BetResult, GameResult and BigWin records from
 * a parsed JSON reply. Each reply is JSON text turned into a QVariant, and the returned record is
 * owned by a unique_ptr. A key that is absent must give the field's default, and a null or
 * non-object reply must give no record. For bet strings, the per-bet callback must see exactly the
 * bets in the returned list, in the same order.
 */
#include "Game/Framework/BetResult.h"
#include "Game/Framework/BigWin.h"
#include "Game/Framework/GameControl.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameStatus.h"
#include "Game/Framework/RoundRecord.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>

namespace RoundRecordsTestCases {

namespace RoundRecordsTestDetail {

// Gives the same QVariant form a reply reaches the hooks in: a map for a JSON object, a list for a
// JSON array.
QVariant parsed(const char* json)
{
    return QJsonDocument::fromJson(json).toVariant();
}

// Reduces bets to (betIndex, betValue) pairs, so the expected results can be written as brace
// lists and compared with QList equality.
QList<std::pair<qint64, qint64>> pairs(const QList<GameBet>& bets)
{
    QList<std::pair<qint64, qint64>> out;
    for (const GameBet& b : bets)
        out.append({b.betIndex, b.betValue});
    return out;
}

} // namespace RoundRecordsTestDetail

using namespace RoundRecordsTestDetail;

TEST(BetStringTest, PiecesAreReadInOrderAndMalformedOnesSkipped)
{
    // One control, built with game id 1003, parses every case in turn.
    GameControl control(1003);
    struct Case {
        QString text;
        bool isBets;                                  // false: no result at all
        QList<std::pair<qint64, qint64>> bets;
    };
    // Commas split the pieces and '#' splits index from value. Empty or unreadable pieces are
    // dropped, and so is a piece with two '#' ("4#50#1"). An empty side reads as 0 ("#100" gives
    // (0, 100)). Spaces, a leading '+' and trailing junk are tolerated, so " 7#-20x" gives (7,
    // -20). A value beyond 32 bits stays whole.
    const QList<Case> cases = {
        {"2#100,5#300", true, {{2, 100}, {5, 300}}},
        {"2#100,,5#300", true, {{2, 100}, {5, 300}}},
        {"2#100,abc,5#300", true, {{2, 100}, {5, 300}}},
        {"4#50#1", true, {}},
        {"#100", true, {{0, 100}}},
        {"3#", true, {{3, 0}}},
        {" 7#-20x,+3# 15", true, {{7, -20}, {3, 15}}},
        {"9#99999999999", true, {{9, 99999999999}}},
        {"", false, {}},
        {QString(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QList<GameBet> seen;
        // Empty or null text gives no value at all rather than an empty list. Otherwise the
        // callback runs for each accepted bet.
        const std::optional<QList<GameBet>> bets = control.betMul(c.text, [&](const GameBet& b) { seen.append(b); });
        ASSERT_EQ(bets.has_value(), c.isBets);
        if (!bets)
            continue;
        EXPECT_EQ(pairs(*bets), c.bets);
        // The bets the callback saw, in order, must equal the returned list, so rejected pieces
        // never reach the callback.
        EXPECT_EQ(seen, *bets);
        // Bets parsed from text carry no user, so every userId stays null.
        for (const GameBet& b : *bets)
            EXPECT_TRUE(b.userId.isNull());
    }
    // A null string or a piece with no '#' ("12") gives no parsed bet.
    EXPECT_FALSE(control.parseBetString(QString()).has_value());
    EXPECT_FALSE(control.parseBetString(QStringLiteral("12")).has_value());
}

TEST(RoundRecordTest, RepliesMapByKeyWithDefaultsForMissingKeys)
{
    // The reply mixes number and string forms ("left_time": "12", a user_id given as "30001"), and
    // both must read as numbers. Nested lists become child records that the parent exposes by
    // index.
    std::unique_ptr<GameStatus> status(roundRecordFromObject<GameStatus>(parsed(R"({
        "live_id": 88, "game_id": 1003, "status": 2, "left_time": "12", "is_baned": 1,
        "bet_info": [{"user_id": 20001, "user_bets": "1#100"}, {"user_id": "30001", "user_bets": "1#5,1#5"}],
        "result": [3, 1], "flop_info": [2],
        "leaderboard_list": [{"user_id": 1, "user_name": "甲", "user_icon": "http://i", "user_chips": 5000000000}]})")));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->live_id, 88);
    EXPECT_EQ(status->game_id, 1003);
    // A status of 2 reads as GameStatus::Betting.
    EXPECT_EQ(status->status, GameStatus::Betting);
    EXPECT_EQ(status->left_time, 12);
    EXPECT_TRUE(status->is_baned);
    ASSERT_EQ(status->bet_info.size(), 2);
    EXPECT_EQ(status->bet_info[1]->user_id, 30001);
    EXPECT_EQ(status->bet_info[1]->user_bets, "1#5,1#5");
    EXPECT_EQ(status->result, (QVariantList {3, 1}));
    EXPECT_EQ(status->flop_info, (QVariantList {2}));
    ASSERT_EQ(status->leaderboard_list.size(), 1);
    // Winnings above 32 bits are kept whole.
    EXPECT_EQ(status->leaderboard_list[0]->user_chips, 5000000000LL);
    EXPECT_EQ(status->leaderboard_list[0]->user_name, "甲");

    // With only game_id present, every other field keeps its default: status NoRound, is_baned
    // false and an empty bet_info.
    std::unique_ptr<GameStatus> waiting(roundRecordFromObject<GameStatus>(parsed(R"({"game_id": 1001})")));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->status, GameStatus::NoRound);
    EXPECT_FALSE(waiting->is_baned);
    EXPECT_TRUE(waiting->bet_info.isEmpty());

    // A bet reply without leaderboard_list gives an empty list, not a failure.
    std::unique_ptr<BetResult> bet(roundRecordFromObject<BetResult>(parsed(R"({"user_id": 20001, "user_bets": "2#50"})")));
    ASSERT_NE(bet, nullptr);
    EXPECT_EQ(bet->user_id, 20001);
    EXPECT_EQ(bet->user_bets, "2#50");
    EXPECT_TRUE(bet->leaderboard_list.isEmpty());

    // Negative chips (a loss) are kept as-is, and gift_ids stays a plain variant list.
    std::unique_ptr<GameResult> result(roundRecordFromObject<GameResult>(
        parsed(R"({"win_count": 2, "win_chips": -100, "gift_ids": [7, 9], "leaderboard_list": [{"user_id": 5}]})")));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->win_count, 2);
    EXPECT_EQ(result->win_chips, -100);
    EXPECT_EQ(result->gift_ids, (QVariantList {7, 9}));
    ASSERT_EQ(result->leaderboard_list.size(), 1);
    EXPECT_EQ(result->leaderboard_list[0]->user_id, 5);

    std::unique_ptr<BigWin> bigWin(roundRecordFromObject<BigWin>(
        parsed(R"({"user_name": "乙", "user_icon": "http://u", "game_name": "牛牛", "win_chips": 3000000000})")));
    ASSERT_NE(bigWin, nullptr);
    EXPECT_EQ(bigWin->win_chips, 3000000000LL);
    EXPECT_EQ(bigWin->game_name, "牛牛");

    // An unreadable reply reaches the hooks as null: no record.
    EXPECT_EQ(roundRecordFromObject<BetResult>(QVariant()), nullptr);
    // A JSON array is not an object, so it also gives no record.
    EXPECT_EQ(roundRecordFromObject<BetResult>(parsed("[1, 2]")), nullptr);
}

} // namespace RoundRecordsTestCases
