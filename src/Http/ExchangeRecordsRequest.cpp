/*
 * Sets up the exchange-list GET, reading the session token once, when the request loads.
 */
#include "Http/ExchangeRecordsRequest.h"

#include "Utils/SessionProvider.h"

void ExchangeRecordsRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/exchange_list");
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}
