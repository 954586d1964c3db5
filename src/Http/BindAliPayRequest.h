#pragma once
#include "Http/KXBaseRequest.h"

// Binds an Alipay account ("bind_alipay"): `alipay_name` the holder's name, `alipay_user` the account. The setter
// adds to the parameters, with the session token of the moment.
class BindAliPayRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    void setAlipayName(const QString& alipayName, const QString& alipayUser);
};
