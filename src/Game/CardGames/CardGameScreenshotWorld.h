#pragma once
#include <QString>

namespace kit {
class View;
class Window;
}

// The stand-in world of the card games' screenshots, the game screenshots' one: a configuration of one game,
// a signed-in anchor (10002, whose room it is) or viewer with coins, and the dim room in the window; restore()
// puts back the session and configuration that were there before.
class CardGameScreenshotWorld {
public:
    static kit::View* install(kit::Window& window, qint64 gameId, const QString& gameName, bool anchor);
    static void restore();
};
