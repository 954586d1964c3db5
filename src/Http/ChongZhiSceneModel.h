#pragma once
#include "Http/ChongZhiRequest.h"
#include "Http/ChongZhiModel.h"
#include "Http/RecordListSceneModel.h"

// The session user's recharges (a viewer) or withdrawals (an anchor), page by page. Records in `lists` are
// ChongZhiModels.
class ChongZhiSceneModel : public RecordListSceneModel {
    Q_OBJECT
public:
    using RecordListSceneModel::RecordListSceneModel;
    void loadSceneModel() override;

    ChongZhiRequest* chongZhiRequest = nullptr;
    // Fills the request with the paging values as given and sends it.
    void setLastid(qint32 lastid, qint64 lastupdate);
    // An empty record, held; nothing here fills it.
    ChongZhiModel* chongZhiModel() { return heldRecord<ChongZhiModel>(); }
};
