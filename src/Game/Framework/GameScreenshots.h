#pragma once
#include "App/ScreenshotRecords.h"
#include <QJsonArray>
#include <QString>
#include <QStringList>

class GameResult;
class QObject;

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
    // A session of the screens' user (the anchor or a viewer, with a balance) and a configuration with these
    // games and a few gifts stand in the data centre until tearDown (the games' own screens use it too).
    static void installWorld(const QJsonArray& gameConfig, bool anchor);
    // Puts back the session and configuration that were there before build.
    static void tearDown();

    // For the games' own screens: a signed-in anchor or viewer and a configuration holding one game (its
    // chips 10, 100, 1000 and 5000, a maximum stake of 50000) and six gifts, in place of the application's
    // until tearDown(); and the dim stage of a room filling the window, as its root view.
    static void installWorld(bool anchor, qint64 gameId, const QString& gameName);
    static kit::View* makeRoom(kit::Window& window);
    // A settled round of the screens' user: coins won (0: none), three gifts to thank the anchor with and the
    // round's five winners.
    static GameResult* makeResult(QObject* owner, qint64 winChips);
    // The balance of that signed-in user: the screenshots' one viewer's.
    static constexpr qint64 kBalance = ScreenshotRecords::kViewerBalance;
    // Pictures of the resource host, by path on the session's resource address: the face of a stand-in
    // player (n: any number) and of the anchor whose room the screens show (10002).
    static QString standInAvatar(int n);
    static QString anchorAvatar();
};
