#pragma once
#include "Http/GetCodeForBindPHoneRequest.h"
#include "Http/LoggedRequestSceneModel.h"

// The SMS code for binding or changing a phone, on the request-object path (developer screens).
class GetCodeSceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    GetCodeForBindPHoneRequest* getCodeRequest = nullptr;
    void setType(const QString& type, const QString& mobilephone);
};
