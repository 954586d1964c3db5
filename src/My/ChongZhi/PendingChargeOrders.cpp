#include "My/ChongZhi/PendingChargeOrders.h"

#include "App/AppDelegate.h"
#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "My/ChongZhi/PendingRecharges.h"
#include "My/ChongZhi/RechargeCredit.h"
#include "Utils/HMTool.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"
#include "Utils/TalkingDataTracking.h"
#include "Utils/Tools.h"

#include "kit/NotificationCenter.h"

#include <QPointer>
#include <algorithm>

namespace PendingChargeOrdersDetail {

QString signedInId()
{
    const LoginModel* session = SessionProvider::session();
    return session ? session->ID : QString();
}

} // namespace PendingChargeOrdersDetail

PendingChargeOrders& PendingChargeOrders::shared()
{
    static PendingChargeOrders* instance = new PendingChargeOrders();
    return *instance;
}

void PendingChargeOrders::watch()
{
    RechargeWaiter::watch();
    if (m_following)
        return;
    m_following = true;
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    center.addObserver(this, AppDelegate::kPayPending, [this](const kit::Notification&) { pending(); });
    // A success needs no asking: the application heard the server's "success".
    center.addObserver(this, AppDelegate::kPaySuccess, [this](const kit::Notification&) { m_handedOver.reset(); });
}

void PendingChargeOrders::handedOver(const Order& order)
{
    m_handedOver = order;
}

void PendingChargeOrders::pending()
{
    Tools::showMessageWithTitle(kWaitingTitle, kWaitingMessage, Tools::Message);
    if (!m_handedOver)
        return;
    const Order order = *std::exchange(m_handedOver, std::nullopt);
    const bool known = std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                                   [&](const Order& o) { return o.orderId == order.orderId; });
    if (!known) {
        m_waiting.append(order);
        PendingRecharges::changed();
    }
    checkWaiting();
}

bool PendingChargeOrders::hasWaiting() const
{
    const QString me = PendingChargeOrdersDetail::signedInId();
    return !me.isEmpty()
        && std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&](const Order& o) { return o.buyer == me; });
}

void PendingChargeOrders::checkWaiting()
{
    if (m_checking) {
        m_again = true;
        return;
    }
    m_again = false;
    const QString me = PendingChargeOrdersDetail::signedInId();
    QStringList ids;
    for (const Order& order : std::as_const(m_waiting))
        if (!me.isEmpty() && order.buyer == me)
            ids.append(order.orderId);
    // Without a network nothing is asked (and nobody told so again): the network's return asks.
    if (ids.isEmpty() || SessionProvider::token().isEmpty() || !HMTool::isHasNetWork()) {
        retryIfWaiting();
        return;
    }
    m_checking = true;
    askNext(ids);
}

void PendingChargeOrders::askNext(QStringList ids)
{
    if (ids.isEmpty()) {
        m_checking = false;
        if (m_again) {
            checkWaiting();
            return;
        }
        retryIfWaiting();
        return;
    }
    const QString orderId = ids.takeFirst();
    QPointer<PendingChargeOrders> self(this);
    Core* core = Core::current();
    core->sendTracked(
        [&] {
            return core->order_status_with_order_id(
                orderId, false, [self, orderId, ids](const QJsonValue& code, const QJsonValue& value, const QString&) {
                    if (self)
                        self->answered(orderId, code, value, ids);
                });
        },
        [self, orderId, ids] {
            if (self)
                self->answered(orderId, QJsonValue(QJsonValue::Undefined), QJsonValue(), ids);
        });
}

void PendingChargeOrders::answered(const QString& orderId, const QJsonValue& code, const QJsonValue& value,
                                   QStringList rest)
{
    const qint64 c = Core::codeValue(code);
    const QJsonObject state = value.toObject();
    const bool paid = c == 200 && state.value(QStringLiteral("paid")).toInt() == 1;
    // Not found: the server never took the order's payment and no longer keeps the order.
    const bool unknown = c == 404;
    const auto it = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Order& o) { return o.orderId == orderId; });
    if ((paid || unknown) && it != m_waiting.end()) {
        const Order order = *it;
        m_waiting.erase(it);
        PendingRecharges::changed();
        // The answer of an ask sent before a logout or another login is not the signed-in account's.
        const bool buyerSignedIn = order.buyer == PendingChargeOrdersDetail::signedInId();
        if (paid && buyerSignedIn) {
            RechargeCredit::apply(state);
            TalkingDataTracking::onChargeSuccess(order.trackingId, order.amount, order.payType);
            Tools::showMessageWithTitle(kCredited, QStringLiteral(""), Tools::Success);
        } else if (unknown) {
            KXLogger::warn(QStringLiteral("Recharge | order %1 is unknown to the server: never credited").arg(orderId));
        }
    }
    askNext(rest);
}
