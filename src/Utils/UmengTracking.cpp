/*
 * Starts the analytics SDK with the key read from settings and the channel id shared with the
 * other tracker.
 */
#include "Utils/UmengTracking.h"
#include "Utils/KXLogger.h"
#include "Utils/TalkingDataTracking.h"

#include "kit/Settings.h"
#include "sdk/Analytics.h"

void UmengTracking::setup()
{
    const QString appKey = kit::Settings::shared().string(QStringLiteral("services.analyticsAppKey"));
    if (appKey.isEmpty())
        KXLogger::warn(QStringLiteral("Analytics | setup | setting services.analyticsAppKey is missing"));
    // A missing key is only logged, and start still runs with it.
    sdk::Analytics::shared().start(appKey, TalkingDataTracking::kChannelId);
}
