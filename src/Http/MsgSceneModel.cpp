/*
 * Makes the notices request, whose replies append MsgModel records to the list, and sends one page
 * on demand.
 */
#include "Http/MsgSceneModel.h"

void MsgSceneModel::loadSceneModel()
{
    RecordListSceneModel::loadSceneModel();
    msgRequest = makeListRequest<MsgRequest, MsgModel>();
}

void MsgSceneModel::setLastid(qint32 lastid, qint64 lastupdate)
{
    msgRequest->setLastid(lastid, lastupdate);
    msgRequest->startRequest();
}
