// A viewer who enters a room while a round is under way: whatever phase he arrives in, and whichever of the
// "playgame" reply and the phase's opening message ("startgame", "startbet") reaches him first, his view shows
// that phase with the time the server has left in it, and the next betting window as a viewer already in the
// room sees it, where his stake taps reach the server.
//
// The rounds run on the devserver's round engine with the game's own rules and no anchor in the room (the
// rules deal, spin and turn cards over when a phase runs out, as in the live world); the rounds' clock and
// the application's are stepped a second at a time, the game's view lies in the key window and takes taps.
#include "App/Model/ConfigModel.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/EngineRoundsFixture.h"
#include "Game/Framework/GameTimer.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameView.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/GameCommand.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClientManager.h"
#include "App/KXMainButton.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/game/RoundEngine.h"
#include "kit/Clock.h"
#include "kit/Animation.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Window.h"
#include "sfs/Client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <ostream>

namespace ArrivalTestCases {

using devserver::Round;

constexpr int kPreSeconds = 2;
constexpr int kBetSeconds = 6;
constexpr int kPostSeconds = 4;
// A viewer who arrives in a settled round's last second meets the next window 3 to 7 s later (the wait, the
// start, the deal or the draws): a clearing a whole interval after his arrival would fall into it.
constexpr int kIntervalSeconds = 9;
constexpr int kMostSecondsToAWindow = 120;
const QString kAnyTip = QStringLiteral("*");

// Where in a round a viewer arrives. Dealt: the cards are out and the window has not opened yet (the card
// games' deal, flop-card's three draws). Spun: the roulette's wheel turns.
enum class Phase { Waiting, Started, Dealt, Betting, Revealing, Spun, Settled };

struct Arrival {
    Phase phase = Phase::Waiting;
    int window = 0;
    // The phase's opening message reaches the viewer before the "playgame" reply (he was in the room).
    bool messageFirst = false;
};

QString phaseName(Phase p)
{
    switch (p) {
    case Phase::Waiting: return QStringLiteral("waiting");
    case Phase::Started: return QStringLiteral("started");
    case Phase::Dealt: return QStringLiteral("dealt");
    case Phase::Betting: return QStringLiteral("betting");
    case Phase::Revealing: return QStringLiteral("revealing");
    case Phase::Spun: return QStringLiteral("spun");
    case Phase::Settled: return QStringLiteral("settled");
    }
    return {};
}

QString describe(const Arrival& a)
{
    return QStringLiteral("arrival while %1%2, %3 first")
        .arg(phaseName(a.phase), a.window > 0 ? QStringLiteral(" (window %1)").arg(a.window) : QString(),
             a.messageFirst ? QStringLiteral("the opening message") : QStringLiteral("the reply"));
}

// One game: its server rules, its client, and where its views show what the test reads.
struct Game : gametest::EngineGame {
    int windows = 1;
    bool dealt = true; // the round has a deal (or draws) before betting
    bool spun = false;
    // The viewer's tip on arrival in a phase ("": none on screen; kAnyTip: not checked).
    std::function<QString(Phase, int window)> tipOnArrival;
    // The tip when the first window opens.
    QString windowTip;
    // The phases a countdown runs in, as for a viewer in the room since before (the roulette counts only
    // its window and the wait for the spin).
    QList<Phase> counted{Phase::Started, Phase::Dealt, Phase::Betting, Phase::Revealing};
};

void PrintTo(const Game& game, std::ostream* os)
{
    *os << game.name;
}

QString cardGameTip(Phase phase, int window)
{
    switch (phase) {
    case Phase::Waiting: return QStringLiteral("game_tip_user_waitStartGame");
    // The settlement met shows the viewer's own outcome of the round (SettledAwayTest).
    case Phase::Settled: return kAnyTip;
    case Phase::Started: return QStringLiteral("game_tip_user_waitDraw2");
    case Phase::Betting:
        return window == 1 ? QStringLiteral("game_tip_user_startBet1") : QStringLiteral("game_tip_user_cannotAddBet");
    // The wait for the anchor to turn the cards, also in a round met after the close.
    case Phase::Revealing: return QStringLiteral("game_tip_user_waitFlop1");
    default: return QString();
    }
}

QList<Game> games()
{
    const QList<gametest::EngineGame> engine = gametest::engineGames();
    Game flop{engine.at(0), 1, true, false,
              [](Phase phase, int) {
                  switch (phase) {
                  case Phase::Started:
                  case Phase::Dealt: return QStringLiteral("game_tip_user_waitDraw1");
                  case Phase::Betting: return QStringLiteral("game_tip_user_startBet3");
                  case Phase::Revealing: return QStringLiteral("game_tip_user_waitFlop1");
                  case Phase::Settled: return kAnyTip;
                  default: return QStringLiteral("game_tip_user_waitStartGame");
                  }
              },
              QStringLiteral("game_tip_user_startBet3")};
    Game roulette{engine.at(1), 1, false, true,
                  [](Phase phase, int) {
                      switch (phase) {
                      case Phase::Betting: return QStringLiteral("game_tip_user_startBet1");
                      case Phase::Revealing: return QStringLiteral("game_tip_user_waitFlop2");
                      case Phase::Spun: return QString();
                      // The settlement met shows the viewer's own outcome of the round (SettledAwayTest).
                      case Phase::Settled: return kAnyTip;
                      default: return QStringLiteral("game_tip_user_waitStartGame");
                      }
                  },
                  QStringLiteral("game_tip_user_startBet1"),
                  {Phase::Betting, Phase::Revealing}};
    Game bullfight{engine.at(2), 2, true, false,
                   [](Phase phase, int window) {
                       // After the last window a viewer with a stake sees the fight first, then the tip.
                       return phase == Phase::Revealing && window == 2 ? kAnyTip : cardGameTip(phase, window);
                   },
                   QStringLiteral("game_tip_user_startBet1")};
    Game texas{engine.at(3), 3, true, false, cardGameTip, QStringLiteral("game_tip_user_startBet1")};
    Game three{engine.at(4), 2, true, false, cardGameTip, QStringLiteral("game_tip_user_startBet1")};
    return {flop, roulette, bullfight, texas, three};
}

// Every phase of the game's round, each betting window and its close; the phases that a "startgame" or
// "startbet" opens once more with that message reaching the viewer before the reply.
QList<Arrival> arrivals(const Game& game)
{
    QList<Arrival> out{{Phase::Waiting}, {Phase::Started}, {Phase::Started, 0, true}};
    if (game.dealt)
        out.append({Phase::Dealt});
    for (int w = 1; w <= game.windows; ++w) {
        out.append({Phase::Betting, w});
        out.append({Phase::Betting, w, true});
        out.append({Phase::Revealing, w});
    }
    if (game.spun)
        out.append({Phase::Spun, 1});
    out.append({Phase::Settled});
    return out;
}

// The whole number in a countdown's text ("-" or none: -1).
int secondsIn(const QString& text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\d+")).match(text);
    return m.hasMatch() ? m.captured().toInt() : -1;
}

class ArrivalTest : public gametest::EngineRoundsFixture, public ::testing::WithParamInterface<Game> {
protected:
    void SetUp() override
    {
        EngineRoundsFixture::SetUp();
        const gametest::RoundTimings timings{kPreSeconds, kBetSeconds, kPostSeconds, kIntervalSeconds};
        ASSERT_NO_FATAL_FAILURE(startRounds(GetParam(), timings));
        m_replies = std::make_unique<servicetest::Recorder>(QStringList{
            LogUtil::serviceNotificationNameForCommand(QStringLiteral("playgame")),
            LogUtil::serviceNotificationNameForCommand(QStringLiteral("startgame")),
            LogUtil::serviceNotificationNameForCommand(QStringLiteral("startbet"))});
    }

    void TearDown() override
    {
        leave();
        m_replies.reset();
        EngineRoundsFixture::TearDown();
    }

    QJsonObject state() const { return m_rounds->roundState(kRoom, kViewer); }
    bool isAt(const Arrival& a) const
    {
        const QJsonObject s = state();
        switch (a.phase) {
        case Phase::Waiting: return round().status() == Round::Waiting;
        case Phase::Started:
            return round().status() == Round::Starting && s.value("player_cards").toArray().isEmpty()
                && s.value("card_index").toInt() == 0;
        case Phase::Dealt:
            return round().status() == Round::Starting
                && (!s.value("player_cards").toArray().isEmpty() || s.value("card_index").toInt() >= 3);
        case Phase::Betting: return round().status() == Round::Betting && round().window() == a.window;
        case Phase::Revealing:
            return round().status() == Round::Revealing && round().window() == a.window
                && s.value("flop_info").toArray().first().toInt() == 0;
        case Phase::Spun:
            return round().status() == Round::Revealing && s.value("flop_info").toArray().first().toInt() > 0;
        // The settled round's last second: its clearing is due as the next round comes.
        case Phase::Settled: return round().status() == Round::Settled && round().left() == 1;
        }
        return false;
    }

    // Steps the rounds' clock until the phase is reached; nothing reaches the application meanwhile.
    void serverUntil(const Arrival& a)
    {
        for (int i = 0; i < kMostSecondsToAWindow && !isAt(a); ++i)
            m_rounds->advance(1);
        ASSERT_TRUE(isAt(a)) << "the server never reached the phase";
    }

    int playgameReplies() const
    {
        return m_replies->count(LogUtil::serviceNotificationNameForCommand(QStringLiteral("playgame")));
    }

    // The viewer opens the room's game as the room does; with messageFirst he is in the room already (an
    // earlier "playgame" of his was answered) and the phase opens while his new "playgame" is on its way.
    void arrive(const Arrival& a)
    {
        m_factory = std::make_unique<GameFactory>();
        m_factory->setGameId(quint64(GetParam().id));
        m_factory->setAnchorId(kAnchor.toULongLong());
        m_factory->setIsAnchor(false);
        // The phase is met from its start (for the settled round: its last second).
        for (int i = 0; i < kMostSecondsToAWindow && isAt(a); ++i)
            m_rounds->advance(1);
        if (!a.messageFirst) {
            ASSERT_NO_FATAL_FAILURE(serverUntil(a));
            m_arrivalLeft = round().left();
            m_factory->start();
        } else {
            // Before the phase, in the room, with no game open yet.
            m_factory.reset();
            const int replies = playgameReplies();
            GameCommand::playGame(ServiceClient::sharedInstance(), kAnchor.toLongLong());
            ASSERT_TRUE(testsupport::waitUntil([&] { return playgameReplies() > replies; }, kWaitMs));
            m_factory = std::make_unique<GameFactory>();
            m_factory->setGameId(quint64(GetParam().id));
            m_factory->setAnchorId(kAnchor.toULongLong());
            m_factory->setIsAnchor(false);
            m_replies->clear();
            m_factory->start();
            ASSERT_NO_FATAL_FAILURE(serverUntil(a));
            m_arrivalLeft = round().left();
        }
        ASSERT_TRUE(testsupport::waitUntil([this] { return view() != nullptr; }, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(sync());
        if (a.messageFirst) {
            // Just before the reply: the phase's opening message.
            const QString opening = LogUtil::serviceNotificationNameForCommand(
                a.phase == Phase::Started ? QStringLiteral("startgame") : QStringLiteral("startbet"));
            const QList<kit::Notification>& heard = m_replies->all;
            ASSERT_GE(heard.size(), 2);
            EXPECT_EQ(heard.last().name, LogUtil::serviceNotificationNameForCommand(QStringLiteral("playgame")));
            EXPECT_EQ(heard.at(heard.size() - 2).name, opening) << "the opening message did not come first";
        }
        m_window->rootView()->addSubview(view());
    }

    // The view's countdown as a number (-1 when it shows none).
    int countdown() const
    {
        GameView* v = view();
        if (auto* flop = qobject_cast<FlopCardGameView*>(v))
            return flop->leftButtons().isEmpty() ? -1 : secondsIn(flop->leftButtons().last()->currentTitle());
        if (auto* bull = qobject_cast<BullfightGameView*>(v))
            return secondsIn(bull->coinView()->timerLabel()->text());
        if (auto* texas = qobject_cast<TexasGameView*>(v))
            return secondsIn(texas->coinView()->timerLabel()->text());
        if (auto* three = qobject_cast<ThreeCardsGameView*>(v))
            return secondsIn(three->coinView()->timerLabel()->text());
        return v ? secondsIn(v->gameTimer()->currentTitle()) : -1;
    }

    // The open window as the view shows it: the stakes' places take taps, and the card games' table holds
    // the player's dealt cards.
    bool windowOnScreen() const
    {
        GameView* v = view();
        if (auto* flop = qobject_cast<FlopCardGameView*>(v))
            return flop->isBoardTouchEnabled();
        if (auto* roulette = qobject_cast<RouletteGameView*>(v))
            return roulette->cardGroupView()->isEnabled();
        if (auto* bull = qobject_cast<BullfightGameView*>(v))
            return bull->canBet && !bull->playerCardGroupView()->cards().isEmpty();
        if (auto* texas = qobject_cast<TexasGameView*>(v))
            return texas->canBet && !texas->playerCards().isEmpty();
        if (auto* three = qobject_cast<ThreeCardsGameView*>(v))
            return three->canBet && !three->userPokerGroupView()->pokerGroupView()->cards().isEmpty();
        return false;
    }

    kit::Button* raiseButton() const
    {
        GameView* v = view();
        if (auto* bull = qobject_cast<BullfightGameView*>(v))
            return bull->addBetBtn();
        if (auto* texas = qobject_cast<TexasGameView*>(v))
            return texas->addBetBtn();
        if (auto* three = qobject_cast<ThreeCardsGameView*>(v))
            return three->btnAdd();
        return nullptr;
    }

    // The tip on screen: the named tip picture on an unhidden banner at full size ("" for none).
    QString tipOnScreen() const
    {
        GameTipView* tip = view()->tipView();
        if (tip->layerTransform().scaleX < 0.5)
            return QString();
        return gametest::tipShown(tip);
    }

    int stakesOnServer() const { return int(round().stakesOf(kViewer).size()); }
    bool stakedIn(int window) const
    {
        for (const Round::Stake& stake : round().stakesOf(kViewer)) {
            if (stake.window == window)
                return true;
        }
        return false;
    }

    // A tap on the stake target; true when a stake of the viewer's reached the server.
    bool tapStake()
    {
        kit::View* target = stakeTarget();
        if (!target)
            return false;
        const int before = stakesOnServer();
        m_window->tap(visiblePoint(target));
        const bool staked = testsupport::waitUntil([&] { return stakesOnServer() > before; }, kWaitMs);
        sync();
        return staked;
    }

    // Runs both clocks until the server opens betting window 1 (of this round or the next), then through the
    // window to its last second: each second the view shows it open and counts down what the server has
    // left; a stake tap at its first second and one at its second last both reach the server.
    void followToTheNextWindow(bool alreadyIn)
    {
        if (!alreadyIn) {
            for (int i = 0; i < kMostSecondsToAWindow
                            && !(round().status() == Round::Betting && round().window() == 1);
                 ++i)
                ASSERT_NO_FATAL_FAILURE(second());
            ASSERT_EQ(round().status(), Round::Betting) << "no betting window opened";
            // Its first second.
            ASSERT_NO_FATAL_FAILURE(second());
            EXPECT_EQ(tipOnScreen().toStdString(), GetParam().windowTip.toStdString()) << "the window opened without its tip";
            EXPECT_TRUE(tapStake()) << "a stake tap at the window's opening did not reach the server";
        }
        const int roundNumber = round().number();
        while (round().status() == Round::Betting && round().number() == roundNumber) {
            const int left = round().left();
            EXPECT_TRUE(windowOnScreen()) << "the window is not on screen with " << left << " s left";
            EXPECT_EQ(countdown(), left) << "the view counts " << countdown() << " s, the server has " << left << " s";
            if (left == 2) {
                EXPECT_TRUE(tapStake()) << "a stake tap 2 s before the window closes did not reach the server";
            }
            if (left == 1)
                return;
            ASSERT_NO_FATAL_FAILURE(second());
        }
        ADD_FAILURE() << "the window closed before its last second";
    }

    // The game rebuilt in every phase of a round (the body of the two rebuild tests below).
    void rebuildInEveryPhase(bool sessionEnds);

    std::unique_ptr<servicetest::Recorder> m_replies;
    int m_arrivalLeft = 0;
};



TEST_P(ArrivalTest, EveryPhaseShowsItselfAndTheNextWindowTakesStakes)
{
    const Game& game = GetParam();
    for (const Arrival& a : arrivals(game)) {
        SCOPED_TRACE(describe(a).toStdString());
        ASSERT_NO_FATAL_FAILURE(arrive(a));

        // The phase's tip once it has sprung in; a second later the countdown of what the server has left.
        // In a raise window the tip and the raise button follow the viewer's own stakes of the round (an earlier
        // visit of his in this round may have staked): a stake in every window before lets him raise.
        const bool raiseWindow = a.phase == Phase::Betting && a.window > 1;
        const bool mayRaise = raiseWindow && stakedIn(1) && (a.window < 3 || stakedIn(2));
        QString tip = game.tipOnArrival(a.phase, a.window);
        if (raiseWindow) {
            tip = mayRaise         ? QStringLiteral("game_tip_user_addBet")
                  : !stakedIn(1) ? QStringLiteral("game_tip_user_cannotAddBet")
                                 : QStringLiteral("game_tip_user_cannotAddBet2");
        }
        kit::Clock::shared().advance(500);
        if (tip != kAnyTip) {
            EXPECT_EQ(tipOnScreen().toStdString(), tip.toStdString());
        }
        kit::Clock::shared().advance(500);
        m_rounds->advance(1);
        ASSERT_NO_FATAL_FAILURE(sync());
        if (game.counted.contains(a.phase) && m_arrivalLeft >= 2) {
            EXPECT_EQ(countdown(), m_arrivalLeft - 1) << "the server had " << m_arrivalLeft << " s left";
        }
        if (raiseWindow) {
            kit::Button* raise = raiseButton();
            ASSERT_TRUE(raise);
            EXPECT_EQ(raise->isEnabled() && !raise->isHidden(), mayRaise);
            if (mayRaise) {
                m_window->tap(visiblePoint(raise));
                EXPECT_TRUE(testsupport::waitUntil([&] { return stakedIn(a.window); }, kWaitMs))
                    << "the raise did not reach the server";
                ASSERT_NO_FATAL_FAILURE(sync());
            }
        }

        const bool inFirstWindow = a.phase == Phase::Betting && a.window == 1 && round().status() == Round::Betting;
        if (inFirstWindow) {
            EXPECT_TRUE(tapStake()) << "a stake tap in the open window did not reach the server";
        }
        ASSERT_NO_FATAL_FAILURE(followToTheNextWindow(inFirstWindow));
        leave();
    }
}

// The game link goes in every phase of a round, four seconds into it where it lasts that long, else at its
// start, and the game is asked for again and rebuilt from the server's reply: either the link comes back on
// the same session at its first attempt, the round standing still meanwhile, or the server ends the session
// and the user, after half a minute over the lost-link alert (the round held where it was), chooses "重连" and
// the link logs in anew. The rebuilt game tells nothing the game before it told in the same phase: a tip that
// stood when the link went and stands after does so at full size at once (it does not spring in again), and
// a tip already told in the phase ("开始下注啦" with seconds of betting left, "本局未下注,不能加注" to a viewer
// who staked nothing) does not come again.
void ArrivalTest::rebuildInEveryPhase(bool sessionEnds)
{
    ServiceClient* link = ServiceClient::sharedInstance();
    ASSERT_NO_FATAL_FAILURE(arrive({Phase::Waiting}));
    const int firstRound = round().number();
    QPair<int, int> phase{-1, -1};
    int intoPhase = 0;
    int cutAt = 0;
    QSet<QString> toldInPhase;
    int cuts = 0;
    for (int i = 0; i < kMostSecondsToAWindow * 2 && round().number() <= firstRound + 1; ++i) {
        // A second of both clocks, the server's tick in its middle: what it sends has half a second to show
        // (a tip that has just come springs in).
        kit::Clock::shared().advance(500);
        m_rounds->advance(1);
        ASSERT_NO_FATAL_FAILURE(sync());
        kit::Clock::shared().advance(500);
        const QPair<int, int> now{round().status(), round().window()};
        if (now != phase) {
            phase = now;
            intoPhase = 0;
            // Once per phase: four seconds in where the phase lasts that long (its first tip has gone), else
            // at its start (the tip stands).
            cutAt = round().left() >= 4 ? 4 : 0;
            toldInPhase.clear();
        } else {
            ++intoPhase;
        }
        const QString shown = tipOnScreen();
        if (!shown.isEmpty())
            toldInPhase.insert(shown);
        if (intoPhase != cutAt)
            continue;
        SCOPED_TRACE(QStringLiteral("cut %1 s into status %2, window %3 (round %4)")
                         .arg(intoPhase).arg(phase.first).arg(phase.second).arg(round().number())
                         .toStdString());

        const int replies = playgameReplies();
        if (!sessionEnds) {
            ASSERT_TRUE(m_server.cutSocket(kViewer));
            ASSERT_TRUE(testsupport::waitUntil([&] { return link->isReconnecting(); }, kWaitMs));
            kit::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
        } else {
            ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
            ASSERT_TRUE(testsupport::waitUntil([&] { return !link->isLogin(); }, kWaitMs));
            kit::Clock::shared().advance(30000);
            ServiceClientManager::sharedInstance()->retryAction(true);
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return playgameReplies() > replies; }, kWaitMs))
            << "the game was not rebuilt";
        ++cuts;
        ASSERT_TRUE(link->isLogin());
        ASSERT_TRUE(view());
        m_window->rootView()->addSubview(view());
        GameTipView* tip = view()->tipView();
        const bool springing = qobject_cast<kit::SpringAnimation*>(tip->animationForKey(GameTipView::kShowAnimation));
        if (!shown.isEmpty() && tipOnScreen() == shown) {
            EXPECT_FALSE(springing) << shown.toStdString() << " sprang in again";
        }
        kit::Clock::shared().advance(500);
        if (springing) {
            const QString after = tipOnScreen();
            EXPECT_FALSE(toldInPhase.contains(after)) << after.toStdString() << " was told again";
        }
        ASSERT_NO_FATAL_FAILURE(sync());
    }
    EXPECT_GE(cuts, 6) << "too few phases were met";
}

TEST_P(ArrivalTest, AGameRebuiltOnAResumedLinkTellsNothingTwice)
{
    rebuildInEveryPhase(false);
}

TEST_P(ArrivalTest, AGameRebuiltAfterReconnectingTellsNothingTwice)
{
    rebuildInEveryPhase(true);
}

INSTANTIATE_TEST_SUITE_P(Games, ArrivalTest, ::testing::ValuesIn(games()),
                         [](const ::testing::TestParamInfo<Game>& info) { return std::string(info.param.name); });

} // namespace ArrivalTestCases
