#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The records the screenshot fixtures share. Every screen that shows the signed-in viewer shows the same
// person with the same balance, and every screen that shows gifts prices them alike (as the live world does).
//
// The session and configuration records of the data centre while a screenshot's own stand in for them:
// keep() sets the data centre's records aside (alive, whatever owned them) and restore() puts them back.
// restore() without keep() does nothing.
class ScreenshotRecords {
public:
    static inline const QString kViewerId = QStringLiteral("10006");
    static inline const QString kViewerName = QStringLiteral("小鱼儿");
    static inline const QString kViewerAvatar = QStringLiteral("avatar/pool-1.png");
    static inline const QString kViewerLevel = QStringLiteral("5");
    static constexpr qint64 kViewerBalance = 86520;
    // His user record as the API sends it: also his birthday, city, signature, keys, follows and fans.
    static QJsonObject viewerInfo();
    // The demo anchor he follows (the lobby marks him so, and he heads the viewer's follows list); the
    // others he follows are people of the world.
    static inline const QString kFollowedAnchorId = QStringLiteral("10002");
    static constexpr int kViewerFollows = 6;

    // The anchor of the screens: the signed-in anchor wherever one is, the anchor of the viewer's room (the
    // live world's first bullfight anchor, whose clip it plays) and of the game views. His card, his my
    // tab, the lobby, the account and the games show the same person with the same numbers.
    static inline const QString kAnchorId = QStringLiteral("10003");
    static inline const QString kAnchorName = QStringLiteral("主播糖糖");
    static inline const QString kAnchorAvatar = QStringLiteral("avatar/10003.png");
    static inline const QString kAnchorLevel = QStringLiteral("8");
    static constexpr qint64 kAnchorGameId = 1003;
    static constexpr qint64 kAnchorBalance = 128600;
    // The viewers in his room as its top bar counts them.
    static constexpr int kAnchorRoomViewers = 1288;
    // His live of the screens' moment began this long before it (what his finish view says it lasted).
    static constexpr qint64 kAnchorLiveSeconds = 3725;
    // His user record as the API sends it: also his birthday, city, signature, fans, charm and live times
    // (this month's and all his lives', counted from anchorLives()).
    static QJsonObject anchorInfo();
    // His latest lives before the screens' moment, newest first: every evening at 20:00 for the last twenty
    // days (his records list them a page at a time; he has lived longer than that).
    struct Live {
        qint64 start;   // seconds since the epoch
        qint64 seconds; // how long it lasted
    };
    static QList<Live> anchorLives();

    // The other people of the screens' world (the viewers in the anchor's room, players, winners, the
    // rankings' rows, fans), each with a face of his own: none has the viewer's or an anchor's picture, so
    // the same name shows the same person on every screen.
    struct Person {
        QString id;
        QString name;
        QString avatar; // a path on the resource host
        QString level;
    };
    static QList<Person> people();
    // The person of that name (the viewer for kViewerName); an empty record for anyone else.
    static Person person(const QString& name);

    // The day's game ranking of the screens' moment, best first: nine of the people, the viewer seventh with
    // his day's winnings. The rankings tab and the developers' leaderboard rows list it alike.
    struct Ranked {
        Person person;
        qint64 amount;   // the day's winnings he is ranked by
        int luckyKeys;   // the keys the rank earns
    };
    static constexpr int kViewerDayRank = 7;
    static QList<Ranked> dayGameRanking();

    // The gifts he was given in his live of the screens' moment, newest first: the room's gift banners show
    // the latest, his account lists them all. A sender is one of the people or the viewer.
    struct Gift {
        QString sender;
        int giftId;
        qint64 secondsAgo;
    };
    static QList<Gift> anchorGifts();

    // The live world's demo anchors, two in each game, in the order of their ids.
    struct DemoAnchor {
        QString id;
        QString name;
        qint64 gameId;
    };
    static QList<DemoAnchor> demoAnchors();

    // The configuration's gift list: ids 1 to 8 with their names, their pictures on the resource host, their
    // prices in coins and whether they go in series.
    static QJsonArray giftList();
    // A gift of that list: its price in coins (0 for none) and its name.
    static qint64 giftPrice(int giftId);
    static QString giftName(int giftId);

    static void keep();
    static void restore();
    // keep(), then a session of no one whose resource address is the screenshot's resource host, so a
    // screen that names pictures by path shows them (restore() puts the kept records back).
    static void useResourceSession();
};
