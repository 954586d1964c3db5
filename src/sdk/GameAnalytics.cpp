#include "sdk/GameAnalytics.h"
#include "sdk/LocalGameAnalytics.h"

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

void GameAnalytics::setShared(std::unique_ptr<GameAnalytics> analytics)
{
    if (analytics)
        GameAnalyticsDetail::instance() = std::move(analytics);
}

} // namespace sdk
