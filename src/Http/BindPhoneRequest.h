#pragma once
#include "Http/KXBaseRequest.h"

// POST "/bind_mobilephone": sms_code, mobilephone and the session token taken at each call.
class BindPhoneRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    void setSmsCode(const QString& smsCode, const QString& mobilephone);
};
