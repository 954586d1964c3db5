#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class Window;
}

// The roulette screens that `app --screenshot` can render: the anchor's and a viewer's game in the betting
// phase with stakes on the cards, and the wheel in the middle of a spin.
class RouletteScreenshots {
public:
    static void registerScreens();
    static QStringList screenNames();
    // Builds the named screen with a session and a configuration of its own; false for another name.
    static bool build(const QString& name, kit::Window& window);
    // Puts back the session and configuration that were there before build.
    static void tearDown();
};
