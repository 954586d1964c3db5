/*
 * Sets the recheck path and fills the parameters with the session token alone.
 */
#include "Http/SiginRequest.h"

#include "Utils/SessionProvider.h"

void SiginRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/recheck");
}

void SiginRequest::setRecheck()
{
    params.clear();
    params.insert(QStringLiteral("token"), SessionProvider::token());
}
