/*
 * Builds the parameters of a "notice_list" fetch from the model's paging values and the current
 * session token.
 */
#include "Http/MsgModel.h"

QVariantMap MsgModel::requestParams() const
{
    return {{QStringLiteral("method"), QStringLiteral("notice_list")},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("user_token"), get_user_token()}};
}
