#include "sdk/LocalAdTracking.h"

namespace sdk {

void LocalAdTracking::start(const QString& appId, const QString& channelId)
{
    record(QStringLiteral("start"), {appId, channelId});
}

void LocalAdTracking::onRegister(const QString& accountId)
{
    record(QStringLiteral("onRegister"), {accountId});
}

void LocalAdTracking::onLogin(const QString& accountId)
{
    record(QStringLiteral("onLogin"), {accountId});
}

void LocalAdTracking::onPlaceOrder(const QString& accountId, const AdTrackingOrder& order)
{
    record(QStringLiteral("onPlaceOrder"), {accountId, order.toMap()});
}

void LocalAdTracking::onOrderPaySucc(const QString& accountId, const QString& orderId, qint64 amount,
                                     const QString& currency, const QString& paymentType)
{
    record(QStringLiteral("onOrderPaySucc"), {accountId, orderId, amount, currency, paymentType});
}

} // namespace sdk
