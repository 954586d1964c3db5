/*
 * Builds the follow_list parameters, with the list type derived from the session's member type:
 * member type 0 gives type 1, member type 1 gives 2.
 */
#include "Http/FollowAndFansModel.h"

#include "Utils/SessionProvider.h"

int FollowAndFansModel::listTypeForSession()
{
    return SessionProvider::memberType() + 1;
}

QVariantMap FollowAndFansModel::requestParams() const
{
    return {{QStringLiteral("method"), QStringLiteral("follow_list")},
            {QStringLiteral("type"), listTypeForSession()},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("user_token"), get_user_token()}};
}
