/*
 * Root developer menu and the register of the screens it leads to. Rows push screens by class-name
 * strings, so registerScreens must have run before a row is tapped. developerMenu wraps a new root
 * menu in a navigation controller. viewDidLoad fills one section: a row that leaves for the
 * application's normal flow, then rows that open the service, HTTP, login, home, my, live, game,
 * tool, widget and sound test menus.
 */
#include "My/Test/TestViewController.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "Login/Model/LoginModel.h"
#include "My/Test/TestAnimationViewController.h"
#include "My/Test/TestBullfightUIViewController.h"
#include "My/Test/TestBullfightViewController.h"
#include "My/Test/TestCardAnimationViewController.h"
#include "My/Test/TestFlopCardViewController.h"
#include "My/Test/TestGameServiceViewController.h"
#include "My/Test/TestGameSoundViewController.h"
#include "My/Test/TestGameUIViewController.h"
#include "My/Test/TestGameViewController.h"
#include "My/Test/TestGiftAnimationViewController.h"
#include "My/Test/TestHomeAPIViewController.h"
#include "My/Test/TestHomeUIViewController.h"
#include "My/Test/TestHomeViewController.h"
#include "My/Test/TestHttpViewController.h"
#include "My/Test/TestLiveAPIViewController.h"
#include "My/Test/TestLiveCaptureViewController.h"
#include "My/Test/TestLivePlayerViewController.h"
#include "My/Test/TestLiveUIViewController.h"
#include "My/Test/TestLiveViewController.h"
#include "My/Test/TestLoginViewController.h"
#include "My/Test/TestMovingAnimationViewController.h"
#include "My/Test/TestMyViewController.h"
#include "My/Test/TestPokerViewController.h"
#include "My/Test/TestRoomSceneViewController.h"
#include "My/Test/TestRouletteLogicScene.h"
#include "My/Test/TestRouletteTotalUIScene.h"
#include "My/Test/TestRouletteUIViewController.h"
#include "My/Test/TestRouletteViewController.h"
#include "My/Test/TestServiceViewController.h"
#include "My/Test/TestTexasUIViewController.h"
#include "My/Test/TestTexasViewController.h"
#include "My/Test/TestThreeCardsViewController.h"
#include "My/Test/TestToolViewController.h"

#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"

TestViewController::TestViewController(QObject* parent) : TestMenuViewController(parent) {}

// Lists each class that this menu or its sub-menus push by name, this menu included; the roulette
// sub-menu's three screens are listed here too.
void TestViewController::registerScreens()
{
    kit::LayoutRegistry::registerClass<TestViewController>();
    kit::LayoutRegistry::registerClass<TestServiceViewController>();
    kit::LayoutRegistry::registerClass<TestGameServiceViewController>();
    kit::LayoutRegistry::registerClass<TestLoginViewController>();
    kit::LayoutRegistry::registerClass<TestToolViewController>();
    kit::LayoutRegistry::registerClass<TestLiveViewController>();
    kit::LayoutRegistry::registerClass<TestLiveUIViewController>();
    kit::LayoutRegistry::registerClass<TestLiveAPIViewController>();
    kit::LayoutRegistry::registerClass<TestGiftAnimationViewController>();
    kit::LayoutRegistry::registerClass<TestLivePlayerViewController>();
    kit::LayoutRegistry::registerClass<TestLiveCaptureViewController>();
    kit::LayoutRegistry::registerClass<TestRoomSceneViewController>();
    kit::LayoutRegistry::registerClass<TestGameSoundViewController>();
    kit::LayoutRegistry::registerClass<TestAnimationViewController>();
    kit::LayoutRegistry::registerClass<TestCardAnimationViewController>();
    kit::LayoutRegistry::registerClass<TestMovingAnimationViewController>();
    kit::LayoutRegistry::registerClass<TestGameViewController>();
    kit::LayoutRegistry::registerClass<TestFlopCardViewController>();
    kit::LayoutRegistry::registerClass<TestRouletteViewController>();
    kit::LayoutRegistry::registerClass<TestRouletteUIViewController>();
    kit::LayoutRegistry::registerClass<TestRouletteLogicScene>();
    kit::LayoutRegistry::registerClass<TestRouletteTotalUIScene>();
    kit::LayoutRegistry::registerClass<TestBullfightViewController>();
    kit::LayoutRegistry::registerClass<TestBullfightUIViewController>();
    kit::LayoutRegistry::registerClass<TestTexasViewController>();
    kit::LayoutRegistry::registerClass<TestTexasUIViewController>();
    kit::LayoutRegistry::registerClass<TestThreeCardsViewController>();
    kit::LayoutRegistry::registerClass<TestGameUIViewController>();
    kit::LayoutRegistry::registerClass<TestPokerViewController>();
    kit::LayoutRegistry::registerClass<TestHttpViewController>();
    kit::LayoutRegistry::registerClass<TestHomeViewController>();
    kit::LayoutRegistry::registerClass<TestHomeUIViewController>();
    kit::LayoutRegistry::registerClass<TestHomeAPIViewController>();
    kit::LayoutRegistry::registerClass<TestMyViewController>();
}

kit::ViewController* TestViewController::developerMenu()
{
    // Each call builds a new root menu and a new navigation controller around it, and returns the
    // navigation controller.
    return new kit::NavigationController(new TestViewController());
}

void TestViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("主菜单"));
    addSection();
    // Leaves the developer menus for the application: the tabs with a stored session, else the login.
    addRow<TestViewController>(QStringLiteral("正常流程"), [](TestViewController*) {
        // Signed in means a stored login model with a non-empty token. A missing model and a model
        // with an empty token both lead to the login scene.
        const LoginModel* session = DataCenter::sharedInstance()->loginModel();
        const bool signedIn = session && !session->token.isEmpty();
        navigationSetRoot(signedIn ? SceneMap::gameListTabBarScene() : SceneMap::loginScene());
    });
    addPushRow(QStringLiteral("smartfox测试"), QStringLiteral("TestServiceViewController"));
    addPushRow(QStringLiteral("http接口测试"), QStringLiteral("TestHttpViewController"));
    addPushRow(QStringLiteral("登录测试"), QStringLiteral("TestLoginViewController"));
    // Unlike the push rows, this row creates the screen through SceneMap by class name and then
    // pushes it.
    addRow<TestViewController>(QStringLiteral("大厅测试"), [](TestViewController*) {
        navigationPush(SceneMap::viewControllerWithClass(QStringLiteral("TestHomeViewController")));
    });
    addPushRow(QStringLiteral("My测试"), QStringLiteral("TestMyViewController"));
    addPushRow(QStringLiteral("直播测试"), QStringLiteral("TestLiveViewController"));
    addPushRow(QStringLiteral("游戏测试"), QStringLiteral("TestGameViewController"));
    addPushRow(QStringLiteral("工具类测试"), QStringLiteral("TestToolViewController"));
    // TestWidgetViewController and its screens are registered by
    // TestWidgetViewController::registerScreens, not by this class's registerScreens, so that call
    // is also needed before this row is used.
    addPushRow(QStringLiteral("控件测试"), QStringLiteral("TestWidgetViewController"));
    addPushRow(QStringLiteral("音效测试"), QStringLiteral("TestGameSoundViewController"));
}
