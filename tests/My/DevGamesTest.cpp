// The game test menus: the game menu landing on the bullfight screens, the roulette menu landing on its wheel
// screen, the views each row lays down, the wheel's counters, the bet bar's chips, and the logic screens
// against a game server of their own with the developer settings' accounts.
#include "DevGamesFixture.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/SceneMap.h"
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightFightView.h"
#include "Game/Bullfight/BullfightFlopView.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/Framework/CardView.h"
#include "Game/Framework/CoinButton.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameView.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteView.h"
#include "My/Test/TestBullfightUIViewController.h"
#include "My/Test/TestBullfightViewController.h"
#include "My/Test/TestFlopCardViewController.h"
#include "My/Test/TestGameUIViewController.h"
#include "My/Test/TestGameViewController.h"
#include "My/Test/TestPokerViewController.h"
#include "My/Test/TestRouletteLogicScene.h"
#include "My/Test/TestRouletteTotalUIScene.h"
#include "My/Test/TestRouletteUIViewController.h"
#include "My/Test/TestRouletteViewController.h"
#include "My/Test/TestTexasUIViewController.h"
#include "My/Test/TestTexasViewController.h"
#include "My/Test/TestThreeCardsViewController.h"
#include "My/Test/TestViewController.h"
#include "Service/ServiceClient.h"
#include "sfs/Client.h"

#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"
#include "kit/TextView.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace DevGamesTestCases {

using devgamestest::DevGamesFixture;

// Depth-first collection of views of type T. A matching view's own subviews are not searched, so a
// T nested inside another T is not returned.
template <class T> QList<T*> descendantsOf(kit::View* view)
{
    QList<T*> out;
    for (kit::View* v : view->subviews()) {
        if (auto* t = qobject_cast<T*>(v))
            out.append(t);
        else
            out.append(descendantsOf<T>(v));
    }
    return out;
}

// Scene names from the root to the top of the stack, so whole navigation stacks can be compared as
// lists.
QStringList screenNames(kit::NavigationController* nav)
{
    QStringList names;
    for (kit::ViewController* vc : nav->viewControllers())
        names << SceneMap::sceneName(vc);
    return names;
}

// A configuration of three games, the third of them with a wheel of eight segments.
void installThreeGames()
{
    // Segment ids cycle through 1..6: i = 0..7 gives 1,2,3,4,5,6,1,2.
    QJsonArray payout;
    for (int i = 0; i < 8; ++i)
        payout.append(QJsonObject{{"id", i % 6 + 1}});
    const QJsonObject config{{"game_config", QJsonArray{QJsonObject{{"id", 1001}}, QJsonObject{{"id", 1003}},
                                                       QJsonObject{{"id", 1002}, {"payout_config", payout}}}}};
    // Replaces any earlier config model; WheelCountersAcrossVisits later sets it to null to take
    // the games away.
    DataCenter::sharedInstance()->setConfigModel(kit::ModelMapping::create<ConfigModel>(config));
}

// Empty subclass, so every test of this file runs under one suite name over the shared fixture.
class DevGames : public DevGamesFixture {};

TEST_F(DevGames, GameMenuLandsOnTheBullfightViewsWithTheMenusBehind)
{
    auto* root = new TestViewController();
    open(root);
    // One tap pushes the game menu, which pushes the bullfight menu, which pushes its UI screen;
    // the two-second step lets all four screens settle on the stack.
    ASSERT_TRUE(root->tapRow(QStringLiteral("游戏测试")));
    step(2000);
    EXPECT_EQ(screenNames(navigation()),
              (QStringList{"TestViewController", "TestGameViewController", "TestBullfightViewController",
                           "TestBullfightUIViewController"}));
    EXPECT_EQ(topScreen()->navigationItem()->title(), QStringLiteral("UI测试"));
    // Popping without animation changes topScreen at once, with no step needed.
    navigation()->popViewController(false);
    EXPECT_EQ(topScreen()->navigationItem()->title(), QStringLiteral("牛牛测试"));
    navigation()->popViewController(false);
    auto* menu = qobject_cast<TestGameViewController*>(topScreen());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("游戏"));
    const QList<kit::TableViewSection*> sections = menu->manager()->sections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0]->headerTitle, QStringLiteral("通用"));
    EXPECT_EQ(sections[1]->headerTitle, QStringLiteral("子游戏"));

    // Every row pushes its screen by class (the two built elsewhere are placeholders until they land).
    const QList<std::pair<QString, QString>> rows{
        {"接口测试", "TestGameServiceViewController"}, {"界面测试", "TestGameUIViewController"},
        {"效果测试", "TestAnimationViewController"},   {"翻翻乐测试", "TestFlopCardViewController"},
        {"转盘测试", "TestRouletteViewController"},     {"牛牛", "TestBullfightViewController"},
        {"德州", "TestTexasViewController"},            {"炸金花", "TestThreeCardsViewController"}};
    // The menu has exactly as many rows as the table, so every row is tried.
    EXPECT_EQ(menu->rowTitles().size(), rows.size());
    for (const auto& [title, className] : rows) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(menu->tapRow(title));
        step(1000);
        // Index 0 is the root and 1 is the game menu, so 2 is the screen the row pushed. value()
        // gives an empty string out of range, so a row that pushes nothing fails the comparison
        // instead of crashing.
        EXPECT_EQ(screenNames(navigation()).value(2), className);
        if (className == QStringLiteral("TestAnimationViewController")) {
            // The effects menu opens on the card test, and that is the view in front, not the menu's own.
            EXPECT_EQ(screenNames(navigation()).value(3), QStringLiteral("TestCardAnimationViewController"));
            kit::View* shown = topScreen()->view();
            ASSERT_NE(shown->superview(), nullptr);
            // The shown view being last among its superview's subviews means it is drawn in front
            // of its siblings.
            EXPECT_EQ(shown->superview()->subviews().last(), shown);
        }
        // Returns to the game menu before the next row, so index 2 is again that row's screen.
        navigation()->popToViewController(menu, false);
        step(100);
    }
}

TEST_F(DevGames, RouletteMenuLandsOnTheWheelScreen)
{
    auto* menu = new TestRouletteViewController();
    open(menu);
    // Opening the roulette menu pushes its wheel screen straight away; popping that screen exposes
    // the menu's rows.
    EXPECT_EQ(screenNames(navigation()), (QStringList{"TestRouletteViewController", "TestRouletteUIViewController"}));
    navigation()->popViewController(false);
    EXPECT_EQ(menu->rowTitles(), (QStringList{"分解UI测试", "逻辑测试", "整体UI测试"}));
    ASSERT_TRUE(menu->tapRow(QStringLiteral("逻辑测试")));
    step(1000);
    EXPECT_EQ(topScreen()->navigationItem()->title(), QStringLiteral("游戏逻辑测试"));
}

// Every row of the view menus lays its views over the menu; a second tap lays another.
TEST_F(DevGames, ViewRowsLayNewViewsOnEveryTap)
{
    // Installed before any menu opens, so views built by these rows find three games and the
    // eight-segment wheel.
    installThreeGames();
    const QList<std::pair<kit::ViewController*, QStringList>> menus{
        {new TestFlopCardViewController(), {"主播游戏界面", "玩家游戏界面", "牌组界面"}},
        {new TestBullfightUIViewController(),
         {"整体界面", "牌组", "金币界面", "vs动画显示", "翻牌界面用户效果", "翻牌界面主播效果", "斗牛界面"}},
        {new TestTexasUIViewController(), {"完整界面", "金币视图"}},
        {new TestGameUIViewController(),
         {"游戏胜利界面", "主播选择游戏界面", "大赢家结果页面", "big win界面", "翻翻乐历史界面", "转盘历史界面",
          "牛牛历史界面", "押注条", "显示提示消息", "隐藏提示消息"}},
        {new TestThreeCardsViewController(), {"CardGroup测试", "GamePokerGroupView测试"}},
    };
    QPointer<GameVSAnimationView> vs;
    for (const auto& [screen, rows] : menus) {
        // Each of the five screens is treated as a TestMenuViewController to reach tapRow and
        // view.
        auto* menu = static_cast<TestMenuViewController*>(screen);
        open(menu);
        SCOPED_TRACE(SceneMap::sceneName(menu).toStdString());
        for (const QString& row : rows) {
            SCOPED_TRACE(row.toStdString());
            const qsizetype before = menu->view()->subviews().size();
            ASSERT_TRUE(menu->tapRow(row));
            step(50);
            // The bet-bar row is exempt because it reuses one bar for the whole visit (see
            // BetBarEnablesChips...). The hide-tip row is exempt because it takes a view away.
            if (row != QStringLiteral("押注条") && row != QStringLiteral("隐藏提示消息")) {
                EXPECT_GT(menu->view()->subviews().size(), before);
            }
            if (row == QStringLiteral("vs动画显示")) {
                // Held in a QPointer so the check at the end can see it cleared once the view is
                // deleted.
                vs = static_cast<TestBullfightUIViewController*>(menu)->vsView();
                ASSERT_FALSE(vs.isNull());
            }
        }
        // Eight seconds per menu lets the animations started by its rows run out before the next
        // menu opens.
        step(8000);
    }
    // The VS animation leaves the screen when it ends, and is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vs.isNull());
}

TEST_F(DevGames, FlopCardRowsStackViewsAndTheThreeCardGroupOpensItsFirstThree)
{
    auto* flop = new TestFlopCardViewController();
    open(flop);
    const qsizetype before = flop->view()->subviews().size();
    flop->tapRow(QStringLiteral("牌组界面"));
    flop->tapRow(QStringLiteral("牌组界面"));
    // There is no step between the two taps, so each tap adds its view synchronously.
    EXPECT_EQ(flop->view()->subviews().size(), before + 2);

    auto* three = new TestThreeCardsViewController();
    open(three);
    three->tapRow(QStringLiteral("CardGroup测试"));
    step(500);
    const QList<PokerGroupView*> groups = subviewsOf<PokerGroupView>(three->view());
    ASSERT_EQ(groups.size(), 1);
    // This local `open` hides the fixture's open() for the rest of the test; both calls to open()
    // come before it.
    QList<bool> open;
    for (FlopCardView* card : descendantsOf<FlopCardView>(groups[0]))
        open << card->isOpen();
    // The group holds five cards, and only the first three are face up.
    EXPECT_EQ(open, (QList<bool>{true, true, true, false, false}));
}

TEST_F(DevGames, BetBarEnablesChipsAsItsAmountGrowsByAThousandATap)
{
    auto* menu = new TestGameUIViewController();
    open(menu);
    // Taps so far -> the chips enabled, by value.
    const QList<std::pair<int, QList<qint64>>> cases{
        {1, {5, 50, 500}}, {2, {5, 50, 500, 1234}}, {4, {5, 50, 500, 1234}}, {5, {5, 50, 500, 5000, 1234}},
        {7, {5, 50, 500, 5000, 1234, 6789}}};
    int taps = 0;
    for (const auto& [after, enabled] : cases) {
        // taps carries over between cases, so each case adds only the taps it lacks: 1, 1, 2, 1
        // and 2.
        while (taps < after) {
            menu->tapRow(QStringLiteral("押注条"));
            ++taps;
        }
        ASSERT_NE(menu->betBar(), nullptr);
        QList<qint64> on;
        for (CoinButton* chip : menu->betBar()->buttons())
            if (chip->isEnabled())
                on << chip->tag();
        EXPECT_EQ(on, enabled) << after << " taps";
    }
    // One bar for the whole visit.
    EXPECT_EQ(subviewsOf<GameBetBar>(menu->view()).size(), 1);
    // Its select callback names the chip.
    menu->betBar()->buttons().first()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(bannerTitle(), QStringLiteral("选中了5"));
}

TEST_F(DevGames, TipAndHistoryRows)
{
    auto* menu = new TestGameUIViewController();
    open(menu);
    // Hiding before any tip does nothing; the slot holds the newest tip only.
    menu->tapRow(QStringLiteral("隐藏提示消息"));
    EXPECT_EQ(menu->tipView(), nullptr);
    menu->tapRow(QStringLiteral("显示提示消息"));
    GameTipView* first = menu->tipView();
    menu->tapRow(QStringLiteral("显示提示消息"));
    // Compared by pointer: a second show builds a new tip view instead of reusing the first.
    EXPECT_NE(menu->tipView(), first);

    // The flop-card history ends with three cards; the roulette's and the bullfight's with one.
    const QList<std::pair<QString, qsizetype>> rows{{"翻翻乐历史界面", 3}, {"转盘历史界面", 1}, {"牛牛历史界面", 1}};
    for (const auto& [row, lastSize] : rows) {
        SCOPED_TRACE(row.toStdString());
        menu->tapRow(row);
        step(1000);
        const QList<FlopCardHelpView*> helps = subviewsOf<FlopCardHelpView>(menu->view());
        ASSERT_FALSE(helps.isEmpty());
        FlopCardHelpView* help = helps.last();
        // Every history holds five records; the games differ only in the length of the last
        // record.
        EXPECT_EQ(help->records().size(), 5);
        EXPECT_EQ(help->records().last().toList().size(), lastSize);
        // Within one point of the view's vertical centre once the step has let it settle.
        EXPECT_NEAR(help->center().y(), menu->view()->bounds().center().y(), 1);
        // Its close button slides it off and closes the box.
        ASSERT_TRUE(help->closeBlock);
        // The block is called directly with the help view, standing in for a tap on its close
        // button.
        help->closeBlock(help);
        step(2000);
        // A centre below the bottom edge shows the view has moved downwards off the screen.
        EXPECT_GT(help->center().y(), menu->view()->bounds().height());
    }
}

TEST_F(DevGames, WheelCountersAcrossVisits)
{
    installThreeGames();
    auto* wheelScreen = new TestRouletteUIViewController();
    open(wheelScreen);
    RouletteView* wheel = wheelScreen->rouletteView();
    ASSERT_NE(wheel, nullptr);
    // Eight segments, one per entry of the payout table installed above.
    EXPECT_EQ(wheel->payoutList().size(), 8);

    // The progress level goes 1 .. 5 and starts again at 1.
    QList<int> levels;
    // Seven calls show the wrap: after 5 comes 1, then 2.
    for (int i = 0; i < 7; ++i) {
        wheelScreen->goProgress();
        levels << wheelScreen->index();
    }
    EXPECT_EQ(levels, (QList<int>{1, 2, 3, 4, 5, 1, 2}));

    // A wheel at level 5 spins on at level 1.
    wheel->level = 5;
    wheelScreen->rollInfinite();
    EXPECT_EQ(wheel->level.get(), 1);
    // Reset before rolling, so the infinite spin does not carry into the target rolls.
    wheelScreen->reset();

    // The roll target grows by one per roll, for the whole process: a new screen goes on from it.
    const int start = TestRouletteUIViewController::rollTarget();
    wheelScreen->rollNext();
    // Fifteen seconds lets the roll finish and post its banner.
    step(15000);
    EXPECT_TRUE(bannerTitle().startsWith(QStringLiteral("index: ")));
    auto* again = new TestRouletteUIViewController();
    open(again);
    again->rollNext();
    again->rollNext();
    // One roll on the first screen and two on the second make start + 3.
    EXPECT_EQ(TestRouletteUIViewController::rollTarget(), start + 3);

    // Without three configured games there is no wheel: its actions do nothing, the cards still turn.
    DataCenter::sharedInstance()->setConfigModel(nullptr);
    auto* bare = new TestRouletteUIViewController();
    open(bare);
    EXPECT_EQ(bare->rouletteView(), nullptr);
    bare->rollNext();
    // Still start + 3: rollNext on a screen with no wheel leaves the counter unchanged.
    EXPECT_EQ(TestRouletteUIViewController::rollTarget(), start + 3);
    bare->flipUpWithDelay();
    step(5000);
    EXPECT_EQ(bannerTitle(), QStringLiteral("上翻完成"));
}

TEST_F(DevGames, PokerScreenCurlsTheTestCardOneLevelATap)
{
    auto* screen = new TestPokerViewController();
    open(screen);
    ASSERT_NE(screen->testCard(), nullptr);
    // 53 card views before dealing and 58 after, so a deal adds five.
    EXPECT_EQ(subviewsOf<CardView>(screen->view()).size(), 53);
    kit::Button* curl = screen->button(QStringLiteral("上卷"));
    ASSERT_NE(curl, nullptr);
    // Each tap raises the curl level by one; three seconds per tap lets each curl finish before
    // the level is read.
    for (int level = 1; level <= 3; ++level) {
        curl->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
        step(3000);
        EXPECT_EQ(screen->testCard()->curlLevel(), level);
    }
    EXPECT_EQ(bannerTitle(), QStringLiteral("卷完了"));
    screen->button(QStringLiteral("发牌"))->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    step(5000);
    EXPECT_EQ(subviewsOf<CardView>(screen->view()).size(), 58);
}

TEST_F(DevGames, RouletteLogicPanelsSendTheirCommandsWithTheFixedValues)
{
    auto* scene = new TestRouletteLogicScene();
    open(scene);
    // The scene starts in host mode. Segment 1 switches it to the user side and hides the anchor
    // panel.
    EXPECT_TRUE(scene->rouletteControl()->isHost());
    scene->segAction(1);
    EXPECT_TRUE(scene->anchorPanel()->isHidden());
    EXPECT_FALSE(scene->rouletteControl()->isHost());

    scene->userBtnAction(305);   // log in as the test viewer B
    ASSERT_TRUE(waitFor([] { return ServiceClient::sharedInstance()->isLogin(); }));
    EXPECT_EQ(ServiceClient::sharedInstance()->userId(), kViewer);
    // Anchor C goes live in game 1002 on its own client before the viewer asks to play. anchorC
    // stays in scope, so that link lasts to the end of the test.
    auto anchorC = goLive(kAnchorC, 1002);
    scene->userBtnAction(300);   // play the game of anchor C
    ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), 1));
    // Request parameters sit under "p"; user_id there is the anchor being joined, not the viewer.
    EXPECT_EQ(m_game.requests(QStringLiteral("playgame")).last().params.object("p")->toLongLong("user_id"),
              kAnchorC.toLongLong());
    // The bet is only sent once the viewer's client has joined a room.
    ASSERT_TRUE(waitFor([] { return ServiceClient::sharedInstance()->client()->lastJoinedRoomId() >= 0; }));
    scene->userBtnAction(301);   // 5 coins on card 6
    ASSERT_TRUE(waitForRequests(QStringLiteral("bet"), 1));
    // "6#5" carries card 6 and 5 coins, as the button's comment states.
    EXPECT_EQ(m_game.requests(QStringLiteral("bet")).last().params.object("p")->toString("user_bets"),
              QStringLiteral("6#5"));
    scene->userBtnAction(302);
    EXPECT_TRUE(waitForRequests(QStringLiteral("clearbet"), 1));
    scene->userBtnAction(303);
    EXPECT_TRUE(waitForRequests(QStringLiteral("history"), 1));
    scene->userBtnAction(304);
    EXPECT_TRUE(waitForRequests(QStringLiteral("quitgame"), 1));
    EXPECT_EQ(scene->result()->text(), QStringLiteral("0"));
}

TEST_F(DevGames, CardGameLoginsStartTheGameAndANewViewReplacesTheOld)
{
    auto* texas = new TestTexasViewController();
    open(texas);
    // The anchor-logic row signs in as anchor C and starts live with game 1004, as the two checks
    // below read back.
    texas->tapRow(QStringLiteral("主播逻辑"));
    ASSERT_TRUE(waitFor([texas] { return texas->gameView() != nullptr; }));
    EXPECT_EQ(ServiceClient::sharedInstance()->userId(), kAnchorC);
    EXPECT_EQ(m_game.requests(QStringLiteral("startlive")).last().params.object("p")->toInt("game_id"), 1004);
    GameView* first = texas->gameView();
    EXPECT_EQ(first->superview(), texas->view());
    // Horizontally centred, with its centre 200 points from the top.
    EXPECT_EQ(first->center(), QPointF(texas->view()->bounds().width() / 2, 200));
    // The factory's next hand-over replaces the view: the first leaves the screen.
    QPointer<GameView> firstP(first);
    // Calling the factory's handler directly stands in for a second hand-over of game 1004.
    texas->gameFactory()->handlePlayGame(QVariantMap{{"game_id", 1004}}, 1004);
    step(100);
    ASSERT_NE(texas->gameView(), nullptr);
    EXPECT_NE(texas->gameView(), first);
    // Passes whether the first view has already been deleted or merely detached from the screen's
    // view.
    EXPECT_TRUE(!firstP || firstP->superview() != texas->view());

    // A refused login names its error in the title and builds nothing.
    writeAccounts({QStringLiteral("anchorE")});
    auto* three = new TestThreeCardsViewController();
    open(three);
    three->tapRow(QStringLiteral("主播逻辑"));
    // Waits until the title has left the screen's default and is not empty, which is where the
    // error appears.
    ASSERT_TRUE(waitFor([three] { return three->title() != QStringLiteral("炸金花测试") && !three->title().isEmpty(); }));
    EXPECT_EQ(three->gameView(), nullptr);
}

TEST_F(DevGames, BullfightViewerLogicEndsWithTwoBullfightViews)
{
    // Anchor D goes live in game 1003 first, so the viewer logic has a game to join.
    auto anchorD = goLive(kAnchorD, 1003);
    auto* screen = new TestBullfightViewController();
    open(screen);
    // Opening pushes this screen's UI screen on top, as in the game-menu test; popping it brings
    // this screen back.
    navigation()->popViewController(false);
    ASSERT_NE(screen->timerLabel(), nullptr);
    EXPECT_EQ(screen->timerLabel()->text(), QStringLiteral("0"));
    screen->tapRow(QStringLiteral("用户完整逻辑"));
    ASSERT_TRUE(waitFor([screen] { return screen->gameView() != nullptr; }));
    // The row signs in as the main anchor account yet plays anchor D's game, as the playgame
    // user_id shows.
    EXPECT_EQ(ServiceClient::sharedInstance()->userId(), kAnchor);
    EXPECT_EQ(m_game.requests(QStringLiteral("playgame")).last().params.object("p")->toLongLong("user_id"),
              kAnchorD.toLongLong());
    ASSERT_NE(screen->gameManager(), nullptr);
    EXPECT_EQ(subviewsOf<BullfightGameView>(screen->view()).size(), 2);
}

TEST_F(DevGames, WholeRouletteShowsTheAnchorsGameAndOpensTheLive)
{
    installThreeGames();
    auto* scene = new TestRouletteTotalUIScene();
    open(scene);
    // Opening the scene alone signs in and starts live; no row is tapped.
    ASSERT_TRUE(waitForRequests(QStringLiteral("startlive"), 1));
    EXPECT_EQ(ServiceClient::sharedInstance()->userId(), kAnchor);
    EXPECT_EQ(m_game.requests(QStringLiteral("startlive")).last().params.object("p")->toInt("game_id"), 1002);
    ASSERT_NE(scene->gameManager(), nullptr);
    EXPECT_EQ(scene->gameManager()->gameView()->superview(), scene->view());
    EXPECT_TRUE(scene->gameManager()->isAnchor());
    // The manager's anchor id is anchor C's, while the session is signed in as the main anchor.
    EXPECT_EQ(scene->gameManager()->anchorId(), kAnchorC.toLongLong());
}

} // namespace DevGamesTestCases
