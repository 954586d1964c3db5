#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class Window;
}

// The my tab's screens that `app --screenshot` can render, each with a session and records of its own:
// "rankings", "prizes", "my-prizes", "settings", "feedback", "about", "image-viewer", "follows", "fans",
// "live-records", "my-viewer", "my-anchor".
class MyTabScreenshots {
public:
    // Adds these screens to the screenshot mode.
    static void registerScreens();
    static QStringList screenNames();
    // Builds the named screen in the window; false for a name that is not one of these screens.
    static bool build(const QString& name, kit::Window& window);
    // Puts back the session that was there before build.
    static void tearDown();
};
