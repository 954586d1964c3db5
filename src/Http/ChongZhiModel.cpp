/*
 * Builds the paged money-record query. The method depends on the session's role, and the paging
 * values come from the model's own lastid and lastupdate.
 */
#include "Http/ChongZhiModel.h"

#include "Utils/SessionProvider.h"

QString ChongZhiModel::methodForSession()
{
    // This is evaluated at each call, so a role change between pages switches the method.
    return SessionProvider::isAnchor() ? QStringLiteral("apply_cash_log") : QStringLiteral("pay_log");
}

QVariantMap ChongZhiModel::requestParams() const
{
    return {{QStringLiteral("method"), methodForSession()},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("user_token"), get_user_token()}};
}
