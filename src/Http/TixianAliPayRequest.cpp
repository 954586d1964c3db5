/*
 * Sets the withdrawal path and the method text "Post"; setMoney adds the amount and the current
 * session token, keeping earlier parameters.
 */
#include "Http/TixianAliPayRequest.h"

#include "Utils/SessionProvider.h"

void TixianAliPayRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/apply_cash");
    METHOD = QStringLiteral("Post");
}

void TixianAliPayRequest::setMoney(const QVariant& money)
{
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    params.insert(QStringLiteral("money"), money);
}
