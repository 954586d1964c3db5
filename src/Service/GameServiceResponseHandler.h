#pragma once
#include "Service/ServiceResponseHandler.h"

// Posts the replies of the round and live commands as "<command>_notification": startgame (object: its
// game_id), draw, flop, playgame, bet, clearbet, history (object: its history), startbet, endbet, bigwin,
// result and endlive. The rows whose object is the parsed text post nothing when the reply has no text;
// startgame, history and endlive post in any case, with no object when the text is missing or unreadable.
class GameServiceResponseHandler : public ServiceResponseHandler {
    Q_OBJECT
public:
    explicit GameServiceResponseHandler(QObject* parent = nullptr);

    void startGameHandler(const QString& response);
    void drawCardHandler(const QString& response);
    void flopHandler(const QString& response);
    void playGameHandler(const QString& response);
    void betHandler(const QString& response);
    void clearBetHandler(const QString& response);
    void requestGameHistoryHandler(const QString& response);
    void startBetHandler(const QString& response);
    void endBetHandler(const QString& response);
    void bigWinHandler(const QString& response);
    void gameResultHandler(const QString& response);
    void endLiveHandler(const QString& response);

    // Posts the command's notification with the parsed text, only when both are present.
    void handleResponseForCommand(const QString& command, const QString& response);

protected:
    void registerHandlers() override;
};
