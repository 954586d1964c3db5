#pragma once
#include "Http/KXBaseRequest.h"

// POST "/update_profile": the profile fields that are given, with the session token taken at each call.
class HTTPPersonalRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    // user_token (the session's, now), nickname, gender, image; a null text leaves its key out.
    void setName(const QString& nickname, const QString& gender, const QString& image);
};
