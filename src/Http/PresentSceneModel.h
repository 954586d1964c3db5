#pragma once
#include "Http/PresentRequest.h"
#include "Http/PresentModel.h"
#include "Http/RecordListSceneModel.h"

// The session user's gift records, page by page. Records in `lists` are PresentModels.
class PresentSceneModel : public RecordListSceneModel {
    Q_OBJECT
public:
    using RecordListSceneModel::RecordListSceneModel;
    void loadSceneModel() override;

    PresentRequest* presentRequest = nullptr;
    // Fills the request with the paging values as given and sends it.
    void setLastid(qint32 lastid, qint64 lastupdate);
    // An empty record, held; nothing here fills it.
    PresentModel* presentModel() { return heldRecord<PresentModel>(); }
};
