/*
 * Handles a credited recharge in two steps: it posts kRechargedNotification, then sets the session
 * balance to the server's total. That total comes from the confirmation or is fetched from the
 * user record.
 */
#include "My/ChongZhi/RechargeCredit.h"

#include "App/AppDelegate.h"
#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/SessionProvider.h"

#include "kit/NotificationCenter.h"

#include <QPointer>

RechargeCredit& RechargeCredit::shared()
{
    // Created on first use and kept for the rest of the process, so the observer added by watch()
    // stays valid.
    static RechargeCredit* instance = new RechargeCredit();
    return *instance;
}

void RechargeCredit::watch()
{
    // Repeated calls add no second observer.
    if (m_watching)
        return;
    m_watching = true;
    // paySuccess carries no confirmation, so these credits always fetch the user record.
    kit::NotificationCenter::defaultCenter().addObserver(this, AppDelegate::kPaySuccess,
                                                         [](const kit::Notification&) { apply(); });
}

void RechargeCredit::apply(const QJsonObject& confirmation)
{
    kit::NotificationCenter::defaultCenter().post(kRechargedNotification);
    // A confirmation with a readable member_gold sets the balance at once, with no request.
    if (const std::optional<qint64> total = UserInfo::goldAmountOf(confirmation.value(QStringLiteral("member_gold")))) {
        SessionProvider::setBalance(*total);
        return;
    }
    // Remembered so that, when the reply arrives, the callback can tell whether the session is
    // still the one that asked.
    QPointer<LoginModel> asking(SessionProvider::session());
    if (!asking)
        return;
    Core::current()->get_user_info_with_is_alert(false, [asking](const QJsonValue& code, const QJsonValue& value,
                                                                 const QString&) {
        // A record that comes after a logout or another login is not this session's.
        if (Core::codeValue(code) != 200 || !asking || asking != SessionProvider::session())
            return;
        if (const std::optional<qint64> total = UserInfo::goldAmountOf(value.toObject().value(QStringLiteral("member_gold"))))
            SessionProvider::setBalance(*total);
    });
}
