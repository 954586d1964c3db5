/*
 * A test screen for the bullfight against the test server, built on the helpers of
 * TestCardGameViewController. It puts a timer label in the navigation bar, sets up the game and
 * adds rows. The viewer row logs in as the anchor account and builds a viewer BullfightGameManager
 * in m_gameManager, replacing any earlier one. The destructor cleans up and deletes a manager that
 * is still alive.
 */
#include "My/Test/TestBullfightViewController.h"

#include "Game/Bullfight/BullfightGameManager.h"
#include "Game/Framework/GameView.h"
#include "My/Test/TestGameFixtures.h"

#include "kit/BarButtonItem.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"

TestBullfightViewController::TestBullfightViewController(QObject* parent) : TestCardGameViewController(parent) {}

TestBullfightViewController::~TestBullfightViewController()
{
    // m_gameManager is a QPointer, so a manager that is already gone needs nothing here.
    if (m_gameManager) {
        m_gameManager->cleanup();
        // Deleted at once because the screen is going away; the replace path uses deleteLater
        // instead.
        delete m_gameManager.data();
    }
}

void TestBullfightViewController::viewDidLoad()
{
    TestCardGameViewController::viewDidLoad();
    m_timerLabel = new kit::Label(QRectF(0, 0, 50, 30));
    m_timerLabel->setText(QStringLiteral("0"));
    navigationItem()->setRightBarButtonItem(new kit::BarButtonItem(m_timerLabel, navigationItem()));
    setupGame(QStringLiteral("牛牛测试"), BullfightGameManager::kGameId, TestGameFixtures::kAnchorD);

    addPushRow(QStringLiteral("UI测试"), QStringLiteral("TestBullfightUIViewController"));
    addRow<TestBullfightViewController>(QStringLiteral("用户完整逻辑"), [](TestBullfightViewController* menu) {
        QPointer<TestBullfightViewController> self(menu);
        // self guards against the screen being closed before the login finishes.
        menu->loginAs(TestGameFixtures::kAnchor, [self] {
            if (!self)
                return;
            if (self->m_gameManager) {
                // The old manager is cleaned up first, then deleted later so that events it still
                // has queued can finish.
                self->m_gameManager->cleanup();
                self->m_gameManager->deleteLater();
            }
            self->m_gameManager = GameManager::create<BullfightGameManager>(
                BullfightGameManager::kGameId, TestGameFixtures::accountNumber(TestGameFixtures::kAnchorD), false, self.data());
            self->placeGameView(self->m_gameManager->gameView());
        });
    });
    addLoginRow(QStringLiteral("主播完整逻辑"), true, TestGameFixtures::kAnchorD);
    // The screen makes no controller or link of its own for these.
    addEmptyRow(QStringLiteral("用户逻辑"));
    addEmptyRow(QStringLiteral("清除下注"));
    addEmptyRow(QStringLiteral("主播逻辑"));

    // The views screen is pushed on arrival, so it shows first and this menu is one step back.
    pushOnArrival(screenWithClass(QStringLiteral("TestBullfightUIViewController")));
}
