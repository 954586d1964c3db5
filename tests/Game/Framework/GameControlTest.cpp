/*
 * Tests the round controller GameControl against a manually driven shared clock and the default
 * notification centre. RecordingControl turns each round hook into a "hook:k" string, so the exact
 * order of hook calls can be compared with a sequence of posted service notifications. post and
 * postReply build the command notifications and the error-or-success replies that the controller
 * subscribes to. The fixture switches the clock to manual so that advanceSeconds fires timers
 * deterministically, and it flushes deferred deletions after each test.
 */
#include "Game/Framework/GameControl.h"

#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "kit/Clock.h"
#include "kit/KeyPathObserver.h"
#include "kit/NotificationCenter.h"
#include "kit/Timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <memory>

namespace GameControlTestCases {

namespace GameControlTestDetail {

// Records every hook call as "hook:object".
class RecordingControl : public GameControl {
public:
    // The default id 1003 matches the id that the start-game notification carries in the dispatch
    // test, which gives the expected "startgame:1003".
    explicit RecordingControl(qint64 gameId = 1003) : GameControl(gameId) {}
    QStringList calls;

    // Records the id that arrives with the notification: a post without an object arrives as 0,
    // which gives "startgame:0".
    void handleStartGame(qint64 gameId) override { calls.append(QStringLiteral("startgame:%1").arg(gameId)); }
    void handleDraw(const QVariant& o) override { record("draw", o); }
    void handleStartBet(const QVariant& o) override { record("startbet", o); }
    void handleBet(const QVariant& o) override { record("bet", o); }
    void handleClearBet(const QVariant& o) override { record("clearbet", o); }
    void handleEndBet(const QVariant& o) override { record("endbet", o); }
    void handleFlop(const QVariant& o) override { record("flop", o); }
    void handleResult(const QVariant& o) override { record("result", o); }
    void handleHistory(const QVariant& o) override { record("history", o); }

private:
    void record(const char* hook, const QVariant& o)
    {
        // An invalid QVariant, from a notification posted without an object, is written as "null";
        // otherwise the map's "k" entry is written. For example, post("result") with no object
        // gives "result:null".
        calls.append(QStringLiteral("%1:%2").arg(QLatin1String(hook), o.isValid() ? o.toMap().value("k").toString()
                                                                                    : QStringLiteral("null")));
    }
};

void post(const QString& command, const QVariant& object = {})
{
    // The notification name is the one LogUtil derives from the command, the same name the
    // controller listens on. The object defaults to an invalid QVariant.
    kit::NotificationCenter::defaultCenter().post(LogUtil::serviceNotificationNameForCommand(command), object);
}

void postReply(const QString& command, bool error)
{
    // A success reply carries only the command key. A refusal adds code 2 and a message. The tests
    // expect only a refused "startgame" to reach StartGameFail.
    QVariantMap info {{ServiceErrorOrSuccessResponseCommandKey, command}};
    if (error) {
        info.insert(ServiceErrorOrSuccessResponseCodeKey, 2);
        info.insert(ServiceErrorOrSuccessResponseMessageKey, QStringLiteral("refused"));
    }
    kit::NotificationCenter::defaultCenter().post(ServiceErrorOrSuccessResponseNotification, QVariant(), info);
}

class GameControlTest : public ::testing::Test {
protected:
    // With a manual clock, timers and delayed calls fire only inside advance, so each step of a
    // countdown is reached on purpose.
    void SetUp() override { kit::Clock::shared().setManual(true); }
    // Processes pending deferred deletions so that objects scheduled for deletion during a test
    // are destroyed before the next test starts.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Converts to milliseconds as qint64. For example, advanceSeconds(5) advances the clock by
    // 5000.
    static void advanceSeconds(int seconds) { kit::Clock::shared().advance(qint64(seconds) * 1000); }
};

} // namespace GameControlTestDetail

using namespace GameControlTestDetail;

TEST_F(GameControlTest, CountdownReportsItsStartEachSecondAndOnceMoreAtTheStop)
{
    GameControl control(1003);
    EXPECT_TRUE(control.autoGame());
    EXPECT_EQ(control.anchorId(), 0);
    QList<qint64> reported;
    control.UpdateTimer = [&](qint64 seconds) { reported.append(seconds); };
    QList<double> observed;
    QObject context;
    kit::observeKeyPath(&control, QStringLiteral("timerDuration"), &context,
                        [&](const QVariant& v) { observed.append(v.toDouble()); });
    // Drops whatever the observer recorded while it was being set up, so the list holds only the
    // changes made from here on.
    observed.clear();

    // A window's whole time shows as it opens, not the 0 of the countdown stopped before it.
    control.startTimer(3);
    EXPECT_NE(control.gameTimer(), nullptr);
    EXPECT_EQ(control.timerDuration(), 3);
    EXPECT_EQ(reported, (QList<qint64> {3}));
    EXPECT_EQ(observed, (QList<double> {3}));

    // A running countdown is never restarted.
    control.startTimer(10);
    EXPECT_EQ(control.timerDuration(), 3);
    EXPECT_EQ(reported.size(), 1);

    advanceSeconds(1);
    EXPECT_EQ(reported, (QList<qint64> {3, 2}));
    advanceSeconds(2);
    // Traced from {3, 2}: one tick reports 1, the next reports 0, and reaching zero stops the
    // countdown, which reports 0 once more. The observed property changes only to 1 and 0, because
    // the second 0 is no change.
    EXPECT_EQ(reported, (QList<qint64> {3, 2, 1, 0, 0}));
    EXPECT_EQ(observed, (QList<double> {3, 2, 1, 0}));
    EXPECT_EQ(control.gameTimer(), nullptr);
    EXPECT_EQ(control.timerDuration(), 0);

    // A stopped countdown has no timer left, so further time reports nothing.
    advanceSeconds(5);
    EXPECT_EQ(reported.size(), 5);

    // Nothing starts for fewer than one second; stopping an idle countdown reports nothing.
    for (qint64 seconds : {0, -4}) {
        control.startTimer(seconds);
        EXPECT_EQ(control.gameTimer(), nullptr);
    }
    control.stopTimer();
    EXPECT_EQ(reported.size(), 5);

    // Stopping a running countdown reports 0 at once and ends the ticks.
    control.startTimer(5);
    advanceSeconds(1);
    control.stopTimer();
    // startTimer(5) reports 5 at once, one second reports 4, and stopTimer reports 0 without the
    // remaining ticks.
    EXPECT_EQ(reported, (QList<qint64> {3, 2, 1, 0, 0, 5, 4, 0}));
    advanceSeconds(5);
    EXPECT_EQ(reported.size(), 8);
}

TEST_F(GameControlTest, EachRoundNotificationReachesItsHook)
{
    RecordingControl control;
    // Start-game with id 1003 and then with no object, so the hook sees 1003 and then 0.
    post("startgame", 1003);
    post("startgame");
    for (const char* command : {"draw", "startbet", "bet", "clearbet", "endbet", "flop", "result", "history"})
        post(QLatin1String(command), QVariantMap {{"k", QLatin1String(command)}});
    // A round command posted without an object still reaches its hook, with an invalid variant.
    post("result");
    // Not a round message of the controller: the factory takes it.
    post("playgame", QVariantMap {{"k", "playgame"}});
    EXPECT_EQ(control.calls, (QStringList {"startgame:1003", "startgame:0", "draw:draw", "startbet:startbet", "bet:bet",
                                           "clearbet:clearbet", "endbet:endbet", "flop:flop", "result:result",
                                           "history:history", "result:null"}));
}

TEST_F(GameControlTest, OnlyARefusedStartCallsStartGameFail)
{
    // Constructed with no subclass, so only the StartGameFail callback is observed.
    GameControl control(1002);
    int fails = 0;
    control.StartGameFail = [&] { ++fails; };
    // A success for "startgame" and refusals for other commands must all leave the count at 0.
    postReply("startgame", false);
    postReply("bet", true);
    postReply("startlive", true);
    EXPECT_EQ(fails, 0);
    postReply("startgame", true);
    EXPECT_EQ(fails, 1);
}

TEST_F(GameControlTest, CleanupStopsTheCountdownAndTheControllersDelayedCalls)
{
    auto control = std::make_unique<RecordingControl>();
    QList<qint64> reported;
    control->UpdateTimer = [&](qint64 seconds) { reported.append(seconds); };
    control->startTimer(20);
    int delayed = 0;
    // The delayed call and the observer below both use the controller as their context. cleanup
    // must drop both, while the countdown only reports its final 0.
    kit::Clock::shared().afterDelay(control.get(), 500, [&] { ++delayed; });
    int own = 0;
    kit::NotificationCenter::defaultCenter().addObserver(control.get(), QStringLiteral("custom"),
                                                         [&](const kit::Notification&) { ++own; });

    control->cleanup();
    EXPECT_EQ(reported, (QList<qint64> {20, 0}));
    EXPECT_EQ(control->gameTimer(), nullptr);
    advanceSeconds(2);
    EXPECT_EQ(delayed, 0);
    kit::NotificationCenter::defaultCenter().post(QStringLiteral("custom"));
    EXPECT_EQ(own, 0);

    // The round subscriptions last until the controller is released.
    post("bet", QVariantMap {{"k", "x"}});
    EXPECT_EQ(control->calls, (QStringList {"bet:x"}));
    // Destroying the controller must remove its round subscriptions, so this post reaches no hook
    // of a deleted object.
    control.reset();
    post("bet", QVariantMap {{"k", "y"}});
}

} // namespace GameControlTestCases
