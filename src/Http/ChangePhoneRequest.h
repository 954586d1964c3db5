#pragma once
#include "Http/KXBaseRequest.h"

// POST "/change_mobilephone": sms_code, mobilephone, the step (type: "0" prove the bound number, "1" bind the new one) and the session token taken at each call.
class ChangePhoneRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    void setSmsCode(const QString& smsCode, const QString& mobilephone, const QString& changeType);
};
