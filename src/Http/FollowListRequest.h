#pragma once
#include "Http/PagedRecordRequest.h"

// Whom a viewer follows, or an anchor's fans ("follow_list"): `type` is the session user's member_type as an
// integer plus 1, read when the setter runs.
class FollowListRequest : public PagedRecordRequest {
    Q_OBJECT
public:
    using PagedRecordRequest::PagedRecordRequest;
    void loadRequest() override;
    void setLastid(qint32 lastid, qint64 lastupdate) override;
};
