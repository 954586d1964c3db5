#include "Live/ShareScreenshots.h"

#include "App/ScreenshotMode.h"
#include "Live/RoomScene.h"
#include "Live/RoomScreenshots.h"
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

void ShareScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &RoomScreenshots::tearDown);
}

QStringList ShareScreenshots::screenNames()
{
    return {QStringLiteral("share-sheet"), QStringLiteral("screenshot-preview")};
}

bool ShareScreenshots::build(const QString& name, kit::Window& window)
{
    if (!screenNames().contains(name) || !RoomScreenshots::build(QStringLiteral("room-viewer"), window))
        return false;
    kit::ViewController* root = window.rootViewController();
    auto* room = root ? qobject_cast<RoomScene*>(root->presentedViewController()) : nullptr;
    if (!room)
        return true;
    window.makeKey();
    if (name == QLatin1String("share-sheet"))
        room->shareAction();
    else
        kit::Application::shared().userDidTakeScreenshot();
    for (int i = 0; i < 40; ++i)
        kit::Clock::shared().advance(kit::Clock::kFrameMs);
    return true;
}
