// A viewer's tips, as he sees them spring in over whole rounds of every game: each tip springs in once in a
// phase of a round (the wait between two rounds, from the result to the next start, is one phase), also when
// the game is rebuilt meanwhile (the link cut and resumed, the lost-link alert answered with "重连", the room
// entered anew), and a rebuilt game stands with the tip of the phase it meets.
//
// The rounds run on the devserver's round engine with the game's own rules and no anchor in the room; both
// clocks are stepped a tenth of a second at a time, and the tip banner of the game on screen is looked at
// after each step: a spring that begins is one tip springing in.
#include "Game/Framework/EngineRoundsFixture.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameView.h"
#include "Service/GameCommand.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClientManager.h"
#include "common/TestSupport.h"
#include "devserver/game/RoundEngine.h"
#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/NotificationCenter.h"
#include "kit/Window.h"
#include "sfs/Client.h"

#include <QHash>
#include <QSet>
#include <QPointer>
#include <QStringList>

namespace TipsOnceTestCases {

using devserver::Round;

// The tips a viewer may see, by the picture shown.
QString tipName(GameTipView* tip)
{
    return gametest::tipShown(tip);
}

const QString kWaitTip = QStringLiteral("game_tip_user_waitStartGame");

// The tip that stands while the round's cards are drawn (or dealt), until the betting opens: the roulette has
// no drawing, and the wait for the round stands on.
QString drawingTip(int gameId)
{
    switch (gameId) {
    case 1001: return QStringLiteral("game_tip_user_waitDraw1");
    case 1002: return kWaitTip;
    default: return QStringLiteral("game_tip_user_waitDraw2");
    }
}

class TipsOnceTest : public gametest::EngineRoundsFixture, public ::testing::WithParamInterface<gametest::EngineGame> {
protected:
    void SetUp() override
    {
        EngineRoundsFixture::SetUp();
        // A wait of 6 s before a round starts by itself: the clearing of a settled round comes inside it.
        const gametest::RoundTimings timings{4, 6, 4, 9, 6};
        ASSERT_NO_FATAL_FAILURE(startRounds(GetParam(), timings));
        kit::NotificationCenter::defaultCenter().addObserver(
            &m_context, LogUtil::serviceNotificationNameForCommand(QStringLiteral("playgame")),
            [this](const kit::Notification&) {
                // Observed before the room's factory rebuilds the game from the reply.
                ++m_replies;
                m_beforeRebuild = onScreen();
            });
    }
    void TearDown() override
    {
        leave();
        EngineRoundsFixture::TearDown();
    }

    // The viewer opens the room's game as the room does.
    void enter()
    {
        m_factory = std::make_unique<GameFactory>();
        m_factory->setGameId(quint64(GetParam().id));
        m_factory->setAnchorId(kAnchor.toULongLong());
        m_factory->setIsAnchor(false);
        m_factory->PlayGameCompletion = [this](quint64, GameView* v) {
            if (v)
                m_window->rootView()->addSubview(v);
        };
        const int replies = m_replies;
        m_factory->start();
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_replies > replies && view(); }, kWaitMs));
        look();
    }

    // One second of both clocks in tenths, the server's tick in its middle; the tip looked at each tenth.
    void second()
    {
        for (int tenth = 0; tenth < 10; ++tenth) {
            kit::Clock::shared().advance(100);
            if (tenth == 4) {
                m_rounds->advance(1);
                ASSERT_NO_FATAL_FAILURE(sync());
            }
            look();
        }
    }
    // Seconds until the server's round is where `at` says.
    void until(const std::function<bool()>& at)
    {
        for (int i = 0; i < 120 && !at(); ++i)
            ASSERT_NO_FATAL_FAILURE(second());
        ASSERT_TRUE(at()) << "the round never got there";
    }
    bool at(int status, int window = 0) const
    {
        return round().status() == status && (window == 0 || round().window() == window);
    }

    // The server's phase, the wait before a round counted with the settled round before it.
    QString phase() const
    {
        const int status = round().status() == Round::Waiting ? Round::Settled : round().status();
        const int window = status == Round::Betting || status == Round::Revealing ? round().window() : 0;
        return QStringLiteral("round %1 status %2 window %3").arg(round().number()).arg(status).arg(window);
    }
    // A spring that has begun since the last look is a tip springing in, in the server's phase.
    void look()
    {
        GameView* v = view();
        if (!v)
            return;
        auto* spring = qobject_cast<kit::SpringAnimation*>(v->tipView()->animationForKey(GameTipView::kShowAnimation));
        if (!spring || spring == m_lastSpring)
            return;
        m_lastSpring = spring;
        const QString key = phase() + QLatin1Char(' ') + tipName(v->tipView());
        m_springs[key] += 1;

        m_trail.append(key);
    }
    // The tip on screen: springing in, or standing at more than half its size and not shrinking away.
    QString onScreen() const
    {
        GameTipView* tip = view() ? view()->tipView() : nullptr;
        if (!tip)
            return QString();
        kit::Animation* moving = tip->animationForKey(GameTipView::kShowAnimation);
        const bool springing = qobject_cast<kit::SpringAnimation*>(moving);
        auto* shrink = qobject_cast<kit::BasicAnimation*>(moving);
        if ((shrink && shrink->to.toDouble() == 0) || (!springing && tip->layerTransform().scaleX < 0.5))
            return QString();
        return tipName(tip);
    }
    // Every tip sprang in once in its phase.
    void expectEachOnce()
    {
        for (auto it = m_springs.cbegin(); it != m_springs.cend(); ++it) {
            EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " sprang in " << it.value() << " times; in turn: "
                                     << m_trail.join(QLatin1String("; ")).toStdString();
        }
    }

    // The link cut under the game and back on the same session at its first attempt: the game is rebuilt.
    void cutAndResume(qint64 awayMs = 0)
    {
        ServiceClient* link = ServiceClient::sharedInstance();
        const int replies = m_replies;
        ASSERT_TRUE(m_server.cutSocket(kViewer));
        ASSERT_TRUE(testsupport::waitUntil([&] { return link->isReconnecting(); }, kWaitMs));
        kit::Clock::shared().advance(awayMs);
        look();
        ASSERT_FALSE(link->isLogin() && !link->isReconnecting()) << "the link came back too soon";
        kit::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
        look(); // the game before the rebuild goes on meanwhile
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_replies > replies && view(); }, kWaitMs))
            << "the game was not rebuilt";
        look();
    }
    // The server ends the session; after half a minute over the lost-link alert the user chooses "重连".
    void reconnectAfterAlert()
    {
        ServiceClient* link = ServiceClient::sharedInstance();
        ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !link->isLogin(); }, kWaitMs));
        kit::Clock::shared().advance(30000);
        look();
        const int replies = m_replies;
        ServiceClientManager::sharedInstance()->retryAction(true);
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_replies > replies && view(); }, kWaitMs))
            << "the game was not rebuilt";
        look();
    }

    QHash<QString, int> m_springs;
    QStringList m_trail;
    QPointer<kit::SpringAnimation> m_lastSpring;
    // The "playgame" replies that reached the application.
    int m_replies = 0;
    // The tip standing when the last reply came, before the game was rebuilt from it.
    QString m_beforeRebuild;
    QObject m_context;
};

// Two whole rounds and the waits around them: each phase's tip springs in once, and the wait for the next
// round is told once, at the result of a round the viewer did not stake in, however the board clears after it.
TEST_P(TipsOnceTest, EachPhaseTellsItsTipOnce)
{
    ASSERT_NO_FATAL_FAILURE(enter());
    const int first = round().number();
    ASSERT_NO_FATAL_FAILURE(until([&] { return round().number() == first + 2 && at(Round::Starting); }));
    expectEachOnce();
    EXPECT_EQ(m_springs.value(QStringLiteral("round %1 status 4 window 0 %2").arg(first + 1).arg(kWaitTip)), 1)
        << m_trail.join(QLatin1String("; ")).toStdString();
}

// The game rebuilt where its tips went wrong: the link cut just after the board cleared, cut in the result with
// the board cleared while it was away, the alert answered with "重连" while the cards are drawn, and the room
// entered anew while a round's result shows. Each rebuilt game stands with its phase's tip, and no tip springs
// in twice in a phase.
TEST_P(TipsOnceTest, ARebuiltGameStandsWithItsPhasesTipAndTellsNothingTwice)
{
    const int game = GetParam().id;
    ASSERT_NO_FATAL_FAILURE(enter());

    // Cut a second after the board cleared, while the viewer waits for the next round.
    ASSERT_NO_FATAL_FAILURE(until([&] { return at(Round::Settled) && round().left() == 1; }));
    ASSERT_NO_FATAL_FAILURE(second());
    ASSERT_NO_FATAL_FAILURE(second());
    ASSERT_TRUE(at(Round::Waiting));
    EXPECT_EQ(onScreen().toStdString(), kWaitTip.toStdString());
    ASSERT_NO_FATAL_FAILURE(cutAndResume());
    EXPECT_EQ(onScreen().toStdString(), kWaitTip.toStdString()) << "cut while waiting";

    // Cut while the result shows; the board clears while the link is away (the server's round held).
    ASSERT_NO_FATAL_FAILURE(until([&] { return at(Round::Settled) && round().left() == 5; }));
    ASSERT_NO_FATAL_FAILURE(cutAndResume(8000));
    EXPECT_EQ(onScreen().toStdString(), kWaitTip.toStdString()) << "cut in the result";

    // The alert answered while the cards are drawn, once the phase's tip has sprung in.
    ASSERT_NO_FATAL_FAILURE(until([&] { return at(Round::Starting) && round().left() == 2; }));
    const QString drawing = drawingTip(game);
    EXPECT_EQ(onScreen().toStdString(), drawing.toStdString());
    ASSERT_NO_FATAL_FAILURE(reconnectAfterAlert());
    EXPECT_EQ(onScreen().toStdString(), drawing.toStdString()) << "重连 while drawing";
    ASSERT_NO_FATAL_FAILURE(second());
    EXPECT_EQ(onScreen().toStdString(), drawing.toStdString()) << "a second after 重连 while drawing";

    // The room entered anew while a round's result shows: the wait is told once, up to the next round.
    ASSERT_NO_FATAL_FAILURE(until([&] { return at(Round::Settled) && round().left() == 5; }));
    expectEachOnce();
    leave();
    m_springs.clear();
    m_trail.clear();
    ASSERT_NO_FATAL_FAILURE(enter());
    ASSERT_NO_FATAL_FAILURE(until([&] { return at(Round::Starting); }));
    expectEachOnce();
}

// A round the viewer stakes in, the game rebuilt (the link cut and resumed) a second into each phase and again
// whenever what the banner shows has changed since (a tip gone, another tip), up to the next round: a tip
// that stood when the link came back stands in the rebuilt game, the reveal's "等待主播翻牌..." among them;
// each reveal tells its tip, also when the game was rebuilt before it came; and no tip springs in twice in a
// phase.
TEST_P(TipsOnceTest, ARebuiltGameShowsItsPhasesTipOnce)
{
    const QString revealTip = GetParam().id == 1002 ? QStringLiteral("game_tip_user_waitFlop2")
                                                    : QStringLiteral("game_tip_user_waitFlop1");
    ASSERT_NO_FATAL_FAILURE(enter());
    const int played = round().number() + 1;
    ASSERT_NO_FATAL_FAILURE(until([&] { return round().number() == played && at(Round::Starting); }));
    QString rebuiltAt;
    QSet<int> reveals;
    bool staked = false;
    while (round().number() == played) {
        const QString here = phase() + QStringLiteral(", banner: ") + onScreen();
        if (here != rebuiltAt) {
            rebuiltAt = here;

            ASSERT_NO_FATAL_FAILURE(cutAndResume());
            ASSERT_NO_FATAL_FAILURE(sync());
            if (!m_beforeRebuild.isEmpty()) {
                EXPECT_EQ(onScreen().toStdString(), m_beforeRebuild.toStdString()) << "rebuilt in " << here.toStdString();
            }
        }
        if (at(Round::Revealing))
            reveals.insert(round().window());
        if (!staked && at(Round::Betting, 1)) {
            staked = true;
            m_window->tap(visiblePoint(stakeTarget()));
            ASSERT_TRUE(testsupport::waitUntil([&] { return !round().stakesOf(kViewer).isEmpty(); }, kWaitMs))
                << "the stake did not reach the server";
        }
        ASSERT_NO_FATAL_FAILURE(second());
    }
    EXPECT_TRUE(staked);
    EXPECT_FALSE(reveals.isEmpty());
    for (int window : std::as_const(reveals)) {
        const QString key = QStringLiteral("round %1 status %2 window %3 %4").arg(played).arg(Round::Revealing).arg(window).arg(revealTip);
        EXPECT_EQ(m_springs.value(key), 1) << key.toStdString() << "; in turn: " << m_trail.join(QLatin1String("; ")).toStdString();
    }
    expectEachOnce();
}

// The wait between two rounds is one phase, from the result to the next start: a game rebuilt in the wait
// after its tip has gone (taken down as the games take their tips down after a while) shows it no more.
TEST_P(TipsOnceTest, ARebuiltGameInTheWaitShowsNoTipThatHasGone)
{
    ASSERT_NO_FATAL_FAILURE(enter());
    const int played = round().number() + 1;
    ASSERT_NO_FATAL_FAILURE(until([&] { return round().number() == played && at(Round::Waiting); }));
    ASSERT_EQ(onScreen().toStdString(), kWaitTip.toStdString());
    view()->hideTip();
    ASSERT_NO_FATAL_FAILURE(second());
    ASSERT_TRUE(at(Round::Waiting));
    ASSERT_EQ(onScreen(), QString());
    ASSERT_NO_FATAL_FAILURE(cutAndResume());
    ASSERT_NO_FATAL_FAILURE(sync());
    EXPECT_EQ(onScreen().toStdString(), "");
    expectEachOnce();
}

INSTANTIATE_TEST_SUITE_P(Games, TipsOnceTest, ::testing::ValuesIn(gametest::engineGames()),
                         [](const ::testing::TestParamInfo<gametest::EngineGame>& info) {
                             return std::string(info.param.name);
                         });

} // namespace TipsOnceTestCases

