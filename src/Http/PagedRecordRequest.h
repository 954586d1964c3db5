#pragma once
#include "Http/KXBaseRequest.h"

// A GET of one page of the session user's records by the id of the last record held: `lastid`, `user_token`
// and `lastupdate`, added to the parameters (a second call overwrites the same keys). Subclasses set PATH.
class PagedRecordRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;

    // lastid 0 and lastupdate 0 ask for the first page.
    virtual void setLastid(qint32 lastid, qint64 lastupdate);
};
