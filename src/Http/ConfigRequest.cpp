/*
 * Sets up the configuration request. loadRequest fixes the path, sets the token through
 * refreshToken, and starts lastupdate at "0".
 */
#include "Http/ConfigRequest.h"

#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"

void ConfigRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/config_list");
    refreshToken();
    params.insert(QStringLiteral("lastupdate"), QStringLiteral("0"));
}

void ConfigRequest::refreshToken()
{
    const LoginModel* session = SessionProvider::session();
    // Removing the key without a session keeps a stale token from a previous session from going
    // out.
    if (session)
        params.insert(QStringLiteral("user_token"), session->token);
    else
        params.remove(QStringLiteral("user_token"));
}
