// The developer menus' root: its rows in order, each with the disclosure indicator, pushing its screen by
// class onto the menu's own stack, and "正常流程" leaving for the tabs or the login by the stored session.
#include "MyTabFixture.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "My/Test/DevSettings.h"
#include "My/Test/TestViewController.h"

#include "kit/LayoutRegistry.h"
#include "kit/Settings.h"

#include <QTemporaryDir>

#include <memory>

namespace DevMenuTestCases {

using mytabtest::MyTabFixture;

// Each test opens the root menu onto the fixture's navigation stack.
class DevMenu : public MyTabFixture {
protected:
    TestViewController* open() { return show(new TestViewController); }
};

TEST_F(DevMenu, RootListsItsRowsInOrderEachWithTheDisclosureIndicator)
{
    TestViewController* menu = open();
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("主菜单"));
    const QStringList expected{"正常流程", "smartfox测试", "http接口测试", "登录测试", "大厅测试", "My测试",
                               "直播测试", "游戏测试", "工具类测试", "控件测试", "音效测试"};
    EXPECT_EQ(menu->rowTitles(), expected);
    // Every row in every section must show the disclosure indicator. A failure names the row.
    for (const kit::TableViewSection* section : menu->manager()->sections())
        for (const kit::TableViewItem* item : section->items())
            EXPECT_EQ(item->accessoryType, kit::TableViewCellAccessoryType::DisclosureIndicator) << item->title.toStdString();
}

TEST_F(DevMenu, RowsPushTheirScreenOnTheMenusStackOncePerTap)
{
    TestViewController* menu = open();
    const int before = int(navigation()->viewControllers().size());
    // Two taps push two screens, each a separate push of a new one.
    ASSERT_TRUE(menu->tapRow(QStringLiteral("http接口测试")));
    ASSERT_TRUE(menu->tapRow(QStringLiteral("http接口测试")));
    step(1000);
    EXPECT_EQ(int(navigation()->viewControllers().size()), before + 2);
    navigation()->popToRootViewController(false);
    // The row made by class name goes through the navigation utility: the same stack.
    ASSERT_TRUE(menu->tapRow(QStringLiteral("大厅测试")));
    step(1000);
    EXPECT_EQ(int(navigation()->viewControllers().size()), before + 1);
    EXPECT_EQ(SceneMap::sceneName(topScreen()), QStringLiteral("TestHomeViewController"));
}

TEST_F(DevMenu, NormalFlowLeavesForTheTabsOnlyWithAStoredToken)
{
    // Signs in a new user, so a stored token exists for the first pass.
    const QString userId = signInNew(QStringLiteral("dev"));
    TestViewController* menu = open();
    menu->tapRow(QStringLiteral("正常流程"));
    step(500);
    // The expected scene is built only to read its name and is deleted at once by the unique_ptr.
    EXPECT_EQ(SceneMap::sceneName(m_window->rootViewController()),
              SceneMap::sceneName(std::unique_ptr<kit::ViewController>(SceneMap::gameListTabBarScene()).get()));

    // With the token cleared, the same row leads to the login scene instead.
    DataCenter::sharedInstance()->loginModel()->token.clear();
    menu = open();
    menu->tapRow(QStringLiteral("正常流程"));
    step(500);
    EXPECT_EQ(SceneMap::sceneName(m_window->rootViewController()),
              SceneMap::sceneName(std::unique_ptr<kit::ViewController>(SceneMap::loginScene()).get()));
}

TEST(DevSettingsFile, FileValuesUnderTheApplicationsDeveloperSection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("developer.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"gameServer": {"host": "10.0.0.9", "port": 9871}, "accounts": {"anchor": {"id": 1001}}})");
    file.close();
    qputenv("APP_DEV_CONFIG", path.toUtf8());
    // The override sets only the port. Lookups take 4242 from it and still read the host from the
    // file.
    kit::Settings::shared().setOverride(QStringLiteral("developer"), QVariantMap{{"gameServer", QVariantMap{{"port", 4242}}}});
    DevSettings::reload();
    EXPECT_EQ(DevSettings::string(QStringLiteral("gameServer.host")), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(DevSettings::integer(QStringLiteral("gameServer.port")), 4242);
    EXPECT_EQ(DevSettings::integer(QStringLiteral("accounts.anchor.id")), 1001);
    // A key in neither the file nor the override returns the given default, here -1.
    EXPECT_EQ(DevSettings::integer(QStringLiteral("accounts.viewer.id"), -1), -1);
    // Clears the override and the environment variable and reloads, so later tests do not see
    // these values.
    kit::Settings::shared().clearOverrides();
    qunsetenv("APP_DEV_CONFIG");
    DevSettings::reload();
}

} // namespace DevMenuTestCases
