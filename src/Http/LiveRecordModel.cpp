/*
 * Builds the parameters of one "live_time_list" page from this record's paging fields, its type
 * and get_user_token().
 */
#include "Http/LiveRecordModel.h"

QVariantMap LiveRecordModel::requestParams() const
{
    return {{QStringLiteral("method"), QStringLiteral("live_time_list")},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("user_token"), get_user_token()},
            {QStringLiteral("type"), type}};
}
