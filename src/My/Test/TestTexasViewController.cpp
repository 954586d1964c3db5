/*
 * Texas game test menu on the card-game base. setupGame fixes the title, game id and anchor C;
 * then come a push to the UI test, a placeholder row, and login rows for a viewer (kAnchor) and
 * for the anchor (kAnchorC).
 */
#include "My/Test/TestTexasViewController.h"

#include "Game/Texas/TexasGameManager.h"
#include "My/Test/TestGameFixtures.h"

TestTexasViewController::TestTexasViewController(QObject* parent) : TestCardGameViewController(parent) {}

void TestTexasViewController::viewDidLoad()
{
    TestCardGameViewController::viewDidLoad();
    setupGame(QStringLiteral("德州测试"), TexasGameManager::kGameId, TestGameFixtures::kAnchorC);
    addPushRow(QStringLiteral("UI测试"), QStringLiteral("TestTexasUIViewController"));
    addEmptyRow(QStringLiteral("完整逻辑"));
    addLoginRow(QStringLiteral("用户逻辑"), false, TestGameFixtures::kAnchor);
    addLoginRow(QStringLiteral("主播逻辑"), true, TestGameFixtures::kAnchorC);
}
