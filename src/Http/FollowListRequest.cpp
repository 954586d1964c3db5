#include "Http/FollowListRequest.h"

#include "Utils/SessionProvider.h"

void FollowListRequest::loadRequest()
{
    PagedRecordRequest::loadRequest();
    PATH = QStringLiteral("/follow_list");
}

void FollowListRequest::setLastid(qint32 lastid, qint64 lastupdate)
{
    params.insert(QStringLiteral("type"), SessionProvider::memberType() + 1);
    PagedRecordRequest::setLastid(lastid, lastupdate);
}
