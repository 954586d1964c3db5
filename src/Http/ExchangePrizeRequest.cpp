/*
 * Builds the prize-exchange POST: path, method and the token are set when the request loads, and
 * the prize id is added afterwards.
 */
#include "Http/ExchangePrizeRequest.h"

#include "Utils/SessionProvider.h"

void ExchangePrizeRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/exchange_prize");
    METHOD = QStringLiteral("Post");
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}

void ExchangePrizeRequest::setPrizeId(const QString& id)
{
    if (!id.isNull())
        params.insert(QStringLiteral("prize_id"), id);
}
