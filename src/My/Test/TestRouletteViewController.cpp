/*
 * Builds the roulette test menu: one section whose three rows push the wheel, logic and whole-UI
 * screens by class name, then pushes the wheel screen at once so the menu sits one step back.
 */
#include "My/Test/TestRouletteViewController.h"

TestRouletteViewController::TestRouletteViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestRouletteViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("轮盘测试"));
    addSection();
    addPushRow(QStringLiteral("分解UI测试"), QStringLiteral("TestRouletteUIViewController"));
    addPushRow(QStringLiteral("逻辑测试"), QStringLiteral("TestRouletteLogicScene"));
    addPushRow(QStringLiteral("整体UI测试"), QStringLiteral("TestRouletteTotalUIScene"));
    pushOnArrival(screenWithClass(QStringLiteral("TestRouletteUIViewController")));
}
