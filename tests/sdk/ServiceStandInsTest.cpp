#include "common/TestSupport.h"
#include "sdk/LocalAdTracking.h"
#include "sdk/LocalAnalytics.h"
#include "sdk/LocalGameAnalytics.h"
#include "sdk/LocalPush.h"
#include "sdk/LocalSocialHub.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ServiceStandInsTestCases {

TEST(ServiceStandIns, SharedInstancesAreLocalUntilReplaced)
{
    EXPECT_NE(dynamic_cast<sdk::LocalAnalytics*>(&sdk::Analytics::shared()), nullptr);
    EXPECT_NE(dynamic_cast<sdk::LocalAdTracking*>(&sdk::AdTracking::shared()), nullptr);
    EXPECT_NE(dynamic_cast<sdk::LocalGameAnalytics*>(&sdk::GameAnalytics::shared()), nullptr);
    EXPECT_NE(dynamic_cast<sdk::LocalSocialHub*>(&sdk::SocialHub::shared()), nullptr);
    EXPECT_NE(dynamic_cast<sdk::LocalPush*>(&sdk::Push::shared()), nullptr);

    sdk::Analytics* original = &sdk::Analytics::shared();
    auto replacement = std::make_unique<sdk::LocalAnalytics>();
    sdk::Analytics* raw = replacement.get();
    std::unique_ptr<sdk::Analytics> previous = sdk::Analytics::setShared(std::move(replacement));
    EXPECT_EQ(previous.get(), original); // handed back, so whoever replaced it can put it back
    EXPECT_EQ(&sdk::Analytics::shared(), raw);
    EXPECT_EQ(sdk::Analytics::setShared(nullptr), nullptr); // ignored: there is always a service
    EXPECT_EQ(&sdk::Analytics::shared(), raw);
    sdk::Analytics::setShared(std::move(previous));
    EXPECT_EQ(&sdk::Analytics::shared(), original);
}

TEST(ServiceStandIns, TrackingServicesRememberCallsInOrderWithArguments)
{
    sdk::LocalAnalytics analytics;
    analytics.start("key", "vt");
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.calls(), (QList<sdk::Call>{{"start", {"key", "vt"}}}));

    sdk::LocalGameAnalytics game;
    game.start("GAME", "vt");
    game.setVerboseLogEnabled(false);
    game.setAccount("10086");
    game.onChargeRequest("order-1", "60 coins", 6.0, "CNY", 1.0, "alipay");
    game.onChargeSuccess("order-1");
    EXPECT_EQ(game.methods(), (QStringList{"start", "setVerboseLogEnabled", "setAccount", "onChargeRequest",
                                           "onChargeSuccess"}));
    EXPECT_EQ(game.callsOf("onChargeRequest").value(0).args,
              (QVariantList{"order-1", "60 coins", 6.0, "CNY", 1.0, "alipay"}));
    EXPECT_EQ(game.account(), "10086");

    sdk::LocalAdTracking ads;
    sdk::AdTrackingOrder order{"order-1", 60000, "CNY", {{"coins", "60 coins", 60000, 1}}};
    ads.onOrderPlaced("10086", order);
    ads.onOrderPaid("10086", "order-1", 60000, "CNY", "alipay");
    const QVariantMap recorded = ads.callsOf("onOrderPlaced").value(0).args.value(1).toMap();
    EXPECT_EQ(recorded.value("total").toLongLong(), 60000);
    const QVariantMap item = recorded.value("items").toList().value(0).toMap();
    EXPECT_EQ(item.value("category").toString(), "coins");
    EXPECT_EQ(item.value("unitPrice").toLongLong(), 60000);
    EXPECT_EQ(item.value("quantity").toInt(), 1);
    ads.clearCalls();
    EXPECT_TRUE(ads.calls().isEmpty());
}

TEST(ServiceStandIns, SocialPlatformIsReadyOnlyWhenActivatedAndConfigured)
{
    sdk::LocalSocialHub hub;
    hub.registerApp("aggregator", {sdk::SocialHub::SinaWeibo, sdk::SocialHub::WechatFamily});
    hub.configurePlatform(sdk::SocialHub::WechatFamily, {{sdk::SocialHub::kAppId, "wx1"}});
    hub.configurePlatform(sdk::SocialHub::QQFamily, {{sdk::SocialHub::kAppId, "q1"}});
    EXPECT_TRUE(hub.isPlatformReady(sdk::SocialHub::WechatFamily));
    EXPECT_FALSE(hub.isPlatformReady(sdk::SocialHub::SinaWeibo)); // activated, not configured
    EXPECT_FALSE(hub.isPlatformReady(sdk::SocialHub::QQFamily));  // configured, not activated
    EXPECT_EQ(hub.activePlatforms(), (QList<int>{1, 997}));
}

TEST(LocalPush, RegistrationHandsOutAStableLocalTokenLater)
{
    sdk::LocalPush push;
    QSignalSpy tokens(&push, &sdk::Push::deviceTokenReceived);
    push.registerForRemoteNotificationTypes(sdk::Push::Badge | sdk::Push::Sound | sdk::Push::Alert);
    EXPECT_EQ(tokens.count(), 0); // delivered on the event loop, like the system's answer
    ASSERT_TRUE(testsupport::waitUntil([&] { return tokens.count() == 1; }));
    const QByteArray token = tokens.at(0).at(0).toByteArray();
    EXPECT_EQ(token.size(), 32);
    EXPECT_EQ(push.registeredTypes(), 7);

    sdk::LocalPush again;
    EXPECT_EQ(again.deviceToken(), token);
}

TEST(LocalPush, FailingRegistrationReportsTheError)
{
    sdk::LocalPush push;
    push.setRegistrationError("no network");
    QSignalSpy failed(&push, &sdk::Push::deviceTokenFailed);
    QSignalSpy tokens(&push, &sdk::Push::deviceTokenReceived);
    push.registerForRemoteNotifications();
    ASSERT_TRUE(testsupport::waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.at(0).at(0).toString(), "no network");
    EXPECT_EQ(tokens.count(), 0);
}

TEST(LocalPush, SettingsKeepTheCategories)
{
    sdk::LocalPush push;
    const sdk::NotificationAction accept{"ACCEPT_IDENTIFIER", "Accept", 0, false, false};
    const sdk::NotificationCategory invite{"INVITE_CATEGORY", {accept}, {accept}};
    QSignalSpy settings(&push, &sdk::Push::userNotificationSettingsRegistered);
    push.registerUserNotificationSettings(7, {invite});
    EXPECT_EQ(push.categories(), (QList<sdk::NotificationCategory>{invite}));
    const QVariantMap recorded = push.callsOf("registerUserNotificationSettings").value(0).args.value(1).toList().value(0).toMap();
    EXPECT_EQ(recorded.value("identifier").toString(), "INVITE_CATEGORY");
    ASSERT_TRUE(testsupport::waitUntil([&] { return settings.count() == 1; }));
}

TEST(LocalPush, DeviceRegistrationBindsTheAccountAndNeverEchoesTheToken)
{
    sdk::LocalPush push;
    EXPECT_TRUE(push.isUnregistered());
    push.setAccount("10086");
    const QByteArray token = push.deviceToken();
    int doneCalls = 0;
    bool doneOk = false;
    const QString answer = push.registerDevice(token, [&](bool ok) {
        ++doneCalls;
        doneOk = ok;
    });
    EXPECT_FALSE(push.isUnregistered());
    EXPECT_FALSE(answer.contains(QString::fromLatin1(token.toHex())));
    ASSERT_TRUE(testsupport::waitUntil([&] { return doneCalls == 1; }));
    EXPECT_TRUE(doneOk);
    EXPECT_EQ(push.account(), "10086");

    push.unregisterDevice();
    EXPECT_TRUE(push.isUnregistered());

    doneCalls = 0;
    push.registerDevice({}, [&](bool ok) {
        ++doneCalls;
        doneOk = ok;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return doneCalls == 1; }));
    EXPECT_FALSE(doneOk);
    EXPECT_TRUE(push.isUnregistered());
}

TEST(LocalPush, DeliveredNotificationsReachObservers)
{
    sdk::LocalPush push;
    QSignalSpy remote(&push, &sdk::Push::remoteNotificationReceived);
    QSignalSpy local(&push, &sdk::Push::localNotificationReceived);
    const QVariantMap payload{{"type", "LiveNotice"}, {"aps", QVariantMap{{"alert", "开播了"}}}};
    push.deliverRemoteNotification(payload);
    push.deliverLocalNotification({{"clockID", "myid"}});
    ASSERT_EQ(remote.count(), 1);
    EXPECT_EQ(remote.at(0).at(0).toMap(), payload);
    EXPECT_EQ(local.count(), 1);
}

} // namespace ServiceStandInsTestCases
