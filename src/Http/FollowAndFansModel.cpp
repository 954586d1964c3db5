#include "Http/FollowAndFansModel.h"

#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/SessionProvider.h"

QVariantMap FollowAndFansModel::requestParams() const
{
    const LoginModel* session = SessionProvider::session();
    const int memberType = session && session->userInfo() ? session->userInfo()->member_type().toInt() : 0;
    return {{QStringLiteral("method"), QStringLiteral("follow_list")},
            {QStringLiteral("type"), memberType + 1},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("user_token"), get_user_token()}};
}
