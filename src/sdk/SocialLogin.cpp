/*
 * Lets the user sign in with a social platform. A platform must be known, installed according to
 * the sharing hub, and have an application id in the settings; then a confirmation alert takes the
 * place of the platform's app. Confirming marks the platform as authorised and delivers a user
 * derived from a random seed that is created once per installation and kept in user defaults, so
 * repeated sign-ins give the same ids. Open alerts are tracked per platform in m_pending, so that
 * a new request or cancelAuthorize dismisses the earlier one. Each result is posted through the
 * clock rather than called directly.
 */
#include "sdk/SocialLogin.h"
#include "sdk/SocialHub.h"

#include "kit/AlertView.h"
#include "kit/Clock.h"
#include "kit/Settings.h"
#include "kit/UserDefaults.h"

#include <QCryptographicHash>
#include <QUuid>
#include <utility>

namespace sdk {

namespace SocialLoginDetail {

// Created on first call; setShared replaces the object this slot owns.
std::unique_ptr<SocialLogin>& instance()
{
    static std::unique_ptr<SocialLogin> current = std::make_unique<SocialLogin>();
    return current;
}

// The platform's id of the account: stable for one application id on one installation.
QString openId(const QString& appId, const QString& seed)
{
    // SHA-1 of "appId:seed" gives 40 hex digits; the first 32 are kept, upper-cased, so the same
    // seed yields different ids under different app ids.
    return QString::fromLatin1(
        QCryptographicHash::hash((appId + u':' + seed).toUtf8(), QCryptographicHash::Sha1).toHex().left(32).toUpper());
}

} // namespace SocialLoginDetail

SocialLogin::SocialLogin(QObject* parent)
    : QObject(parent)
{
}

SocialLogin::~SocialLogin()
{
    // An entry is null once its alert is destroyed; deleteLater leaves the destruction of the rest
    // to the event loop.
    for (const QPointer<QObject>& alert : std::as_const(m_pending))
        if (alert)
            alert->deleteLater();
}

SocialLogin& SocialLogin::shared()
{
    return *SocialLoginDetail::instance();
}

std::unique_ptr<SocialLogin> SocialLogin::setShared(std::unique_ptr<SocialLogin> login)
{
    if (!login)
        return nullptr;
    return std::exchange(SocialLoginDetail::instance(), std::move(login));
}

QString SocialLogin::platformName(int platform)
{
    switch (platform) {
    case QQFamily: return QStringLiteral("qq");
    case WechatFamily: return QStringLiteral("wechat");
    case SinaWeibo: return QStringLiteral("weibo");
    default: return {};
    }
}

QString SocialLogin::displayName(int platform)
{
    switch (platform) {
    case QQFamily: return QStringLiteral("QQ");
    case WechatFamily: return QStringLiteral("微信");
    case SinaWeibo: return QStringLiteral("微博");
    default: return {};
    }
}

// Unknown numbers are refused before the hub is asked, so only 998, 997 and 1 can count as
// installed.
bool SocialLogin::isInstalled(int platform) const
{
    // The aggregator knows which platform applications are installed.
    return !platformName(platform).isEmpty() && SocialHub::shared().isClientInstalled(platform);
}

// Weibo's id comes from its app key setting; other numbers get an empty id, which getUserInfo
// reports as not configured.
QString SocialLogin::appIdFor(int platform) const
{
    switch (platform) {
    case QQFamily: return kit::Settings::shared().string(QStringLiteral("social.qqAppId"));
    case WechatFamily: return kit::Settings::shared().string(QStringLiteral("social.wechatAppId"));
    case SinaWeibo: return kit::Settings::shared().string(QStringLiteral("social.weiboAppKey"));
    default: return {};
    }
}

void SocialLogin::cancelAuthorize(int platform)
{
    // The entry is taken out before the dismissal, so the old alert's handler, if it still runs,
    // finds no matching entry and leaves m_pending alone.
    m_authorized.removeAll(platform);
    if (QPointer<QObject> alert = m_pending.take(platform)) {
        // Only an AlertView is dismissed here, using its own cancel button index and no animation.
        if (auto* view = qobject_cast<kit::AlertView*>(alert.data()))
            view->dismissWithClickedButtonIndex(view->cancelButtonIndex(), false);
    }
}

SocialLogin::User SocialLogin::accountFor(int platform, const QString& appId) const
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // For example "sdk.socialLogin.account.997" for WeChat.
    const QString key = kAccountKeyPrefix + QString::number(platform);
    QString seed = defaults.stringForKey(key);
    // On the first sign-in with this platform a UUID seed is stored, so every later call derives
    // the same uid from it.
    if (seed.isEmpty()) {
        seed = QUuid::createUuid().toString(QUuid::WithoutBraces);
        defaults.setObject(seed, key);
    }
    User user;
    user.uid = SocialLoginDetail::openId(appId, seed);
    // For example "QQ用户" followed by the last four hex digits of the uid.
    const QString nickname = displayName(platform) + QStringLiteral("用户") + user.uid.right(4);
    // The default case covers Weibo, because getUserInfo only gets here for the three known
    // platforms.
    switch (platform) {
    case QQFamily:
        user.rawData = {{QStringLiteral("openid"), user.uid},
                        {QStringLiteral("nickname"), nickname},
                        {QStringLiteral("gender"), QStringLiteral("男")},
                        {QStringLiteral("figureurl_qq_2"), QString()}};
        break;
    case WechatFamily:
        user.rawData = {{QStringLiteral("openid"), user.uid},
                        {QStringLiteral("unionid"), SocialLoginDetail::openId(QStringLiteral("union"), seed)},
                        {QStringLiteral("nickname"), nickname},
                        {QStringLiteral("sex"), 1},
                        {QStringLiteral("headimgurl"), QString()}};
        break;
    default:
        user.rawData = {{QStringLiteral("idstr"), user.uid},
                        {QStringLiteral("screen_name"), nickname},
                        {QStringLiteral("gender"), QStringLiteral("m")},
                        {QStringLiteral("profile_image_url"), QString()}};
        break;
    }
    return user;
}

void SocialLogin::getUserInfo(int platform, Result result)
{
    // Without a callback nothing is done, and no alert is shown.
    if (!result)
        return;
    // Every outcome, including an immediate failure, is posted through the clock with no delay and
    // tied to this object, instead of being called during getUserInfo.
    auto later = [this, result](State state, const User& user, const QString& error) {
        kit::Clock::shared().afterDelay(this, 0, [result, state, user, error] { result(state, user, error); });
    };
    const QString name = platformName(platform);
    if (name.isEmpty()) {
        later(Fail, {}, QStringLiteral("不支持的平台"));
        return;
    }
    if (!isInstalled(platform)) {
        later(Fail, {}, QStringLiteral("%1未安装").arg(displayName(platform)));
        return;
    }
    const QString appId = appIdFor(platform);
    if (appId.isEmpty()) {
        later(Fail, {}, QStringLiteral("%1应用ID未配置").arg(displayName(platform)));
        return;
    }
    // Clears the platform's earlier authorisation and open alert, so at most one alert per
    // platform is pending and isAuthorized stays false while the user decides.
    cancelAuthorize(platform);

    const User user = accountFor(platform, appId);
    // The message names the account by screen_name for Weibo and by nickname for the others.
    auto* alert = new kit::AlertView(kConfirmTitle.arg(displayName(platform)),
                                     kConfirmMessage.arg(displayName(platform), user.rawData.value(
                                         platform == SinaWeibo ? QStringLiteral("screen_name")
                                                               : QStringLiteral("nickname")).toString()),
                                     kCancelButton, {kConfirmButton});
    m_pending.insert(platform, alert);
    // The alert may outlive this object; the handler checks self and does nothing once it is gone.
    QPointer<SocialLogin> self(this);
    alert->onButtonClicked = [self, platform, user, later](kit::AlertView* shown, int index) {
        if (!self)
            return;
        // The entry is removed only while it still names this alert, so a newer alert for the
        // platform stays tracked.
        if (self->m_pending.value(platform) == shown)
            self->m_pending.remove(platform);
        if (index == shown->cancelButtonIndex()) {
            later(Cancel, {}, QString());
            return;
        }
        // removeAll followed by append keeps each platform in m_authorized at most once.
        self->m_authorized.removeAll(platform);
        self->m_authorized.append(platform);
        later(Success, user, QString());
    };
    alert->show();
}

} // namespace sdk
