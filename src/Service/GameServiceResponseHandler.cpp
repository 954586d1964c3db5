/*
 * Routes game-server replies, by command name, to member handlers that post them as notifications.
 * The constructor registers every handler. Most handlers forward to handleResponseForCommand,
 * which posts the whole parsed reply under "<command>_notification". startgame and history post
 * only one field of the reply object, and endlive posts the parsed reply without the presence
 * check.
 */
#include "Service/GameServiceResponseHandler.h"

#include "Service/LogUtil.h"

GameServiceResponseHandler::GameServiceResponseHandler(QObject* parent) : ServiceResponseHandler(parent)
{
    // A virtual call made in the constructor resolves to this class's own registerHandlers, so
    // this table is the one that gets registered.
    registerHandlers();
}

void GameServiceResponseHandler::registerHandlers()
{
    // Turns a member-function pointer into a callable that takes the reply text; each callable
    // captures this.
    auto bind = [this](void (GameServiceResponseHandler::*method)(const QString&)) {
        return [this, method](const QString& response) { (this->*method)(response); };
    };
    registerResponseHandler(QStringLiteral("startgame"), bind(&GameServiceResponseHandler::startGameHandler));
    registerResponseHandler(QStringLiteral("draw"), bind(&GameServiceResponseHandler::drawCardHandler));
    registerResponseHandler(QStringLiteral("flop"), bind(&GameServiceResponseHandler::flopHandler));
    registerResponseHandler(QStringLiteral("playgame"), bind(&GameServiceResponseHandler::playGameHandler));
    registerResponseHandler(QStringLiteral("bet"), bind(&GameServiceResponseHandler::betHandler));
    registerResponseHandler(QStringLiteral("clearbet"), bind(&GameServiceResponseHandler::clearBetHandler));
    registerResponseHandler(QStringLiteral("history"), bind(&GameServiceResponseHandler::requestGameHistoryHandler));
    registerResponseHandler(QStringLiteral("startbet"), bind(&GameServiceResponseHandler::startBetHandler));
    registerResponseHandler(QStringLiteral("endbet"), bind(&GameServiceResponseHandler::endBetHandler));
    registerResponseHandler(QStringLiteral("bigwin"), bind(&GameServiceResponseHandler::bigWinHandler));
    registerResponseHandler(QStringLiteral("result"), bind(&GameServiceResponseHandler::gameResultHandler));
    registerResponseHandler(QStringLiteral("endlive"), bind(&GameServiceResponseHandler::endLiveHandler));
}

void GameServiceResponseHandler::handleResponseForCommand(const QString& command, const QString& response)
{
    // An empty command or a null reply posts nothing; an empty but non-null reply still posts.
    if (command.isEmpty() || response.isNull())
        return;
    // For example, "bet" is posted as "bet_notification".
    post(LogUtil::serviceNotificationNameForCommand(command), parsedResponse(response));
}

void GameServiceResponseHandler::startGameHandler(const QString& response)
{
    const QVariant parsed = parsedResponse(response);
    QVariant gameId;
    // Only a reply object yields game_id. Any other shape posts an invalid QVariant, so listeners
    // still hear that the game started.
    if (parsed.typeId() == QMetaType::QVariantMap)
        gameId = parsed.toMap().value(QStringLiteral("game_id"));
    // This posts even for a null reply, unlike the handlers that go through
    // handleResponseForCommand.
    post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("startgame")), gameId);
}

void GameServiceResponseHandler::drawCardHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("draw"), response);
}

void GameServiceResponseHandler::flopHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("flop"), response);
}

void GameServiceResponseHandler::playGameHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("playgame"), response);
}

void GameServiceResponseHandler::betHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("bet"), response);
}

void GameServiceResponseHandler::clearBetHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("clearbet"), response);
}

void GameServiceResponseHandler::requestGameHistoryHandler(const QString& response)
{
    const QVariant parsed = parsedResponse(response);
    QVariant history;
    // The same rule as startgame: only the history field of a reply object is passed on.
    if (parsed.typeId() == QMetaType::QVariantMap)
        history = parsed.toMap().value(QStringLiteral("history"));
    post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("history")), history);
}

void GameServiceResponseHandler::startBetHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("startbet"), response);
}

void GameServiceResponseHandler::endBetHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("endbet"), response);
}

void GameServiceResponseHandler::bigWinHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("bigwin"), response);
}

void GameServiceResponseHandler::gameResultHandler(const QString& response)
{
    handleResponseForCommand(QStringLiteral("result"), response);
}

void GameServiceResponseHandler::endLiveHandler(const QString& response)
{
    // This posts directly, skipping the null-reply check in handleResponseForCommand, so an end of
    // live is always announced.
    post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("endlive")), parsedResponse(response));
}
