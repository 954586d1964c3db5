#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>

#include "kit/Signal.h"

// Sharing to the social platforms and signing in with them, over the sharing aggregator (sdk::SocialHub)
// and the platforms' sign-in (sdk::SocialLogin). Main thread only.
//
// A share first fetches its picture without blocking the event loop: an http(s) address is downloaded with
// a time-out of kPictureTimeoutMs (on the application clock); a picture that cannot be had, or an address of
// any other kind, gives a blank transparent picture. The picture is scaled to kThumbnailSize, an earlier
// authorisation of the platform is cancelled, and the content goes to the aggregator; its outcome shows a
// banner (see shareWithURL). The ids, keys and secrets of the platforms are settings ("social.*"): they are
// handed to the aggregator and never written to the log.
class KXSocialHubHelper {
public:
    static inline const QString kShareSucceeded = QStringLiteral("分享成功");
    static inline const QString kQQNotInstalled = QStringLiteral("您还没有安装QQ应用,请安装后分享!");
    static inline const QString kWeChatNotInstalled = QStringLiteral("您还没有安装微信应用,请安装后分享!");
    static constexpr QSizeF kThumbnailSize {60, 70};
    static constexpr int kPictureTimeoutMs = 10000;

    using LoginResult = std::function<void(uint state, const QVariantMap& user, const QString& error)>;

    // Registers the application with the aggregator under "social.hubAppKey", with Weibo, WeChat and QQ in
    // this order, and configures the three platforms from the settings.
    static void setup();

    // Shares the link with text, title and the picture at the address to one platform (1 Weibo, 6 QQ zone,
    // 22 WeChat friend, 23 Moments, 24 QQ friend). Weibo gets the text followed by the link. The outcome
    // shows "分享成功" (success banner) on success, the QQ or WeChat warning when the share failed because
    // that application is missing, and nothing otherwise. done (optional) runs with the outcome state.
    static void shareWithURL(const QString& url, const QString& text, const QString& title, const QString& image,
                             int shareType, std::function<void(int state)> done = {});

    // Signs in with a platform (998 QQ, 997 WeChat, 1 Weibo) after cancelling its earlier authorisation;
    // every outcome goes to result unchanged.
    static void loginWithType(int type, LoginResult result);
    // A signal that, on each subscription, runs loginWithType and sends one ShareSHubResult per outcome; it
    // never completes.
    static kit::Signal login(int type);

    static bool isQQInstalled();
    static bool isWXInstalled();
    static bool isWBInstalled();

    // The picture for a share: the http(s) address fetched within the time-out, then scaled; blank on any
    // failure. Runs completion later, on the main thread, never inside the call.
    static void loadSharePicture(const QString& address, std::function<void(const QImage& picture)> completion);
};
