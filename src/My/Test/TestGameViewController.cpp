/*
 * Builds the game test menu from two titled sections of push rows, each naming its screen by class
 * name. Once the rows exist, it pushes the bullfight screen straight away. The menu is therefore
 * complete underneath when the user steps back from that screen.
 */
#include "My/Test/TestGameViewController.h"

TestGameViewController::TestGameViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestGameViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("游戏"));
    kit::TableViewSection* common = addSection(QStringLiteral("通用"));
    addPushRow(QStringLiteral("接口测试"), QStringLiteral("TestGameServiceViewController"), common);
    addPushRow(QStringLiteral("界面测试"), QStringLiteral("TestGameUIViewController"), common);
    addPushRow(QStringLiteral("效果测试"), QStringLiteral("TestAnimationViewController"), common);
    kit::TableViewSection* games = addSection(QStringLiteral("子游戏"));
    addPushRow(QStringLiteral("翻翻乐测试"), QStringLiteral("TestFlopCardViewController"), games);
    addPushRow(QStringLiteral("转盘测试"), QStringLiteral("TestRouletteViewController"), games);
    addPushRow(QStringLiteral("牛牛"), QStringLiteral("TestBullfightViewController"), games);
    addPushRow(QStringLiteral("德州"), QStringLiteral("TestTexasViewController"), games);
    addPushRow(QStringLiteral("炸金花"), QStringLiteral("TestThreeCardsViewController"), games);

    // This runs after every row is added. The screen comes from the same class name that the "牛牛"
    // row names.
    pushOnArrival(screenWithClass(QStringLiteral("TestBullfightViewController")));
}
