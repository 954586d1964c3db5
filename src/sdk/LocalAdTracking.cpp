/*
 * Implements ad tracking by only recording each operation and its arguments through CallRecorder,
 * in call order; nothing is sent anywhere.
 */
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

void LocalAdTracking::onOrderPlaced(const QString& accountId, const AdTrackingOrder& order)
{
    // The order is stored in its map form, so the recorded arguments are plain QVariant values
    // that compare directly.
    record(QStringLiteral("onOrderPlaced"), {accountId, order.toMap()});
}

void LocalAdTracking::onOrderPaid(const QString& accountId, const QString& orderId, qint64 amount,
                                     const QString& currency, const QString& paymentType)
{
    // The amount stays a qint64 inside its QVariant.
    record(QStringLiteral("onOrderPaid"), {accountId, orderId, amount, currency, paymentType});
}

} // namespace sdk
