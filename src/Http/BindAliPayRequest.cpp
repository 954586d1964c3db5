/*
 * Sets up the Alipay-binding request. loadRequest fixes the path and method, and setAlipayName
 * adds the token, holder name and account to params.
 */
#include "Http/BindAliPayRequest.h"

#include "Utils/SessionProvider.h"

void BindAliPayRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/bind_alipay");
    METHOD = QStringLiteral("Post");
}

void BindAliPayRequest::setAlipayName(const QString& alipayName, const QString& alipayUser)
{
    // The token is read at each call, so the parameters carry the session that is current when the
    // setter runs.
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    params.insert(QStringLiteral("alipay_name"), alipayName);
    params.insert(QStringLiteral("alipay_user"), alipayUser);
}
