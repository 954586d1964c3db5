/*
 * Sets the prize list path and the session token that is current at setup.
 */
#include "Http/PrizeListRequest.h"

#include "Utils/SessionProvider.h"

void PrizeListRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/prize_list");
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}
