/*
 * Builds the live-list request. Each setPage overload rebuilds the parameters from scratch through
 * reset, and the cache key adds the page number.
 */
#include "Http/HomeRequest.h"

#include "Utils/SessionProvider.h"

void HomeRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/live_list");
}

void HomeRequest::reset(qint64 page)
{
    // Clearing first drops any live_id or game_id left by the previous call.
    params.clear();
    params.insert(QStringLiteral("page"), page);
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}

void HomeRequest::setPage(qint64 page)
{
    reset(page);
}

void HomeRequest::setPage(qint64 page, quint64 liveId)
{
    reset(page);
    params.insert(QStringLiteral("live_id"), liveId);
}

void HomeRequest::setPage(qint64 page, const QString& gameID)
{
    reset(page);
    params.insert(QStringLiteral("game_id"), gameID);
}

QString HomeRequest::cacheKey() const
{
    // Page 2 gives "HTTP_REQUEST_HomeRequest_2". Only the page goes into the key, so a given page
    // number has one stored copy whatever the game_id.
    return QStringLiteral("%1_%2").arg(KXBaseRequest::cacheKey(), params.value(QStringLiteral("page")).toString());
}
