#include "sdk/AdTracking.h"
#include "sdk/LocalAdTracking.h"
#include <QVariantList>

namespace sdk {

namespace AdTrackingDetail {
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

void AdTracking::setShared(std::unique_ptr<AdTracking> tracking)
{
    if (tracking)
        AdTrackingDetail::instance() = std::move(tracking);
}

} // namespace sdk
