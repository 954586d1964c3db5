/*
 * Tests for the bullfight game at two levels. The BullfightViews tests build card rows, stake
 * badges, the fight view and the game view by hand, then step the animation clock with advance().
 * The BullfightRound tests open the game through its manager against the devserver's
 * BullfightRules. They alternate roundSeconds() for the server with appSeconds() for the
 * application, and wait for each pushed command before checking the views. The resumed-round test
 * skips the server and feeds handlePlayGame maps straight to the control, one status after
 * another.
 */
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightFightView.h"
#include "Game/Bullfight/BullfightFlopView.h"
#include "Game/Bullfight/BullfightGameControl.h"
#include "Game/Bullfight/BullfightGameManager.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/CardRoundFixture.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/Framework/GameViewsFixture.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/PokerView.h"
#include "Game/Framework/StakeLedger.h"
#include "Service/ServiceClient.h"
#include "Utils/Tools.h"
#include "App/KXMainButton.h"
#include "common/TestSupport.h"
#include "devserver/game/BullfightRules.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Window.h"
#include "sfs/Client.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace BullfightTestCases {

// Adds nothing of its own: m_root, advance() and installSession() all come from GameViewsFixture.
class BullfightViews : public GameViewsFixture {};

TEST_F(BullfightViews, RowHoldsFiveCardsSpanningItsWidth)
{
    // A row 230 wide and 60 high, so the checks below can expect the first card's left edge at 0,
    // the fifth card's right edge at 230 and a card height of 60.
    auto* row = new BullfightCardGroupView(QRectF(0, 0, 230, 60));
    m_root->addSubview(row);
    // Each case pins how addAllCards reads closeIndex. With 3, cards 0–2 are open and 3–4 are
    // closed. With 5, or with 9 (past the row's end), all five are open. With 0, all five are
    // closed.
    const struct Case {
        int closeIndex;
        QString sides;
    } cases[] = {{3, "oooxx"}, {5, "ooooo"}, {9, "ooooo"}, {0, "xxxxx"}};
    for (const Case& c : cases) {
        // Each case starts from an empty row, so the sides string reflects only that case's five
        // cards.
        row->removeAllCards();
        row->addAllCards({1, 2, 3, 4, 5}, c.closeIndex);
        QString sides;
        for (PokerView* card : row->cardViews())
            sides += card->isOpen() ? QLatin1Char('o') : QLatin1Char('x');
        EXPECT_EQ(sides, c.sides) << c.closeIndex;
    }
    PokerView* first = row->pokerViewAtIndex(0);
    PokerView* fifth = row->pokerViewAtIndex(4);
    EXPECT_NEAR(first->frame().left(), 0, 1e-6);
    EXPECT_NEAR(fifth->frame().right(), 230, 1e-6);
    EXPECT_DOUBLE_EQ(first->frame().height(), 60);
    // Slot 4's centre, as centerForPokerView computes it, is where the fifth card already sits.
    EXPECT_EQ(row->centerForPokerView(first, 4), fifth->center());

    // A sixth card is refused: the row keeps five cards, has nothing at index 5 and gives a null
    // centre for slot 5. The test then deletes the sixth card itself.
    PokerView* sixth = CardView::cardView<PokerView>(9);
    row->addPokerView(sixth);
    EXPECT_EQ(row->cardViews().size(), 5);
    EXPECT_EQ(row->pokerViewAtIndex(5), nullptr);
    EXPECT_TRUE(row->centerForPokerView(sixth, 5).isNull());
    delete sixth;

    // Hidden while turned: open false turns whatever the side, open true leaves a face-up card.
    row->setHidden(true, 3, false);
    // The last case left every card closed, so card 3 starts face down, and the turn with open
    // false leaves it face up.
    EXPECT_TRUE(row->pokerViewAtIndex(3)->isOpen());
    row->setHidden(false, 3, true);
    EXPECT_TRUE(row->pokerViewAtIndex(3)->isOpen());
    EXPECT_FALSE(row->pokerViewAtIndex(3)->isHidden());
}

// A viewer's badge carries a timer icon, a countdown and a total. The anchor's badge has two
// subviews, and its timer label holds the fixed total-stake caption.
TEST_F(BullfightViews, StakeBadgeByRole)
{
    BullfightCoinView* viewer = BullfightCoinView::coinView(false);
    BullfightCoinView* anchor = BullfightCoinView::coinView(true);
    m_root->addSubview(viewer);
    m_root->addSubview(anchor);
    EXPECT_EQ(viewer->subviews().size(), 3); // timer icon, countdown, total
    EXPECT_EQ(anchor->subviews().size(), 2);
    EXPECT_EQ(anchor->timerLabel()->text(), QStringLiteral("总下注"));
    // After 200 and then -300 the label reads 0 rather than a negative figure.
    viewer->updateCoin(200);
    viewer->updateCoin(-300);
    EXPECT_EQ(viewer->coinLabel()->text(), "0");
    viewer->updateCoin(12000);
    // 12000 is written in units of ten thousand, as 1.2万.
    EXPECT_EQ(viewer->coinLabel()->text(), QStringLiteral("1.2万"));
    viewer->updateTimer(9);
    EXPECT_EQ(viewer->timerLabel()->text(), "9");
}

TEST_F(BullfightViews, ResumedShowdownOpensBothRowsAndSinksTheLoser)
{
    // Both outcomes run on a fresh fight view, and each one is deleted at the end of its pass.
    for (bool dealerWins : {true, false}) {
        auto* fight = new BullfightFightView(QRectF(0, 0, 375, 200));
        m_root->addSubview(fight);
        fight->dealerCards = {1, 2, 3, 4, 5};
        fight->playerCards = {6, 7, 8, 9, 10};
        fight->dealerGroupViewCenter = QPointF(150, 50);
        fight->playerGroupViewCenter = QPointF(187, 140);
        fight->openAll = true;
        fight->isDealerWin = dealerWins;
        fight->dealerResult = 3;
        fight->playerResult = 10;
        // A resumed showdown: openAll is set and no intro runs, so after 1.2 s both rows are up
        // with their type badges. Result 3 shows as bullfight_bull_3 and 10 as bullfight_bull_10.
        fight->startFight(false, {});
        advance(1200);
        ASSERT_NE(fight->dealerCardGroupView(), nullptr);
        auto badgeOf = [](BullfightCardGroupView* row) {
            for (kit::View* sub : row->subviews())
                if (auto* badge = qobject_cast<GameCardTypeView*>(sub))
                    return badge->typeName();
            return QString();
        };
        EXPECT_EQ(badgeOf(fight->dealerCardGroupView()), QStringLiteral("bullfight_bull_3"));
        EXPECT_EQ(badgeOf(fight->playerCardGroupView()), QStringLiteral("bullfight_bull_10"));
        kit::View* loser = dealerWins ? fight->playerCardGroupView() : fight->dealerCardGroupView();
        // The losing row is moved to the bottom of the fight's subviews, behind the winner.
        EXPECT_EQ(fight->subviews().first(), loser) << dealerWins;
        fight->removeFromSuperviewAndDelete();
    }
}

// The fight's rows stand for the board's (emptied as the fight starts): the tip that follows the start of a
// fight without its intro leaves the viewer's cards there in view.
TEST_F(BullfightViews, TheTipAtAFightLeavesTheFightsRowsInView)
{
    // Two screen widths. The game view sits at the bottom of a 667-high screen, with a height
    // taken from Tools::getGameAreaHeight for that width.
    for (qreal width : {320.0, 375.0}) {
        SCOPED_TRACE(width);
        installSession(false, 5000);
        const qreal h = Tools::getGameAreaHeight(width);
        auto* view = GameView::create<BullfightGameView>(QRectF(0, 667 - h, width, h), false);
        m_root->addSubview(view);
        view->setGameId(1003);
        view->addAllCards({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, 4);
        QPointer<BullfightGameView> weak(view);
        // The tip is shown from the fight's completion. The QPointer makes the callback do nothing
        // if the view is gone by then.
        view->showFightView(true, 3, 5, false, false, [weak] {
            if (weak)
                weak->showTipWithTipName(QStringLiteral("game_tip_user_waitFlop1"));
        });
        advance(1500);
        // Pending layout runs first, so the tip and card frames compared below are final.
        kit::View::layoutPendingViews();
        ASSERT_NE(view->fightView(), nullptr);
        BullfightCardGroupView* row = view->fightView()->playerCardGroupView();
        ASSERT_NE(row, nullptr);
        const QRectF tip = view->tipView()->frame();
        for (PokerView* card : row->cardViews())
            EXPECT_FALSE(tip.intersects(card->convertRect(card->bounds(), view))) << "tip over card " << card->cardID();
        view->cleanup();
        view->removeFromSuperviewAndDelete();
    }
}

// Supplies the bullfight game id, the server's rules and the registration to CardRoundFixture,
// plus typed access to the manager, view and control.
class BullfightRound : public cardtest::CardRoundFixture {
protected:
    int gameId() const override { return int(BullfightGameManager::kGameId); }
    std::unique_ptr<devserver::CardGameRules> makeRules() const override
    {
        return std::make_unique<devserver::BullfightRules>();
    }
    void registerGame() const override { BullfightGameManager::registerGame(); }
    BullfightGameManager* manager() const { return qobject_cast<BullfightGameManager*>(gameManager()); }
    BullfightGameView* view() const { return manager()->bGameView(); }
    BullfightGameControl* control() const { return manager()->bGameControl(); }
    // One letter per card, left to right: o for face up, x for face down.
    static QString sides(BullfightCardGroupView* row)
    {
        QString text;
        for (PokerView* card : row->cardViews())
            text += card->isOpen() ? QLatin1Char('o') : QLatin1Char('x');
        return text;
    }
};

TEST_F(BullfightRound, ViewerBetsRaisesAndWatchesTheShowdown)
{
    // The game is opened as a viewer, not as the anchor.
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    BullfightGameView* v = view();
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitStartGame"));
    // No pile waits under the tip: it shows while the cards are dealt.
    EXPECT_TRUE(v->dealView()->isHidden());
    setBalance(5000);
    selectChip(v, 100);
    m_anchor->sendExtensionRequest(QStringLiteral("startgame"), sfs::Object(), true);
    waitForPush("startgame", 1);
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitDraw2"));
    EXPECT_TRUE(v->dealView()->isHidden());
    roundSeconds(kPreSeconds);
    waitForPush("draw", 1);
    EXPECT_FALSE(v->dealView()->isHidden());
    appSeconds(4);
    // After the deal, both rows show three open cards and two closed, as "oooxx", and the deal
    // pile is hidden again.
    EXPECT_EQ(sides(v->dealerCardGroupView()), "oooxx");
    EXPECT_EQ(sides(v->playerCardGroupView()), "oooxx");
    EXPECT_FALSE(v->coinView()->isHidden());
    EXPECT_TRUE(v->dealView()->isHidden());

    roundSeconds(devserver::CardGameRules::kDealSeconds);
    waitForPush("startbet", 1);
    EXPECT_TRUE(v->canBet);
    // The window's whole time shows as it opens.
    EXPECT_EQ(v->coinView()->timerLabel()->text(), QString::number(kBetSeconds));
    // The first stake uses the chip selected above, 100, and reaches the server.
    v->BetEvent(false, v->gameBetBar()->currentCoin());
    waitForRequests("bet", 1);
    setBalance(50);
    // With a balance of 50, a 100 stake is refused on the client with a top-up banner and never
    // sent.
    v->BetEvent(false, 100);
    EXPECT_EQ(bannerTitle(), QStringLiteral("您的金币不足, 请充值"));
    setBalance(5000);
    // With 100 already staked, another 1000 would pass the round's 1000 cap, so it is refused as
    // well. Only the first stake is in sentBets.
    v->BetEvent(false, 1000);
    EXPECT_EQ(bannerTitle(), QStringLiteral("本轮下注上限为1000金币, 你已达上限!"));
    EXPECT_EQ(sentBets(), QStringList{"1#100"});
    EXPECT_EQ(v->coinView()->betAmount(), 100u);

    // The fourth cards come forward, turn on the server's flops and go back face up.
    roundSeconds(kBetSeconds);
    waitForPush("endbet", 1);
    ASSERT_NE(v->flopView(), nullptr);
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitFlop1"));
    appSeconds(3);
    roundSeconds(kPostSeconds);
    waitForPush("flop", 2);
    // After the two flop pushes and ten seconds, the flop view is gone and each row's fourth card
    // is face up.
    appSeconds(10);
    EXPECT_EQ(v->flopView(), nullptr);
    EXPECT_EQ(sides(v->playerCardGroupView()), "oooox");
    EXPECT_EQ(sides(v->dealerCardGroupView()), "oooox");

    roundSeconds(devserver::CardGameRules::kFlipSeconds);
    // The second startbet opens the raise phase.
    waitForPush("startbet", 2);
    EXPECT_TRUE(showsTip(v, "game_tip_user_addBet"));
    ASSERT_NE(v->addBetBtn(), nullptr);
    EXPECT_TRUE(v->addBetBtn()->isEnabled());
    // A tap on the table takes no stake in the raise phase: the tip says to raise, and once raised, that the
    // anchor turns the cards next.
    auto tapTable = [this, v] {
        // tapTable waits until the raise tip has gone, taps the middle of the player's row, and
        // reports whether a tip has sprung back in, meaning scale above 0.9.
        appSeconds(BullfightGameManager::kTipSeconds + 0.5); // the tip has gone
        kit::View* row = v->playerCardGroupView();
        m_window->tap(row->convertPoint(row->boundsCenter(), nullptr));
        appSeconds(1);
        return v->tipView()->layerTransform().scaleX > 0.9;
    };
    EXPECT_TRUE(tapTable());
    EXPECT_TRUE(showsTip(v, "game_tip_user_addBet"));
    v->addBetBtn()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_NO_FATAL_FAILURE(waitForRequests("bet", 2));
    EXPECT_EQ(sentBets().last(), "1#100");
    // Once raised, the button stays on screen but is disabled, and the table tap shows the flop
    // tip instead.
    EXPECT_FALSE(v->addBetBtn()->isEnabled());
    EXPECT_FALSE(v->addBetBtn()->isHidden());
    EXPECT_TRUE(tapTable());
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitFlop1"));
    EXPECT_EQ(sentBets().size(), 2);

    // The showdown: the VS intro (he staked), both rows enlarged, the last cards turned with the types.
    roundSeconds(kBetSeconds);
    waitForPush("endbet", 2);
    ASSERT_NE(v->fightView(), nullptr);
    appSeconds(6);
    // The board's player row is emptied once the fight takes over the cards.
    EXPECT_TRUE(v->playerCardGroupView()->cardViews().isEmpty());
    roundSeconds(kPostSeconds);
    waitForPush("flop", 4);
    appSeconds(4);
    BullfightFightView* fight = v->fightView();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(sides(fight->dealerCardGroupView()), "ooooo");
    EXPECT_EQ(sides(fight->playerCardGroupView()), "ooooo");
    // The types shown must match the devserver rules' own evaluation of the dealt cards.
    EXPECT_EQ(fight->dealerResult, devserver::BullfightRules::evaluate(rules()->bankerCards()).type);
    EXPECT_EQ(fight->playerResult, devserver::BullfightRules::evaluate(rules()->playerCards()).type);
    const bool playerWins = rules()->outcome() == devserver::CardGameRules::kPlayerWins;
    EXPECT_EQ(fight->subviews().first(), playerWins ? static_cast<kit::View*>(fight->dealerCardGroupView())
                                                    : static_cast<kit::View*>(fight->playerCardGroupView()));

    // Sounds recorded so far are discarded, so the check after the result sees only the result's
    // sound.
    takeSounds();
    roundSeconds(devserver::CardGameRules::kFlipSeconds);
    waitForPush("result", 1);
    appSeconds(3.1);
    EXPECT_EQ(v->fightView(), nullptr);
    EXPECT_EQ(takeSounds(), QStringList{playerWins ? "GuessSuccessSound" : "GuessNoSound"});
    appSeconds(kIntervalSeconds);
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitStartGame"));
    EXPECT_TRUE(v->dealView()->isHidden());
    // Once the wait tip is back, the control's total for the round has been reset to 0.
    EXPECT_EQ(control()->myTotalBet(), 0u);
}

// The stake rules shared by bullfight and three-card: a stake the server refuses is taken off the badge and
// the round's total with the server's message; none is drawn while the link is down, and the user is told.
TEST_F(BullfightRound, RefusedAndUnsentStakesAreTakenBackAndExplained)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    BullfightGameView* v = view();
    setBalance(5000);
    // No round is open, so the server refuses this stake. Until it answers, the badge is drawn
    // faint.
    v->BetEvent(false, 100); // no round is open
    // Faint until the server's word.
    EXPECT_EQ(v->coinView()->coinLabel()->alpha(), StakeLedger::kUnconfirmedAlpha);
    waitForRequests("bet", 1);
    EXPECT_TRUE(testsupport::waitUntil([this] { return bannerTitle() == QStringLiteral("现在不能下注"); }));
    EXPECT_EQ(v->coinView()->coinLabel()->alpha(), 1.0);
    EXPECT_EQ(v->coinView()->betAmount(), 0u);
    EXPECT_EQ(control()->myTotalBet(), 0u);

    // With the link down, a stake is refused before sending. The badge and total stay at 0, and
    // sentBets still holds only the first request.
    ServiceClient::sharedInstance()->disconnect();
    v->BetEvent(false, 100);
    EXPECT_EQ(bannerTitle(), StakeLedger::kLinkDownText);
    EXPECT_EQ(v->coinView()->betAmount(), 0u);
    EXPECT_EQ(control()->myTotalBet(), 0u);
    EXPECT_EQ(sentBets().size(), 1);
}

TEST_F(BullfightRound, ResumedRoundsShowTheirRowsAndRaiseRules)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    BullfightGameView* v = view();
    setBalance(5000);
    const QVariantList banker{0, 5, 9, 14, 20}, player{12, 17, 22, 26, 31};
    // The viewer's own stake of 300 comes back through bet_info and is restored to the badge.
    const QVariantList ownBet{QVariantMap{{"user_id", kViewer}, {"user_bets", "1#300"}}};
    // Raise phase, already raised: the button shows disabled and the tip does not change.
    control()->handlePlayGame({{"status", 2}, {"bet_index", 2}, {"left_time", 9}, {"banker_cards", banker},
                               {"player_cards", player}, {"is_raised", true}, {"bet_info", ownBet}});
    EXPECT_EQ(sides(v->playerCardGroupView()), "oooox");
    EXPECT_EQ(v->coinView()->betAmount(), 300u);
    EXPECT_FALSE(v->addBetBtn()->isHidden());
    EXPECT_FALSE(v->addBetBtn()->isEnabled());
    // Closed after the raise: the showdown opens everything without a tap.
    control()->handlePlayGame({{"status", 3}, {"bet_index", 2}, {"left_time", 9}, {"banker_cards", banker},
                               {"player_cards", player}, {"result", QVariantList{3, 7, 1}}, {"bet_info", ownBet}});
    // Eight seconds let the resumed showdown open both fight rows without any tap. With this
    // result, the dealer's row is the one sunk to the back.
    appSeconds(8);
    ASSERT_NE(v->fightView(), nullptr);
    EXPECT_EQ(sides(v->fightView()->playerCardGroupView()), "ooooo");
    EXPECT_EQ(v->fightView()->subviews().first(), v->fightView()->dealerCardGroupView());
    // Settled: a viewer without a stake restored waits for the next round.
    control()->handlePlayGame({{"status", 4}, {"leaderboard_list", QVariantList{}}});
    appSeconds(3.1);
    EXPECT_EQ(v->fightView(), nullptr);
}

} // namespace BullfightTestCases
