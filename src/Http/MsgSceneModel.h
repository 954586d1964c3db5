#pragma once
#include "Http/MsgRequest.h"
#include "Http/MsgModel.h"
#include "Http/RecordListSceneModel.h"

// The session user's notices, page by page. Records in `lists` are MsgModels.
class MsgSceneModel : public RecordListSceneModel {
    Q_OBJECT
public:
    using RecordListSceneModel::RecordListSceneModel;
    void loadSceneModel() override;

    MsgRequest* msgRequest = nullptr;
    // Fills the request with the paging values as given and sends it.
    void setLastid(qint32 lastid, qint64 lastupdate);
    // An empty record, held; nothing here fills it.
    MsgModel* msgModel() { return heldRecord<MsgModel>(); }
};
