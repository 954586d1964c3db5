/*
 * Sets up the feedback POST; the token and text are added only by setContent, so a request sent
 * before it carries neither.
 */
#include "Http/FeedBackRequest.h"

#include "Utils/SessionProvider.h"

void FeedBackRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/reason");
    METHOD = QStringLiteral("Post");
}

void FeedBackRequest::setContent(const QString& content)
{
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    params.insert(QStringLiteral("content"), content);
}
