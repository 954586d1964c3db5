/*
 * Sets up the recharge-order request. loadRequest fixes the path and method, and setPayItemID adds
 * the token, package and pay type to params.
 */
#include "Http/AlipayRequest.h"

#include "Utils/SessionProvider.h"

void AlipayRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/do_charge");
    METHOD = QStringLiteral("Post");
}

void AlipayRequest::setPayItemID(const QVariant& itemId, const QVariant& payType)
{
    // The token is read when this is called, so a login or logout after this call does not change
    // what was inserted.
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    params.insert(QStringLiteral("item_id"), itemId);
    params.insert(QStringLiteral("pay_type"), payType);
}
