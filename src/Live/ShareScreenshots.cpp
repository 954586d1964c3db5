#include "Live/ShareScreenshots.h"

#include "App/ScreenshotMode.h"
#include "Live/RoomScene.h"
#include "Live/RoomScreenshots.h"
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/Window.h"

void ShareScreenshots::registerScreens()
{
    RoomScreenshots::addViewerRoomScreens(screenNames(), [](RoomScene* room, const QString& name) {
        if (kit::Window* window = room->view()->window())
            window->makeKey();
        // The room settles first (its game area in, the entrance animations over): what the preview shows is
        // the room as its picture shows it.
        ScreenshotMode::settle();
        if (name == QLatin1String("share-sheet"))
            room->shareAction();
        else
            kit::Application::shared().userDidTakeScreenshot();
        for (int i = 0; i < 40; ++i)
            kit::Clock::shared().advance(kit::Clock::kFrameMs);
    });
}

QStringList ShareScreenshots::screenNames()
{
    return {QStringLiteral("share-sheet"), QStringLiteral("screenshot-preview")};
}
