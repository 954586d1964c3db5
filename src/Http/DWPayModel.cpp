/*
 * Builds the prepay POST parameters from the session token and goodsIDstr.
 */
#include "Http/DWPayModel.h"

QVariantMap DWPayModel::requestParams() const
{
    return {{QStringLiteral("method"), QStringLiteral("wx_get_package")},
            {QStringLiteral("user_token"), get_user_token()},
            {QStringLiteral("item_id"), goodsIDstr}};
}
