#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class View;
class Window;
}

// The game screens that `app --screenshot` can render: the base game view of a viewer and of the anchor in
// a betting phase, the win pop-up, the anchor's winners' list with a big-win banner, the help and history
// pop-up, and a table of cards (faces, a back, curled cards, bet cards with stakes).
class GameScreenshots {
public:
    // Adds these screens to the screenshot mode.
    static void registerScreens();
    static QStringList screenNames();
    // Builds the named screen in the window, with a session and a configuration of its own; false for a name
    // that is not one of these screens.
    static bool build(const QString& name, kit::Window& window);
    // Puts back the session and configuration that were there before build.
    static void tearDown();

    // For the games' own screens: a session of that role with a balance and a configuration of every game
    // (put back by tearDown), and the room behind a game view, which becomes the window's root.
    static void installWorld(bool anchor);
    static kit::View* makeRoom(kit::Window& window);
};
