#include "Http/ChongZhiModel.h"

#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/SessionProvider.h"

QVariantMap ChongZhiModel::requestParams() const
{
    const LoginModel* session = SessionProvider::session();
    const bool anchor = session && session->userInfo() && session->userInfo()->member_type().toInt() != 0;
    return {{QStringLiteral("method"), anchor ? QStringLiteral("apply_cash_log") : QStringLiteral("pay_log")},
            {QStringLiteral("lastid"), lastid},
            {QStringLiteral("lastupdate"), lastupdate},
            {QStringLiteral("user_token"), get_user_token()}};
}
