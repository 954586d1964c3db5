/*
 * Fills the profile-update request: loadRequest sets path and verb, and setName adds the current
 * session token and the given profile fields.
 */
#include "Http/HTTPPersonalRequest.h"

#include "Utils/SessionProvider.h"

void HTTPPersonalRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/update_profile");
    METHOD = QStringLiteral("Post");
}

void HTTPPersonalRequest::setName(const QString& nickname, const QString& gender, const QString& image)
{
    // The token is read at each call, so a request reused after a new login carries the new
    // session.
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    const QList<std::pair<QString, QString>> fields{
        {QStringLiteral("nickname"), nickname}, {QStringLiteral("gender"), gender}, {QStringLiteral("image"), image}};
    for (const auto& [key, value] : fields) {
        // A null value removes a key set by an earlier call, so it is not sent again.
        if (value.isNull())
            params.remove(key);
        else
            params.insert(key, value);
    }
}
