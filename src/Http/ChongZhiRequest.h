#pragma once
#include "Http/PagedRecordRequest.h"

// The session user's money records: an anchor's withdrawals ("apply_cash_log"), a viewer's recharges
// ("pay_log"). The path is chosen once, when the request is made.
class ChongZhiRequest : public PagedRecordRequest {
    Q_OBJECT
public:
    using PagedRecordRequest::PagedRecordRequest;
    void loadRequest() override;
};
