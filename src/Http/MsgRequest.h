#pragma once
#include "Http/PagedRecordRequest.h"

// The notices of the session user ("notice_list").
class MsgRequest : public PagedRecordRequest {
    Q_OBJECT
public:
    using PagedRecordRequest::PagedRecordRequest;
    void loadRequest() override;
};
