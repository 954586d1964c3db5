#include "My/Test/DevHomeScreenshots.h"

#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Home/DWsigninView.h"
#include "My/Test/TestHomeUIViewController.h"

#include "kit/Window.h"

#include <QJsonObject>

void DevHomeScreenshots::registerScreens()
{
    ScreenshotMode::addScreens({QStringLiteral("dev-old-signin"), QStringLiteral("dev-bottom-bar"),
                                QStringLiteral("dev-rank-cell")},
                               [](const QString& name, kit::Window& window) {
        // The ranking's avatars are pictures of the resource host.
        ScreenshotRecords::useResourceSession();
        // The lobby's UI menu is pushed from the lobby menu: shown so, with the way back.
        auto* menu = new TestHomeUIViewController();
        ScreenshotMode::showPushed(window, menu);
        ScreenshotMode::settle();
        if (name == QLatin1String("dev-old-signin")) {
            // As a check-in the server accepted: the signed copy comes and goes, the panel stays signed.
            DWsigninView* panel = menu->showSigninView(false);
            panel->signedIn(QJsonObject{{QStringLiteral("points"), 100}});
        } else if (name == QLatin1String("dev-bottom-bar")) {
            menu->showBottomBar();
        } else {
            menu->tapRow(TestHomeUIViewController::kRankCellRow);
        }
        ScreenshotMode::settle();
    }, &ScreenshotRecords::restore);
}
