#pragma once
#include "Http/PagedRecordRequest.h"

// The gift records of the session user ("gift_log").
class PresentRequest : public PagedRecordRequest {
    Q_OBJECT
public:
    using PagedRecordRequest::PagedRecordRequest;
    void loadRequest() override;
};
