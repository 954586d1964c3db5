/*
 * Builds a one-section menu with two rows that push the lobby's UI test screen and its API test
 * screen by class name.
 */
#include "My/Test/TestHomeViewController.h"

TestHomeViewController::TestHomeViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestHomeViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTitle(QStringLiteral("Home测试"));
    addSection();
    addPushRow(QStringLiteral("UI测试"), QStringLiteral("TestHomeUIViewController"));
    addPushRow(QStringLiteral("接口测试"), QStringLiteral("TestHomeAPIViewController"));
}
