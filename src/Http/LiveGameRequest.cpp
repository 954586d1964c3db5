/*
 * Runs the base setup first, then sets the path and adds the token from SessionProvider.
 */
#include "Http/LiveGameRequest.h"

#include "Utils/SessionProvider.h"

void LiveGameRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/live_game_list");
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}
