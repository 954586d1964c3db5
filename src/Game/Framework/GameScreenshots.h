#pragma once
#include "App/ScreenshotRecords.h"
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QStringList>

class GameResult;
class QObject;
class UserRank;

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
    // Chips of one of the screens' people, or of the viewer (ScreenshotRecords::person): a stake or a win.
    struct Chips {
        QString name;
        qint64 chips;
    };
    // A round's ranking rows of those people, in that order.
    static QList<UserRank*> ranking(QObject* owner, const QList<Chips>& rows);
    // A settled round for the signed-in user: winChips, what the viewer won (0 for the anchor, who gets no
    // pop-up), three gifts to thank the anchor with, and the round's winners, highest first: the viewer
    // among them where he won.
    static GameResult* makeResult(QObject* owner, qint64 winChips, const QList<Chips>& winners);

    // The card games' round (bullfight, Texas, three-card): who staked on the player's hand, highest first,
    // the viewer among them. The player's hand wins it: each is paid twice his stake.
    static QList<Chips> cardGameStakes();
    static qint64 cardGameStakeTotal();
    // The stakes as the server's "bet_info" tells them.
    static QVariantList cardGameBetInfo();
    // The viewer's stake of that round, and its settlement for the viewer (his win) or the anchor.
    static constexpr qint64 kViewerCardStake = 1000;
    static GameResult* cardGameResult(QObject* owner, bool anchor);

    // The balance of that signed-in user: the screenshots' one viewer's.
    static constexpr qint64 kBalance = ScreenshotRecords::kViewerBalance;
    // The picture of the anchor whose room the screens show, by path on the session's resource address.
    static QString anchorAvatar();
};
