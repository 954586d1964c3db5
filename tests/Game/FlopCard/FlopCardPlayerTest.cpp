#include "FlopCardFixture.h"
#include "devserver/game/FlopCardRules.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/http/SeedData.h"

#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/StakeLedger.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameWinResultView.h"
#include "Utils/RPSoundPlayer.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ChatManager.h"
#include "Service/GameCommand.h"
#include "common/TestSupport.h"
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

namespace FlopCardPlayerTestCases {

using flopcardtest::FlopCardFixture;

namespace FlopCardPlayerTestDetail {
class FlopCardPlayerTest : public FlopCardFixture {
protected:
    FlopCardView* boardCard(FlopCardGameView* view, int place) { return view->cardGroupView()->cardViewWithIndex(place); }
    // The viewer's view joined to the anchor's live room.
    FlopCardPlayerGameView* joinedView()
    {
        viewerWithAnchor();
        FlopCardPlayerGameView* view = makePlayerView();
        view->player()->playGame(kAnchor.toLongLong());
        ServiceClient* link = ServiceClient::sharedInstance();
        EXPECT_TRUE(testsupport::waitUntil([link] { return link->client()->lastJoinedRoomId() >= 0; }));
        return view;
    }
    // The anchor opens a round and draws three cards; the board is face up and betting opens.
    void anchorDrawsAndBettingOpens()
    {
        GameCommand::startGame(m_anchorLink.get());
        settle();
        for (int draw = 1; draw <= 3; ++draw) {
            GameCommand::drawCard(m_anchorLink.get(), draw, draw - 1);
            settle();
        }
        advanceRounds(devserver::FlopCardRules::kShuffleSeconds);
    }
};
} // namespace FlopCardPlayerTestDetail
using FlopCardPlayerTestDetail::FlopCardPlayerTest;

TEST_F(FlopCardPlayerTest, ViewerStakesWithinTheCapAndSeesTheOutcome)
{
    FlopCardPlayerGameView* view = joinedView();
    // Chips 100 and 1000, the larger at the right edge; the smaller is selected.
    ASSERT_EQ(view->chipButtons().size(), 2);
    EXPECT_EQ(view->betButton()->tag(), 100);
    EXPECT_NEAR(view->chipButtons().last()->frame().right(), view->bottomView()->width() - 7, 0.5);
    EXPECT_EQ(view->chipButtons().last()->tag(), 1000);
    EXPECT_FALSE(view->isBoardTouchEnabled());

    anchorDrawsAndBettingOpens();
    EXPECT_TRUE(view->isBoardTouchEnabled());
    EXPECT_EQ(view->miniCardViews().size(), 3);
    EXPECT_TRUE(boardCard(view, 0)->isOpen());

    // 100 + 900 reach the cap exactly; one more chip is refused with the cap in the text.
    tapOn(boardCard(view, 3));
    EXPECT_EQ(waitForRequest(QStringLiteral("bet"), 1).toString("user_bets"), QStringLiteral("4#100"));
    for (int i = 0; i < 9; ++i)
        tapOn(boardCard(view, 1));
    waitForRequests(QStringLiteral("bet"), 10);
    settle();
    EXPECT_EQ(view->myTotalBet(), 1000);
    // The viewer's own echoes do not double the badges.
    EXPECT_EQ(boardCard(view, 1)->myBets(), 900);
    EXPECT_EQ(boardCard(view, 1)->otherBets(), 900);
    tapOn(boardCard(view, 0));
    EXPECT_EQ(bannerTitle(), QStringLiteral("本次竞猜上限1000, 您已达竞猜上限"));
    EXPECT_EQ(m_views.bannerType(), 2);
    EXPECT_EQ(view->myTotalBet(), 1000);
    EXPECT_EQ(takeSounds().count(QStringLiteral("FlyGoldSound")), 10);

    advanceRounds(5); // the stakes close
    EXPECT_FALSE(view->isBoardTouchEnabled());
    ASSERT_EQ(view->cardViews().size(), 3);
    EXPECT_TRUE(view->miniCardViews().isEmpty());
    GameCommand::flop(m_anchorLink.get(), 3, 0);
    settle();
    EXPECT_TRUE(view->cardViews().at(0)->isOpen());

    // Settled: a win pop-up with the count, or the lose tip, and its sound; the view resets after the interval.
    QList<int> drawn;
    for (FlopCardView* card : view->cardViews())
        drawn.append(card->cardID());
    advanceRounds(5);
    m_rounds->advance(2);
    settle(0);
    const bool won = drawn.contains(4) || drawn.contains(2);
    if (won) {
        ASSERT_NE(view->winResultView(), nullptr);
        EXPECT_TRUE(view->winResultView()->winResultCountLabel()->text().startsWith(QStringLiteral("你猜中了")));
        EXPECT_TRUE(takeSounds().contains(QStringLiteral("GuessSuccessSound")));
    } else {
        EXPECT_EQ(view->tipName(), QStringLiteral("game_tip_user_lose2"));
        EXPECT_TRUE(takeSounds().contains(QStringLiteral("GuessNoSound")));
    }
    EXPECT_EQ(boardCard(view, 1)->myBets(), 0);
    settle(kInterval * 1000);
    EXPECT_EQ(view->myTotalBet(), 0);
    EXPECT_EQ(view->winResultView(), nullptr);
    EXPECT_FALSE(boardCard(view, 0)->isOpen());
    EXPECT_EQ(view->tipName(), QStringLiteral("game_tip_user_waitStartGame"));
}

// The board shuffles for more than three seconds after the third draw, and the server may open the betting
// window before or after that shuffle ends: either way the board takes stakes exactly while betting is open.
TEST_F(FlopCardPlayerTest, BoardTakesStakesForTheWholeWindowWhicheverComesFirstShuffleOrStartbet)
{
    FlopCardPlayerGameView* view = joinedView();
    struct Order {
        const char* name;
        bool startbetBeforeShuffleEnds;
    };
    int bets = 0;
    for (const Order order : {Order{"startbet while shuffling", true}, Order{"startbet after the shuffle", false}}) {
        SCOPED_TRACE(order.name);
        GameCommand::startGame(m_anchorLink.get());
        settle();
        for (int draw = 1; draw <= 3; ++draw) {
            GameCommand::drawCard(m_anchorLink.get(), draw, draw - 1);
            settle(0); // the reply is in; the shuffle after the third draw has just begun
        }
        if (order.startbetBeforeShuffleEnds) {
            m_rounds->advance(devserver::FlopCardRules::kShuffleSeconds);
            settle(250);
            EXPECT_TRUE(view->isBettingOpen());
        } else {
            settle();
            EXPECT_FALSE(view->isBoardTouchEnabled()); // the shuffle is over, betting is not open yet
            m_rounds->advance(devserver::FlopCardRules::kShuffleSeconds);
            settle(0);
        }
        settle(); // the shuffle ends well inside the window
        EXPECT_TRUE(boardCard(view, 0)->isOpen());
        EXPECT_TRUE(view->isBoardTouchEnabled());
        tapOn(boardCard(view, 4));
        EXPECT_EQ(waitForRequest(QStringLiteral("bet"), ++bets).toString("user_bets"), QStringLiteral("5#100"));

        advanceRounds(5); // the window closes
        EXPECT_FALSE(view->isBoardTouchEnabled());
        advanceRounds(5);
        m_rounds->advance(2);
        settle(0);
        settle(kInterval * 1000);
        m_rounds->advance(kInterval); // the round is over on the server too
        settle(0);
    }
}

// The server may open the window while the board's shuffle after the third draw is still running (a busy
// phone): from the first instant, a tap where a card lies stakes on that card, though the card is still on
// its way back there and the drawn card's flight passes over the board.
TEST_F(FlopCardPlayerTest, ATapOnACardsPlaceStakesFromTheWindowsFirstInstant)
{
    FlopCardPlayerGameView* view = joinedView();
    kit::View::layoutPendingViews();
    const int places[] = {0, 5};
    QPointF where[2];
    for (int i = 0; i < 2; ++i) {
        FlopCardView* card = boardCard(view, places[i]);
        where[i] = card->convertPoint(card->boundsCenter(), nullptr);
    }
    GameCommand::startGame(m_anchorLink.get());
    settle();
    for (int draw = 1; draw <= 3; ++draw) {
        GameCommand::drawCard(m_anchorLink.get(), draw, draw - 1);
        settle(0);
    }
    m_rounds->advance(devserver::FlopCardRules::kShuffleSeconds);
    settle(0);
    ASSERT_TRUE(view->isBettingOpen());

    // Ten taps of 100 fill the round's cap of 1000, over the window's first two seconds.
    int away = 0;
    for (int tap = 0; tap < 10; ++tap) {
        SCOPED_TRACE(tap);
        FlopCardView* card = boardCard(view, places[tap % 2]);
        away += card->convertPoint(card->boundsCenter(), nullptr) != where[tap % 2] ? 1 : 0;
        m_window->tap(where[tap % 2]);
        const QList<sfs::Object> bets = waitForRequests(QStringLiteral("bet"), tap + 1);
        ASSERT_EQ(bets.size(), tap + 1);
        EXPECT_EQ(bets.last().toString("user_bets"), QStringLiteral("%1#100").arg(boardCard(view, places[tap % 2])->cardID()));
        kit::Clock::shared().advance(200);
    }
    EXPECT_GT(away, 5); // most taps came while the cards were shuffled
}

// An anchor who leaves the drawing to the server at the seeded length of the drawing phase: the three draws
// come after the board's start shuffle has ended, so the shuffle after the third draw runs in full before the
// board turns face up.
TEST_F(FlopCardPlayerTest, DrawsAtTheEndOfTheSeededDrawingPhaseGetAShuffleOfTheirOwn)
{
    int preTime = 0;
    for (const devserver::seed::GameRow& row : devserver::seed::kGames) {
        if (row.id == kFlopGame)
            preTime = row.preTime;
    }
    ASSERT_GT(preTime, 0);
    devserver::GameWorld::GameConfig game = m_server.memoryWorld()->gameConfig(kFlopGame);
    game.preTime = preTime;
    m_server.memoryWorld()->setGameConfig(kFlopGame, game);

    FlopCardPlayerGameView* view = joinedView();
    GameCommand::startGame(m_anchorLink.get());
    settle(0); // "startgame" is in: the board closes and shuffles
    ASSERT_FALSE(boardCard(view, 0)->isOpen());
    for (int second = 0; second < preTime; ++second) {
        settle(1000);
        m_rounds->advance(1);
    }
    settle(0); // the server's three draws are in
    qint64 shuffled = 0;
    while (!boardCard(view, 0)->isOpen() && shuffled < 10000) {
        settle(250);
        shuffled += 250;
    }
    EXPECT_TRUE(boardCard(view, 0)->isOpen());
    // The flight to the middle, two turns and the way back home take more than three seconds.
    EXPECT_GE(shuffled, 3000);
}

// A viewer who comes in after the third draw, while the server waits for the boards' shuffle before it opens
// betting, stakes on a face-up board like a viewer who saw the draws.
TEST_F(FlopCardPlayerTest, AViewerWhoComesInAfterTheThirdDrawStakesOnAFaceUpBoard)
{
    viewerWithAnchor();
    GameCommand::startGame(m_anchorLink.get());
    settle();
    for (int draw = 1; draw <= 3; ++draw) {
        GameCommand::drawCard(m_anchorLink.get(), draw, draw - 1);
        settle(0);
    }
    FlopCardPlayerGameView* view = makePlayerView();
    view->playGame({{"status", 1}, {"card_index", 3}, {"left_time", devserver::FlopCardRules::kShuffleSeconds}});
    EXPECT_TRUE(boardCard(view, 0)->isOpen());
    EXPECT_FALSE(view->isBoardTouchEnabled());
    view->player()->playGame(kAnchor.toLongLong()); // in the room from now on
    ServiceClient* link = ServiceClient::sharedInstance();
    ASSERT_TRUE(testsupport::waitUntil([link] { return link->client()->lastJoinedRoomId() >= 0; }));
    advanceRounds(devserver::FlopCardRules::kShuffleSeconds);
    EXPECT_TRUE(view->isBoardTouchEnabled());
    for (int place = 0; place < 6; ++place)
        EXPECT_TRUE(boardCard(view, place)->isOpen()) << place;

    // Two drawn of three: still face down.
    FlopCardPlayerGameView* early = makePlayerView();
    early->playGame({{"status", 1}, {"card_index", 2}, {"left_time", 5}});
    EXPECT_FALSE(boardCard(early, 0)->isOpen());
    early->cleanup();
    delete early;
}

// A stake the server refuses (here one that reaches it just after the window closed) comes off the card and
// the total with the server's message; one tapped while the link is down is never drawn, and the user is
// told why.
TEST_F(FlopCardPlayerTest, RefusedAndUnsentStakesAreTakenBackAndExplained)
{
    FlopCardPlayerGameView* view = joinedView();
    anchorDrawsAndBettingOpens();
    // With a balance below the chip nothing is staked, and the user is told.
    UserInfo* user = m_session.loginModel()->userInfo();
    const QString gold = user->member_gold();
    user->setMember_gold(QStringLiteral("50"));
    tapOn(boardCard(view, 2));
    EXPECT_EQ(bannerTitle(), FlopCardPlayerGameView::kShortOfCoinsText);
    EXPECT_EQ(boardCard(view, 2)->myBets(), 0);
    user->setMember_gold(gold);

    tapOn(boardCard(view, 2));
    // Faint until the server's word.
    EXPECT_EQ(boardCard(view, 2)->myBetsBg()->alpha(), StakeLedger::kUnconfirmedAlpha);
    m_rounds->advance(5); // the window closes before the server reads the stake
    waitForRequests(QStringLiteral("bet"), 1);
    settle(0);
    EXPECT_EQ(bannerTitle(), QStringLiteral("现在不能下注"));
    EXPECT_EQ(boardCard(view, 2)->myBetsBg()->alpha(), 1.0);
    EXPECT_EQ(m_views.bannerType(), 2);
    EXPECT_EQ(boardCard(view, 2)->myBets(), 0);
    EXPECT_EQ(boardCard(view, 2)->otherBets(), 0);
    EXPECT_EQ(view->myTotalBet(), 0);

    view->hideFlopView();
    view->handleStartBet(); // the board takes taps, but the link is gone
    ServiceClient::sharedInstance()->disconnect();
    tapOn(boardCard(view, 3));
    EXPECT_EQ(bannerTitle(), StakeLedger::kLinkDownText);
    EXPECT_EQ(boardCard(view, 3)->myBets(), 0);
    EXPECT_EQ(view->myTotalBet(), 0);
    EXPECT_EQ(m_server.requests(QStringLiteral("bet")).size(), 1);
}

TEST_F(FlopCardPlayerTest, StakesCountOnlyWhenSentAndEachRoundStartsFromNothing)
{
    FlopCardPlayerGameView* view = makePlayerView();
    view->handleStartBet();
    tapOn(boardCard(view, 2));
    EXPECT_EQ(view->myTotalBet(), 0);
    EXPECT_EQ(boardCard(view, 2)->myBets(), 0);

    // A total that was never cleared by a result's interval starts again at the next round.
    view->playGame({{"status", 2}, {"bet_info", QVariantList{QVariantMap{{"user_id", kViewer.toLongLong()}, {"user_bets", "1#400"}}}}});
    EXPECT_EQ(view->myTotalBet(), 400);
    view->handleStartGame(1001);
    EXPECT_EQ(view->myTotalBet(), 0);
}

// The room's balance updates ask every game view for its bet bar; the board has chips of its own and never
// places it, and the bar must go with the board all the same.
TEST_F(FlopCardPlayerTest, AnUnplacedBetBarGoesWithTheBoard)
{
    FlopCardPlayerGameView* view = makePlayerView();
    QPointer<GameBetBar> bar(view->gameBetBar());
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(bar->superview(), nullptr);
    delete view;
    EXPECT_TRUE(bar.isNull());
}

// The result tells a viewer who staked whether he won; one who staked nothing is told neither.
TEST_F(FlopCardPlayerTest, ResultTextsFollowTheViewersStakeAndWinnings)
{
    struct Case {
        const char* name;
        bool staked;
        qint64 winChips;
        const char* tip; // without a win pop-up
        QStringList sounds;
    };
    const QList<Case> cases = {
        {"no stake", false, 0, "game_tip_user_waitStartGame", {}},
        {"lost", true, 0, "game_tip_user_lose2", {"GuessNoSound"}},
        {"won", true, 400, nullptr, {"GuessSuccessSound"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlopCardPlayerGameView* view = makePlayerView();
        if (c.staked) {
            view->playGame({{"status", 2},
                            {"left_time", 9},
                            {"bet_info", QVariantList{QVariantMap{{"user_id", kViewer.toLongLong()}, {"user_bets", "3#100"}}}}});
            ASSERT_EQ(view->myTotalBet(), 100);
        }
        takeSounds();
        view->handleResult(QVariantMap{{"win_count", 2}, {"win_chips", c.winChips}, {"gift_ids", QVariantList{1, 2, 3}}});
        EXPECT_EQ(takeSounds().filter(QStringLiteral("Guess")), c.sounds);
        if (c.tip) {
            EXPECT_EQ(view->tipName(), QString::fromLatin1(c.tip));
            EXPECT_EQ(view->winResultView(), nullptr);
        } else {
            ASSERT_NE(view->winResultView(), nullptr);
            EXPECT_EQ(view->winResultView()->winResultCountLabel()->text(), QStringLiteral("你猜中了2个，获得"));
        }
        view->cleanup();
        delete view;
    }
}

// The room menu's sound switch silences every sound of the viewer's board: stakes, wins, losses and a resumed
// betting window.
TEST_F(FlopCardPlayerTest, TheRoomsSoundSwitchSilencesTheViewersSounds)
{
    struct SwitchBack {
        bool was = RPSoundPlayer::enable();
        ~SwitchBack() { RPSoundPlayer::setEnable(was); }
    } switchBack;
    FlopCardPlayerGameView* view = joinedView();
    anchorDrawsAndBettingOpens();
    int bets = 0;
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        RPSoundPlayer::setEnable(soundOn);
        takeSounds();
        tapOn(boardCard(view, 1));
        waitForRequests(QStringLiteral("bet"), ++bets);
        GameResult won;
        won.win_chips = 200;
        view->showResultView(&won);
        view->hideResultView();
        GameResult lost;
        view->showResultView(&lost);
        view->playGame({{"status", 2}, {"left_time", 3}});
        settle(0);
        const QStringList sounds = takeSounds();
        if (soundOn) {
            for (const char* sound : {"FlyGoldSound", "GuessSuccessSound", "GuessNoSound", "BeginGuessSound"})
                EXPECT_TRUE(sounds.contains(QString::fromLatin1(sound))) << sound;
        } else {
            EXPECT_EQ(sounds, QStringList());
        }
    }
}

// Joining a round under way, for both roles: what the view shows in each phase of the "playgame" reply.
TEST_F(FlopCardPlayerTest, ResumesEveryPhase)
{
    struct Case {
        int status;
        QString anchorTip, viewerTip;
        bool anchorStart, viewerTaps;
        int viewerBacks;      // visible backs in the viewer's slots (-1: no slots)
        bool flopView;
    };
    const QList<Case> cases = {
        {0, "game_tip_dealer_startGame", "game_tip_user_waitStartGame", true, false, -1, false},
        {1, "game_tip_dealer_draw1", "game_tip_user_waitDraw1", false, false, 2, false},
        {2, "game_tip_dealer_waitBet2", "game_tip_user_startBet3", false, true, 3, false},
        {3, "game_tip_dealer_flop1", "game_tip_user_waitFlop1", false, false, -1, true},
        {4, "game_tip_dealer_waitResult", "game_tip_user_waitStartGame", true, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const QVariantMap data{{"status", c.status},     {"card_index", 2},   {"left_time", 9},
                               {"result", QVariantList{2, 5, 5}}, {"flop_info", QVariantList{0, 2}},
                               {"is_baned", true},
                               {"bet_info", QVariantList{QVariantMap{{"user_id", 10001}, {"user_bets", "3#500"}}}}};
        setSession(QStringLiteral("1"));
        auto* anchor = makeDealerView();
        anchor->playGame(data);
        EXPECT_EQ(anchor->tipName(), c.anchorTip);
        EXPECT_EQ(anchor->startBtn()->isEnabled(), c.anchorStart);
        setSession(QStringLiteral("0"));
        auto* viewer = makePlayerView();
        viewer->playGame(data);
        EXPECT_EQ(viewer->tipName(), c.viewerTip);
        EXPECT_EQ(viewer->isBoardTouchEnabled(), c.viewerTaps);
        EXPECT_EQ(viewer->flopView() != nullptr && !viewer->cardViews().isEmpty(), c.flopView);
        EXPECT_TRUE(ChatManager::manager()->isBaned.get());
        if (c.viewerBacks < 0) {
            EXPECT_TRUE(viewer->miniCardViews().isEmpty());
        } else {
            ASSERT_EQ(viewer->miniCardViews().size(), 3);
            EXPECT_FALSE(viewer->miniCardViews().at(c.viewerBacks - 1)->viewWithTag(121)->isHidden());
            if (c.viewerBacks < 3) {
                EXPECT_TRUE(viewer->miniCardViews().at(c.viewerBacks)->viewWithTag(121)->isHidden());
            }
        }
        if (c.status == 1) {
            // card_index counts the cards already drawn: the anchor's next draw is the third.
            EXPECT_EQ(anchor->drawCount(), 2);
            EXPECT_TRUE(anchor->isBoardTouchEnabled());
        }
        if (c.status == 2) {
            EXPECT_EQ(boardCard(anchor, 2)->otherBets(), 500);
        }
        if (c.status == 3) {
            // Missing flop entries are uncurled cards: the next taps ask for degrees 1, 3 and 1.
            EXPECT_EQ(anchor->flopDegrees(), (QList<int>{0, 2, 0}));
            settle();
            ASSERT_EQ(viewer->cardViews().size(), 3);
            EXPECT_EQ(viewer->cardViews().at(1)->curlLevel(), 2);
            EXPECT_EQ(viewer->cardViews().at(2)->curlLevel(), 0);
        }
        if (c.status == 4) {
            // Cleared when the server's interval ends (left_time), not a whole interval later.
            settle(9 * 1000);
            EXPECT_EQ(viewer->myTotalBet(), 0);
            EXPECT_FALSE(boardCard(viewer, 0)->isOpen());
        }
        anchor->cleanup();
        viewer->cleanup();
        delete anchor;
        delete viewer;
    }
}

// While the link reconnects after a loss it still counts as logged in, yet nothing sent leaves: a stake
// tapped then is refused with the reason and never drawn. Once the link is back a stake goes out again.
TEST_F(FlopCardPlayerTest, StakeTappedWhileTheLinkReconnectsIsRefusedWithTheReason)
{
    FlopCardPlayerGameView* view = joinedView();
    anchorDrawsAndBettingOpens();
    ServiceClient* link = ServiceClient::sharedInstance();
    m_server.setAcceptingConnections(false);
    ASSERT_TRUE(m_server.cutSocket(kViewer));
    ASSERT_TRUE(testsupport::waitUntil([link] { return link->isReconnecting(); }));
    kit::Clock::shared().advance(1500); // an attempt or two, refused
    ASSERT_TRUE(link->isLogin());
    ASSERT_TRUE(link->isReconnecting());

    tapOn(boardCard(view, 4));
    EXPECT_EQ(bannerTitle(), StakeLedger::kLinkReconnectingText);
    EXPECT_EQ(m_views.bannerType(), 2);
    EXPECT_EQ(boardCard(view, 4)->myBets(), 0);
    EXPECT_EQ(view->myTotalBet(), 0);

    m_server.setAcceptingConnections(true);
    ASSERT_TRUE(testsupport::waitUntil([link] {
        kit::Clock::shared().advance(100);
        return link->canSend();
    }));
    EXPECT_TRUE(m_server.requests(QStringLiteral("bet")).isEmpty());
    tapOn(boardCard(view, 4));
    EXPECT_EQ(waitForRequest(QStringLiteral("bet"), 1).toString("user_bets"), QStringLiteral("5#100"));
    EXPECT_EQ(boardCard(view, 4)->myBets(), 100);
}

} // namespace FlopCardPlayerTestCases
