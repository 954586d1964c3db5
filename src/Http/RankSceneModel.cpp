/*
 * Makes the leaderboard request, sent without the reply cache, and turns each successful
 * dictionary reply into a fresh RankModel parented here.
 */
#include "Http/RankSceneModel.h"

#include "Http/RankRequest.h"

#include "kit/ModelMapping.h"

void RankSceneModel::loadSceneModel()
{
    KXSceneModel::loadSceneModel();
    QPointer<RankSceneModel> self(this);
    rankRequest = KXBaseRequest::RequestWithBlock<RankRequest>(
        [self](KXBaseRequest* request) {
            if (self)
                self->SEND_NO_CACHE_ACTION(request);
        },
        this);
    rankRequest->state.observe(this, [this](const QString&) {
        if (!rankRequest->succeed())
            return;
        const QJsonValue value = rankRequest->getContent();
        if (!value.isObject())
            return;
        // The new model is published first and the old one is deleted later, so observers holding
        // it in this turn still see a live object.
        RankModel* previous = rankModel.get();
        rankModel = kit::ModelMapping::create<RankModel>(value.toObject(), this);
        if (previous)
            previous->deleteLater();
    });
}

void RankSceneModel::requestRankFromServer()
{
    rankRequest->startRequest();
}
