#pragma once
#include "Http/KXBaseRequest.h"

// GET "/sms_code" for binding or changing a phone number; carries no session token.
class GetCodeForBindPHoneRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    // type: "bind_mobilephone" or "change_mobilephone".
    void setType(const QString& type, const QString& mobilephone);
};
