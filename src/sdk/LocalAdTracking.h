#pragma once
#include "sdk/AdTracking.h"
#include "sdk/CallRecorder.h"

namespace sdk {

// Stand-in that remembers what it was asked. Operations and arguments: "start" (appId, channelId),
// "onRegister" (accountId), "onLogin" (accountId), "onOrderPlaced" (accountId, order as a map with
// "orderId", "total", "currency", "items": list of maps "category", "name", "unitPrice", "quantity"),
// "onOrderPaid" (accountId, orderId, amount, currency, paymentType).
class LocalAdTracking : public AdTracking, public CallRecorder {
public:
    void start(const QString& appId, const QString& channelId) override;
    void onRegister(const QString& accountId) override;
    void onLogin(const QString& accountId) override;
    void onOrderPlaced(const QString& accountId, const AdTrackingOrder& order) override;
    void onOrderPaid(const QString& accountId, const QString& orderId, qint64 amount, const QString& currency,
                        const QString& paymentType) override;
};

} // namespace sdk
