#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace sdk {

// One item of an order reported to the ad-tracking service.
struct AdTrackingItem {
    QString category;
    QString name;
    qint64 unitPrice = 0; // currency amount x 10000
    int quantity = 0;
    bool operator==(const AdTrackingItem&) const = default;
};

// An order reported to the ad-tracking service (amounts in currency units x 10000).
struct AdTrackingOrder {
    QString orderId;
    qint64 total = 0;
    QString currency;
    QList<AdTrackingItem> items;
    bool operator==(const AdTrackingOrder&) const = default;
    // The order as a map (for records and comparisons).
    QVariantMap toMap() const;
};

// The advertising-attribution service: registrations, logins, orders and payments of an account.
class AdTracking {
public:
    virtual ~AdTracking() = default;

    static AdTracking& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<AdTracking> setShared(std::unique_ptr<AdTracking> tracking);

    virtual void start(const QString& appId, const QString& channelId) = 0;
    virtual void onRegister(const QString& accountId) = 0;
    virtual void onLogin(const QString& accountId) = 0;
    virtual void onOrderPlaced(const QString& accountId, const AdTrackingOrder& order) = 0;
    virtual void onOrderPaid(const QString& accountId, const QString& orderId, qint64 amount,
                                const QString& currency, const QString& paymentType) = 0;
};

} // namespace sdk
