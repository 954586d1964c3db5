#pragma once
#include "Http/HTTPLoginType.h"
#include "Http/KXBaseRequest.h"

// POST "/user_login": the login, by the stored session, a social account or phone and SMS code. Every send
// carries the client's description, taken when the request is made: `version`, `release` 130, `platform` 1,
// `device_token` (the persistent device id), `ip` "192.168.0.1", `app_source` "vt" and `idfa` ("empty":
// there is no advertising identifier here).
class HTTPLoginRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;

    // Sets `id`, `user_token`, `type` and `data`; a null text removes its key.
    void setID(const QString& ID, const QString& token, HTTPLoginType type, const QString& userData);
    // A phone login: `mobilephone`, `sms_code`, `data` "{}" and `type` 4; `id` and `user_token` stay as
    // they are.
    void setPhone(const QString& phone, const QString& code);
};
