/*
 * Builds the live test menu. Each row creates a new screen instance on every tap and pushes it
 * onto this navigation stack. The API and UI screens are pushed with the default pushScreen
 * argument. The gift, player and room screens pass false as the second argument.
 */
#include "My/Test/TestLiveViewController.h"

#include "My/Test/TestGiftAnimationViewController.h"
#include "My/Test/TestLiveAPIViewController.h"
#include "My/Test/TestLivePlayerViewController.h"
#include "My/Test/TestLiveUIViewController.h"
#include "My/Test/TestRoomSceneViewController.h"

TestLiveViewController::TestLiveViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestLiveViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("直播"));
    addSection();
    // No screen is cached here, so tapping twice pushes two separate instances.
    addRow<TestLiveViewController>(QStringLiteral("接口测试"), [](TestLiveViewController* menu) {
        menu->pushScreen(new TestLiveAPIViewController());
    });
    addRow<TestLiveViewController>(QStringLiteral("UI测试"), [](TestLiveViewController* menu) {
        menu->pushScreen(new TestLiveUIViewController());
    });
    addRow<TestLiveViewController>(QStringLiteral("礼物测试"), [](TestLiveViewController* menu) {
        menu->pushScreen(new TestGiftAnimationViewController(), false);
    });
    addRow<TestLiveViewController>(QStringLiteral("网易直播测试"), [](TestLiveViewController* menu) {
        menu->pushScreen(new TestLivePlayerViewController(), false);
    });
    // The room opens inside this stack with no live, game or anchor list: the room of the signed-in anchor.
    addRow<TestLiveViewController>(QStringLiteral("直播房间测试"), [](TestLiveViewController* menu) {
        menu->pushScreen(new TestRoomSceneViewController(), false);
    });
}
