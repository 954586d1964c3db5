/*
 * Points the paged request at /follow_list and, each time paging values are set, refreshes `type`
 * from the session before the base class adds them.
 */
#include "Http/FollowListRequest.h"

#include "Http/FollowAndFansModel.h"

void FollowListRequest::loadRequest()
{
    PagedRecordRequest::loadRequest();
    PATH = QStringLiteral("/follow_list");
}

void FollowListRequest::setLastid(qint32 lastid, qint64 lastupdate)
{
    params.insert(QStringLiteral("type"), FollowAndFansModel::listTypeForSession());
    PagedRecordRequest::setLastid(lastid, lastupdate);
}
