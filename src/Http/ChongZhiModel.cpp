#include "Http/ChongZhiModel.h"

#include "Utils/SessionProvider.h"

QVariantMap ChongZhiModel::requestParams() const
{
    const bool anchor = SessionProvider::isAnchor();
    return {{QStringLiteral("method"), anchor ? QStringLiteral("apply_cash_log") : QStringLiteral("pay_log")},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("user_token"), get_user_token()}};
}
