#pragma once
#include "Http/HTTPPersonalRequest.h"
#include "Http/LoggedRequestSceneModel.h"

// The profile update on the request-object path (developer screens).
class PersonalSenceModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    HTTPPersonalRequest* personalRequest = nullptr;
    // The last values asked for.
    QString nickname, gender, image;
    void UpdateUserInfo(const QString& nickname, const QString& gender, const QString& image);
};
