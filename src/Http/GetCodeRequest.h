#pragma once
#include "Http/KXBaseRequest.h"
#include "Http/SmsCodePurpose.h"

// GET "/sms_code": asks the server to text a code to a phone. Carries no session token.
class GetCodeRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;

    // `mobilephone` and `type` (the purpose's text).
    void setPhone(const QString& phone, SmsCodePurpose purpose);
};
