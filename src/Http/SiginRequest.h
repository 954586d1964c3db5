#pragma once
#include "Http/KXBaseRequest.h"

// GET "/recheck": the daily sign-in check. Its token goes under "token".
class SiginRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    void setRecheck();
};
