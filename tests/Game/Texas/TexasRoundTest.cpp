/*
 * Plays whole Texas rounds against an in-process development server. A RoundEngine runs the
 * server's round clock with TexasRules dealing the scripted kDeal, and a GameFactory opens the
 * game on the shared link the way a room does. Two clocks are moved separately: m_rounds->advance
 * moves server time in whole seconds, while advance() moves the app's kit::Clock for animations,
 * tips and timers. Calling openGame again rebuilds the game from the server's current state, which
 * is how resumes are tested. The tests cover a viewer's full round with two resumes, stakes
 * refused or unsent, and the anchor's own round with automatic restart.
 */
#include "Service/GameCommand.h"
#include "Service/LogUtil.h"
#include "Service/ServiceFixture.h"
#include "Game/CardGames/BullfightBullIconView.h"
#include "Game/CardGames/CardGroupBackgroundView.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/Framework/BigWinResultView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameAutoStartButton.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/StakeLedger.h"
#include "App/KXMainButton.h"
#include "App/Views/UserView.h"
#include "Game/Texas/TexasFlopView.h"
#include "Game/Texas/TexasGameControl.h"
#include "Game/Texas/TexasGameManager.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/Texas/TexasPokerView.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/game/TexasRules.h"
#include "kit/Animation.h"
#include "kit/GestureRecognizer.h"
#include "App/Model/GameConfig.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/ModelMapping.h"
#include "kit/Window.h"
#include "sfs/Client.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace TexasRoundTestCases {

namespace TexasRoundTestDetail {

using testsupport::waitUntil;

constexpr int kTexas = 1004;
// This must agree with bet_time in the client config and game.betTime on the server, because the
// timer label is expected to start at this value.
constexpr int kBetSeconds = 5;
// Banker Ks 3d (two pairs with the board), player 8h 7h (a flush from the fourth card on), board
// Kh 9h 3c 6h Qc: the player wins.
const QList<int> kDeal {51, 8, 30, 26, 50, 34, 9, 22, 45};

// Which card of a row lies face up, slot by slot.
QList<bool> openCards(GamePokerGroupView* row)
{
    // Only FlopCardView slots are listed, so an empty slot shortens the list.
    QList<bool> open;
    PokerGroupView* cards = row->pokerGroupView();
    for (qint64 i = 0; i < qint64(cards->cardNumbers()); ++i) {
        auto* card = qobject_cast<FlopCardView*>(cards->pokerViewAtIndex(i));
        if (card)
            open << card->isOpen();
    }
    return open;
}

// The tip banner shows that tip: springing in or standing, not shrinking away.
bool showsTip(GameView* view, const QString& tip)
{
    // The tip counts as shown only with the given image. If the show animation is running it must
    // be a spring (coming in), otherwise the layer's x scale must be positive, so a tip shrunk to
    // 0 fails.
    GameTipView* banner = view->tipView();
    kit::ImageView* image = banner->imgTip();
    if (!image || image->image() != kit::ImageCache::imageNamed(tip))
        return false;
    if (kit::Animation* running = banner->animationForKey(GameTipView::kShowAnimation))
        return dynamic_cast<kit::SpringAnimation*>(running) != nullptr;
    return banner->layerTransform().scaleX > 0;
}

template <class T> bool hasSubview(kit::View* view)
{
    // Only direct subviews are searched, not deeper descendants.
    for (kit::View* sub : view->subviews())
        if (qobject_cast<T*>(sub))
            return true;
    return false;
}

bool showsBadge(GameCardTypeView* badge, int type)
{
    // A null or hidden badge fails. Otherwise its image must be the one that kCardTypeImage names
    // for the type.
    return badge && !badge->isHidden()
           && badge->typeView()->image() == kit::ImageCache::imageNamed(TexasGameView::kCardTypeImage.arg(type));
}

class TexasRoundTest : public servicetest::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        devserver::RoundEngine::Options options;
        options.secondMs = 0;
        options.idleStartSeconds = 1000;
        options.seed = 7;
        m_rounds = std::make_unique<devserver::RoundEngine>(&m_server, options);
        // Each Texas room gets a new TexasRules instance from this factory.
        m_rounds->setRules(kTexas, [](int) { return std::make_unique<devserver::TexasRules>(); });
        devserver::GameWorld::GameConfig game;
        game.known = true;
        game.name = QStringLiteral("德州扑克");
        // Server and client carry the same chips, a bet time of 5 and a maximum of 1000, so the
        // limits the client checks before sending match what the server would enforce.
        game.betTime = kBetSeconds;
        game.maxBet = 1000;
        game.chips = {10, 100, 500};
        m_server.memoryWorld()->setGameConfig(kTexas, game);
        const QJsonObject config = QJsonDocument::fromJson(R"({"game_config": [{"id": 1004, "name": "德州扑克",
            "bet_option": "10,100,500", "max_bet": 1000, "pre_time": 5, "bet_time": 5, "post_time": 3,
            "interval_time": 4}], "common_config": {"auto_play_game": 1}})").object();
        m_session.setConfigModel(kit::ModelMapping::create<ConfigModel>(config));
        // The root view covers the whole screen, and openGame adds each built game view to it.
        m_root = new kit::View(QRectF(QPointF(0, 0), m_window->screenSize()));
        m_window->setRootView(m_root);
    }
    void TearDown() override
    {
        // The game is cleaned up before the factory is dropped, and the round engine is dropped
        // before the base fixture shuts the server down.
        if (m_factory)
            m_factory->cleanGame();
        m_factory.reset();
        m_rounds.reset();
        ServiceFixture::TearDown();
    }

    // A second link of the fixture's accounts, not the shared one.
    std::unique_ptr<ServiceClient> loginOther(const QString& user)
    {
        auto link = std::make_unique<ServiceClient>();
        // The login callback is ignored; success is judged by polling below.
        link->login(user, QStringLiteral("127.0.0.1"), m_server.port(), [](const QString&, const QString&) {});
        ServiceClient* raw = link.get();
        // The link counts as ready only once it is logged in with no heartbeat timeout pending.
        EXPECT_TRUE(waitUntil([raw] { return raw->isLogin() && raw->pendingHeartbeatTimeouts() == 0; }));
        return link;
    }
    void goLive(ServiceClient* anchor)
    {
        GameCommand::startLive(anchor, kTexas);
        // startLive has worked once the anchor's link has joined a room.
        ASSERT_TRUE(waitUntil([anchor] { return anchor->client()->lastJoinedRoomId() >= 0; }));
    }
    void join(ServiceClient* viewer)
    {
        GameCommand::playGame(viewer, kAnchor.toLongLong());
        ASSERT_TRUE(waitUntil([viewer] { return viewer->client()->lastJoinedRoomId() >= 0; }));
    }
    // The room's game on the shared link, as the room opens it; again for a resume.
    void openGame(bool anchor)
    {
        // The factory is built once and reused, so a second call restarts the same factory just as
        // a rejoin would.
        if (!m_factory) {
            m_factory = std::make_unique<GameFactory>();
            m_factory->setGameId(kTexas);
            m_factory->setAnchorId(kAnchor.toULongLong());
            m_factory->setIsAnchor(anchor);
            m_factory->PlayGameCompletion = [this](quint64, GameView* view) {
                if (view)
                    m_root->addSubview(view);
                ++m_builds;
            };
        }
        // m_builds counts completions, so the wait needs a new one from this start and not one
        // left over from an earlier call. A null view still counts but adds nothing.
        const int before = m_builds;
        m_factory->start();
        ASSERT_TRUE(waitUntil([&] { return m_builds > before; }));
        ASSERT_NE(manager(), nullptr);
        kit::View::layoutPendingViews();
    }
    TexasGameManager* manager() const { return qobject_cast<TexasGameManager*>(m_factory->gameManager()); }
    TexasGameView* view() const { return manager()->bGameView(); }
    TexasGameControl* control() const { return manager()->bGameControl(); }
    // Fixes the next deal on the room's rules, so it must run before the round starts.
    void dealNext() { static_cast<devserver::CardGameRules*>(m_rounds->rules(kRoom))->setNextCards(kDeal); }
    static void advance(qint64 ms) { kit::Clock::shared().advance(ms); }
    // Counts the requests of that command that the server has received.
    int sent(const QString& command) const { return int(m_server.requests(command).size()); }

    std::unique_ptr<devserver::RoundEngine> m_rounds;
    std::unique_ptr<GameFactory> m_factory;
    kit::View* m_root = nullptr;
    int m_builds = 0;
};

} // namespace TexasRoundTestDetail

using namespace TexasRoundTestDetail;

TEST_F(TexasRoundTest, AViewerStakesRaisesSeesTheShowdownAndResumesEveryStatus)
{
    auto anchor = loginOther(kAnchor);
    goLive(anchor.get());
    loginViewer();
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    EXPECT_TRUE(showsTip(view(), "game_tip_user_waitStartGame"));
    // No pile waits under the tip: it shows while the cards are dealt.
    EXPECT_TRUE(view()->dealView()->isHidden());

    dealNext();
    GameCommand::startGame(anchor.get());
    ASSERT_TRUE(waitUntil([&] { return showsTip(view(), "game_tip_user_waitDraw2"); }));
    EXPECT_TRUE(view()->dealView()->isHidden());
    // The anchor's draw deals the round. The 4000 ms lets the deal animations finish before the
    // sides are checked.
    GameCommand::drawCard(anchor.get(), 0, 0);
    ASSERT_TRUE(waitUntil([&] { return view()->publicCards().size() == 5; }));
    EXPECT_FALSE(view()->dealView()->isHidden());
    advance(4000);
    EXPECT_EQ(openCards(view()->publicCardsView()), (QList<bool>{true, true, true, false, false}));
    EXPECT_EQ(openCards(view()->dealerCardsView()), (QList<bool>{false, false}));
    EXPECT_EQ(openCards(view()->playerCardsView()), (QList<bool>{true, true}));
    EXPECT_FALSE(view()->coinView()->isHidden());
    EXPECT_TRUE(view()->dealView()->isHidden());

    // Bet round 1: a stake; the round's maximum and the balance refuse before sending.
    m_rounds->advance(devserver::CardGameRules::kDealSeconds);
    ASSERT_TRUE(waitUntil([&] { return view()->canBet; }));
    EXPECT_TRUE(showsTip(view(), "game_tip_user_startBet1"));
    // The window's whole time shows as it opens.
    EXPECT_EQ(view()->coinView()->timerLabel()->text(), QString::number(kBetSeconds));
    // (The view's own taps are tested with the view; here its events stand for them.)
    EXPECT_TRUE(view()->BetEvent(false, 100));
    EXPECT_EQ(view()->coinView()->betAmount(), 100u);
    // This is refused by the round maximum: 100 already staked + 1000 would exceed 1000.
    EXPECT_FALSE(view()->BetEvent(false, 1000));
    EXPECT_EQ(m_views.bannerTitle(), "本轮下注上限为1000金币, 你已达上限!");
    // This is refused for balance, and like the one before it sends nothing, so only one bet
    // request reaches the server.
    EXPECT_FALSE(view()->BetEvent(false, 600));
    EXPECT_EQ(m_views.bannerTitle(), "您的金币不足, 请充值");
    ASSERT_TRUE(waitUntil([&] { return sent("bet") == 1; }));
    const auto bets = m_server.requests("bet");
    const sfs::Object* bet = bets.first().params.object("p");
    ASSERT_TRUE(bet);
    // The stake is sent as the string "1#100".
    EXPECT_EQ(bet->toString("user_bets"), "1#100");
    EXPECT_EQ(control()->myTotalBet(), 100);

    // Its close brings the fourth community card forward; the anchor's turn sends it back open.
    m_rounds->advance(kBetSeconds);
    ASSERT_TRUE(waitUntil([&] { return view()->flopView() != nullptr; }));
    EXPECT_FALSE(view()->canBet);
    EXPECT_EQ(view()->flopView()->pokerView()->cardID(), kDeal.at(7));
    advance(1500);
    GameCommand::flop(anchor.get(), 1, 0);
    // Each poll also moves the app clock 200 ms so the flight can finish.
    ASSERT_TRUE(waitUntil([&] {
        advance(200);
        return view()->flopView() == nullptr;
    }));
    EXPECT_EQ(openCards(view()->publicCardsView()), (QList<bool>{true, true, true, true, false}));

    // The first raise repeats the first bet; the button then waits for the next round.
    m_rounds->advance(devserver::CardGameRules::kFlipSeconds);
    ASSERT_TRUE(waitUntil([&] { return !view()->addBetBtn()->isHidden(); }));
    EXPECT_TRUE(view()->addBetBtn()->isEnabled());
    EXPECT_TRUE(showsTip(view(), "game_tip_user_addBet"));
    EXPECT_TRUE(showsBadge(view()->playerTypeView(), devserver::TexasRules::Flush));
    // A tap on the table takes no stake in a raise round: the tip says to raise, and once raised, that the
    // anchor turns the cards next.
    auto tapTable = [this] {
        advance(3500); // the tip has gone
        kit::View* cards = view()->playerCardsView();
        m_window->tap(cards->convertPoint(cards->boundsCenter(), nullptr));
        advance(1000);
        return view()->tipView()->layerTransform().scaleX > 0.9;
    };
    EXPECT_TRUE(tapTable());
    EXPECT_TRUE(showsTip(view(), "game_tip_user_addBet"));
    // The raise repeats the first bet, 100, so the total is 200 and the button stays shown but
    // disabled.
    view()->addBetBtn()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_FALSE(view()->addBetBtn()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return sent("bet") == 2; }));
    EXPECT_TRUE(tapTable());
    EXPECT_TRUE(showsTip(view(), "game_tip_user_waitFlop1"));
    EXPECT_EQ(sent("bet"), 2);
    EXPECT_EQ(view()->coinView()->betAmount(), 200u);
    EXPECT_EQ(control()->firstAddBet(), 100);

    // Resumed in bet round 2 after the raise: the same table, the raise spent.
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    EXPECT_EQ(openCards(view()->publicCardsView()), (QList<bool>{true, true, true, true, false}));
    EXPECT_EQ(openCards(view()->playerCardsView()), (QList<bool>{true, true}));
    EXPECT_EQ(openCards(view()->dealerCardsView()), (QList<bool>{false, false}));
    EXPECT_EQ(view()->coinView()->betAmount(), 200u);
    EXPECT_FALSE(view()->addBetBtn()->isHidden());
    EXPECT_FALSE(view()->addBetBtn()->isEnabled());
    EXPECT_EQ(control()->firstAddBet(), 100);

    m_rounds->advance(kBetSeconds);
    ASSERT_TRUE(waitUntil([&] { return view()->flopView() != nullptr; }));
    advance(1500);
    GameCommand::flop(anchor.get(), 1, 0);
    ASSERT_TRUE(waitUntil([&] {
        advance(200);
        return view()->flopView() == nullptr;
    }));
    m_rounds->advance(devserver::CardGameRules::kFlipSeconds);
    ASSERT_TRUE(waitUntil([&] { return view()->addBetBtn()->isEnabled(); }));
    view()->addBetBtn()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_TRUE(waitUntil([&] { return sent("bet") == 3; }));
    // The second raise also repeats the first bet: 200 + 100 = 300.
    EXPECT_EQ(view()->coinView()->betAmount(), 300u);

    // The close of the last bet round: the VS intro, then the anchor turns his cards; the loser darkens.
    m_rounds->advance(kBetSeconds);
    ASSERT_TRUE(waitUntil([&] { return hasSubview<GameVSAnimationView>(view()); }));
    // The round badge stays between the hole rows: the time left to turn the cards and the stake.
    EXPECT_FALSE(view()->coinView()->isHidden());
    EXPECT_EQ(view()->coinView()->coinLabel()->text(), "300");
    EXPECT_GT(view()->coinView()->timerLabel()->text().toInt(), 0);
    advance(6000);
    EXPECT_FALSE(hasSubview<GameVSAnimationView>(view()));
    EXPECT_TRUE(showsTip(view(), "game_tip_user_waitFlop1"));
    // These two flops plus the two earlier turns of community cards make the 4 flop requests
    // checked below.
    for (int position : {0, 1})
        GameCommand::flop(anchor.get(), 1, position);
    ASSERT_TRUE(waitUntil([&] {
        advance(200);
        return openCards(view()->dealerCardsView()) == QList<bool>({true, true}) && showsBadge(view()->dealerTypeView(), 3);
    }));
    EXPECT_EQ(sent("flop"), 4);
    // The banker's row is darkened because the player won, as the deal's comment says.
    EXPECT_NE(view()->dealerCardsView()->maskView(), nullptr);
    EXPECT_EQ(view()->playerCardsView()->maskView(), nullptr);

    // Resumed after the close: every card open, both badges, the loser dark, no flight.
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    // After the close every community card is open, including the fifth.
    EXPECT_EQ(openCards(view()->publicCardsView()), QList<bool>(5, true));
    EXPECT_EQ(openCards(view()->dealerCardsView()), (QList<bool>{true, true}));
    EXPECT_TRUE(showsBadge(view()->dealerTypeView(), devserver::TexasRules::TwoPairs));
    EXPECT_TRUE(showsBadge(view()->playerTypeView(), devserver::TexasRules::Flush));
    EXPECT_NE(view()->dealerCardsView()->maskView(), nullptr);
    EXPECT_EQ(view()->flopView(), nullptr);
    EXPECT_EQ(view()->coinView()->betAmount(), 300u);

    // Settled: the win pop-up 3 s later; the table clears at the interval.
    servicetest::Recorder results({LogUtil::serviceNotificationNameForCommand(QStringLiteral("result"))});
    m_rounds->advance(devserver::CardGameRules::kFlipSeconds);
    ASSERT_TRUE(waitUntil([&] { return results.all.size() == 1; }));
    EXPECT_FALSE(view()->publicCards().isEmpty());
    // The pop-up appears about 3 s after the result: there is none at 2.9 s, and it shows within
    // the next 100 ms steps.
    advance(2900);
    EXPECT_EQ(view()->resultView(), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        advance(100);
        return view()->resultView() != nullptr;
    }));
    // By the time the pop-up shows, the table has been cleared.
    EXPECT_TRUE(view()->publicCards().isEmpty());
    EXPECT_TRUE(view()->gameTimer()->isHidden());
    advance(4000);
    EXPECT_TRUE(showsTip(view(), "game_tip_user_waitStartGame"));
    EXPECT_EQ(control()->myTotalBet(), 0);
    // The viewer's side never starts a round, so the server has still received only the anchor's
    // one start.
    EXPECT_EQ(sent("startgame"), 1);
}

// A stake the server refuses comes off the badge and the round's stakes with the server's message; none is
// drawn while the link is down, and the user is told.
TEST_F(TexasRoundTest, RefusedAndUnsentStakesAreTakenBackAndExplained)
{
    auto anchor = loginOther(kAnchor);
    goLive(anchor.get());
    loginViewer();
    ASSERT_NO_FATAL_FAILURE(openGame(false));
    m_session.loginModel()->userInfo()->setMember_gold(QStringLiteral("5000"));
    // The view accepts the stake at once and shows it faint, even though the server will refuse it
    // because no round is open.
    EXPECT_TRUE(view()->BetEvent(false, 100)); // no round is open
    // Faint until the server's word.
    EXPECT_EQ(view()->coinView()->coinLabel()->alpha(), StakeLedger::kUnconfirmedAlpha);
    ASSERT_TRUE(waitUntil([&] { return m_views.bannerTitle() == QStringLiteral("现在不能下注"); }));
    // The server's refusal restores full alpha and takes the 100 back off both the badge and the
    // control's totals.
    EXPECT_EQ(view()->coinView()->coinLabel()->alpha(), 1.0);
    EXPECT_EQ(view()->coinView()->betAmount(), 0u);
    EXPECT_EQ(control()->myTotalBet(), 0);
    EXPECT_EQ(control()->firstBet(), 0);

    ServiceClient::sharedInstance()->disconnect();
    // With the link down the stake is refused locally: the banner explains why and no second bet
    // request is sent.
    EXPECT_FALSE(view()->BetEvent(false, 100));
    EXPECT_EQ(m_views.bannerTitle(), StakeLedger::kLinkDownText);
    EXPECT_EQ(view()->coinView()->betAmount(), 0u);
    EXPECT_EQ(sent("bet"), 1);
}

TEST_F(TexasRoundTest, TheAnchorDealsTurnsTheCardsOverSeesEveryStakeAndRestartsByItself)
{
    LoginModel* session = m_session.loginModel();
    // The session's ID and member id are both set to kAnchor, so the shared link logs in as the
    // anchor whose room is then opened.
    session->ID = kAnchor;
    setSession(QStringLiteral("1"));
    session->userInfo()->setMember_id(kAnchor);
    loginViewer();
    ASSERT_NO_FATAL_FAILURE(openGame(true));
    auto viewer = loginOther(kViewer);
    ASSERT_NO_FATAL_FAILURE(join(viewer.get()));
    EXPECT_TRUE(showsTip(view(), "game_tip_dealer_startGame"));
    EXPECT_EQ(view()->addBetBtn(), nullptr);

    dealNext();
    KXMainButton* start = view()->gameControlBar()->btnStartGame();
    // The start button is enabled by hand before it is tapped.
    start->setEnabled(true);
    start->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_TRUE(waitUntil([&] { return view()->dealView()->isUserInteractionEnabled(); }));
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(showsTip(view(), "game_tip_dealer_draw2"));
    view()->DealEvent();
    // Calling DealEvent disables taps on the pile, so a second deal cannot be sent.
    EXPECT_FALSE(view()->dealView()->isUserInteractionEnabled());
    ASSERT_TRUE(waitUntil([&] { return view()->publicCards().size() == 5; }));
    advance(4000);

    // Every viewer's stake grows the anchor's total.
    m_rounds->advance(devserver::CardGameRules::kDealSeconds);
    ASSERT_TRUE(waitUntil([&] { return showsTip(view(), "game_tip_dealer_waitBet1"); }));
    GameCommand::bet(viewer.get(), QStringLiteral("1#100"));
    // A viewer's stake, pushed by the server, raises the anchor's total to 100.
    ASSERT_TRUE(waitUntil([&] { return view()->coinView()->betAmount() == 100u; }));

    // The card in front is the anchor's to turn.
    m_rounds->advance(kBetSeconds);
    ASSERT_TRUE(waitUntil([&] { return view()->flopView() != nullptr; }));
    EXPECT_TRUE(showsTip(view(), "game_tip_dealer_flop1"));
    advance(1500);
    view()->flopView()->FlopEvent();
    ASSERT_TRUE(waitUntil([&] {
        advance(200);
        return view()->flopView() == nullptr;
    }));
    EXPECT_EQ(sent("flop"), 1);

    // After each flip a new bet round opens, shown by betIndex. Only round 2's close brings a
    // community card forward; round 3's close leads to the showdown.
    for (int betRound : {2, 3}) {
        m_rounds->advance(devserver::CardGameRules::kFlipSeconds);
        ASSERT_TRUE(waitUntil([&] { return control()->betIndex() == quint64(betRound); }));
        EXPECT_TRUE(showsTip(view(), "game_tip_dealer_waitAddBet"));
        m_rounds->advance(kBetSeconds);
        if (betRound == 2) {
            ASSERT_TRUE(waitUntil([&] { return view()->flopView() != nullptr; }));
            advance(1500);
            view()->flopView()->FlopEvent();
            ASSERT_TRUE(waitUntil([&] {
                advance(200);
                return view()->flopView() == nullptr;
            }));
        }
    }

    // The showdown: the intro, then the anchor turns his two cards.
    ASSERT_TRUE(waitUntil([&] { return hasSubview<GameVSAnimationView>(view()); }));
    advance(6000);
    // The anchor's two hole-card turns are the 3rd and 4th flop requests.
    view()->FlopEvent(0);
    view()->FlopEvent(1);
    ASSERT_TRUE(waitUntil([&] {
        advance(200);
        return showsBadge(view()->dealerTypeView(), devserver::TexasRules::TwoPairs);
    }));
    EXPECT_EQ(sent("flop"), 4);
    EXPECT_EQ(openCards(view()->dealerCardsView()), (QList<bool>{true, true}));
    EXPECT_NE(view()->dealerCardsView()->maskView(), nullptr);

    // Settled: the winners' list; at the clearing the selected automatic start opens the next round.
    view()->gameControlBar()->btnAutoStart()->setSelected(true);
    servicetest::Recorder results({LogUtil::serviceNotificationNameForCommand(QStringLiteral("result"))});
    m_rounds->advance(devserver::CardGameRules::kFlipSeconds);
    ASSERT_TRUE(waitUntil([&] { return results.all.size() == 1; }));
    // The 3000 ms reaches the settlement, where the anchor sees the winners' list; the next 1000
    // ms reaches the clearing.
    advance(3000);
    EXPECT_TRUE(showsTip(view(), "game_tip_dealer_waitResult"));
    EXPECT_TRUE(hasSubview<BigWinResultView>(view()));
    advance(1000);
    ASSERT_TRUE(waitUntil([&] { return sent("startgame") == 2; }));
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(hasSubview<BigWinResultView>(view()));
}

} // namespace TexasRoundTestCases
