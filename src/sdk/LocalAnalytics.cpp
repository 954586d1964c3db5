#include "sdk/LocalAnalytics.h"

namespace sdk {

void LocalAnalytics::start(const QString& appKey, const QString& channelId)
{
    record(QStringLiteral("start"), {appKey, channelId});
    m_started = true;
}

} // namespace sdk
