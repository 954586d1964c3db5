/*
 * Sets the user-info path and a time-out of 10; setID drops user_id for a null id, sends an empty
 * one as empty, and stores the current session token.
 */
#include "Http/UserInfoRequest.h"

#include "Utils/SessionProvider.h"

void UserInfoRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/user_info");
    timeoutInterval = 10;
}

void UserInfoRequest::setID(const QString& id)
{
    if (id.isNull())
        params.remove(QStringLiteral("user_id"));
    else
        params.insert(QStringLiteral("user_id"), id);
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}
