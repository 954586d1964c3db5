/*
 * Tests TexasGameControl as it follows a Texas round from server notifications and from a resumed
 * reply. RecordingControl passes game id 1004 to the base and swaps every completion closure for
 * one that logs a line of text to calls. It keeps timer values in ticks and overrides bet and
 * startGame to store outgoing commands in sent. Tests drive it through post, which publishes the
 * service notification of a command with an optional JSON body, and through handlePlayGame with a
 * parsed reply. The fixture's advance then runs countdowns and the delayed clearing.
 */
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameViewsFixture.h"
#include "Game/Texas/TexasGameControl.h"
#include "Service/LogUtil.h"
#include "kit/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace TexasGameControlTestCases {

namespace TexasGameControlTestDetail {

// Keeps the commands it would send, and every closure call as a line of text.
class RecordingControl : public TexasGameControl {
public:
    RecordingControl() : TexasGameControl(1004)
    {
        WaitGameStartCompletion = [this] { calls << "wait"; };
        StartGameCompletion = [this] { calls << "start"; };
        DrawCompletion = [this] { calls << "draw"; };
        // The bool flag prints as 0 or 1, so a non-raised round logs "startbet 0".
        StartBetCompletion = [this](bool raised) { calls << QStringLiteral("startbet %1").arg(raised); };
        BetCompletion = [this](const QList<GameBet>& bets, bool resumed) {
            QStringList parts;
            for (const GameBet& b : bets)
                parts << QStringLiteral("%1:%2#%3").arg(b.userId).arg(b.betIndex).arg(b.betValue);
            calls << QStringLiteral("bet %1 %2").arg(parts.join(QLatin1Char(','))).arg(resumed);
        };
        EndBetCompletion = [this](quint64 anchor, quint64 user, bool open) {
            calls << QStringLiteral("endbet %1 %2 %3").arg(anchor).arg(user).arg(open);
        };
        FlopCompletion = [this](quint64 position) { calls << QStringLiteral("flop %1").arg(position); };
        GameResultCompletion = [this](GameResult* r) {
            // A null result logs "null", which distinguishes a missing body from a result of zero
            // winnings.
            calls << QStringLiteral("result %1").arg(r ? QString::number(r->win_chips) : QStringLiteral("null"));
        };
        ClearResultCompletion = [this] { calls << "clear"; };
        UpdateTimer = [this](qint64 s) { ticks << s; };
    }
    // Outgoing commands are only recorded, so the tests can read exactly what would be sent.
    void bet(const QString& betString) override { sent << QStringLiteral("bet ") + betString; }
    void startGame() override { sent << QStringLiteral("startgame"); }

    QStringList calls;
    QStringList sent;
    QList<qint64> ticks;
};

void post(const QString& command, const char* json = nullptr)
{
    // Without json the notification carries an empty QVariant, which is the case of a notification
    // with no dictionary.
    const QVariant object = json ? QJsonDocument::fromJson(json).toVariant() : QVariant();
    kit::NotificationCenter::defaultCenter().post(LogUtil::serviceNotificationNameForCommand(command), object);
}

QVariantMap reply(const char* json)
{
    return QJsonDocument::fromJson(json).toVariant().toMap();
}

class TexasGameControlTest : public GameViewsFixture {
protected:
    void TearDown() override
    {
        // Objects queued with deleteLater are deleted before the base fixture tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GameViewsFixture::TearDown();
    }
};

} // namespace TexasGameControlTestDetail

using namespace TexasGameControlTestDetail;

TEST_F(TexasGameControlTest, FollowsARoundThroughItsThreeBetRoundsAndClearsIt)
{
    RecordingControl control;
    EXPECT_EQ(control.resultType(), TexasGameControl::NoOutcome);

    // No configuration for the game: the fallback durations.
    post("startgame");
    EXPECT_EQ(control.betIndex(), 1u);
    advance(5000);
    // Seven values arrive over 5 s: 5 counting down to 0, then a second 0.
    EXPECT_EQ(control.ticks, (QList<qint64>{5, 4, 3, 2, 1, 0, 0}));

    post("draw", R"({"banker_cards":[0,1],"player_cards":[2,3],"community_cards":[4,5,6,7,8],
                     "banker_card_type":[2,2,3],"player_card_type":[1,4]})");
    EXPECT_EQ(control.publicCards(), (QVariantList{4, 5, 6, 7, 8}));
    EXPECT_EQ(control.dealerCards(), (QVariantList{0, 1}));
    EXPECT_EQ(control.playerCards(), (QVariantList{2, 3}));

    // Each bet round reads its own element of the type arrays; a missing element is 0.
    const struct { int betIndex; quint64 dealer, player; } rounds[] = {{1, 2, 1}, {2, 2, 4}, {3, 3, 0}};
    for (const auto& r : rounds) {
        post("startbet", QStringLiteral(R"({"bet_index":%1})").arg(r.betIndex).toUtf8().constData());
        EXPECT_EQ(control.betIndex(), quint64(r.betIndex));
        EXPECT_EQ(control.getDealerCardType(), r.dealer) << r.betIndex;
        EXPECT_EQ(control.getPlayerCardType(), r.player) << r.betIndex;
    }
    control.ticks.clear();
    advance(1000);
    // Ticks were cleared after the third startbet, so one second into that bet round the countdown
    // reports 29.
    EXPECT_EQ(control.ticks, (QList<qint64>{29}));

    // A close without three result elements reports 0 and 0 and keeps the outcome; with three it sets it.
    post("endbet", R"({"bet_index":2,"result":[5,7]})");
    EXPECT_EQ(control.resultType(), TexasGameControl::NoOutcome);
    post("endbet", R"({"bet_index":3,"result":[5,7,1]})");
    EXPECT_EQ(control.resultType(), TexasGameControl::UserWins);
    post("flop", R"({"card_position":1})");
    post("flop");
    // clearbet adds nothing to calls.
    post("clearbet", R"({"user_id":42,"user_bets":"1#100"})");
    post("result", R"({"win_chips":600})");
    ASSERT_EQ(control.calls,
              (QStringList{"start", "draw", "startbet 0", "startbet 0", "startbet 0", "endbet 0 0 0", "endbet 5 7 0",
                           "flop 1", "flop 0", "result 600"}));

    // The clearing comes 10 s after the result and forgets the round; a viewer starts nothing.
    advance(9999);
    EXPECT_EQ(control.calls.last(), "result 600");
    advance(1);
    EXPECT_EQ(control.calls.last(), "clear");
    EXPECT_TRUE(control.publicCards().isEmpty());
    EXPECT_EQ(control.getPlayerCardType(), 0u);
    EXPECT_EQ(control.resultType(), TexasGameControl::NoOutcome);
    EXPECT_TRUE(control.sent.isEmpty());

    // Notifications without their dictionary: no deal, no close, bet round 1, position 0, a null result.
    control.calls.clear();
    // With no body, draw and endbet log nothing, while startbet, flop and result log their
    // defaults.
    for (const char* command : {"draw", "endbet", "startbet", "flop", "result"})
        post(command);
    EXPECT_EQ(control.calls, (QStringList{"startbet 0", "flop 0", "result null"}));
}

TEST_F(TexasGameControlTest, AnAnchorRestartsAtTheClearingOnlyWithAutomaticStart)
{
    for (bool autoGame : {true, false}) {
        RecordingControl control;
        control.setIsHost(true);
        control.setAutoGame(autoGame);
        // Marking the clearing in sent shows that an automatic start is sent after the clearing,
        // not before.
        control.ClearResultCompletion = [&] { control.calls << "clear"; control.sent << "(cleared)"; };
        post("result", "{}");
        advance(10000);
        // Without automatic start, the host sends nothing beyond the clearing.
        EXPECT_EQ(control.sent, autoGame ? QStringList({"(cleared)", "startgame"}) : QStringList({"(cleared)"}));
        control.cleanup();
    }
}

TEST_F(TexasGameControlTest, CountsTheUsersOwnStakesOncePerBetRound)
{
    RecordingControl control;
    post("startgame");
    post("startbet", R"({"bet_index":1})");
    control.betOne(300);
    // betOne sends the stake as betIndex#value, here "1#300" in bet round 1.
    EXPECT_EQ(control.sent, (QStringList{"bet 1#300"}));
    // The server's echo of his own stake is not counted again; any bet of round 1 fixes his first bet.
    post("bet", R"({"user_id":42,"user_bets":"1#300"})");
    // The malformed "x" entry is dropped, leaving the two well-formed bets of user 7.
    post("bet", R"({"user_id":7,"user_bets":"1#50,x,1#20"})");
    EXPECT_EQ(control.myTotalBet(), 300);
    EXPECT_EQ(control.firstBet(), 300);
    // mid(2) skips the "start" and "startbet 0" lines logged by the two posts above.
    EXPECT_EQ(control.calls.mid(2), (QStringList{"bet 42:1#300 0", "bet 7:1#50,7:1#20 0"}));

    post("startbet", R"({"bet_index":2})");
    control.betOne(100);
    post("bet", R"({"user_id":7,"user_bets":"1#50"})");
    // A stake in bet round 2 sets firstAddBet and leaves firstBet at 300.
    EXPECT_EQ(control.firstAddBet(), 100);
    EXPECT_EQ(control.firstBet(), 300);
    post("startbet", R"({"bet_index":3})");
    control.betOne(100);
    EXPECT_EQ(control.firstAddBet(), 100);
    // The round-3 stake does not replace firstAddBet, and the total is 300 + 100 + 100 = 500.
    EXPECT_EQ(control.myTotalBet(), 500);
    EXPECT_EQ(control.sent, (QStringList{"bet 1#300", "bet 1#100", "bet 1#100"}));

    // A round opened afresh forgets the stakes but keeps the first bet until the next round-1 bet.
    post("startgame");
    EXPECT_EQ(control.myTotalBet(), 0);
    EXPECT_EQ(control.firstAddBet(), 0);
    EXPECT_EQ(control.firstBet(), 300);
}

TEST_F(TexasGameControlTest, ResumesEachStatusOfTheReply)
{
    // User 42 appears twice with 100 each, so the user's own total is 200; user 7's 30 is not
    // counted in it.
    const char* ownBets = R"("bet_info":[{"user_id":42,"user_bets":"1#100"},{"user_id":7,"user_bets":"1#30"},
                                        {"user_id":42,"user_bets":"1#100"}])";
    const struct {
        int status, betIndex, userBetIndex;
        qint64 total, firstAdd;
        QString last;
    } cases[] = {
        {2, 2, 2, 200, 100, "startbet 1"},
        {2, 3, 2, 200, 100, "startbet 0"},
        {2, 3, 3, 200, 0, "startbet 1"},
        {2, 2, 1, 200, 0, "startbet 0"},
        {3, 2, 2, 200, 100, "endbet 0 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("status %1 bet %2 user %3").arg(c.status).arg(c.betIndex).arg(c.userBetIndex).toStdString());
        RecordingControl control;
        control.handlePlayGame(reply(QStringLiteral(R"({"status":%1,"bet_index":%2,"user_bet_index":%3,
            "user_first_bet":100,"left_time":12,"community_cards":[1,2,3,4,5],%4})")
                                         .arg(c.status).arg(c.betIndex).arg(c.userBetIndex).arg(QLatin1String(ownBets))
                                         .toUtf8().constData()));
        EXPECT_EQ(control.myTotalBet(), c.total);
        EXPECT_EQ(control.firstBet(), 100);
        EXPECT_EQ(control.firstAddBet(), c.firstAdd);
        EXPECT_EQ(control.betIndex(), quint64(c.betIndex));
        EXPECT_EQ(control.publicCards().size(), 5);
        // The other viewer's stakes come along for the anchor's total.
        ASSERT_EQ(control.calls.size(), 2);
        EXPECT_EQ(control.calls.first(), "bet 42:1#100,7:1#30,42:1#100 1");
        EXPECT_EQ(control.calls.last(), c.last);
        // A resumed round without a result has no outcome.
        EXPECT_EQ(control.resultType(), TexasGameControl::NoOutcome);
        advance(1000);
        // left_time 12 is reported at once, then 11 one second later.
        EXPECT_EQ(control.ticks, (QList<qint64>{12, 11}));
        control.cleanup();
    }

    // Closed last bet round: the outcome of the status; waiting, opened and settled rounds.
    RecordingControl closed;
    closed.handlePlayGame(reply(R"({"status":3,"bet_index":3,"user_bet_index":1,"result":[4,6,0],"left_time":3})"));
    // Status 3 with result [4,6,0] logs the elements with resumed 1, and third element 0 gives
    // AnchorWins.
    EXPECT_EQ(closed.calls, (QStringList{"endbet 4 6 1"}));
    EXPECT_EQ(closed.resultType(), TexasGameControl::AnchorWins);
    RecordingControl waiting;
    waiting.handlePlayGame(reply(R"({"status":0})"));
    RecordingControl opened;
    opened.handlePlayGame(reply(R"({"status":1,"left_time":4,"bet_index":0,"community_cards":[1,2,3,4,5]})"));
    // Joined after the deal: the dealt cards stay for the coming bet round.
    EXPECT_EQ(opened.publicCards().size(), 5);
    // Status 1 with bet_index 0 starts the round at bet round 1 and keeps the community cards.
    EXPECT_EQ(opened.betIndex(), 1u);
    RecordingControl settled;
    settled.handlePlayGame(
        reply(R"({"status":4,"bet_index":3,"left_time":4,"result":[4,6,1],"community_cards":[1,2,3,4,5]})"));
    EXPECT_EQ(waiting.calls, (QStringList{"wait"}));
    EXPECT_EQ(opened.calls, (QStringList{"start"}));
    // Joined settled: a result without winnings, cleared when the server's 4 s are over.
    EXPECT_EQ(settled.calls, (QStringList{"result 0"}));
    EXPECT_EQ(settled.resultType(), TexasGameControl::UserWins);
    advance(1000);
    EXPECT_EQ(opened.ticks, (QList<qint64>{4, 3}));
    // A settled round runs no countdown.
    EXPECT_TRUE(settled.ticks.isEmpty());
    advance(3000);
    // The clearing comes once the reply's left_time of 4 s has passed, and it empties the
    // community cards.
    EXPECT_EQ(settled.calls, (QStringList{"result 0", "clear"}));
    EXPECT_TRUE(settled.publicCards().isEmpty());
}

} // namespace TexasGameControlTestCases
