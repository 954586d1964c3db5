#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class Window;
}

// The flop-card screens that `app --screenshot` can render: the anchor's and a viewer's board in the
// betting phase with stakes on the cards.
class FlopCardScreenshots {
public:
    static void registerScreens();
    static QStringList screenNames();
    // Builds the named screen in the window; false for a name that is not one of these screens.
    static bool build(const QString& name, kit::Window& window);
};
