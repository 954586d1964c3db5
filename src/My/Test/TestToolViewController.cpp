/*
 * Tool test menu. The crash row calls the crash tracker's self-test directly from the tap, and the
 * coin-string row is a placeholder with no action.
 */
#include "My/Test/TestToolViewController.h"

#include "Utils/KXCrashTracker.h"

TestToolViewController::TestToolViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestToolViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("主菜单"));
    addSection();
    addRow<TestToolViewController>(QStringLiteral("crash"), [](TestToolViewController*) { KXCrashTracker::crash(); });
    addEmptyRow(QStringLiteral("测试金币字符串"));
}
