/*
 * Builds the parameters of a "gift_log" fetch from the paging values and the current session
 * token.
 */
#include "Http/PresentModel.h"

QVariantMap PresentModel::requestParams() const
{
    return {{QStringLiteral("method"), QStringLiteral("gift_log")},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("user_token"), get_user_token()}};
}
