#pragma once
#include "Http/FeedBackRequest.h"
#include "Http/LoggedRequestSceneModel.h"

// Sends feedback text.
// The reply stays in the request's output; nothing else follows from it.
class FeedBackSceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    FeedBackRequest* feedBackRequest = nullptr;
    // Fills the request and sends it.
    void setContent(const QString& content);
};
