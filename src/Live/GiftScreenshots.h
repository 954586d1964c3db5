#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class Window;
}

// The gift screens that `app --screenshot` can render, in a viewer's room: the gift picker in the game area
// ("gift-list") and both banner slots on show, one of them counting a series ("gift-banners").
class GiftScreenshots {
public:
    // Adds these screens to the screenshot mode.
    static void registerScreens();
    static QStringList screenNames();
    // Builds the named screen in the window; false for a name that is not one of these.
    static bool build(const QString& name, kit::Window& window);
};
