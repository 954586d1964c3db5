/*
 * Runs a whole anchor-side roulette game. On view load, it logs in as the test anchor, and the
 * login callback builds the RouletteGameManager on first use, adds its game view to this screen
 * and starts the live through its game control. When the screen disappears, the manager is cleaned
 * up and released; the destructor handles a manager that still exists.
 */
#include "My/Test/TestRouletteTotalUIScene.h"

#include "Game/Framework/GameControl.h"
#include "Game/Framework/GameView.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "My/Test/TestGameFixtures.h"
#include "Service/ServiceClient.h"

TestRouletteTotalUIScene::TestRouletteTotalUIScene(QObject* parent) : kit::ViewController(parent) {}

TestRouletteTotalUIScene::~TestRouletteTotalUIScene()
{
    if (m_gameManager) {
        m_gameManager->cleanup();
        delete m_gameManager.data();
    }
}

RouletteGameManager* TestRouletteTotalUIScene::gameManager()
{
    if (!m_gameManager)
        m_gameManager = GameManager::create<RouletteGameManager>(
            RouletteGameManager::kGameId, TestGameFixtures::accountNumber(TestGameFixtures::kAnchorC), true, this);
    return m_gameManager;
}

void TestRouletteTotalUIScene::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    // Through this guarded pointer, a callback that arrives after the screen is destroyed returns
    // without touching it.
    QPointer<TestRouletteTotalUIScene> self(this);
    // Whatever the login's outcome: the link sends nothing while it is not logged in.
    TestGameFixtures::login(ServiceClient::sharedInstance(), TestGameFixtures::kAnchor,
                            [self](const QString&, const QString&) {
                                if (!self)
                                    return;
                                GameManager* manager = self->gameManager();
                                // The superview check keeps a second callback from adding the game
                                // view again.
                                if (GameView* gameView = manager->gameView(); gameView && gameView->superview() != self->view())
                                    self->view()->addSubview(gameView);
                                if (GameControl* control = manager->gameControl())
                                    control->startLive();
                            });
}

void TestRouletteTotalUIScene::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    if (m_gameManager) {
        m_gameManager->cleanup();
        m_gameManager->deleteLater();
        // Nulled so that gameManager() builds a new manager if the screen shows again.
        m_gameManager = nullptr;
    }
}
