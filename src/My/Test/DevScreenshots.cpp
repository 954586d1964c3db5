/*
 * Registers the developer-menu screenshots. Each name maps to the root test menu's row that opens
 * it. One shared handler builds a fresh root inside a navigation controller, taps that row and
 * waits for the screen to settle.
 */
#include "My/Test/DevScreenshots.h"

#include "App/ScreenshotMode.h"
#include "My/Test/TestViewController.h"

#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <QHash>

void DevScreenshots::registerScreens()
{
    // Screen name -> the root menu's row that opens it (none: the root itself).
    static const QHash<QString, QString> rows{
        {QStringLiteral("dev-menu"), QString()},
        {QStringLiteral("dev-service"), QStringLiteral("smartfox测试")},
        {QStringLiteral("dev-http"), QStringLiteral("http接口测试")},
        {QStringLiteral("dev-login"), QStringLiteral("登录测试")},
        {QStringLiteral("dev-live"), QStringLiteral("直播测试")},
        {QStringLiteral("dev-widget"), QStringLiteral("控件测试")},
        {QStringLiteral("dev-sound"), QStringLiteral("音效测试")},
        {QStringLiteral("dev-games"), QStringLiteral("游戏测试")},
    };
    // The keys are sorted so the screens register in a fixed order, since QHash keeps none.
    QStringList names = rows.keys();
    names.sort();
    ScreenshotMode::addScreens(names, [](const QString& name, kit::Window& window) {
        auto* root = new TestViewController();
        window.setRootViewController(new kit::NavigationController(root));
        // Calling view() loads the root's view, so its rows exist before tapRow.
        root->view();
        const QString row = rows.value(name);
        // "dev-menu" maps to an empty row, so for it the root itself is captured.
        if (!row.isEmpty())
            root->tapRow(row);
        ScreenshotMode::settle();
    });
}
