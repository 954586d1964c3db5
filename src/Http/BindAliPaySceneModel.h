#pragma once
#include "Http/BindAliPayRequest.h"
#include "Http/LoggedRequestSceneModel.h"

// Binds an Alipay account: the holder's name, then the account.
// The reply stays in the request's output; nothing else follows from it.
class BindAliPaySceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    BindAliPayRequest* bindAliPayRequest = nullptr;
    // Fills the request and sends it.
    void setAlipayName(const QString& alipayName, const QString& alipayUser);
};
