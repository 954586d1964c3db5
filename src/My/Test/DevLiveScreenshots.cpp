#include "My/Test/DevLiveScreenshots.h"

#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Game/Framework/FlopCardView.h"
#include "My/Test/TestCardAnimationViewController.h"
#include "My/Test/TestLiveUIViewController.h"

#include "kit/Window.h"

void DevLiveScreenshots::registerScreens()
{
    ScreenshotMode::addScreens({QStringLiteral("dev-live-bar"), QStringLiteral("dev-cards")},
                               [](const QString& name, kit::Window& window) {
        if (name == QStringLiteral("dev-live-bar")) {
            // The bar's avatar is a picture of the resource host.
            ScreenshotRecords::useResourceSession();
            // The live menu's UI menu is pushed from the live menu, the card test from the animation menu:
            // each shown so, with the way back.
            auto* menu = new TestLiveUIViewController();
            ScreenshotMode::showPushed(window, menu);
            menu->tapRow(QStringLiteral("房间控制层"));
        } else {
            auto* cards = new TestCardAnimationViewController();
            ScreenshotMode::showPushed(window, cards);
            ScreenshotMode::settle();
            cards->flipCard();
            ScreenshotMode::settle();
            for (int i = 3; i < cards->views().size(); ++i)
                cards->views().at(i)->flop();
        }
        ScreenshotMode::settle();
    }, &ScreenshotRecords::restore);
}
