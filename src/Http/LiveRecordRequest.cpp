/*
 * Sets the path after the base setup; the record type is added beside the base's paging
 * parameters.
 */
#include "Http/LiveRecordRequest.h"

void LiveRecordRequest::loadRequest()
{
    PagedRecordRequest::loadRequest();
    PATH = QStringLiteral("/live_time_list");
}

void LiveRecordRequest::setLastid(qint32 lastid, qint64 lastupdate, qint32 liveRecordType)
{
    PagedRecordRequest::setLastid(lastid, lastupdate);
    params.insert(QStringLiteral("type"), liveRecordType);
}
