#include "sdk/Analytics.h"
#include "sdk/LocalAnalytics.h"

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

void Analytics::setShared(std::unique_ptr<Analytics> analytics)
{
    if (analytics)
        AnalyticsDetail::instance() = std::move(analytics);
}

} // namespace sdk
