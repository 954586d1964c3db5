#pragma once
#include "Http/KXBaseRequest.h"

// GET "/prize_list" with the session token of when it was made.
class PrizeListRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
};
