/*
 * Texas UI test menu. Each tap of a row builds a new view and adds it over the menu, so repeated
 * taps stack further copies.
 */
#include "My/Test/TestTexasUIViewController.h"

#include "Game/CardGames/GameCoinView.h"
#include "Game/Texas/TexasGameView.h"
#include "Utils/Tools.h"

TestTexasUIViewController::TestTexasUIViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestTexasUIViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("德州UI测试"));
    addSection();
    addRow<TestTexasUIViewController>(QStringLiteral("完整界面"), [](TestTexasUIViewController* menu) {
        // The game view starts at y 200, spans the menu's width and takes the height Tools gives
        // for the game area.
        menu->view()->addSubview(
            GameView::create<TexasGameView>(QRectF(0, 200, menu->view()->bounds().width(), Tools::getGameAreaHeight()), true));
    });
    addRow<TestTexasUIViewController>(QStringLiteral("金币视图"), [](TestTexasUIViewController* menu) {
        GameCoinView* coin = GameCoinView::coinView();
        coin->setCenter(QPointF(100, 200));
        menu->view()->addSubview(coin);
    });
}
