#pragma once
#include "Http/KXBaseRequest.h"

// GET "/exchange_list" with the session token of when it was made: the user's own exchanges.
class ExchangeRecordsRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
};
