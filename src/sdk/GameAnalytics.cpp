/*
 * Holds the process-wide game-analytics service and lets a caller swap it. The service starts as a
 * LocalGameAnalytics, created the first time shared() or setShared() is called.
 */
#include "sdk/GameAnalytics.h"
#include "sdk/LocalGameAnalytics.h"

#include <utility>

namespace sdk {

namespace GameAnalyticsDetail {
std::unique_ptr<GameAnalytics>& instance()
{
    static std::unique_ptr<GameAnalytics> current = std::make_unique<LocalGameAnalytics>();
    return current;
}
} // namespace GameAnalyticsDetail

GameAnalytics& GameAnalytics::shared()
{
    return *GameAnalyticsDetail::instance();
}

std::unique_ptr<GameAnalytics> GameAnalytics::setShared(std::unique_ptr<GameAnalytics> analytics)
{
    if (!analytics)
        return nullptr;
    // The previous service goes back to the caller. A reference taken from shared() before the
    // swap becomes invalid once that returned pointer is dropped.
    return std::exchange(GameAnalyticsDetail::instance(), std::move(analytics));
}

} // namespace sdk
