#include "My/Test/DevLiveScreenshots.h"

#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Game/Framework/FlopCardView.h"
#include "My/Test/TestCardAnimationViewController.h"
#include "My/Test/TestLiveUIViewController.h"

#include "kit/NavigationController.h"
#include "kit/Window.h"

void DevLiveScreenshots::registerScreens()
{
    ScreenshotMode::addScreens({QStringLiteral("dev-live-bar"), QStringLiteral("dev-cards")},
                               [](const QString& name, kit::Window& window) {
        if (name == QStringLiteral("dev-live-bar")) {
            // The bar's avatar is a picture of the resource host.
            ScreenshotRecords::useResourceSession();
            auto* menu = new TestLiveUIViewController();
            window.setRootViewController(new kit::NavigationController(menu));
            menu->view();
            menu->tapRow(QStringLiteral("房间控制层"));
        } else {
            auto* cards = new TestCardAnimationViewController();
            window.setRootViewController(new kit::NavigationController(cards));
            cards->view();
            ScreenshotMode::settle();
            cards->flipCard();
            ScreenshotMode::settle();
            for (int i = 3; i < cards->views().size(); ++i)
                cards->views().at(i)->flop();
        }
        ScreenshotMode::settle();
    }, &ScreenshotRecords::restore);
}
