/*
 * Makes the gift log request, whose replies append PresentModel records to the list; setLastid
 * sends one page.
 */
#include "Http/PresentSceneModel.h"

void PresentSceneModel::loadSceneModel()
{
    RecordListSceneModel::loadSceneModel();
    presentRequest = makeListRequest<PresentRequest, PresentModel>();
}

void PresentSceneModel::setLastid(qint32 lastid, qint64 lastupdate)
{
    presentRequest->setLastid(lastid, lastupdate);
    presentRequest->startRequest();
}
