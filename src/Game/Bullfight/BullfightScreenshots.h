#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kit {
class Window;
}

// The bullfight screens that `app --screenshot` can render: the anchor's table in the first betting phase,
// a viewer's table in the raise phase, and the showdown with both hands and their types.
class BullfightScreenshots {
public:
    static void registerScreens();
    static QStringList screenNames();
    static bool build(const QString& name, kit::Window& window);
    static void tearDown();

    // The round the screens show: the banker's and the player's five cards, and its result as the server
    // sends it after the raise window (the banker's type, the player's, the outcome: 1 the player wins).
    static QVariantList bankerCards();
    static QVariantList playerCards();
    static QVariantList result();
};
