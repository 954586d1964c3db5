#include "Http/ConfigRequest.h"

#include "App/DataCenter.h"

void ConfigRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/config_list");
    refreshToken();
    params.insert(QStringLiteral("lastupdate"), QStringLiteral("0"));
}

void ConfigRequest::refreshToken()
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    if (session)
        params.insert(QStringLiteral("user_token"), session->token);
    else
        params.remove(QStringLiteral("user_token"));
}
