#pragma once
#include "Http/PagedRecordRequest.h"

// The session user's live records ("live_time_list"): `type` 1 this month, 2 all.
class LiveRecordRequest : public PagedRecordRequest {
    Q_OBJECT
public:
    using PagedRecordRequest::PagedRecordRequest;
    void loadRequest() override;
    using PagedRecordRequest::setLastid;
    void setLastid(qint32 lastid, qint64 lastupdate, qint32 liveRecordType);
};
