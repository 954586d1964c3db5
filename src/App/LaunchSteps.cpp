/*
 * Builds the launch chain out of nested closures and defines the steps that set up crash
 * reporting, the API server, the data center, push, logging, sharing, ad tracking and analytics.
 * Each registration wraps the chain built so far in a new closure, and the vector keeps every step
 * alive for as long as the chain. The push step also handles notification callbacks and stores a
 * live id and the device token in user defaults.
 */
#include "App/LaunchSteps.h"
#include "App/AppDelegate.h"
#include "App/DataCenter.h"
#include "Http/KXBaseRequest.h"
#include "Login/Model/LoginModel.h"
#include "Utils/KXCrashTracker.h"
#include "Utils/KXLogger.h"
#include "Utils/KXPush.h"
#include "Utils/TalkingDataTracking.h"
#include "Utils/Tools.h"
#include "Utils/UmengTracking.h"

#include "kit/Settings.h"
#include "kit/UserDefaults.h"
#include "sdk/Push.h"
#include "Utils/KXSocialHubHelper.h"

// ---- the chain ------------------------------------------------------------------------------------------

void LaunchChain::registerStep(std::unique_ptr<LaunchStep> step)
{
    // The closure holds only a raw pointer. The step stays alive because it is moved into m_steps
    // below, which lives as long as m_chain does.
    LaunchStep* raw = step.get();
    // Registering A, then B, around body X makes a run call B, then A, then X, and return X's
    // result.
    m_chain = [raw, inner = std::move(m_chain)](AppDelegate* application, const QVariantMap& launchOptions) {
        raw->launch(application, launchOptions);
        return inner(application, launchOptions);
    };
    m_steps.push_back(std::move(step));
}

bool LaunchChain::run(AppDelegate* application, const QVariantMap& launchOptions) const
{
    return m_chain(application, launchOptions);
}

void LaunchChain::forEachInRunOrder(const std::function<void(LaunchStep&)>& fn) const
{
    // Iterating in reverse gives run order, because the step registered last is the outermost
    // closure.
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
        fn(**it);
}

void LaunchSteps::registerAll(LaunchChain& chain)
{
    // Registered first, so crash reporting runs last, just before the body.
    chain.registerStep(std::make_unique<CrashLogLaunchStep>());
    chain.registerStep(std::make_unique<HTTPRequestLaunchStep>());
    chain.registerStep(std::make_unique<CacheLaunchStep>());
    chain.registerStep(std::make_unique<PushLaunchStep>());
    chain.registerStep(std::make_unique<LogLaunchStep>());
    chain.registerStep(std::make_unique<SocialHubLaunchStep>());
    chain.registerStep(std::make_unique<TalkingDataAdTrackingLaunchStep>());
    chain.registerStep(std::make_unique<UmengLaunchStep>());
    chain.registerStep(std::make_unique<N7LiveLaunchStep>());
}

// ---- the steps ------------------------------------------------------------------------------------------

void N7LiveLaunchStep::launch(AppDelegate*, const QVariantMap&)
{
    // The capture and publishing kit's one global set-up runs when a stream is first made (each player,
    // encoder and publisher calls it), so the launch neither loads nor initialises the video libraries.
}

void UmengLaunchStep::launch(AppDelegate*, const QVariantMap&)
{
    UmengTracking::setup();
}

void TalkingDataAdTrackingLaunchStep::launch(AppDelegate*, const QVariantMap&)
{
    TalkingDataTracking::setup();
}

void SocialHubLaunchStep::launch(AppDelegate*, const QVariantMap&)
{
    KXSocialHubHelper::setup();
}

void LogLaunchStep::launch(AppDelegate*, const QVariantMap&)
{
    KXLogger::setup();
}

void PushLaunchStep::launch(AppDelegate*, const QVariantMap& launchOptions)
{
    KXPush::setup();
    kit::Settings& settings = kit::Settings::shared();
    bool idOk = false;
    // A missing or non-numeric id (toUInt then gives 0) or an empty key only logs a warning; start
    // runs either way.
    const quint32 accessId = settings.string(QStringLiteral("services.pushAccessId")).toUInt(&idOk);
    const QString appKey = settings.string(QStringLiteral("services.pushAppKey"));
    if (!idOk || appKey.isEmpty())
        KXLogger::warn(QStringLiteral("Push | setup | settings services.pushAccessId or services.pushAppKey missing or invalid"));
    sdk::Push& push = sdk::Push::shared();
    push.start(accessId, appKey);
    push.handleLaunchOptions(launchOptions);

    // Only a launch from a remote notification whose payload has a non-null zhibo value writes it
    // under kLiveNoticeKey.
    const QVariant payload = launchOptions.value(sdk::Push::kLaunchOptionsRemoteNotificationKey);
    const QVariant liveId = payload.toMap().value(QStringLiteral("zhibo"));
    if (liveId.isValid() && !liveId.isNull())
        kit::UserDefaults::standard().setObject(liveId, kLiveNoticeKey);
}

void PushLaunchStep::didReceiveLocalNotification(const QVariantMap& notification)
{
    sdk::Push& push = sdk::Push::shared();
    // Passes the notification on with the key names clockID and myid, then removes it through the
    // push service.
    push.handleLocalNotification(notification, QStringLiteral("clockID"), QStringLiteral("myid"));
    push.removeLocalNotification(notification);
}

void PushLaunchStep::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    // Stores the raw token. The log line carries only the member id, which is empty when no one is
    // signed in.
    kit::UserDefaults::standard().setObject(deviceToken, kDeviceTokenKey);
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    // The token itself stays out of the log.
    qInfo("Push | device token received | account is %s", qPrintable(user ? user->member_id() : QString()));
}

void PushLaunchStep::didFailToRegisterForRemoteNotificationsWithError(const QString& error)
{
    KXLogger::error(QStringLiteral("Push | get device token failed: %1").arg(error));
}

void PushLaunchStep::didReceiveRemoteNotification(const QVariantMap& userInfo)
{
    sdk::Push::shared().handleRemoteNotification(userInfo);
    // Every remote notification goes to the push service first. Only one of type LiveNotice also
    // shows its aps alert as a success banner.
    if (userInfo.value(QStringLiteral("type")).toString() == QLatin1String("LiveNotice")) {
        const QString alert = userInfo.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")).toString();
        Tools::showMessageWithTitle(alert, QString(), Tools::Success);
    }
}

void CacheLaunchStep::launch(AppDelegate*, const QVariantMap&)
{
    DataCenter::sharedInstance()->setup();
}

void HTTPRequestLaunchStep::launch(AppDelegate*, const QVariantMap&)
{
    // The production API server for every request path.
    KXBaseRequest::switchServer(true);
}

void CrashLogLaunchStep::launch(AppDelegate*, const QVariantMap&)
{
    KXCrashTracker::setup();
}
