#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class Window;
}

// The user card screens that `app --screenshot` can render: in a viewer's room, the anchor's card with
// fans, charm, the report button and "关注" ("user-card-anchor"); in the anchor's room, a viewer's card with
// the level badge and "禁言" ("user-card-viewer").
class UserCardScreenshots {
public:
    // Adds these screens to the screenshot mode.
    static void registerScreens();
    static QStringList screenNames();
    // Builds the named screen in the window; false for a name that is not one of these.
    static bool build(const QString& name, kit::Window& window);
};
