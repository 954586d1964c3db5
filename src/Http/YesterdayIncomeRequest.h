#pragma once
#include "Http/KXBaseRequest.h"

// An anchor's income of yesterday ("get_yesterday_income"). The setter adds to the parameters, with the session
// token of the moment.
class YesterdayIncomeRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    void setParams();
};
