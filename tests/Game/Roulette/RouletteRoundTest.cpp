#include "RouletteFixture.h"

#include "App/KXMainButton.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameTimer.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameWinResultView.h"
#include "Game/Framework/StakeLedger.h"
#include "Service/ServiceClient.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteView.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/game/RouletteRules.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QtMath>
#include <cmath>

namespace RouletteRoundTestCases {

using roulettetest::RouletteFixture;

namespace RouletteRoundTestDetail {

void sendRoomCommand(ServiceClient* link, const QString& command, const sfs::Object& params = sfs::Object())
{
    link->sendExtensionRequest(command, params, true);
}

sfs::Object spinParams(int level)
{
    sfs::Object p;
    p.putInt("card_position", 0);
    p.putInt("card_degree", level);
    return p;
}

// The angle that brings a segment of n under the pointer, in (-pi, pi].
double restingAngle(int index, int n)
{
    double a = std::remainder(-index * 2 * M_PI / n, 2 * M_PI);
    return a <= -M_PI ? a + 2 * M_PI : a;
}

// The tip banner shows the named tip picture.
bool showsTip(GameView* view, const char* name)
{
    kit::ImageView* tip = view->tipView()->imgTip();
    return tip && !tip->image().isNull() && tip->image() == kit::ImageCache::imageNamed(QString::fromLatin1(name));
}

} // namespace RouletteRoundTestDetail

using namespace RouletteRoundTestDetail;

TEST_F(RouletteFixture, ViewerStakesWatchesTheSpinAndSeesTheOutcomeOfHisOwnStakes)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    RouletteGameView* v = view();
    EXPECT_TRUE(showsTip(v, "game_tip_user_waitStartGame"));
    EXPECT_FALSE(v->overlayView()->isHidden());
    selectChip(100);

    enum Stake { OnWinner, OnOther, None };
    const struct Case {
        Stake stake;
        bool wins;
        QStringList sounds; // after the result
        const char* tip;    // without a win pop-up
    } cases[] = {
        {OnWinner, true, {"GuessSuccessSound"}, nullptr},
        {OnOther, false, {"GuessNoSound"}, "game_tip_user_lose2"},
        // Without a stake the viewer has neither won nor lost.
        {None, false, {}, "game_tip_user_waitStartGame"},
    };
    int bets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stake));
        sendRoomCommand(m_anchor.get(), "startgame");
        waitForRequests("startgame", 1 + int(&c - cases));
        roundSeconds(kPreSeconds);
        waitForState(2);
        EXPECT_TRUE(showsTip(v, "game_tip_user_startBet1"));
        EXPECT_TRUE(v->overlayView()->isHidden());
        EXPECT_TRUE(v->cardGroupView()->isEnabled());
        appSeconds(1);
        EXPECT_EQ(v->gameTimer()->currentTitle(), QString::number(kBetSeconds - 1));

        const int winner = winningCard();
        const int staked = c.stake == OnWinner ? winner : winner % 6 + 1;
        if (c.stake != None) {
            takeSounds();
            v->cardGroupView()->touchCardAction(card(staked));
            ASSERT_NO_FATAL_FAILURE(waitForRequests("bet", ++bets));
            EXPECT_EQ(sentBets().last(), QStringLiteral("%1#100").arg(staked));
            EXPECT_EQ(card(staked)->total(), 100);
            EXPECT_FALSE(card(staked)->imageView()->isHidden());
            EXPECT_EQ(v->maxBetValue(), 100);
            appSeconds(0.1);
            EXPECT_EQ(takeSounds(), QStringList{"FlyGoldSound"});
        }

        roundSeconds(kBetSeconds);
        waitForState(3);
        EXPECT_EQ(control()->rouletteIndex.get(), segmentIndex());
        EXPECT_TRUE(showsTip(v, "game_tip_user_waitFlop2"));
        EXPECT_FALSE(v->cardGroupView()->isEnabled());

        sendRoomCommand(m_anchor.get(), "flop", spinParams(3));
        waitForState(5);
        EXPECT_EQ(v->rouletteLvl(), 3);
        RouletteView* wheel = v->rouletteView();
        // A viewer's wheel first fills to the server's strength and starts 1.1 s after the spin.
        appSeconds(1.0);
        EXPECT_EQ(wheel->level.get(), 3);
        EXPECT_EQ(wheel->chargeTicks(), 6);
        EXPECT_EQ(wheel->state(), 0);
        appSeconds(0.2);
        EXPECT_EQ(wheel->state(), 2);
        appSeconds(12);
        EXPECT_NEAR(wheel->discAngle(), restingAngle(segmentIndex(), int(kSegments.size())), 1e-3);
        for (int k = 1; k <= 6; ++k)
            EXPECT_NEAR(card(k)->layerTransform().rotationX, k == winner ? 0 : RouletteCardGroupView::kFlipDownRadians, 1e-2)
                << "card " << k;

        takeSounds();
        roundSeconds(devserver::RouletteRules::kSpinSeconds);
        waitForState(4);
        appSeconds(0.1);
        EXPECT_EQ(takeSounds(), c.sounds);
        if (c.wins) {
            ASSERT_NE(v->resultView(), nullptr);
            EXPECT_EQ(v->getResultString(), manager()->rouletteGameView()->getResultString());
            EXPECT_FALSE(v->getResultString().isEmpty());
        } else {
            EXPECT_EQ(v->resultView(), nullptr);
            EXPECT_TRUE(showsTip(v, c.tip));
        }

        // Cleared interval_time seconds after the result.
        appSeconds(kIntervalSeconds - 0.5);
        EXPECT_EQ(control()->state.get(), 4);
        appSeconds(0.5);
        EXPECT_EQ(control()->state.get(), 0);
        EXPECT_EQ(v->resultView(), nullptr);
        EXPECT_EQ(v->maxBetValue(), 0);
        EXPECT_EQ(card(staked)->total(), 0);
        EXPECT_TRUE(showsTip(v, "game_tip_user_waitStartGame"));
        roundSeconds(kIntervalSeconds);
    }
}

TEST_F(RouletteFixture, StakeTapsKeepTheRoundCapAndTheBalance)
{
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    RouletteGameView* v = view();
    m_server.memoryWorld()->setBalance(kViewer, 1000000);
    sendRoomCommand(m_anchor.get(), "startgame");
    waitForRequests("startgame", 1);
    roundSeconds(kPreSeconds);
    waitForState(2);
    GameBetBar* bar = v->gameBetBar();
    UserInfo* user = m_session.loginModel()->userInfo();
    user->setMember_gold("100000");

    const struct Case {
        const char* name;
        qint64 staked;     // restored before the tap
        qint64 chip;
        const char* gold;
        const char* banner; // title of the refusal, empty when accepted
        const char* subtitle; // of the refusal (the cap's is said once, in the title)
    } cases[] = {
        {"cap reached exactly", 19900, 100, "100000", "", ""},
        {"cap passed", 19900, 1000, "100000", "押注总金额超过20000", ""},
        {"balance equals the chip", 0, 1000, "1000", "", ""},
        {"balance a coin short", 0, 1000, "999", "金币不足", "金币不足,请充值后再试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v->cardGroupView()->reset();
        v->handleGameStatus(0, {});
        v->handleGameStatus(2, {});
        if (c.staked)
            v->resumeBetInfo({QStringLiteral("1#%1").arg(c.staked)});
        user->setMember_gold(QString::fromLatin1(c.gold));
        selectChip(c.chip);
        m_views.banners.clear();
        const int before = int(m_server.requests("bet").size());
        v->cardGroupView()->touchCardAction(card(4));
        const bool accepted = QString::fromUtf8(c.banner).isEmpty();
        if (accepted) {
            ASSERT_NO_FATAL_FAILURE(waitForRequests("bet", before + 1));
            // The server takes it: its new balance follows the stake's echo.
            const QString left = QString::number(m_server.memoryWorld()->balance(kViewer));
            ASSERT_TRUE(testsupport::waitUntil([user, left] { return user->member_gold() == left; }));
            EXPECT_EQ(sentBets().last(), QStringLiteral("4#%1").arg(bar->currentCoin()));
            EXPECT_EQ(card(4)->total(), bar->currentCoin());
        } else {
            ASSERT_FALSE(m_views.banners.isEmpty()) << "no banner";
            EXPECT_EQ(bannerTitle(), QString::fromUtf8(c.banner));
            EXPECT_EQ(m_views.banners.last().subTitle, QString::fromUtf8(c.subtitle));
            EXPECT_EQ(card(4)->total(), 0);
            EXPECT_EQ(v->maxBetValue(), c.staked);
            EXPECT_EQ(int(m_server.requests("bet").size()), before);
        }
    }

    // A stake that reaches the server after the window closed is refused: it comes off the card and the
    // round's total, with the server's message.
    user->setMember_gold("100000");
    v->handleGameStatus(0, {});
    v->handleGameStatus(2, {});
    const int before = int(m_server.requests("bet").size());
    v->cardGroupView()->touchCardAction(card(5));
    EXPECT_EQ(card(5)->total(), bar->currentCoin());
    roundSeconds(kBetSeconds);
    waitForRequests("bet", before + 1);
    ASSERT_TRUE(testsupport::waitUntil([this] { return bannerTitle() == QStringLiteral("现在不能下注"); }));
    EXPECT_EQ(card(5)->total(), 0);
    EXPECT_EQ(v->maxBetValue(), 0);

    // With the link down a tap draws nothing, sends nothing and says why.
    ServiceClient::sharedInstance()->disconnect();
    ASSERT_TRUE(testsupport::waitUntil([] { return !ServiceClient::sharedInstance()->isLogin(); }));
    v->handleGameStatus(0, {});
    v->handleGameStatus(2, {});
    m_views.banners.clear();
    v->cardGroupView()->touchCardAction(card(3));
    EXPECT_EQ(card(3)->total(), 0);
    EXPECT_EQ(bannerTitle(), StakeLedger::kLinkDownText);
    EXPECT_EQ(int(m_server.requests("bet").size()), before + 1);
}

// The server takes in no stake for a while (the link stays open, nothing answers): each stake shows at once,
// faint until the server's word on it. The window closing on screen with stakes unconfirmed tells the player,
// once. When the server answers, in the order the stakes were sent, its echo confirms one (drawn in full, the
// balance the server's) and its refusal takes the other back (off the card and the round's total, the
// server's message, the balance unchanged).
TEST_F(RouletteFixture, AStakeIsUnconfirmedUntilTheServerAnswersIt)
{
    ASSERT_NO_FATAL_FAILURE(openWindowOnASilentServer());
    RouletteGameView* v = view();
    UserInfo* user = m_session.loginModel()->userInfo();
    const QList<devserver::GameServer::CommandContext>& held = m_heldBets;
    const qint64 gold = user->goldAmount();
    StakeLedger* stakes = v->stakes();
    kit::View* confirmed = card(3)->imageView();
    kit::View* refused = card(5)->imageView();
    v->cardGroupView()->touchCardAction(card(3));
    v->cardGroupView()->touchCardAction(card(5));
    ASSERT_TRUE(testsupport::waitUntil([&] { return held.size() == 2; }));
    for (kit::View* badge : {confirmed, refused}) {
        EXPECT_FALSE(badge->isHidden());
        EXPECT_EQ(badge->alpha(), StakeLedger::kUnconfirmedAlpha);
        EXPECT_TRUE(stakes->isUnconfirmed(badge));
    }
    EXPECT_EQ(v->maxBetValue(), 200);

    // The countdown runs out with no word from the server; the player hears of it once an answer on its way
    // would have come.
    m_views.banners.clear();
    appSeconds(kBetSeconds);
    EXPECT_EQ(v->gameTimer()->currentTitle(), "0");
    EXPECT_TRUE(m_views.banners.isEmpty());
    appSeconds(StakeLedger::kAnswerGraceMs / 1000.0);
    ASSERT_EQ(m_views.banners.size(), 1) << "the unanswered stakes were not told";
    EXPECT_EQ(bannerTitle(), StakeLedger::kUnconfirmedTitle);
    EXPECT_EQ(m_views.banners.last().subTitle, StakeLedger::kUnconfirmedText);
    EXPECT_EQ(user->goldAmount(), gold);
    appSeconds(10);
    EXPECT_EQ(m_views.banners.size(), 1);

    // A stake tapped at 0, while the server has not ended the window, is unconfirmed too and told once more.
    kit::View* late = card(1)->imageView();
    v->cardGroupView()->touchCardAction(card(1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return held.size() == 3; }));
    EXPECT_EQ(late->alpha(), StakeLedger::kUnconfirmedAlpha);
    appSeconds(StakeLedger::kAnswerGraceMs / 1000.0);
    EXPECT_EQ(m_views.banners.size(), 2);
    EXPECT_EQ(bannerTitle(), StakeLedger::kUnconfirmedTitle);

    // The server wakes: it took the first stake and refuses the second and the third.
    const devserver::GameServer::CommandContext first = held.at(0), second = held.at(1);
    m_server.replyJson(first.userName, "bet",
                       QJsonObject{{"user_id", first.userName.toLongLong()}, {"user_bets", "3#100"},
                                   {"leaderboard_list", QJsonArray()}},
                       first.roomId);
    m_server.replyJson(first.userName, "updatechips", QJsonObject{{"user_chips", gold - 100}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return user->goldAmount() == gold - 100; }));
    EXPECT_EQ(confirmed->alpha(), 1.0);
    EXPECT_FALSE(stakes->isUnconfirmed(confirmed));
    EXPECT_EQ(card(3)->total(), 100);
    EXPECT_EQ(refused->alpha(), StakeLedger::kUnconfirmedAlpha);
    m_server.replyError(second.userName, "bet", devserver::GameServer::kErrorRefused, QStringLiteral("现在不能下注"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return card(5)->total() == 0; }));
    EXPECT_EQ(bannerTitle(), QStringLiteral("现在不能下注"));
    EXPECT_EQ(refused->alpha(), 1.0);
    m_server.replyError(second.userName, "bet", devserver::GameServer::kErrorRefused, QStringLiteral("现在不能下注"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return card(1)->total() == 0; }));
    EXPECT_EQ(late->alpha(), 1.0);
    EXPECT_EQ(stakes->pending(), 0);
    EXPECT_EQ(v->maxBetValue(), 100);
    EXPECT_EQ(card(3)->total(), 100);
    EXPECT_EQ(user->goldAmount(), gold - 100);
}

// The link is lost before the server answers a stake: whether the server took it is unknown, so its badge
// stays faint (no answer will come on that link) until the game is rebuilt from the server's state.
TEST_F(RouletteFixture, AStakeSentOnALinkLostBeforeItsAnswerStaysUnconfirmed)
{
    ASSERT_NO_FATAL_FAILURE(openWindowOnASilentServer());
    RouletteGameView* v = view();
    const QList<devserver::GameServer::CommandContext>& held = m_heldBets;
    StakeLedger* stakes = v->stakes();
    kit::View* badge = card(3)->imageView();
    v->cardGroupView()->touchCardAction(card(3));
    ASSERT_TRUE(testsupport::waitUntil([&] { return held.size() == 1; }));

    // The server drops the link and forgets the session: the link tries to come back and is declared lost.
    ServiceClient* link = ServiceClient::sharedInstance();
    ASSERT_TRUE(m_server.cutSocket(kViewer, false));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        appSeconds(0.05);
        return !link->isLogin() && !link->isReconnecting();
    }));
    EXPECT_EQ(stakes->pending(), 0);
    EXPECT_TRUE(stakes->isUnconfirmed(badge));
    EXPECT_EQ(badge->alpha(), StakeLedger::kUnconfirmedAlpha);

    stakes->clear();
    EXPECT_FALSE(stakes->isUnconfirmed(badge));
    EXPECT_EQ(badge->alpha(), 1.0);
}

TEST_F(RouletteFixture, AnchorStartsChargesSpinsAndRestartsByHimself)
{
    becomeAnchor();
    ASSERT_NO_FATAL_FAILURE(openGame(true));
    RouletteGameView* v = view();
    KXMainButton* start = v->gameControlBar()->btnStartGame();
    EXPECT_TRUE(showsTip(v, "game_tip_dealer_startGame"));
    EXPECT_TRUE(start->isEnabled());

    start->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    waitForRequests("startgame", 1);
    ASSERT_TRUE(testsupport::waitUntil([start] { return !start->isEnabled(); }));
    roundSeconds(kPreSeconds);
    waitForState(2);
    EXPECT_TRUE(showsTip(v, "game_tip_dealer_waitBet1"));
    EXPECT_FALSE(v->cardGroupView()->isEnabled());

    roundSeconds(kBetSeconds);
    waitForState(3);
    RouletteView* wheel = v->rouletteView();
    EXPECT_TRUE(showsTip(v, "game_tip_dealer_flop2"));
    EXPECT_EQ(wheel->state(), 1);
    EXPECT_TRUE(wheel->isEnabled());

    // Held for five ticks: level 3.
    wheel->btnBall()->sendActionsForControlEvents(kit::ControlEventTouchDown);
    appSeconds(0.55);
    wheel->btnBall()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_NO_FATAL_FAILURE(waitForRequests("flop", 1));
    const auto flops = m_server.requests("flop");
    const sfs::Object* flop = flops.at(0).params.object("p");
    ASSERT_NE(flop, nullptr);
    EXPECT_EQ(flop->toInt("card_position", -1), 0);
    EXPECT_EQ(flop->toInt("card_degree"), 3);
    waitForState(5);
    EXPECT_TRUE(wheel->timeout());
    // A second release while the wheel spins sends nothing.
    v->sendAction(RouletteControl::ActionSpin);
    appSeconds(12);
    EXPECT_EQ(m_server.requests("flop").size(), 1);
    EXPECT_NEAR(wheel->discAngle(), restingAngle(segmentIndex(), int(kSegments.size())), 1e-3);
    EXPECT_TRUE(showsTip(v, "game_tip_dealer_waitResult"));

    roundSeconds(devserver::RouletteRules::kSpinSeconds);
    waitForState(4);
    // The auto start box is ticked: the next round starts at the clearing.
    appSeconds(kIntervalSeconds);
    EXPECT_EQ(control()->state.get(), 0);
    waitForRequests("startgame", 2);

    // Unticked, the start button comes back instead.
    roundSeconds(kPreSeconds);
    waitForState(2);
    v->gameControlBar()->btnAutoStart()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_FALSE(control()->autoGame());
    roundSeconds(kBetSeconds);
    waitForState(3);
    roundSeconds(kPostSeconds);
    waitForState(5);
    roundSeconds(devserver::RouletteRules::kSpinSeconds);
    waitForState(4);
    appSeconds(kIntervalSeconds);
    EXPECT_EQ(control()->state.get(), 0);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(m_server.requests("startgame").size(), 2);
}

} // namespace RouletteRoundTestCases
