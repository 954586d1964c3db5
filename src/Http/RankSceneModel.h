#pragma once
#include "Http/KXSceneModel.h"
#include "Http/RankModel.h"
#include "kit/Observable.h"

#include <QPointer>

class RankRequest;

// The rankings: requestRankFromServer sends the leaderboard request (never from the stored copy); each
// successful reply becomes a new rankModel. Failures, 201 included, leave rankModel as it was; observe
// rankRequest->state to hear them.
class RankSceneModel : public KXSceneModel {
    Q_OBJECT
public:
    using KXSceneModel::KXSceneModel;
    void loadSceneModel() override;

    void requestRankFromServer();

    RankRequest* rankRequest = nullptr;
    kit::Observable<QPointer<RankModel>> rankModel;
};
