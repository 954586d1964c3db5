/*
 * Sends the anchor's game commands. Each one checks the login first, sends through GameCommand on
 * the service client and returns the signal for the service notification named after that command,
 * so a caller can wait on the reply.
 */
#include "Game/FlopCard/FlopCardDealer.h"

#include "Service/GameCommand.h"
#include "Service/LogUtil.h"

kit::Signal FlopCardDealer::startGame(qint64)
{
    if (!isLogin())
        return {};
    GameCommand::startGame(serviceClient());
    return signalForNotification(LogUtil::serviceNotificationNameForCommand(QStringLiteral("startgame")));
}

kit::Signal FlopCardDealer::drawCard(int cardIndex, int position)
{
    if (cardIndex < 0 || !isLogin())
        return {};
    GameCommand::drawCard(serviceClient(), cardIndex, position);
    return signalForNotification(LogUtil::serviceNotificationNameForCommand(QStringLiteral("draw")));
}

kit::Signal FlopCardDealer::flop(int degree, int position)
{
    if (!isLogin())
        return {};
    GameCommand::flop(serviceClient(), degree, position);
    return signalForNotification(LogUtil::serviceNotificationNameForCommand(QStringLiteral("flop")));
}

void FlopCardDealer::resumeGame() {}
