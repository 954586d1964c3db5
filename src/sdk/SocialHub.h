#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace sdk {

// The sharing aggregator over the social platforms: the application registers with it once at launch and
// configures each platform it uses.
class SocialHub {
public:
    // The aggregator's platform numbers.
    enum Platform : int {
        SinaWeibo = 1,
        QZone = 6,
        WechatSession = 22,
        WechatTimeline = 23,
        QQFriend = 24,
        WechatFamily = 997,
        QQFamily = 998,
    };

    // Keys of a platform's configuration.
    static inline const QString kAppId = QStringLiteral("appId");
    static inline const QString kAppKey = QStringLiteral("appKey");
    static inline const QString kAppSecret = QStringLiteral("appSecret");
    static inline const QString kRedirectUri = QStringLiteral("redirectUri");
    static inline const QString kAuthType = QStringLiteral("authType"); // "both", "sso" or "web"

    virtual ~SocialHub() = default;

    static SocialHub& shared();
    static void setShared(std::unique_ptr<SocialHub> hub);

    // Registers the application under its aggregator key with the platforms it activates, in order.
    virtual void registerApp(const QString& appKey, const QList<int>& activePlatforms) = 0;
    // Gives one activated platform its ids, keys and options.
    virtual void configurePlatform(int platform, const QVariantMap& configuration) = 0;
    // True once the platform is activated and configured.
    virtual bool isPlatformReady(int platform) const = 0;
};

} // namespace sdk
