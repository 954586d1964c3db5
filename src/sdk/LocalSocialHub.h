#pragma once
#include "sdk/CallRecorder.h"
#include "sdk/SocialHub.h"
#include <QHash>

namespace sdk {

// Stand-in that remembers what it was asked. Operations and arguments: "registerApp" (appKey, list of
// platform numbers), "configurePlatform" (platform, configuration map).
class LocalSocialHub : public SocialHub, public CallRecorder {
public:
    void registerApp(const QString& appKey, const QList<int>& activePlatforms) override;
    void configurePlatform(int platform, const QVariantMap& configuration) override;
    bool isPlatformReady(int platform) const override;

    QList<int> activePlatforms() const { return m_active; }
    QVariantMap configuration(int platform) const { return m_configurations.value(platform); }

private:
    QList<int> m_active;
    QHash<int, QVariantMap> m_configurations;
};

} // namespace sdk
