/*
 * Maps the numeric method code to its API method name and builds the request's three parameters
 * from it; a code outside 1 to 5 gives a null method name.
 */
#include "Http/DWUpLoadModel.h"

QString DWUpLoadModel::getMethod() const
{
    switch (method) {
    case 1: return QStringLiteral("upload_record");
    case 2: return QStringLiteral("upload_auth_avstar");
    case 3: return QStringLiteral("feed_add");
    case 4: return QStringLiteral("upload_avstar");
    case 5: return QStringLiteral("upload_voide");
    default: return QString();
    }
}

QVariantMap DWUpLoadModel::requestParams() const
{
    return {{QStringLiteral("method"), getMethod()},
            {QStringLiteral("user_token"), get_user_token()},
            {QStringLiteral("image"), imgName}};
}
