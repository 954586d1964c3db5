#include "Http/FollowAndFansModel.h"

#include "Utils/SessionProvider.h"

QVariantMap FollowAndFansModel::requestParams() const
{
    const int memberType = SessionProvider::memberType();
    return {{QStringLiteral("method"), QStringLiteral("follow_list")},
            {QStringLiteral("type"), memberType + 1},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("user_token"), get_user_token()}};
}
