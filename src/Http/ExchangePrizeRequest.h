#pragma once
#include "Http/KXBaseRequest.h"

// POST "/exchange_prize" with the session token of when it was made and `prize_id`.
class ExchangePrizeRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;

    // `prize_id` := id (a decimal text); a null text leaves the earlier id in place.
    void setPrizeId(const QString& id);
};
