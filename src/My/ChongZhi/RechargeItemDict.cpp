#include "My/ChongZhi/RechargeItemDict.h"

#include "App/Model/PayItem.h"
#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/SessionProvider.h"

#include "kit/NotificationCenter.h"

#include <QRegularExpression>

QVariantMap RechargeItemDict::fromPayItem(const PayItem* item)
{
    if (!item)
        return {};
    return {
        {kZuanshi, item->gold},
        {kYouhui, QStringLiteral("含%1金币").arg(item->gold)},
        {kPrice, QStringLiteral("¥%1").arg(item->money)},
        {kPriceNumber, item->money},
        {kImage, item->icon},
        {kIosKey, item->ios_key},
        {kIdstr, item->idstr},
    };
}

namespace RechargeItemDictDetail {

// Writes a balance (text or number) into the session's record; false when the value is none.
bool setBalance(const QJsonValue& gold)
{
    const std::optional<qint64> total = UserInfo::goldAmountOf(gold);
    if (!total)
        return false;
    const LoginModel* session = SessionProvider::session();
    if (UserInfo* user = session ? session->userInfo() : nullptr)
        user->setGoldAmount(*total);
    return true;
}

} // namespace RechargeItemDictDetail

void RechargeItemDict::takeServerBalance(const QJsonObject& confirmation)
{
    namespace D = RechargeItemDictDetail;
    kit::NotificationCenter::defaultCenter().post(kRechargedNotification);
    if (D::setBalance(confirmation.value(QStringLiteral("member_gold"))) || !SessionProvider::session())
        return;
    Core::current()->get_user_info_with_is_alert(false, [](const QJsonValue& code, const QJsonValue& value,
                                                           const QString&) {
        if (Core::codeValue(code) == 200)
            D::setBalance(value.toObject().value(QStringLiteral("member_gold")));
    });
}

bool RechargeItemDict::isReviewMode()
{
    const LoginModel* session = SessionProvider::session();
    static const QRegularExpression kOn(QStringLiteral("^\\s*[+-]?0*[1-9]"));
    return session && kOn.match(session->ios_review).hasMatch();
}
