#include "My/Test/TestViewController.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "Login/Model/LoginModel.h"
#include "My/Test/TestHomeAPIViewController.h"
#include "My/Test/TestHomeUIViewController.h"
#include "My/Test/TestHomeViewController.h"
#include "My/Test/TestHttpViewController.h"
#include "My/Test/TestMyViewController.h"

#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"

TestViewController::TestViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestViewController::registerScreens()
{
    kit::LayoutRegistry::registerClass<TestViewController>();
    kit::LayoutRegistry::registerClass<TestHttpViewController>();
    kit::LayoutRegistry::registerClass<TestHomeViewController>();
    kit::LayoutRegistry::registerClass<TestHomeUIViewController>();
    kit::LayoutRegistry::registerClass<TestHomeAPIViewController>();
    kit::LayoutRegistry::registerClass<TestMyViewController>();
}

kit::ViewController* TestViewController::developerMenu()
{
    return new kit::NavigationController(new TestViewController());
}

void TestViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("主菜单"));
    addSection();
    // Leaves the developer menus for the application: the tabs with a stored session, else the login.
    addRow<TestViewController>(QStringLiteral("正常流程"), [](TestViewController*) {
        const LoginModel* session = DataCenter::sharedInstance()->loginModel();
        const bool signedIn = session && !session->token.isEmpty();
        navigationSetRoot(signedIn ? SceneMap::gameListTabBarScene() : SceneMap::loginScene());
    });
    addPushRow(QStringLiteral("smartfox测试"), QStringLiteral("TestServiceViewController"));
    addPushRow(QStringLiteral("http接口测试"), QStringLiteral("TestHttpViewController"));
    addPushRow(QStringLiteral("登录测试"), QStringLiteral("TestLoginViewController"));
    addRow<TestViewController>(QStringLiteral("大厅测试"), [](TestViewController*) {
        navigationPush(SceneMap::viewControllerWithClass(QStringLiteral("TestHomeViewController")));
    });
    addPushRow(QStringLiteral("My测试"), QStringLiteral("TestMyViewController"));
    addPushRow(QStringLiteral("直播测试"), QStringLiteral("TestLiveViewController"));
    addPushRow(QStringLiteral("游戏测试"), QStringLiteral("TestGameViewController"));
    addPushRow(QStringLiteral("工具类测试"), QStringLiteral("TestToolViewController"));
    addPushRow(QStringLiteral("控件测试"), QStringLiteral("TestWidgetViewController"));
    addPushRow(QStringLiteral("音效测试"), QStringLiteral("TestGameSoundViewController"));
}
