/*
 * Declares the scene model that owns a BindPhoneRequest and sends it on demand.
 */
#pragma once
#include "Http/BindPhoneRequest.h"
#include "Http/LoggedRequestSceneModel.h"

// Phone binding on the request-object path (developer screens).
class BindPhoneSceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    BindPhoneRequest* bindPhoneRequest = nullptr;
    // Requires loadSceneModel first, because the request pointer starts as nullptr.
    void setSmsCode(const QString& smsCode, const QString& mobilephone);
};
