#include "PlaythroughFixture.h"

#include "App/KXMainButton.h"
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/CoinButton.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteView.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "Home/GameListViewController.h"
#include "Home/HomeNavHeaderView.h"
#include "Home/SignInView.h"
#include "devserver/game/Round.h"

#include "kit/Button.h"
#include "kit/Label.h"

#include <gtest/gtest.h>

namespace PlaythroughTestCases {

using devserver::Round;
using playthrough::PlaythroughFixture;
using playthrough::RoundLog;

namespace PlaythroughTestDetail {

// Rounds each playthrough plays.
constexpr int kRounds = 2;

// What a viewer taps in one game.
struct ViewerGame {
    // The chip to stake with (the smallest).
    std::function<kit::View*(GameView*)> chip;
    // The places a stake tap goes to in bet window 1.
    std::function<QList<kit::View*>(GameView*)> stakes;
    // The raise button of the later bet windows (none in the games of one window).
    std::function<kit::Button*(GameView*)> raise;
    // Where the balance is shown.
    std::function<kit::Label*(GameView*)> balance;
    int windows = 1;
};

kit::View* smallestChip(GameView* view)
{
    return view->gameBetBar()->buttons().value(0);
}

kit::Label* betBarBalance(GameView* view)
{
    return view->gameBetBar()->myCoinLabel();
}

// The card games take a stake with a tap on the game (three taps on the user's own cards).
template <typename View>
std::function<QList<kit::View*>(GameView*)> tapsOn(kit::View* (*place)(View*))
{
    return [place](GameView* view) {
        kit::View* target = place(static_cast<View*>(view));
        return QList<kit::View*>{target, target, target};
    };
}

// Where a viewer enters the room before each round he plays: as the last round's result is about to go (a
// settled round's clearing must not fall into the next window), and as the round starts (the deal or the
// draws may be out before he is in).
struct ViewerArrival {
    const char* moment;
    std::function<bool(const Round&)> when;
};
const ViewerArrival kArrivals[kRounds] = {
    {"the last seconds of a settled round", [](const Round& r) { return r.status() == Round::Settled && r.left() <= 3; }},
    {"the start of a round", [](const Round& r) { return r.status() == Round::Starting; }},
};

class Playthrough : public PlaythroughFixture {
protected:
    // The viewer logs in and plays kRounds rounds by taps, entering the demo anchor's room from the lobby
    // before each at its arrival moment (and leaving it after the round before).
    void playAsViewer(int gameId, const ViewerGame& game)
    {
        launchAndLogIn(kViewerPhone);
        GameView* view = nullptr;
        int seenResults = 0;
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(QStringLiteral("round %1, entered at %2").arg(round).arg(QLatin1String(kArrivals[round - 1].moment))
                             .toStdString());
            if (view) {
                ASSERT_NO_FATAL_FAILURE(leaveRoom());
            }
            view = enterDemoRoomWhen(gameId, kArrivals[round - 1].when);
            ASSERT_TRUE(view);
            RecordProperty(QStringLiteral("arrival_%1_status").arg(round).toStdString(), arrivalStatus());
            ASSERT_TRUE(waitForBettingOpen(1)) << "betting did not open";
            const int results = received(QStringLiteral("result"));
            if (kit::View* chip = game.chip(view))
                tap(chip);
            int n = 0;
            for (kit::View* target : game.stakes(view)) {
                if (!betWindowHasTime())
                    break;
                tapStake(target, QStringLiteral("stake %1 on %2").arg(++n).arg(QString::fromLatin1(target->metaObject()->className())));
                hold(500); // a user's pace between taps
            }
            for (int window = 2; window <= game.windows; ++window) {
                ASSERT_TRUE(waitForBettingOpen(window)) << "bet window " << window << " did not open";
                kit::Button* raise = game.raise(view);
                if (raise && waitFor([&] { return raise->isEnabled() && tappable(raise); }, 3000) && betWindowHasTime())
                    tapStake(raise, QStringLiteral("raise in window %1").arg(window));
            }
            ASSERT_TRUE(waitForReceived(QStringLiteral("result"), results + 1)) << "no result";
            // The result pop-ups come and are looked at until the round's result is about to go.
            waitFor([this] { return serverRound() && serverRound()->status() == Round::Settled && serverRound()->left() <= 4; },
                    kPhaseWaitMs);
            EXPECT_TRUE(balanceShownMatchesServer(game.balance(view)));
            const RoundLog log = takeLog();
            seenResults += log.resultViews;
            EXPECT_GT(log.stakes, 0);
            expectRoundClean(log, round);
        }
        RecordProperty("result_popups", seenResults);
    }

    // The anchor taps start, unless the round has started by itself; the room hears "startgame".
    void startRound(kit::Button* start)
    {
        const int starts = received(QStringLiteral("startgame"));
        ASSERT_TRUE(waitFor([&] {
            return received(QStringLiteral("startgame")) > starts || (start && start->isVisible() && start->isEnabled());
        }, kPhaseWaitMs)) << "neither a start button nor a round";
        if (received(QStringLiteral("startgame")) == starts)
            tap(start);
        ASSERT_TRUE(waitForReceived(QStringLiteral("startgame"), starts + 1)) << "the round did not start";
    }
};

} // namespace PlaythroughTestDetail

using PlaythroughTestDetail::Playthrough;
using PlaythroughTestDetail::ViewerGame;

TEST_F(Playthrough, FlopCardViewer)
{
    ViewerGame game;
    game.chip = [](GameView* view) -> kit::View* {
        return static_cast<FlopCardPlayerGameView*>(view)->chipButtons().value(0);
    };
    game.stakes = [](GameView* view) {
        QList<kit::View*> cards;
        for (int place = 0; place < 6; ++place)
            cards.append(static_cast<FlopCardPlayerGameView*>(view)->cardGroupView()->cardViewWithIndex(place));
        return cards;
    };
    game.balance = [](GameView* view) { return static_cast<FlopCardPlayerGameView*>(view)->chipsLabel(); };
    playAsViewer(1001, game);
}

TEST_F(Playthrough, RouletteViewer)
{
    ViewerGame game;
    game.chip = PlaythroughTestDetail::smallestChip;
    game.stakes = [](GameView* view) {
        QList<kit::View*> cards;
        for (RouletteCardView* card : static_cast<RouletteGameView*>(view)->cardGroupView()->views())
            cards.append(card);
        return cards;
    };
    game.balance = PlaythroughTestDetail::betBarBalance;
    playAsViewer(1002, game);
}

TEST_F(Playthrough, BullfightViewer)
{
    ViewerGame game;
    game.chip = PlaythroughTestDetail::smallestChip;
    game.stakes = PlaythroughTestDetail::tapsOn<BullfightGameView>(
        [](BullfightGameView* view) -> kit::View* { return view->playerCardGroupView(); });
    game.raise = [](GameView* view) -> kit::Button* { return static_cast<BullfightGameView*>(view)->addBetBtn(); };
    game.balance = PlaythroughTestDetail::betBarBalance;
    game.windows = 2;
    playAsViewer(1003, game);
}

TEST_F(Playthrough, TexasViewer)
{
    ViewerGame game;
    game.chip = PlaythroughTestDetail::smallestChip;
    game.stakes = PlaythroughTestDetail::tapsOn<TexasGameView>(
        [](TexasGameView* view) -> kit::View* { return view->playerCardsView(); });
    game.raise = [](GameView* view) -> kit::Button* { return static_cast<TexasGameView*>(view)->addBetBtn(); };
    game.balance = PlaythroughTestDetail::betBarBalance;
    game.windows = 3;
    playAsViewer(1004, game);
}

TEST_F(Playthrough, ThreeCardsViewer)
{
    ViewerGame game;
    game.chip = PlaythroughTestDetail::smallestChip;
    game.stakes = PlaythroughTestDetail::tapsOn<ThreeCardsGameView>(
        [](ThreeCardsGameView* view) -> kit::View* { return view->userPokerGroupView(); });
    game.raise = [](GameView* view) -> kit::Button* { return static_cast<ThreeCardsGameView*>(view)->btnAdd(); };
    game.balance = PlaythroughTestDetail::betBarBalance;
    game.windows = 2;
    playAsViewer(1005, game);
}

// The flop-card anchor goes live, starts each round, draws three cards from the board, and after the stakes
// close curls the drawn cards open until the round is settled.
TEST_F(Playthrough, FlopCardAnchor)
{
    launchAndLogIn(demoAnchorPhoneOf(1001));
    auto* view = qobject_cast<FlopCardDealerGameView*>(goLive(1001));
    ASSERT_TRUE(view);
    for (int round = 1; round <= PlaythroughTestDetail::kRounds; ++round) {
        SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
        ASSERT_NO_FATAL_FAILURE(startRound(view->startBtn()));
        // Counted only now: the room may have been in a round of its own when the anchor went live, and that
        // round's result comes before this round's "startgame".
        const int results = received(QStringLiteral("result"));

        // Three draws, one at a time, each on its own place of the board.
        for (int place = 0; place < 3; ++place) {
            const int draws = received(QStringLiteral("draw"));
            ASSERT_TRUE(waitFor([&] { return view->isBoardTouchEnabled(); })) << "the board takes no draw " << place + 1;
            tap(view->cardGroupView()->cardViewWithIndex(place));
            ASSERT_TRUE(waitForReceived(QStringLiteral("draw"), draws + 1, 15000)) << "draw " << place + 1 << " not shown";
        }
        EXPECT_EQ(requestsSent(QStringLiteral("draw")), 3 * round);

        // The stakes close; the drawn cards are curled open, a step a tap, until the round is settled.
        const int ends = received(QStringLiteral("endbet"));
        ASSERT_TRUE(waitForReceived(QStringLiteral("endbet"), ends + 1)) << "the stakes did not close";
        const int flopsBefore = requestsSent(QStringLiteral("flop"));
        const int flopsHeard = received(QStringLiteral("flop"));
        for (int step = 0; step < 9 && received(QStringLiteral("result")) == results; ++step) {
            if (!waitFor([&] { return view->cardViews().size() == 3 || received(QStringLiteral("result")) > results; }))
                break;
            if (received(QStringLiteral("result")) > results)
                break;
            const int flops = received(QStringLiteral("flop"));
            kit::View* card = view->cardViews().at(step % 3);
            if (!waitFor([&] { return tappable(card) || received(QStringLiteral("result")) > results; }, 5000))
                continue;
            tap(card);
            waitFor([&] { return received(QStringLiteral("flop")) > flops; }, 5000);
        }
        ASSERT_TRUE(waitForReceived(QStringLiteral("result"), results + 1)) << "no result";
        // The anchor opened every card, three curl steps each, and the server turned none by itself.
        EXPECT_EQ(requestsSent(QStringLiteral("flop")) - flopsBefore, 9);
        EXPECT_EQ(received(QStringLiteral("flop")) - flopsHeard, 9);
        EXPECT_TRUE(waitFor([this] { return serverRound() && serverRound()->status() == Round::Settled; }, 20000));
        expectRoundClean(takeLog(), round);
    }
}

// The roulette anchor goes live, starts each round and, once the stakes have closed, holds the ball down
// and lets it go; the wheel turns to the server's segment and the round is settled.
TEST_F(Playthrough, RouletteAnchor)
{
    launchAndLogIn(demoAnchorPhoneOf(1002));
    auto* view = qobject_cast<RouletteGameView*>(goLive(1002));
    ASSERT_TRUE(view);
    for (int round = 1; round <= PlaythroughTestDetail::kRounds; ++round) {
        SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
        ASSERT_NO_FATAL_FAILURE(startRound(view->gameControlBar()->btnStartGame()));
        const int results = received(QStringLiteral("result")); // after the start, as in the flop-card round

        const int ends = received(QStringLiteral("endbet"));
        ASSERT_TRUE(waitForReceived(QStringLiteral("endbet"), ends + 1)) << "the stakes did not close";
        RouletteView* wheel = view->rouletteView();
        ASSERT_TRUE(waitFor([&] { return wheel->isEnabled() && wheel->btnBall()->isVisible(); })) << "the ball takes no spin";
        const int flops = received(QStringLiteral("flop"));
        press(wheel->btnBall());
        hold(1500); // the finger charges the spin
        release(wheel->btnBall());
        ASSERT_TRUE(waitForReceived(QStringLiteral("flop"), flops + 1, 15000)) << "the spin did not reach the room";
        EXPECT_GE(requestsSent(QStringLiteral("flop")), round);
        ASSERT_TRUE(waitForReceived(QStringLiteral("result"), results + 1)) << "no result";
        EXPECT_TRUE(waitFor([this] { return serverRound() && serverRound()->status() == Round::Settled; }, 20000));
        expectRoundClean(takeLog(), round);
    }
}

// A new viewer's first login of the day offers the day's coins and credits none; a tap on 领取 credits them
// once, as the server's record says, and the lobby's header shows the server's balance.
TEST_F(Playthrough, NewViewerClaimsTheDaysSignInOnce)
{
    server().world()->setDailySignIn(true);
    launchAndLogIn(QStringLiteral("13912340001"));
    SignInView* popup = nullptr;
    ASSERT_TRUE(waitFor([&] {
        popup = lobby() ? lobby()->signInView() : nullptr;
        return popup && tappable(popup->confirmButton);
    }, 20000)) << "no sign-in calendar";
    const qint64 before = serverBalance();
    HomeNavHeaderView* header = lobby()->navHeaderView();
    ASSERT_TRUE(header);
    EXPECT_TRUE(balanceShownMatchesServer(header->lblGold));

    tap(popup->confirmButton);
    ASSERT_TRUE(waitFor([&] { return serverBalance() == before + 100; }, 15000)) << "the claim was not credited";
    EXPECT_TRUE(balanceShownMatchesServer(header->lblGold));
    // The calendar has gone; the coins came once.
    ASSERT_TRUE(waitFor([&] { return !lobby()->signInView(); }, 15000));
    hold(2000);
    EXPECT_EQ(serverBalance(), before + 100);
}

} // namespace PlaythroughTestCases
