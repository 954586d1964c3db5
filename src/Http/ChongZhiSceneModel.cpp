/*
 * Creates the ChongZhi list request and sends pages on demand; loadSceneModel must run before
 * setLastid.
 */
#include "Http/ChongZhiSceneModel.h"

void ChongZhiSceneModel::loadSceneModel()
{
    RecordListSceneModel::loadSceneModel();
    chongZhiRequest = makeListRequest<ChongZhiRequest, ChongZhiModel>();
}

void ChongZhiSceneModel::setLastid(qint32 lastid, qint64 lastupdate)
{
    chongZhiRequest->setLastid(lastid, lastupdate);
    chongZhiRequest->startRequest();
}
