#pragma once
#include "App/ScreenshotRecords.h"

#include <QString>
#include <QStringList>
#include <functional>

class RoomScene;

namespace kit {
class Window;
}

// The room screens that `app --screenshot` can render: a viewer's room with the video picture, chat lines and
// the game area ("room-viewer"), the anchor's room ("room-anchor"), the room's menu ("live-menu"), the
// anchor's finish view over his room ("live-finish"), the agreement page of the web page screen
// ("web-agreement") and the same screen when its page is not there ("web-failed": the notice that says so). The viewer watches a demo anchor of the live world: his clip, made at build time beside
// the program (world/clips), played by the media module until its first picture is on screen (for the
// anchor: his preview); the picture then held is the clip's first frame made from its layers (res/stream),
// the same every run. The agreement page is the resource host's copy beside the program (res/), read as
// files.
class RoomScreenshots {
public:
    // The demo anchor whose room the screens show (the screenshots' one anchor).
    static inline const QString kDemoAnchor = ScreenshotRecords::kAnchorId;
    static constexpr int kFrameWaitMs = 8000;
    static constexpr int kPageWaitMs = 30000;

    // Adds these screens to the screenshot mode.
    static void registerScreens();
    static QStringList screenNames();
    // Builds the named screen in the window, with a session and a configuration of its own, and waits (in
    // real time) for the first video picture or the page; false for a name that is not one of these.
    static bool build(const QString& name, kit::Window& window);
    // Ends the stream and puts back the session, configuration and settings of before build.
    static void tearDown();
    // Adds screens built over a viewer's room ("room-viewer"): each is the room, then decorate(room, name).
    static void addViewerRoomScreens(const QStringList& names,
                                     std::function<void(RoomScene* room, const QString& name)> decorate);
};
