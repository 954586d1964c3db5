/*
 * Holds the process-wide AdTracking in a function-local owning pointer that starts as a
 * LocalAdTracking and that setShared can swap. toMap flattens an order into a QVariantMap whose
 * "items" entry is a list of per-item maps.
 */
#include "sdk/AdTracking.h"
#include "sdk/LocalAdTracking.h"
#include <QVariantList>
#include <utility>

namespace sdk {

namespace AdTrackingDetail {
// Returns a reference to the owning pointer itself, so setShared can replace what shared()
// dereferences; it is created on first use.
std::unique_ptr<AdTracking>& instance()
{
    static std::unique_ptr<AdTracking> current = std::make_unique<LocalAdTracking>();
    return current;
}
} // namespace AdTrackingDetail

QVariantMap AdTrackingOrder::toMap() const
{
    QVariantList itemMaps;
    for (const AdTrackingItem& item : items)
        itemMaps << QVariantMap{{QStringLiteral("category"), item.category},
                                {QStringLiteral("name"), item.name},
                                {QStringLiteral("unitPrice"), item.unitPrice},
                                {QStringLiteral("quantity"), item.quantity}};
    return {{QStringLiteral("orderId"), orderId},
            {QStringLiteral("total"), total},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("items"), itemMaps}};
}

AdTracking& AdTracking::shared()
{
    return *AdTrackingDetail::instance();
}

std::unique_ptr<AdTracking> AdTracking::setShared(std::unique_ptr<AdTracking> tracking)
{
    // Refusing null keeps the held pointer non-empty for shared() to dereference.
    if (!tracking)
        return nullptr;
    return std::exchange(AdTrackingDetail::instance(), std::move(tracking));
}

} // namespace sdk
