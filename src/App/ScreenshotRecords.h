#pragma once
#include <QJsonArray>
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

    // The configuration's gift list: ids 1 to 8 with their names, their pictures on the resource host, their
    // prices in coins and whether they go in series.
    static QJsonArray giftList();

    static void keep();
    static void restore();
    // keep(), then a session of no one whose resource address is the screenshot's resource host, so a
    // screen that names pictures by path shows them (restore() puts the kept records back).
    static void useResourceSession();
};
