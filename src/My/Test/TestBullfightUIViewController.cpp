/*
 * A test menu whose rows each build one bullfight view from fixed data and add it over the menu.
 * viewDidLoad reads the game area height once into m_gameAreaHeight. That height sizes the full
 * game view and the overlays, and showOverlay wraps the flop and fight views in a container of
 * that size. This screen only adds these views; the VS view is the exception and removes itself
 * once its animation ends.
 */
#include "My/Test/TestBullfightUIViewController.h"

#include "App/AlertContainerView.h"
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightFightView.h"
#include "Game/Bullfight/BullfightFlopView.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/Framework/PokerView.h"
#include "Utils/Tools.h"

TestBullfightUIViewController::TestBullfightUIViewController(QObject* parent) : TestMenuViewController(parent) {}

kit::View* TestBullfightUIViewController::showOverlay(kit::View* overlay)
{
    // The container starts at the origin, full width and m_gameAreaHeight tall. For example, a
    // 375-wide view gives a 375 × m_gameAreaHeight box.
    auto* container = new kit::View(QRectF(0, 0, view()->bounds().width(), m_gameAreaHeight));
    view()->addSubview(container);
    AlertContainerView::showView(overlay, container);
    return container;
}

void TestBullfightUIViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("UI测试"));
    // The height is read before the rows are added, because their actions use it.
    m_gameAreaHeight = Tools::getGameAreaHeight();
    addSection();

    addRow<TestBullfightUIViewController>(QStringLiteral("整体界面"), [](TestBullfightUIViewController* menu) {
        menu->view()->addSubview(
            GameView::create<BullfightGameView>(QRectF(0, 0, menu->view()->bounds().width(), menu->m_gameAreaHeight), false));
    });
    addRow<TestBullfightUIViewController>(QStringLiteral("牌组"), [](TestBullfightUIViewController* menu) {
        auto* group = new BullfightCardGroupView(QRectF(10, 10, 250, 60));
        group->addAllCards();
        menu->view()->addSubview(group);
    });
    addRow<TestBullfightUIViewController>(QStringLiteral("金币界面"), [](TestBullfightUIViewController* menu) {
        BullfightCoinView* coin = BullfightCoinView::coinView(true);
        coin->setCenter(QPointF(menu->view()->bounds().width() / 2, 100));
        menu->view()->addSubview(coin);
    });
    addRow<TestBullfightUIViewController>(QStringLiteral("vs动画显示"), [](TestBullfightUIViewController* menu) {
        auto* vs = new GameVSAnimationView(QRectF(0, 0, menu->view()->bounds().width(), 150), kAvatarUrl, kAvatarUrl, true);
        // m_vsView is a QPointer, so vsView() returns null once the finished animation deletes the
        // view.
        menu->m_vsView = vs;
        vs->setCenter(menu->view()->bounds().center());
        menu->view()->addSubview(vs);
        // The completion shows a message, then deletes the view it was given, if that view still
        // exists.
        vs->showWithCompletion([](GameVSAnimationView* shown) {
            Tools::showMessageWithTitle(QStringLiteral("动画结束了"), QString(), 3);
            if (shown)
                shown->removeFromSuperviewAndDelete();
        });
    });
    // flopRow makes one row action per role, capturing dealer by value: true plays the dealer
    // animation, false the player's.
    const auto flopRow = [](bool dealer) {
        return [dealer](TestBullfightUIViewController* menu) {
            const QRectF frame(0, 0, menu->view()->bounds().width(), menu->m_gameAreaHeight);
            auto* flop = new BullfightFlopView(frame);
            kit::View* container = menu->showOverlay(flop);
            // Card id 0 is placed at home (80, 140) inside the container after the overlay is
            // shown, so it sits above the overlay when the animation starts from there.
            PokerView* card = CardView::cardView<PokerView>(0);
            const QPointF home(80, 140);
            card->setCenter(home);
            container->addSubview(card);
            if (dealer)
                flop->playDealerCardAnimation(card, home, 1, {});
            else
                flop->playPlayerCardAnimation(card, home, 1, {});
        };
    };
    addRow<TestBullfightUIViewController>(QStringLiteral("翻牌界面用户效果"), flopRow(false));
    addRow<TestBullfightUIViewController>(QStringLiteral("翻牌界面主播效果"), flopRow(true));
    addRow<TestBullfightUIViewController>(QStringLiteral("斗牛界面"), [](TestBullfightUIViewController* menu) {
        auto* fight = new BullfightFightView(QRectF(0, 0, menu->view()->bounds().width(), menu->m_gameAreaHeight));
        menu->showOverlay(fight);
        // Five fixed cards each for dealer and player, plus the group centres, are set before
        // startFight is called.
        fight->dealerCards = QVariantList{1, 3, 20, 30, 40};
        fight->dealerGroupViewCenter = QPointF(100, 30);
        fight->playerCards = QVariantList{10, 31, 23, 35, 40};
        fight->playerGroupViewCenter = QPointF(200, 110);
        fight->startFight(true, {});
    });
}
