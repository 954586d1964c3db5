/*
 * Configures the sharing aggregator from settings, and runs shares and social sign-ins through the
 * SDK singletons. A share goes through loadSharePicture, where a PictureFetch is finished once by
 * the download, the time-out or a rejected address. Then the aggregator's share call runs, and its
 * state picks a banner and reaches done. Every callback that ends a fetch is posted to a later
 * turn of kit::Clock. Sign-in goes through loginWithType, and login wraps it in a kit::Signal.
 */
#include "Utils/KXSocialHubHelper.h"

#include "Utils/ImageHelpers.h"
#include "Utils/KXLogger.h"
#include "Utils/ShareSHubResult.h"
#include "Utils/Tools.h"

#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/Settings.h"
#include "sdk/SocialHub.h"
#include "sdk/SocialLogin.h"

#include <QUrl>
#include <memory>

namespace KXSocialHubHelperDetail {

QString setting(const QString& key)
{
    // Keys get the "social." prefix, so "qqAppId" reads "social.qqAppId"; an empty value is still
    // returned after the warning.
    const QString value = kit::Settings::shared().string(QStringLiteral("social.") + key);
    // Names the missing setting only; values are never logged.
    if (value.isEmpty())
        KXLogger::warn(QStringLiteral("Share | setup | setting social.%1 is missing").arg(key));
    return value;
}

QImage blankPicture()
{
    // kThumbnailSize gives 60 x 70 pixels at Qt's default ratio of 1.
    QImage blank(KXSocialHubHelper::kThumbnailSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

// One picture fetch: ends once, by the download or by the time-out, whichever comes first.
struct PictureFetch {
    std::function<void(const QImage&)> completion;
    int loadId = 0;
    int timeoutId = 0;
    bool done = false;

    void finish(const QImage& image)
    {
        // The done flag lets only the first of the download and the time-out through; a later
        // arrival is dropped.
        if (done)
            return;
        done = true;
        // After a download, this stops the pending time-out so it does not fire later.
        kit::Clock::shared().cancel(timeoutId);
        // A picture that arrived is stretched to 60 x 70 points at scale 1; a failure gives the
        // blank picture.
        const QImage picture = image.isNull() ? blankPicture()
                                              : ImageHelpers::imageWithImage(image, KXSocialHubHelper::kThumbnailSize);
        if (completion)
            completion(picture);
    }
};

} // namespace KXSocialHubHelperDetail

void KXSocialHubHelper::setup()
{
    namespace D = KXSocialHubHelperDetail;
    sdk::SocialHub& hub = sdk::SocialHub::shared();
    // Each setting read here that is empty is logged and passed to the SDK as an empty string.
    hub.registerApp(D::setting(QStringLiteral("hubAppKey")),
                    {sdk::SocialHub::SinaWeibo, sdk::SocialHub::WechatFamily, sdk::SocialHub::QQFamily});
    const QString both = QStringLiteral("both");
    hub.configurePlatform(sdk::SocialHub::QQFamily, {{sdk::SocialHub::kAppId, D::setting(QStringLiteral("qqAppId"))},
                                                     {sdk::SocialHub::kAppKey, D::setting(QStringLiteral("qqAppKey"))},
                                                     {sdk::SocialHub::kAuthType, both}});
    hub.configurePlatform(sdk::SocialHub::WechatFamily,
                          {{sdk::SocialHub::kAppId, D::setting(QStringLiteral("wechatAppId"))},
                           {sdk::SocialHub::kAppSecret, D::setting(QStringLiteral("wechatAppSecret"))}});
    hub.configurePlatform(sdk::SocialHub::SinaWeibo,
                          {{sdk::SocialHub::kAppKey, D::setting(QStringLiteral("weiboAppKey"))},
                           {sdk::SocialHub::kAppSecret, D::setting(QStringLiteral("weiboAppSecret"))},
                           {sdk::SocialHub::kRedirectUri, D::setting(QStringLiteral("weiboRedirectUri"))},
                           {sdk::SocialHub::kAuthType, both}});
}

void KXSocialHubHelper::loadSharePicture(const QString& address, std::function<void(const QImage& picture)> completion)
{
    namespace D = KXSocialHubHelperDetail;
    // Every callback below shares the fetch, so it lives until the last of them has run.
    auto fetch = std::make_shared<D::PictureFetch>();
    fetch->completion = std::move(completion);
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // Only an absolute http or https URL with a host is fetched; anything else, including an empty
    // address, ends with the blank picture.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The finish is posted with delay 0, so even a rejected address calls back after
        // loadSharePicture has returned.
        kit::Clock::shared().afterDelay(nullptr, 0, [fetch] { fetch->finish(QImage()); });
        return;
    }
    // The time-out is scheduled before load(), so timeoutId is set before any finish can run. When
    // it fires, it cancels the download and ends with a null image, which becomes the blank
    // picture.
    fetch->timeoutId = kit::Clock::shared().afterDelay(nullptr, kPictureTimeoutMs, [fetch] {
        kit::ImageCache::shared().cancel(fetch->loadId);
        fetch->finish(QImage());
    });
    // A picture already in memory answers inside load(): hand it on from the next turn, as the others.
    fetch->loadId = kit::ImageCache::shared().load(url, nullptr, [fetch](const QImage& image) {
        kit::Clock::shared().afterDelay(nullptr, 0, [fetch, image] { fetch->finish(image); });
    });
}

void KXSocialHubHelper::shareWithURL(const QString& url, const QString& text, const QString& title,
                                     const QString& image, int shareType, std::function<void(int state)> done)
{
    loadSharePicture(image, [url, text, title, shareType, done = std::move(done)](const QImage& picture) {
        sdk::SocialHub& hub = sdk::SocialHub::shared();
        sdk::SocialHub::ShareContent content;
        content.url = url;
        content.title = title;
        content.image = picture;
        if (shareType == sdk::SocialHub::SinaWeibo) {
            // Text and link are joined with no separator; viaClient is set only when the Weibo
            // client is installed.
            content.text = text + url;
            content.viaClient = isWBInstalled();
        } else {
            content.text = text;
        }
        // Each share asks the platform afresh.
        if (hub.hasAuthorized(shareType))
            hub.cancelAuthorized(shareType);
        hub.share(shareType, content, [shareType, done](sdk::SocialHub::State state, const QString&) {
            if (state == sdk::SocialHub::Success) {
                Tools::showMessageWithTitle(kShareSucceeded, QString(), Tools::Success);
            } else if (state == sdk::SocialHub::Fail) {
                // The warning is chosen by familyOf(shareType). A failed share of any other
                // family, or one whose client is installed, shows no banner.
                const int family = sdk::SocialHub::familyOf(shareType);
                if (family == sdk::SocialHub::QQFamily && !isQQInstalled())
                    Tools::showMessageWithTitle(kQQNotInstalled, QString(), Tools::Warning);
                else if (family == sdk::SocialHub::WechatFamily && !isWXInstalled())
                    Tools::showMessageWithTitle(kWeChatNotInstalled, QString(), Tools::Warning);
            }
            // done runs for every state (success, failure or any other) after any banner.
            if (done)
                done(int(state));
        });
    });
}

void KXSocialHubHelper::loginWithType(int type, LoginResult result)
{
    sdk::SocialLogin& login = sdk::SocialLogin::shared();
    // The earlier authorisation is dropped first, so each sign-in asks the platform again.
    login.cancelAuthorize(type);
    login.getUserInfo(type, [result = std::move(result)](sdk::SocialLogin::State state, const sdk::SocialLogin::User& user,
                                                         const QString& error) {
        if (!result)
            return;
        // The raw data comes back with "uid" added when the user has one, replacing any "uid"
        // already in it.
        QVariantMap data = user.rawData;
        if (!user.uid.isEmpty())
            data.insert(QStringLiteral("uid"), user.uid);
        result(uint(state), data, error);
    });
}

kit::Signal KXSocialHubHelper::login(int type)
{
    // Each subscription starts its own sign-in; the callback holds the subscriber until the
    // outcome arrives.
    return kit::Signal([type](const std::shared_ptr<kit::Subscriber>& subscriber) {
        loginWithType(type, [subscriber](uint state, const QVariantMap& user, const QString& error) {
            subscriber->sendNext(QVariant::fromValue(ShareSHubResult {state, user, error}));
        });
    });
}

bool KXSocialHubHelper::isQQInstalled()
{
    return sdk::SocialHub::shared().isClientInstalled(sdk::SocialHub::QQFamily);
}

bool KXSocialHubHelper::isWXInstalled()
{
    return sdk::SocialHub::shared().isClientInstalled(sdk::SocialHub::WechatFamily);
}

bool KXSocialHubHelper::isWBInstalled()
{
    return sdk::SocialHub::shared().isClientInstalled(sdk::SocialHub::SinaWeibo);
}
