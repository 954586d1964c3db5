/*
 * Sets up the follow POST; setFollow clears and refills every parameter.
 */
#include "Http/FollowRequest.h"

#include "Utils/SessionProvider.h"

void FollowRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/follow");
    METHOD = QStringLiteral("Post");
}

void FollowRequest::setFollow(bool following, const QString& userID)
{
    // Clearing lets one object be reused for another user with no old values; following == true
    // sends "2" (unfollow).
    params.clear();
    params.insert(QStringLiteral("type"), following ? kUnfollow : kFollow);
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
    params.insert(QStringLiteral("user_id"), userID);
}
