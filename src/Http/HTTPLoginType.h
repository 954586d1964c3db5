#pragma once

// The login request's `type` parameter: how the user is identified.
enum class HTTPLoginType : int {
    Token = 0,   // the stored session: `id` and `user_token`, no `data`
    QQ = 1,      // `data`: the QQ user record as JSON text
    WeChat = 2,  // `data`: the WeChat user record as JSON text
    Weibo = 3,   // `data`: the Weibo user record as JSON text
    Phone = 4,   // `mobilephone`, `sms_code`, `data` "{}"
};
