#pragma once
#include "Http/FollowListRequest.h"
#include "Http/FollowAndFansModel.h"
#include "Http/RecordListSceneModel.h"

// Whom the session user follows (a viewer) or his fans (an anchor), page by page. Records in `lists` are
// FollowAndFansModels.
class FollowSceneModel : public RecordListSceneModel {
    Q_OBJECT
public:
    using RecordListSceneModel::RecordListSceneModel;
    void loadSceneModel() override;

    FollowListRequest* followRequest = nullptr;
    // Fills the request with the paging values as given and sends it.
    void setLastid(qint32 lastid, qint64 lastupdate);
    // An empty record, held; nothing here fills it.
    FollowAndFansModel* followModel() { return heldRecord<FollowAndFansModel>(); }
};
