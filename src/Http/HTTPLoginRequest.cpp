/*
 * Fills the login request. loadRequest sets the path, verb and client-description fields, and
 * setID or setPhone then add the identifying fields. Call them after loadRequest, because the base
 * loadRequest clears params.
 */
#include "Http/HTTPLoginRequest.h"

#include "Utils/TalkingDataTracking.h"
#include "Utils/Tools.h"

namespace HTTPLoginRequestDetail {

void setOrRemove(QVariantMap& params, const QString& key, const QString& value)
{
    // The test is for null, not empty: an empty non-null text is still sent as an empty field.
    if (value.isNull())
        params.remove(key);
    else
        params.insert(key, value);
}

} // namespace HTTPLoginRequestDetail

void HTTPLoginRequest::loadRequest()
{
    // The base call comes first because it clears params and resets PATH and METHOD; running it
    // later would wipe the lines below.
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/user_login");
    METHOD = QStringLiteral("Post");
    params.insert(QStringLiteral("version"), Tools::getVersion());
    params.insert(QStringLiteral("release"), 130);
    params.insert(QStringLiteral("platform"), 1);
    params.insert(QStringLiteral("device_token"), Tools::getUUID());
    params.insert(QStringLiteral("ip"), QStringLiteral("192.168.0.1"));
    params.insert(QStringLiteral("app_source"), TalkingDataTracking::kChannelId);
    params.insert(QStringLiteral("idfa"), QStringLiteral("empty"));
}

void HTTPLoginRequest::setID(const QString& ID, const QString& token, HTTPLoginType type, const QString& userData)
{
    namespace D = HTTPLoginRequestDetail;
    D::setOrRemove(params, QStringLiteral("id"), ID);
    D::setOrRemove(params, QStringLiteral("user_token"), token);
    // type is always written, even when every text argument was null.
    params.insert(QStringLiteral("type"), int(type));
    D::setOrRemove(params, QStringLiteral("data"), userData);
}

void HTTPLoginRequest::setPhone(const QString& phone, const QString& code)
{
    // Unlike setID, these keys are inserted even for null texts, and an id or user_token left by
    // an earlier setID is still sent.
    params.insert(QStringLiteral("mobilephone"), phone);
    params.insert(QStringLiteral("sms_code"), code);
    params.insert(QStringLiteral("data"), QStringLiteral("{}"));
    params.insert(QStringLiteral("type"), int(HTTPLoginType::Phone));
}
