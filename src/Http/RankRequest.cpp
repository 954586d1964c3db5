/*
 * Sets the leaderboard path, the session token at setup and lastupdate 0, asking for a full reply.
 */
#include "Http/RankRequest.h"

#include "Utils/SessionProvider.h"

void RankRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/leaderboard");
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    params.insert(QStringLiteral("lastupdate"), 0);
}
