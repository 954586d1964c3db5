/*
 * Sets up the phone-binding request. loadRequest fixes the path and method, and setSmsCode adds
 * the code, number and current token.
 */
#include "Http/BindPhoneRequest.h"

#include "Utils/SessionProvider.h"

void BindPhoneRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/bind_mobilephone");
    METHOD = QStringLiteral("Post");
}

void BindPhoneRequest::setSmsCode(const QString& smsCode, const QString& mobilephone)
{
    params.insert(QStringLiteral("sms_code"), smsCode);
    params.insert(QStringLiteral("mobilephone"), mobilephone);
    // The token is inserted last, but it is read at call time, like the other fields.
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}
