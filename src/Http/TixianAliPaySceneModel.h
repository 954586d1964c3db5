#pragma once
#include "Http/TixianAliPayRequest.h"
#include "Http/LoggedRequestSceneModel.h"

// Asks for a withdrawal to the bound Alipay account.
// The reply stays in the request's output; nothing else follows from it.
class TixianAliPaySceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    TixianAliPayRequest* tixianAliPayRequest = nullptr;
    // Fills the request and sends it.
    void setMoney(const QVariant& money);
};
