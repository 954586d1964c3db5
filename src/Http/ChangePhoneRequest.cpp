/*
 * Sets up the phone-change request. loadRequest fixes the path and method, and setSmsCode adds the
 * code, number, current token and step type.
 */
#include "Http/ChangePhoneRequest.h"

#include "Utils/SessionProvider.h"

void ChangePhoneRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/change_mobilephone");
    METHOD = QStringLiteral("Post");
}

void ChangePhoneRequest::setSmsCode(const QString& smsCode, const QString& mobilephone, const QString& changeType)
{
    params.insert(QStringLiteral("sms_code"), smsCode);
    params.insert(QStringLiteral("mobilephone"), mobilephone);
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    // The step text is passed through as given; nothing here checks that it is "0" or "1".
    params.insert(QStringLiteral("type"), changeType);
}
