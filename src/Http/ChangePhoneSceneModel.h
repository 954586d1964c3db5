#pragma once
#include "Http/ChangePhoneRequest.h"
#include "Http/LoggedRequestSceneModel.h"

// Unbinding (step "0") and binding a new phone (step "1") on the request-object path (developer screens);
// its failures are not logged.
class ChangePhoneSceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    ChangePhoneRequest* changePhoneRequest = nullptr;
    // Set by nothing here; kept for callers.
    QString changeType;
    void setSmsCode(const QString& smsCode, const QString& mobilephone, const QString& changeType);
};
