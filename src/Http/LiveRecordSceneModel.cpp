/*
 * Makes the live record request on load; setLastid fills in its paging values and record type,
 * then starts it at once.
 */
#include "Http/LiveRecordSceneModel.h"

void LiveRecordSceneModel::loadSceneModel()
{
    RecordListSceneModel::loadSceneModel();
    liveRecordRequest = makeListRequest<LiveRecordRequest, LiveRecordModel>();
}

void LiveRecordSceneModel::setLastid(qint32 lastid, qint64 lastupdate, qint32 liveRecordType)
{
    liveRecordRequest->setLastid(lastid, lastupdate, liveRecordType);
    liveRecordRequest->startRequest();
}
