/*
 * Three-card game test menu on the card-game base. setupGame fixes the title, game id and anchor
 * E. Two rows are placeholders and two log in as a viewer or as the anchor. The last two draw card
 * groups with fixed data over the menu, adding a new view on each tap.
 */
#include "My/Test/TestThreeCardsViewController.h"

#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/ThreeCards/ThreeCardsGameManager.h"
#include "My/Test/TestGameFixtures.h"

TestThreeCardsViewController::TestThreeCardsViewController(QObject* parent) : TestCardGameViewController(parent) {}

void TestThreeCardsViewController::viewDidLoad()
{
    TestCardGameViewController::viewDidLoad();
    setupGame(QStringLiteral("炸金花测试"), ThreeCardsGameManager::kGameId, TestGameFixtures::kAnchorE);
    addEmptyRow(QStringLiteral("UI测试"));
    addEmptyRow(QStringLiteral("完整逻辑"));
    addLoginRow(QStringLiteral("用户逻辑"), false, TestGameFixtures::kAnchor);
    addLoginRow(QStringLiteral("主播逻辑"), true, TestGameFixtures::kAnchorE);
    addRow<TestThreeCardsViewController>(QStringLiteral("CardGroup测试"), [](TestThreeCardsViewController* menu) {
        // A 300 by 80 group at (100, 200), inset by 5 on every side; the red background shows the
        // frame around the inset.
        PokerGroupView* group = PokerGroupView::viewWithFrame(QRectF(100, 200, 300, 80), 5, kit::EdgeInsets{5, 5, 5, 5});
        group->setBackgroundColor(Qt::red);
        // Five cards with values 1 to 5, each drawn with the GamePokerView class.
        group->addAllPokerView(QVariantList{1, 2, 3, 4, 5}, QStringLiteral("GamePokerView"), 0, 3);
        group->show(false);
        menu->view()->addSubview(group);
    });
    addRow<TestThreeCardsViewController>(QStringLiteral("GamePokerGroupView测试"), [](TestThreeCardsViewController* menu) {
        GamePokerGroupView* group = GamePokerGroupView::viewWithOriginPoint(QPointF(100, 100), 2, 100, 5, 0, 10);
        group->setHeaderTitle(QStringLiteral("主播"));
        group->setHeaderTitleColor(Qt::green);
        menu->view()->addSubview(group);
    });
}
