/*
 * Checks how the roulette's controller and view rebuild a round from a resume reply, handle a
 * round start that arrives before the settled round is cleared, run countdowns, clear and send
 * stakes, lay out the history pop-up, and sum viewers' stakes on the anchor's cards. Most steps
 * call the controller's handlers directly with payloads instead of going through the server, then
 * read the result from the view. StateLog records every phase the controller's state observable
 * reports, and totals reads the cards' stake labels. appSeconds steps the application's clock, so
 * countdowns, spins and clearings fire at exact times.
 */
#include "RouletteFixture.h"

#include "App/AlertContainerView.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/GameTimer.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteView.h"
#include "kit/Label.h"
#include "kit/NotificationCenter.h"
#include "Service/LogUtil.h"

#include <QJsonArray>

namespace RouletteResumeTestCases {

using roulettetest::RouletteFixture;

namespace RouletteResumeTestDetail {

// The phases the controller passes through, in order.
struct StateLog {
    QList<int> states;
    // Passed to observe as the callback's context; it lives exactly as long as the log, which the
    // callback captures as this.
    QObject context;
    explicit StateLog(RouletteControl* control)
    {
        control->state.observe(&context, [this](const int& s) { states.append(s); });
        // Drops anything delivered while subscribing, so states holds only the phases entered
        // after the log is made.
        states.clear();
    }
};

// Card number n sits at index n-1, so "2#100,5#50" reads as {"0","100","0","0","50","0"}.
QStringList totals(const QList<RouletteCardView*>& cards)
{
    QStringList out;
    for (RouletteCardView* card : cards)
        out.append(card->lblTotal()->text());
    return out;
}

} // namespace RouletteResumeTestDetail

using namespace RouletteResumeTestDetail;

// Replays each resume reply and checks the phases passed, the restored stakes, the amount counted
// against the round cap, the countdown one second later, and whether a start stays allowed.
TEST_F(RouletteFixture, ResumingARoundShowsItsPhase)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    const struct Case {
        const char* name;
        QVariantMap reply;
        QList<int> states;     // phases passed through
        QStringList totals;    // the cards' stake totals
        qint64 staked;         // counted against the round cap
        // Empty means the timer is not checked; left_time 7 reads "6" after the one-second step.
        QString timer;         // one second later
        bool canStart;
    } cases[] = {
        {"no round", {{"status", 0}}, {0}, {"0", "0", "0", "0", "0", "0"}, 0, "", true},
        {"started", {{"status", 1}}, {1}, {"0", "0", "0", "0", "0", "0"}, 0, "", false},
        {"betting, own stakes restored",
         {{"status", 2}, {"left_time", 7},
          {"bet_info", QVariantList{QVariantMap{{"user_id", 20001}, {"user_bets", "2#100,5#50"}},
                                    QVariantMap{{"user_id", 30000}, {"user_bets", "1#999"}}}}},
         {2}, {"0", "100", "0", "0", "50", "0"}, 150, "6", false},
        {"closed, not spun", {{"status", 3}, {"flop_info", QVariantList{0}}, {"result", QVariantList{4}}}, {3},
         {"0", "0", "0", "0", "0", "0"}, 0, QString::number(kPostSeconds - 1), false},
        {"closed and spun", {{"status", 3}, {"flop_info", QVariantList{3}}, {"result", QVariantList{4}}}, {3, 5},
         {"0", "0", "0", "0", "0", "0"}, 0, "", false},
        {"settled", {{"status", 4}, {"left_time", 3}, {"result", QVariantList{4}}}, {4},
         {"0", "0", "0", "0", "0", "0"}, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouletteControl* ctl = control();
        RouletteGameView* v = view();
        // Each case starts from a cleared screen.
        ctl->state = 0;
        // Resets the start flag and stops any countdown so the previous case's timer cannot fire
        // into this one.
        ctl->canStartPlayGame = true;
        ctl->stopTimer();
        StateLog log(ctl);
        // Only user 20001's bet_info entry is restored in the betting case: 30000's "1#999" is
        // left out, so the cap counts 100+50=150.
        manager()->playGame(c.reply);
        EXPECT_EQ(log.states, c.states);
        EXPECT_EQ(totals(v->cardGroupView()->views()), c.totals);
        EXPECT_EQ(v->maxBetValue(), c.staked);
        EXPECT_EQ(ctl->canStartPlayGame.get(), c.canStart);
        // Lets one second pass so the countdown shows its first decrement.
        appSeconds(1);
        if (!c.timer.isEmpty()) {
            EXPECT_EQ(v->gameTimer()->currentTitle(), c.timer);
        }
        if (c.states.last() == 5) {
            // The spin resumes at the server's strength towards result[0].
            EXPECT_EQ(v->rouletteView()->level.get(), 3);
            // Twelve seconds of application time let the resumed spin come to rest.
            appSeconds(12);
            EXPECT_EQ(v->rouletteView()->selectedIndex(), 4);
        }
        if (c.states.last() == 4) {
            // A settled round is cleared when the server's interval ends, not a whole interval later.
            appSeconds(1);
            // left_time is 3 and one second has already passed, so the round is still settled at 2
            // s and cleared at 3 s.
            EXPECT_EQ(ctl->state.get(), 4);
            appSeconds(1);
            EXPECT_EQ(ctl->state.get(), 0);
        }
        // Puts the view back to no round so the next case starts from an empty board.
        v->handleGameStatus(0, {});
    }
}

// A round that starts before the settled one is cleared (the anchor started early, or the server's interval
// was shorter): the settled round is cleared then, once; the anchor's automatic start sends nothing more and
// his start button stays off.
TEST_F(RouletteFixture, ARoundStartedBeforeTheClearingClearsTheSettledRoundOnce)
{
    // Overrides startGame to count calls instead of sending a request, so an automatic start can
    // be detected.
    struct CountingControl : RouletteControl {
        int starts = 0;
        void startGame() override { ++starts; }
    } anchor;
    // As host with auto start ticked, the clearing of a settled round would normally start the
    // next round.
    anchor.setIsHost(true);
    anchor.setAutoGame(true);
    StateLog log(&anchor);
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    // A "result" notification settles the round (state 4) and begins the interval before clearing.
    center.post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("result")), QVariantMap{{"win_chips", 0}});
    // Stops 3 s into the 5 s interval, before the clearing is due.
    appSeconds(kIntervalSeconds - 2);
    // The early start of game 1002 clears the settled round at once, producing the 0 in the log.
    center.post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("startgame")), QVariant(1002));
    EXPECT_EQ(log.states, (QList<int>{4, 0}));
    // Three whole intervals later there is still no second clearing and no automatic start.
    appSeconds(3 * kIntervalSeconds);
    EXPECT_EQ(log.states, (QList<int>{4, 0}));
    EXPECT_EQ(anchor.starts, 0);
    EXPECT_FALSE(anchor.canStartPlayGame.get());
    anchor.cleanup();
}

TEST_F(RouletteFixture, ControllerCountdownsStakesAndHistory)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    RouletteControl* ctl = control();
    RouletteGameView* v = view();

    // Countdowns: left_time first, then the configured time; the whole time shows as the window opens.
    const struct {
        const char* message;
        QVariantMap payload;
        QString atOnce;
        QString afterOneSecond;
    } countdowns[] = {
        {"startbet", {{"left_time", 12}}, "12", "11"},
        {"startbet", {}, QString::number(kBetSeconds), QString::number(kBetSeconds - 1)},
        {"endbet", {{"result", QVariantList{2}}}, QString::number(kPostSeconds), QString::number(kPostSeconds - 1)},
    };
    // The message name picks which handler receives the payload.
    for (const auto& c : countdowns) {
        if (QLatin1String(c.message) == QLatin1String("startbet"))
            ctl->handleStartBet(c.payload);
        else
            ctl->handleEndBet(c.payload);
        EXPECT_FALSE(v->gameTimer()->isHidden()) << c.message;
        EXPECT_EQ(v->gameTimer()->currentTitle(), c.atOnce) << c.message;
        appSeconds(1);
        EXPECT_EQ(v->gameTimer()->currentTitle(), c.afterOneSecond) << c.message;
    }
    // The spin keeps the countdown of the closed window running.
    ctl->handleFlop(QVariantMap{{"card_degree", 2}});
    // Spinning moves the controller to state 5 but keeps the countdown timer alive.
    EXPECT_EQ(ctl->state.get(), 5);
    EXPECT_NE(ctl->gameTimer(), nullptr);

    // A viewer's cards follow only his own "clearbet".
    ctl->handleStartBet(QVariantMap{{"left_time", 12}});
    // Restores "2#100" so card 2 (index 1) holds 100 before the clears.
    v->resumeBetInfo({"2#100"});
    // User 30000 is not the viewer, so his clear leaves card 2 at 100.
    ctl->handleClearBet(QVariantMap{{"user_id", 30000}, {"user_bets", "2#100"}});
    EXPECT_EQ(v->cardGroupView()->views().at(1)->total(), 100);
    // The viewer's own clear empties the card and removes the card selection.
    ctl->handleClearBet(QVariantMap{{"user_id", 20001}, {"user_bets", "2#100"}});
    EXPECT_EQ(v->cardGroupView()->views().at(1)->total(), 0);
    EXPECT_EQ(v->cardGroupView()->currentSelectedCardIndex.get(), -1);

    // The bet command carries the selected card and chip.
    ctl->currentBetIndex = 4;
    ctl->currentCoin = 500;
    // Clears earlier requests so sentBets holds only this bet, built from currentBetIndex 4 and
    // currentCoin 500 as "4#500".
    m_server.clearRequests();
    ctl->command(RouletteControl::ActionBet);
    waitForRequests("bet", 1);
    EXPECT_EQ(sentBets(), QStringList{"4#500"});

    // History rows of three.
    const struct {
        int entries;
        QList<int> rows;
    } histories[] = {{7, {3, 3, 1}}, {6, {3, 3}}, {0, {}}};
    for (const auto& h : histories) {
        QVariantList entries;
        // Entries cycle through 1..6; 7 entries make rows of 3, 3 and 1, and 0 entries still open
        // the pop-up with no rows.
        for (int i = 0; i < h.entries; ++i)
            entries.append(i % 6 + 1);
        ctl->handleHistory(entries);
        ASSERT_NE(v->hud(), nullptr);
        QList<int> sizes;
        // The pop-up is the HUD's content.
        for (kit::View* sub : v->hud()->subviews())
            if (auto* help = qobject_cast<FlopCardHelpView*>(sub))
                for (const QVariant& row : help->records())
                    sizes.append(int(row.toList().size()));
        EXPECT_EQ(sizes, h.rows) << h.entries;
        // Closes the pop-up so the next case reads a fresh HUD.
        v->dismissHUD();
    }
    // Not an array: ignored.
    ctl->handleHistory(QVariantMap{{"history", 1}});
    EXPECT_EQ(v->hud(), nullptr);
}

TEST_F(RouletteFixture, AnchorCardsCarryEveryViewersStakes)
{
    becomeAnchor();
    ASSERT_NO_FATAL_FAILURE(openGame(true));
    RouletteControl* ctl = control();
    RouletteCardGroupView* cards = view()->cardGroupView();
    // On the anchor's side every viewer's stake counts: 100 from 30000 plus 50 from 30001 gives
    // 150 on card 2.
    ctl->handleBet(QVariantMap{{"user_id", 30000}, {"user_bets", "2#100"}});
    ctl->handleBet(QVariantMap{{"user_id", 30001}, {"user_bets", "2#50"}});
    EXPECT_EQ(cards->views().at(1)->total(), 150);
    // A clear removes only that user's 50, leaving 100.
    ctl->handleClearBet(QVariantMap{{"user_id", 30001}, {"user_bets", "2#50"}});
    EXPECT_EQ(cards->views().at(1)->total(), 100);
    // There is no card 9 among the six, so this stake changes no total.
    ctl->handleBet(QVariantMap{{"user_id", 30001}, {"user_bets", "9#50"}});
    EXPECT_EQ(totals(cards->views()), (QStringList{"0", "100", "0", "0", "0", "0"}));
}

} // namespace RouletteResumeTestCases
