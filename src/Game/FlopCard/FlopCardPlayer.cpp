/*
 * Sends a viewer's play and stake commands, each only while logged in.
 */
#include "Game/FlopCard/FlopCardPlayer.h"

#include "Service/GameCommand.h"

bool FlopCardPlayer::playGame(qint64 anchorId)
{
    if (!isLogin())
        return false;
    GameCommand::playGame(serviceClient(), anchorId);
    return true;
}

bool FlopCardPlayer::bet(int value, int cardIndex)
{
    if (!isLogin())
        return false;
    // Example: bet(100, 4) sends "4#100".
    GameCommand::bet(serviceClient(), QStringLiteral("%1#%2").arg(cardIndex).arg(value));
    return true;
}

void FlopCardPlayer::resumeGame() {}
