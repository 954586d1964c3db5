#pragma once
#include "Http/KXBaseRequest.h"

// GET "/config_list": the server configuration. Made with the session token (SessionProvider) and
// `lastupdate` "0"; a held reply's `time` goes out as `lastupdate` instead, so the server can answer 201
// (not modified).
class ConfigRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;

    // `user_token` := the session token now (removed when there is no session).
    void refreshToken();
};
