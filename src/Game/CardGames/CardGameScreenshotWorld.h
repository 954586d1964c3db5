#pragma once
#include <QString>
#include <QVariantList>

class GameControl;

namespace kit {
class View;
class Window;
}

// The stand-in world of the card games' screenshots, the game screenshots' one: a configuration of one game,
// a signed-in anchor (the screenshots' one, whose room it is) or viewer with coins, and the dim room in the window; restore()
// puts back the session and configuration that were there before.
class CardGameScreenshotWorld {
public:
    static kit::View* install(kit::Window& window, qint64 gameId, const QString& gameName, bool anchor);
    static void restore();
    // The screens before the betting of a banker game named by prefix: "<prefix>-waiting" and
    // "<prefix>-waiting-anchor" (no round running) and "<prefix>-deal" (a round opened and its cards flying
    // in: the cards come dealShownMs before the picture, at once for a deal that outlasts the screen's
    // settling); false for any other name.
    static bool buildOpening(const QString& name, const QString& prefix, GameControl* control,
                             const QVariantList& bankerCards, const QVariantList& playerCards,
                             qint64 dealShownMs = kDealAtOnce);
    static constexpr qint64 kDealAtOnce = -1;
};
