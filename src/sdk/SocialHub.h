#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace sdk {

// The sharing aggregator over the social platforms: the application registers with it once at launch and
// configures each platform it uses; it shares a link with text, title and picture to one platform and
// reports the outcome, and tells whether a platform's application is installed.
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

    // Outcome states of a share.
    enum State : int { Success = 1, Fail = 2, Cancel = 3 };

    // What one share carries. A Weibo share sends text, title, picture and link with its own options.
    struct ShareContent {
        QString url;
        QString text;
        QString title;
        QImage image;
        bool viaClient = false;      // Weibo: share through the installed application
        double latitude = 0;         // Weibo
        double longitude = 0;        // Weibo
    };
    using ShareResult = std::function<void(State state, const QString& error)>;

    // The family a share target belongs to: 22 and 23 WeChat (997), 24 and 6 QQ (998), 1 Weibo; 0 otherwise.
    static int familyOf(int platform);

    virtual ~SocialHub() = default;

    static SocialHub& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<SocialHub> setShared(std::unique_ptr<SocialHub> hub);

    // Registers the application under its aggregator key with the platforms it activates, in order.
    virtual void registerApp(const QString& appKey, const QList<int>& activePlatforms) = 0;
    // Gives one activated platform its ids, keys and options.
    virtual void configurePlatform(int platform, const QVariantMap& configuration) = 0;
    // True once the platform is activated and configured.
    virtual bool isPlatformReady(int platform) const = 0;

    // Whether the application of a platform's family is installed.
    virtual bool isClientInstalled(int platform) const = 0;
    // A stored authorisation of the platform, and its removal.
    virtual bool hasAuthorized(int platform) const = 0;
    virtual void cancelAuthorized(int platform) = 0;
    // Shares the content to one platform; result runs once, later, on the main thread.
    virtual void share(int platform, const ShareContent& content, ShareResult result) = 0;
};

} // namespace sdk
