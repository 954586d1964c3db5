/*
 * Menu of flop-card views with fixed data, one section "界面". Each row adds a new view over the
 * menu: a dealer game view, a player game view for the test anchor's account number, or a card
 * group view. Every row adds another view, so repeated taps stack them.
 */
#include "My/Test/TestFlopCardViewController.h"

#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardGameView.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Live/ZVGiftListView.h"
#include "My/Test/TestGameFixtures.h"

TestFlopCardViewController::TestFlopCardViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestFlopCardViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("翻翻乐测试"));
    kit::TableViewSection* section = addSection(QStringLiteral("界面"));
    // Width and height are captured once at load, so later rows use these sizes even if the view
    // is resized.
    const qreal width = view()->bounds().width();
    const qreal height = ZVGiftListView::giftViewHeight(width);

    addRow<TestFlopCardViewController>(QStringLiteral("主播游戏界面"), [width, height](TestFlopCardViewController* menu) {
        menu->view()->addSubview(FlopCardGameView::create<FlopCardDealerGameView>(QRectF(0, 100, width, height)));
    }, section);
    addRow<TestFlopCardViewController>(QStringLiteral("玩家游戏界面"), [width, height](TestFlopCardViewController* menu) {
        menu->view()->addSubview(FlopCardGameView::create<FlopCardPlayerGameView>(QRectF(0, 0, width, height),
                                                            TestGameFixtures::accountNumber(TestGameFixtures::kAnchor)));
    }, section);
    addRow<TestFlopCardViewController>(QStringLiteral("牌组界面"), [width, height](TestFlopCardViewController* menu) {
        // The group view is 130 points narrower and centred on the current width. Width 375 gives
        // w = 245 at x = 187.5 - 122.5 = 65.
        const float w = float(width - 130);
        menu->view()->addSubview(
            new FlopCardGroupView(QRectF(menu->view()->bounds().width() / 2 - w / 2, 100, w, height - 50)));
    }, section);
}
