/*
 * Creates the feedback request when the scene loads; setContent then fills and sends it, so
 * loading must come first.
 */
#include "Http/FeedBackSceneModel.h"

void FeedBackSceneModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    feedBackRequest = makeRequest<FeedBackRequest>(QString());
}

void FeedBackSceneModel::setContent(const QString& content)
{
    feedBackRequest->setContent(content);
    feedBackRequest->startRequest();
}
