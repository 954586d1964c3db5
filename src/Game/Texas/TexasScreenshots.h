#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class Window;
}

// The Texas screens that `app --screenshot` can render: a viewer in the first raise, the anchor in the
// first bet round, and the showdown after the last bet round.
class TexasScreenshots {
public:
    // Adds these screens to the screenshot mode.
    static void registerScreens();
    static QStringList screenNames();
    // Builds the named screen in the window; false for a name that is not one of these screens.
    static bool build(const QString& name, kit::Window& window);
};
