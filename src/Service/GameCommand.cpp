/*
 * Wraps each game command in an sfs::Object of its parameters and hands it to the link through one
 * helper. The last flag picks the target: true sends to the room, false to the zone. Only
 * startlive and playgame go to the zone.
 */
#include "Service/GameCommand.h"

#include "Service/ServiceClient.h"

namespace GameCommandDetail {

void send(ServiceClient* client, const QString& command, const sfs::Object& params, bool inRoom)
{
    // With no client, the command is dropped without any signal to the caller.
    if (client)
        client->sendExtensionRequest(command, params, inRoom);
}

} // namespace GameCommandDetail

void GameCommand::startLive(ServiceClient* client, qint64 gameId)
{
    sfs::Object params;
    // The id is narrowed to a 32-bit INT to fit the field's type.
    params.putInt("game_id", qint32(gameId));
    GameCommandDetail::send(client, QStringLiteral("startlive"), params, false);
}

void GameCommand::startGame(ServiceClient* client)
{
    GameCommandDetail::send(client, QStringLiteral("startgame"), sfs::Object(), true);
}

void GameCommand::drawCard(ServiceClient* client, int cardId, int position)
{
    sfs::Object params;
    params.putInt("card_index", cardId);
    params.putInt("card_position", position);
    GameCommandDetail::send(client, QStringLiteral("draw"), params, true);
}

void GameCommand::flop(ServiceClient* client, int degree, int position)
{
    sfs::Object params;
    params.putInt("card_degree", degree);
    params.putInt("card_position", position);
    GameCommandDetail::send(client, QStringLiteral("flop"), params, true);
}

void GameCommand::endLive(ServiceClient* client)
{
    GameCommandDetail::send(client, QStringLiteral("endlive"), sfs::Object(), true);
}

void GameCommand::playGame(ServiceClient* client, qint64 anchorId)
{
    sfs::Object params;
    // The anchor id goes out as a LONG, so all 64 bits are kept.
    params.putLong("user_id", anchorId);
    GameCommandDetail::send(client, QStringLiteral("playgame"), params, false);
}

void GameCommand::bet(ServiceClient* client, const QString& value)
{
    // An empty bet string sends nothing at all, so the server never sees a blank bet.
    if (value.isEmpty())
        return;
    sfs::Object params;
    params.putString("user_bets", value);
    GameCommandDetail::send(client, QStringLiteral("bet"), params, true);
}

void GameCommand::clearBet(ServiceClient* client)
{
    GameCommandDetail::send(client, QStringLiteral("clearbet"), sfs::Object(), true);
}

void GameCommand::requestGameHistory(ServiceClient* client)
{
    GameCommandDetail::send(client, QStringLiteral("history"), sfs::Object(), true);
}

void GameCommand::quitGame(ServiceClient* client)
{
    GameCommandDetail::send(client, QStringLiteral("quitgame"), sfs::Object(), true);
}
