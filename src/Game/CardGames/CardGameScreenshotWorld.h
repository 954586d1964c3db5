#pragma once
#include <QString>

namespace kit {
class View;
class Window;
}

// The stand-in world of the card games' screenshots: a configuration of one game, a signed-in anchor or
// viewer with coins, and a dim room in the window; restore() puts back the session and configuration that
// were there before.
class CardGameScreenshotWorld {
public:
    static kit::View* install(kit::Window& window, qint64 gameId, const QString& gameName, bool anchor);
    static void restore();
};
