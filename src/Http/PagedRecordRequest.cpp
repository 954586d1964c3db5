/*
 * Adds the paging values and the current session token to the request parameters, overwriting
 * earlier ones.
 */
#include "Http/PagedRecordRequest.h"

#include "Utils/SessionProvider.h"

void PagedRecordRequest::setLastid(qint32 lastid, qint64 lastupdate)
{
    params.insert(QStringLiteral("lastid"), lastid);
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    params.insert(QStringLiteral("lastupdate"), lastupdate);
}
