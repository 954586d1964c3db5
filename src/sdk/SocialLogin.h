#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace sdk {

// Sign-in with a social platform account (QQ, WeChat, Weibo), in the platform numbers of the sharing
// aggregator (SocialHub::Platform: 998 QQ, 997 WeChat, 1 Sina Weibo).
//
// This build has no platform applications. The local stand-in counts a platform as installed when the
// setting "social.installed" names it ("qq", "wechat", "weibo"); an authorisation shows a confirmation
// alert in place of the platform's application and, when confirmed, hands back the platform user's data
// the way the platform reports it: its uid and its raw data dictionary (QQ and WeChat key the account by
// "openid", Weibo by "idstr"; none of them puts "uid" into the raw data). The account of a platform is
// made once per installation and kept, so signing in again yields the same user. Each platform needs its
// application id in the settings ("social.qqAppId", "social.wechatAppId", "social.weiboAppKey"); without
// one the authorisation fails. Main thread only.
class SocialLogin : public QObject {
    Q_OBJECT
public:
    enum Platform : int { SinaWeibo = 1, WechatFamily = 997, QQFamily = 998 };
    // The outcome of an authorisation.
    enum State : int { Began = 0, Success = 1, Fail = 2, Cancel = 3 };

    struct User {
        QString uid;
        QVariantMap rawData;
    };
    using Result = std::function<void(State state, const User& user, const QString& error)>;

    // Texts of the confirmation alert.
    static inline const QString kConfirmTitle = QStringLiteral("%1授权登录");
    static inline const QString kConfirmMessage = QStringLiteral("将使用你的%1账号（%2）登录，并获得你的公开信息（昵称、头像）");
    static inline const QString kCancelButton = QStringLiteral("取消");
    static inline const QString kConfirmButton = QStringLiteral("确认登录");
    // User-defaults key prefix of the stand-in's per-platform account ("<prefix><platform>").
    static inline const QString kAccountKeyPrefix = QStringLiteral("sdk.socialLogin.account.");

    ~SocialLogin() override;

    static SocialLogin& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<SocialLogin> setShared(std::unique_ptr<SocialLogin> login);

    // The settings' name of a platform ("qq", "wechat", "weibo"); empty for other numbers.
    static QString platformName(int platform);
    // The user-visible name ("QQ", "微信", "微博").
    static QString displayName(int platform);

    virtual bool isInstalled(int platform) const;
    // Forgets an earlier authorisation of the platform (an open confirmation of it is cancelled).
    virtual void cancelAuthorize(int platform);
    // Asks the platform for its signed-in user; result runs once, later, on the main thread: Success with
    // the user, Cancel when the user declines, Fail with an error text (platform not installed, unknown
    // platform, no application id).
    virtual void getUserInfo(int platform, Result result);

    // True while the platform has a granted authorisation.
    bool isAuthorized(int platform) const { return m_authorized.contains(platform); }

    explicit SocialLogin(QObject* parent = nullptr);

private:
    User accountFor(int platform, const QString& appId) const;
    QString appIdFor(int platform) const;

    QList<int> m_authorized;
    QHash<int, QPointer<QObject>> m_pending;   // platform -> open confirmation alert
};

} // namespace sdk
