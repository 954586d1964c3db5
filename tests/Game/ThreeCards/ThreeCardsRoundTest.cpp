/*
 * Plays three-card rounds through cardtest::CardRoundFixture, which gets the game id, rules and
 * registration from the three overrides. The fixture also provides the server round clock
 * (roundSeconds), the app clock (appSeconds), waits for pushes and requests, balance and chip
 * setters, and records banners and sounds. The tests cover a viewer's full round, a viewer with no
 * stake, viewers joining at four points of a round, the anchor's own round, and edge cases fed
 * straight into the control's handlers. The helpers read the two rows, the card badges and the VS
 * intro from the built view.
 */
#include "Game/CardGames/CardRoundFixture.h"

#include "App/KXMainButton.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameTipView.h"
#include "Game/ThreeCards/ThreeCardsGameControl.h"
#include "Game/ThreeCards/ThreeCardsGameManager.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "common/TestSupport.h"
#include "devserver/game/ThreeCardRules.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"
#include "kit/Window.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Service/LogUtil.h"
#include "sfs/Client.h"

#include <gtest/gtest.h>

namespace ThreeCardsRoundTestCases {

class ThreeCardsRound : public cardtest::CardRoundFixture {
protected:
    int gameId() const override { return int(ThreeCardsGameManager::kGameId); }
    std::unique_ptr<devserver::CardGameRules> makeRules() const override
    {
        return std::make_unique<devserver::ThreeCardRules>();
    }
    void registerGame() const override { ThreeCardsGameManager::registerGame(); }

    ThreeCardsGameManager* manager() const { return qobject_cast<ThreeCardsGameManager*>(gameManager()); }
    ThreeCardsGameView* view() const { return manager()->bGameView(); }
    ThreeCardsGameControl* control() const { return manager()->bGameControl(); }
    PokerGroupView* row(bool banker) const
    {
        // banker picks the anchor's row, otherwise the user's.
        return (banker ? view()->anchorPokerGroupView() : view()->userPokerGroupView())->pokerGroupView();
    }
    // "o" for a card lying face up, "x" for one face down, per slot.
    QString sides(bool banker) const
    {
        // Three slots, each as 'o' (open), 'x' (face down) or '-' (empty or not a FlopCardView).
        // For example, "oxx" means only the first card is open.
        QString text;
        for (int i = 0; i < 3; ++i) {
            auto* card = qobject_cast<FlopCardView*>(row(banker)->pokerViewAtIndex(i));
            text += !card ? QLatin1Char('-') : card->isOpen() ? QLatin1Char('o') : QLatin1Char('x');
        }
        return text;
    }
    static bool shows(GameCardTypeView* badge, qint64 type)
    {
        // The badge must be visible and its type name must equal kTypeFormat filled with the type.
        return !badge->isHidden() && badge->typeName() == ThreeCardsGameView::kTypeFormat.arg(type);
    }
    void startRound()
    {
        // Sends startgame from the fixture's anchor link and waits until the server holds one more
        // startgame request than before.
        const int before = int(m_server.requests("startgame").size());
        m_anchor->sendExtensionRequest(QStringLiteral("startgame"), sfs::Object(), true);
        waitForRequests("startgame", before + 1);
    }
    GameVSAnimationView* vsIntro() const
    {
        // Only direct subviews are searched; the first VS intro found is returned.
        for (kit::View* sub : view()->subviews())
            if (auto* vs = qobject_cast<GameVSAnimationView*>(sub))
                return vs;
        return nullptr;
    }
};

TEST_F(ThreeCardsRound, ViewerStakesRaisesWatchesBothPairsTurnAndIsSettled)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    ThreeCardsGameView* v = view();
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitStartGame"));
    setBalance(5000);
    selectChip(v, 100);

    startRound();
    waitForPush("startgame", 1);
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitDraw2"));
    roundSeconds(kPreSeconds); // the idle anchor's deal
    waitForPush("draw", 1);
    appSeconds(3);
    EXPECT_EQ(sides(true), "oxx");
    EXPECT_EQ(sides(false), "oxx");
    // The user's row holds exactly the ids the rules dealt to the player, in order.
    QList<int> dealt;
    for (const QVariant& id : row(false)->cards())
        dealt.append(id.toInt());
    EXPECT_EQ(dealt, rules()->playerCards());
    EXPECT_TRUE(v->btnDeal()->isHidden());
    EXPECT_DOUBLE_EQ(v->coinView()->alpha(), 1);

    // Sounds from earlier steps are dropped, so only the bet-start sound is compared.
    takeSounds();
    roundSeconds(devserver::CardGameRules::kDealSeconds);
    waitForPush("startbet", 1);
    EXPECT_TRUE(v->canBet);
    EXPECT_TRUE(showsTip(v, "game_tip_user_startBet1"));
    EXPECT_EQ(takeSounds(), QStringList{"BeginGuessSound"});
    // The window's whole time shows as it opens.
    EXPECT_EQ(v->coinView()->timerLabel()->text(), QString::number(kBetSeconds));
    EXPECT_TRUE(v->gameTimer()->isHidden());

    // Refused stakes send nothing and change nothing.
    const struct Refusal {
        qint64 balance;
        qint64 chip;
        QString banner;
    } refusals[] = {
        {50, 100, QStringLiteral("您的金币不足, 请充值")},
        {5000, 1000, QStringLiteral("本轮下注上限为1000金币, 你已达上限!")},
    };
    // One accepted stake of 100 comes first, so the round maximum can be reached below.
    v->betAction(false, 100);
    waitForRequests("bet", 1);
    // A balance of 50 cannot cover a chip of 100, and 100 staked + 1000 exceeds the 1000 maximum.
    // Neither stake sends anything, so the only bet sent is "1#100".
    for (const Refusal& r : refusals) {
        setBalance(r.balance);
        v->betAction(false, r.chip);
        EXPECT_EQ(bannerTitle(), r.banner);
    }
    setBalance(5000);
    appSeconds(0.5);
    EXPECT_EQ(sentBets(), QStringList{"1#100"});
    EXPECT_EQ(control()->myTotalBet(), 100u);
    EXPECT_EQ(v->coinView()->coinLabel()->text(), "100");

    // The first phase closes: the player's hidden pair is laid out large, turned by the server's flops and
    // returned to the row with his hand type.
    roundSeconds(kBetSeconds);
    waitForPush("endbet", 1);
    EXPECT_FALSE(v->canBet);
    appSeconds(1.5);
    EXPECT_FALSE(v->flopView()->isHidden());
    // The two hidden cards have left the user's row for the flop layer, so only the first slot is
    // filled.
    EXPECT_EQ(sides(false), "o--");
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitFlop1"));
    roundSeconds(kPostSeconds);
    // The server's two flop pushes turn them, and after 6 s they are back in the row, open, with
    // the flop layer empty.
    waitForPush("flop", 2);
    appSeconds(6);
    EXPECT_EQ(sides(false), "ooo");
    EXPECT_TRUE(v->flopView()->isHidden());
    EXPECT_EQ(v->flopCardCount(), 0);
    const int playerType = devserver::ThreeCardRules::evaluate(rules()->playerCards()).type;
    EXPECT_TRUE(shows(v->userTypeView(), playerType));

    // The raise phase: one raise of the whole stake, after which the button stays visible and disabled.
    roundSeconds(devserver::CardGameRules::kFlipSeconds);
    waitForPush("startbet", 2);
    EXPECT_FALSE(v->btnAdd()->isHidden());
    EXPECT_TRUE(v->btnAdd()->isEnabled());
    EXPECT_TRUE(showsTip(v, "game_tip_user_addBet"));
    // One raise of the whole stake: 100 more, for a total of 200.
    v->btnAdd()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_NO_FATAL_FAILURE(waitForRequests("bet", 2));
    EXPECT_EQ(sentBets().last(), "1#100");
    EXPECT_FALSE(v->btnAdd()->isHidden());
    EXPECT_FALSE(v->btnAdd()->isEnabled());
    EXPECT_EQ(v->coinView()->betAmount(), 200u);

    // The raise phase closes: the rows slide to the middle, the VS intro plays (he staked), and the
    // banker's pair turns; the losing row is dimmed.
    roundSeconds(kBetSeconds);
    waitForPush("endbet", 2);
    appSeconds(0.3);
    EXPECT_NEAR(view()->anchorPokerGroupView()->frame().center().x(), v->width() / 2, 0.5);
    ASSERT_NE(vsIntro(), nullptr);
    // The round badge moves with the rows, to their left: the reveal's time left and the stake stay in view.
    const auto inGame = [v](kit::View* part) { return part->convertRect(part->bounds(), v); };
    EXPECT_DOUBLE_EQ(v->coinView()->alpha(), 1);
    EXPECT_LE(inGame(v->coinView()).right(), inGame(v->anchorPokerGroupView()).left());
    EXPECT_EQ(v->coinView()->coinLabel()->text(), "200");
    EXPECT_EQ(v->coinView()->timerLabel()->text(), QString::number(kPostSeconds));
    appSeconds(6);
    EXPECT_EQ(vsIntro(), nullptr);
    // The countdown follows the app clock: 6 s later it shows kPostSeconds - 6.
    EXPECT_EQ(v->coinView()->timerLabel()->text(), QString::number(kPostSeconds - 6));
    roundSeconds(kPostSeconds);
    waitForPush("flop", 4);
    appSeconds(6);
    EXPECT_EQ(sides(true), "ooo");
    const int bankerType = devserver::ThreeCardRules::evaluate(rules()->bankerCards()).type;
    EXPECT_TRUE(shows(v->anchorTypeView(), bankerType));
    const bool playerWins = rules()->outcome() == devserver::CardGameRules::kPlayerWins;
    // The losing row is dimmed: the anchor's when the player wins, otherwise the user's.
    EXPECT_EQ(view()->anchorPokerGroupView()->maskView() != nullptr, playerWins);
    EXPECT_EQ(view()->userPokerGroupView()->maskView() != nullptr, !playerWins);

    // Settled 3 s after the result; cleared interval_time after it.
    takeSounds();
    roundSeconds(devserver::CardGameRules::kFlipSeconds);
    waitForPush("result", 1);
    EXPECT_EQ(v->coinView()->timerLabel()->text(), "0");
    // Settlement follows the result by 3 s: nothing at 2.9 s, then at 3.1 s either the win pop-up
    // or the losing tip, each with its sound.
    appSeconds(2.9);
    EXPECT_EQ(v->resultView(), nullptr);
    appSeconds(0.2);
    if (playerWins) {
        EXPECT_NE(v->resultView(), nullptr);
        EXPECT_EQ(takeSounds(), QStringList{"GuessSuccessSound"});
    } else {
        EXPECT_TRUE(showsTip(v, "game_tip_user_lose1"));
        EXPECT_EQ(takeSounds(), QStringList{"GuessNoSound"});
    }
    appSeconds(kIntervalSeconds);
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitStartGame"));
    EXPECT_EQ(sides(true), "---");
    EXPECT_EQ(control()->myTotalBet(), 0u);
    EXPECT_EQ(v->coinView()->betAmount(), 0u);
    EXPECT_EQ(view()->anchorPokerGroupView()->maskView(), nullptr);
}

TEST_F(ThreeCardsRound, ViewerWithoutStakeCannotRaiseAndSeesNoIntro)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    ThreeCardsGameView* v = view();
    setBalance(5000);
    startRound();
    waitForPush("startgame", 1);
    roundSeconds(kPreSeconds + devserver::CardGameRules::kDealSeconds);
    waitForPush("startbet", 1);
    roundSeconds(kBetSeconds + kPostSeconds + devserver::CardGameRules::kFlipSeconds);
    waitForPush("startbet", 2);
    appSeconds(8);
    // Without a stake the raise button shows but is disabled, and the tip says why.
    EXPECT_FALSE(v->btnAdd()->isHidden());
    EXPECT_FALSE(v->btnAdd()->isEnabled());
    EXPECT_TRUE(showsTip(v, "game_tip_user_cannotAddBet"));
    // A table tap in the raise phase does not bet; it brings back the tip that says why.
    EXPECT_FALSE(v->canBet);
    // After 8 s the tip has shrunk to scale 0, so its return after the tap can be measured.
    EXPECT_DOUBLE_EQ(v->tipView()->layerTransform().scaleX, 0);
    kit::View* table = v->userPokerGroupView();
    m_window->tap(table->convertPoint(table->boundsCenter(), nullptr));
    appSeconds(1);
    EXPECT_GT(v->tipView()->layerTransform().scaleX, 0.9);
    EXPECT_TRUE(showsTip(v, "game_tip_user_cannotAddBet"));
    roundSeconds(kBetSeconds);
    waitForPush("endbet", 2);
    appSeconds(0.5);
    // A viewer with no stake sees no VS intro and has sent no bet.
    EXPECT_EQ(vsIntro(), nullptr);
    EXPECT_TRUE(m_server.requests("bet").isEmpty());
}

TEST_F(ThreeCardsRound, ViewerJoiningMidRoundSeesTheRoundAsTheServerHasIt)
{
    // Each case opens the viewer's game after the server's round reached a point.
    const struct Case {
        const char* name;
        int seconds; // of the round's clock since the start
        const char* banker;
        const char* player;
        bool playerBadge, bankerBadge, dimmed;
        // The earlier cases stay cumulative: elapsed holds the server seconds already run, so each
        // case advances only the difference. The +1 and +2 put the join just inside each phase.
        bool roundBadge; // the countdown and stake total, as in a round followed live
    } cases[] = {
        {"first phase", kPreSeconds + devserver::CardGameRules::kDealSeconds + 1, "oxx", "oxx", false, false, false, true},
        {"first phase closed", kPreSeconds + devserver::CardGameRules::kDealSeconds + kBetSeconds + 1, "oxx", "ooo", true,
         false, false, true},
        {"raise phase",
         kPreSeconds + devserver::CardGameRules::kDealSeconds + kBetSeconds + kPostSeconds
             + devserver::CardGameRules::kFlipSeconds + 2,
         "oxx", "ooo", true, false, false, true},
        {"raise phase closed",
         kPreSeconds + devserver::CardGameRules::kDealSeconds + 2 * kBetSeconds + kPostSeconds
             + devserver::CardGameRules::kFlipSeconds + 1,
         "ooo", "ooo", true, true, true, true},
    };
    // Here the anchor's link is logged in and started by hand, since no openGame has run yet.
    m_anchor = loginAnchor();
    sfs::Object live;
    live.putInt("game_id", gameId());
    m_anchor->sendExtensionRequest(QStringLiteral("startlive"), live, false);
    ServiceClient* raw = m_anchor.get();
    ASSERT_TRUE(testsupport::waitUntil([raw] { return raw->client()->lastJoinedRoomId() >= 0; }));
    startRound();
    int elapsed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roundSeconds(c.seconds - elapsed);
        elapsed = c.seconds;
        // The game is torn down and rebuilt each time, so every case reads a fresh view built from
        // the server's state and not one left over from the previous case.
        if (m_factory) {
            m_factory->cleanGame();
            m_factory.reset();
        }
        ASSERT_NO_FATAL_FAILURE(openGame(false));
        appSeconds(1);
        EXPECT_EQ(sides(true), c.banker);
        EXPECT_EQ(sides(false), c.player);
        EXPECT_EQ(!view()->userTypeView()->isHidden(), c.playerBadge);
        EXPECT_EQ(!view()->anchorTypeView()->isHidden(), c.bankerBadge);
        EXPECT_EQ(view()->anchorPokerGroupView()->maskView() || view()->userPokerGroupView()->maskView(), c.dimmed);
        EXPECT_EQ(!view()->coinView()->isHidden() && view()->coinView()->alpha() > 0.99, c.roundBadge);
    }
}

TEST_F(ThreeCardsRound, AnchorDealsTurnsCardsAndRestartsByHimself)
{
    becomeAnchor();
    ASSERT_NO_FATAL_FAILURE(openGame(true));
    ThreeCardsGameView* v = view();
    EXPECT_TRUE(showsTip(v, "game_tip_dealer_startGame"));
    // On the anchor's screen the user's row has the viewer's title.
    EXPECT_TRUE(v->userPokerGroupView()->headerTitle() == QStringLiteral("用户"));
    KXMainButton* start = v->gameControlBar()->btnStartGame();
    start->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    waitForPush("startgame", 1);
    EXPECT_TRUE(showsTip(v, "game_tip_dealer_draw2"));
    EXPECT_TRUE(v->btnDeal()->isUserInteractionEnabled());
    EXPECT_FALSE(start->isEnabled());
    v->btnDeal()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    waitForRequests("draw", 1);
    waitForPush("draw", 1);
    EXPECT_FALSE(v->btnDeal()->isUserInteractionEnabled());
    appSeconds(3);

    // Every viewer's stake adds to the anchor's badge (here a stake pushed as the server does).
    roundSeconds(devserver::CardGameRules::kDealSeconds);
    waitForPush("startbet", 1);
    // Two pushed stakes add up, 100 + 250 = 350. Clearing the second takes its 250 back off,
    // leaving 100.
    control()->handleBet(QVariantMap{{"user_id", 20001}, {"user_bets", QStringLiteral("1#100")}});
    control()->handleBet(QVariantMap{{"user_id", 20002}, {"user_bets", QStringLiteral("1#250")}});
    EXPECT_EQ(v->coinView()->betAmount(), 350u);
    control()->handleClearBet(QVariantMap{{"user_id", 20002}, {"user_bets", QStringLiteral("1#250")}});
    EXPECT_EQ(v->coinView()->betAmount(), 100u);

    // The anchor taps the large cards to have them turned.
    roundSeconds(kBetSeconds);
    waitForPush("endbet", 1);
    appSeconds(1.5);
    EXPECT_TRUE(showsTip(v, "game_tip_dealer_flop1"));
    // Each tap on a large card sends its position; the first request carries card_position 1.
    v->flopAction(1);
    ASSERT_NO_FATAL_FAILURE(waitForRequests("flop", 1));
    const auto flops = m_server.requests("flop");
    const sfs::Object* flop = flops.at(0).params.object("p");
    ASSERT_TRUE(flop);
    EXPECT_EQ(flop->toInt("card_position"), 1);
    v->flopAction(0);
    waitForPush("flop", 2);
    appSeconds(6);
    EXPECT_EQ(sides(false), "ooo");

    // At the clearing the automatic start keeps the button disabled and starts the next round.
    roundSeconds(devserver::CardGameRules::kFlipSeconds + kBetSeconds + kPostSeconds
                 + 2 * devserver::CardGameRules::kFlipSeconds);
    waitForPush("result", 1);
    // 3.1 s passes the 3 s settlement, where the anchor's waiting tip shows.
    appSeconds(3.1);
    EXPECT_TRUE(showsTip(v, "game_tip_dealer_waitResult"));
    ASSERT_TRUE(v->gameControlBar()->btnAutoStart()->isSelected());
    // Automatic start is on by default, so at the clearing the next round starts without a tap.
    appSeconds(kIntervalSeconds);
    EXPECT_FALSE(start->isEnabled());
    waitForRequests("startgame", 2);
}

TEST_F(ThreeCardsRound, RaiseShortResultsAndHalfTurnedPairsAreHandledSoundly)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    ThreeCardsGameView* v = view();
    const QVariantList banker{0, 5, 9}, player{12, 17, 22};
    // Resumed in the raise phase with 300 staked: a balance of 200 raises by 200.
    control()->handlePlayGame({{"status", 2}, {"bet_index", 2}, {"left_time", 9}, {"banker_cards", banker},
                               {"player_cards", player},
                               {"bet_info", QVariantList{QVariantMap{{"user_id", kViewer}, {"user_bets", "1#300"}}}}});
    EXPECT_EQ(control()->myTotalBet(), 300u);
    EXPECT_EQ(v->coinView()->betAmount(), 300u);
    // The raise is capped at the balance: with 200 left it sends "1#200" instead of repeating 300.
    setBalance(200);
    v->btnAdd()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    waitForRequests("bet", 1);
    EXPECT_EQ(sentBets(), QStringList{"1#200"});

    // A result without the outcome dims nothing; without the banker's type no badge shows.
    v->result = QVariantList{3};
    v->showFinalResult();
    EXPECT_EQ(v->anchorPokerGroupView()->maskView(), nullptr);
    EXPECT_EQ(v->userPokerGroupView()->maskView(), nullptr);
    v->result = QVariantList();
    v->resultToFlopAnchorPokerCard();
    EXPECT_TRUE(v->anchorTypeView()->isHidden());

    // A round cleared while the player's pair lies on the flop layer leaves no card and no count there.
    v->result = QVariantList{0, 2};
    v->prepareToFlopUserPokerCard({});
    appSeconds(1.5);
    // After one of the two cards is turned, one card remains on the flop layer. reset clears the
    // count at once, and the layer's subviews within 0.1 s.
    v->responseToFlopUserPokerCard(0);
    appSeconds(3);
    EXPECT_EQ(v->flopCardCount(), 1);
    v->reset();
    EXPECT_EQ(v->flopCardCount(), 0);
    appSeconds(0.1);
    EXPECT_TRUE(v->flopView()->subviews().isEmpty());

    // Without a logged-in link a stake is neither sent nor counted.
    ServiceClient::sharedInstance()->disconnect();
    ASSERT_TRUE(testsupport::waitUntil([] { return !ServiceClient::sharedInstance()->isLogin(); }));
    setBalance(5000);
    const quint64 before = control()->myTotalBet();
    // With the link down the total does not change, and only the earlier raise has been sent.
    v->betAction(false, 100);
    EXPECT_EQ(control()->myTotalBet(), before);
    EXPECT_EQ(sentBets().size(), 1);
}

} // namespace ThreeCardsRoundTestCases
