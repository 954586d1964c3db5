#pragma once
#include <QString>

// Names of the notifications under which game-server replies are posted.
class LogUtil {
public:
    // "<command>_notification" ("bet" gives "bet_notification"); a null text for a missing or empty command.
    static QString serviceNotificationNameForCommand(const QString& command);
};
