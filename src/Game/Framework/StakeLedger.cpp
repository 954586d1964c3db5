#include "Game/Framework/StakeLedger.h"

#include "Login/Model/LoginModel.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"

namespace StakeLedgerDetail {
const QString kBet = QStringLiteral("bet");
constexpr int kErrorStyle = 2;
} // namespace StakeLedgerDetail

StakeLedger::StakeLedger(QObject* parent) : QObject(parent)
{
    using namespace StakeLedgerDetail;
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    center.addObserver(this, LogUtil::serviceNotificationNameForCommand(kBet), [this](const kit::Notification& n) {
        LoginModel* session = SessionProvider::session();
        const QVariant user = n.object.toMap().value(QStringLiteral("user_id"));
        if (session && !session->ID.isEmpty() && user.isValid() && QString::number(user.toLongLong()) == session->ID)
            accepted();
    });
    center.addObserver(this, ServiceErrorOrSuccessResponseNotification, [this](const kit::Notification& n) {
        if (n.userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString() != kBet
            || !n.userInfo.contains(ServiceErrorOrSuccessResponseMessageKey))
            return;
        refused(n.userInfo.value(ServiceErrorOrSuccessResponseMessageKey).toString());
    });
    // Answers to stakes sent on a lost link never come; the game is rebuilt from the server's state.
    center.addObserver(this, ServiceConnectionLostNotification, [this](const kit::Notification&) { clear(); });
}

bool StakeLedger::canSend(const ServiceClient* link)
{
    using namespace StakeLedgerDetail;
    if (link && link->canSend())
        return true;
    const QString reason = !link                   ? kLinkDownText
                           : link->isReconnecting() ? kLinkReconnectingText
                           : link->isLogining()     ? kLinkConnectingText
                                                    : kLinkDownText;
    Tools::showMessageWithTitle(reason, QString(), kErrorStyle);
    return false;
}

void StakeLedger::sent(std::function<void()> takeBack)
{
    m_pending.enqueue(std::move(takeBack));
}

void StakeLedger::accepted()
{
    if (!m_pending.isEmpty())
        m_pending.dequeue();
}

void StakeLedger::refused(const QString& message)
{
    if (m_pending.isEmpty())
        return;
    const std::function<void()> takeBack = m_pending.dequeue();
    if (takeBack)
        takeBack();
    Tools::showMessageWithTitle(message, QString(), StakeLedgerDetail::kErrorStyle);
}
