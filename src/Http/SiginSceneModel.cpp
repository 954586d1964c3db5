/*
 * Creates the scene's recheck request through noCacheRequest when the scene loads.
 */
#include "Http/SiginSceneModel.h"

#include "Http/SiginRequest.h"

void SiginSceneModel::loadSceneModel()
{
    KXSceneModel::loadSceneModel();
    siginRequest = noCacheRequest<SiginRequest>();
}
