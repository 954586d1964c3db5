/*
 * Creates the paged follow-list request when the scene loads; setLastid then fills and sends it,
 * so loading must come first.
 */
#include "Http/FollowSceneModel.h"

void FollowSceneModel::loadSceneModel()
{
    RecordListSceneModel::loadSceneModel();
    followRequest = makeListRequest<FollowListRequest, FollowAndFansModel>();
}

void FollowSceneModel::setLastid(qint32 lastid, qint64 lastupdate)
{
    followRequest->setLastid(lastid, lastupdate);
    followRequest->startRequest();
}
