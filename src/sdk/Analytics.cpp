/*
 * Keeps the process-wide Analytics in a function-local owning pointer, created as a LocalAnalytics
 * on first use; shared() dereferences it, and setShared swaps in a non-null replacement, returning
 * the old one.
 */
#include "sdk/Analytics.h"
#include "sdk/LocalAnalytics.h"

#include <utility>

namespace sdk {

namespace AnalyticsDetail {
std::unique_ptr<Analytics>& instance()
{
    static std::unique_ptr<Analytics> current = std::make_unique<LocalAnalytics>();
    return current;
}
} // namespace AnalyticsDetail

Analytics& Analytics::shared()
{
    return *AnalyticsDetail::instance();
}

std::unique_ptr<Analytics> Analytics::setShared(std::unique_ptr<Analytics> analytics)
{
    if (!analytics)
        return nullptr;
    return std::exchange(AnalyticsDetail::instance(), std::move(analytics));
}

} // namespace sdk
