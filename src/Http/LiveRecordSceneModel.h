#pragma once
#include "Http/LiveRecordRequest.h"
#include "Http/LiveRecordModel.h"
#include "Http/RecordListSceneModel.h"

// The session user's live records (type 1 this month, 2 all), page by page. Records in `lists` are
// LiveRecordModels.
class LiveRecordSceneModel : public RecordListSceneModel {
    Q_OBJECT
public:
    using RecordListSceneModel::RecordListSceneModel;
    void loadSceneModel() override;

    LiveRecordRequest* liveRecordRequest = nullptr;
    // Fills the request with the paging values as given and sends it.
    void setLastid(qint32 lastid, qint64 lastupdate, qint32 liveRecordType);
    // An empty record, held; nothing here fills it.
    LiveRecordModel* liveRecordModel() { return heldRecord<LiveRecordModel>(); }
};
