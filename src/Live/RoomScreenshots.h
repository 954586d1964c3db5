#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class Window;
}

// The room screens that `app --screenshot` can render: a viewer's room with a decoded video picture, chat
// lines and the game area ("room-viewer"), the anchor's room ("room-anchor"), the room's menu
// ("live-menu"), the finish view ("live-finish") and the agreement page of the web page screen
// ("web-agreement"). The viewer's video is the sample clip of the assets (room-sample.flv) played by the
// media module; the agreement page is the one of the resources (resources/web).
class RoomScreenshots {
public:
    static inline const QString kSampleClip = QStringLiteral("room-sample.flv");
    static constexpr int kFrameWaitMs = 8000;
    static constexpr int kPageWaitMs = 30000;

    static QStringList screenNames();
    // Builds the named screen in the window, with a session and a configuration of its own, and waits (in
    // real time) for the first video picture or the page; false for a name that is not one of these.
    static bool build(const QString& name, kit::Window& window);
    // Ends the stream and puts back the session, configuration and settings of before build.
    static void tearDown();
};
