/*
 * Lists eight gift types as menu rows, and each tap asks the process-wide gift manager to play
 * that type's animation. The view lifecycle decides where the animations draw. On appearing, the
 * manager is lent this screen's view only if it holds no view yet. On disappearing, it is reset
 * only if it still holds this view.
 */
#include "My/Test/TestGiftAnimationViewController.h"

#include "Live/ZVGiftManager.h"

#include <QList>
#include <utility>

TestGiftAnimationViewController::TestGiftAnimationViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestGiftAnimationViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("礼物动画测试"));
    // The numbers pass unchanged to startGiftAnimationWithGiftID as gift IDs, so row "玫瑰" plays
    // type 3.
    static const QList<std::pair<int, QString>> rows{
        {1, QStringLiteral("祖文岚屿")}, {2, QStringLiteral("红心")}, {3, QStringLiteral("玫瑰")},
        {4, QStringLiteral("红包")},     {5, QStringLiteral("钻石")}, {6, QStringLiteral("项链")},
        {7, QStringLiteral("车")},       {8, QStringLiteral("船")},
    };
    // There is one untitled section. The rows keep the table's order, 1 to 8.
    addSection();
    for (const auto& [type, title] : rows)
        addRow<TestGiftAnimationViewController>(
            title, [type](TestGiftAnimationViewController* menu) { menu->startAnimation(type); });
}

void TestGiftAnimationViewController::viewWillAppear(bool animated)
{
    TestMenuViewController::viewWillAppear(animated);
    // The manager plays its animations over the view it is given; a room on display keeps its own.
    ZVGiftManager* gifts = ZVGiftManager::manager();
    // The panel height is set to 0 only when this screen lends its view. A manager already drawing
    // elsewhere keeps both its view and its height.
    if (!gifts->view()) {
        gifts->userControlPanelHeight = 0;
        gifts->setView(view());
    }
}

void TestGiftAnimationViewController::viewWillDisappear(bool animated)
{
    TestMenuViewController::viewWillDisappear(animated);
    // The comparison makes sure that leaving this screen never resets a manager that another view
    // took over in the meantime.
    if (ZVGiftManager::manager()->view() == view())
        ZVGiftManager::manager()->reset();
}

void TestGiftAnimationViewController::startAnimation(int type)
{
    ZVGiftManager::manager()->startGiftAnimationWithGiftID(type);
}
