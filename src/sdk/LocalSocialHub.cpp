#include "sdk/LocalSocialHub.h"
#include <QVariantList>

namespace sdk {

void LocalSocialHub::registerApp(const QString& appKey, const QList<int>& activePlatforms)
{
    QVariantList platforms;
    for (int p : activePlatforms)
        platforms << p;
    record(QStringLiteral("registerApp"), {appKey, platforms});
    m_active = activePlatforms;
    m_configurations.clear();
}

void LocalSocialHub::configurePlatform(int platform, const QVariantMap& configuration)
{
    record(QStringLiteral("configurePlatform"), {platform, configuration});
    if (m_active.contains(platform))
        m_configurations.insert(platform, configuration);
}

bool LocalSocialHub::isPlatformReady(int platform) const
{
    return m_active.contains(platform) && m_configurations.contains(platform);
}

} // namespace sdk
