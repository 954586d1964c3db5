#pragma once
#include "Http/KXBaseRequest.h"

// GET "/leaderboard" with the session token of when it was made and `lastupdate` 0; a later send carries
// the held reply's `time` instead, so the server may answer 201 (not modified).
class RankRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
};
