#pragma once
#include "Http/KXBaseRequest.h"

// GET "/user_info" (time-out 10 s): one user's record by `user_id`, or the caller's own for an empty id.
class UserInfoRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;

    // `user_id` := id (left out for a null text) and `user_token` := the session token now.
    void setID(const QString& id);
};
