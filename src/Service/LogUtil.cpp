/*
 * Builds notification names for game-server replies from command names.
 */
#include "Service/LogUtil.h"

QString LogUtil::serviceNotificationNameForCommand(const QString& command)
{
    if (command.isEmpty())
        return QString();
    return QStringLiteral("%1_%2").arg(command, QStringLiteral("notification"));
}
