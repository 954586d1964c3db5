#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class AppDelegate;

// One launch step: it does its own work, then the chain hands the same arguments on. A step may also take
// part in the delegate's notification callbacks (the push step does); its part runs before the delegate's
// own handler.
class LaunchStep {
public:
    virtual ~LaunchStep() = default;
    virtual const char* name() const = 0;
    virtual void launch(AppDelegate* application, const QVariantMap& launchOptions) = 0;

    virtual void didReceiveLocalNotification(const QVariantMap& notification) {}
    virtual void didRegisterUserNotificationSettings(int types) {}
    virtual void handleActionWithIdentifier(const QString& identifier, const QVariantMap& remoteNotification) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(const QString& error) {}
    virtual void didReceiveRemoteNotification(const QVariantMap& userInfo) {}
};

// The launch chain around the delegate's launch body. Each registration wraps the chain built so far, so
// the step registered last runs first; the body runs after all steps and its result comes back out.
class LaunchChain {
public:
    using Launch = std::function<bool(AppDelegate*, const QVariantMap&)>;

    explicit LaunchChain(Launch body) : m_chain(std::move(body)) {}

    void registerStep(std::unique_ptr<LaunchStep> step);
    bool run(AppDelegate* application, const QVariantMap& launchOptions) const;
    // In registration order.
    const std::vector<std::unique_ptr<LaunchStep>>& steps() const { return m_steps; }
    // Calls fn for every step in run order.
    void forEachInRunOrder(const std::function<void(LaunchStep&)>& fn) const;

private:
    Launch m_chain;
    std::vector<std::unique_ptr<LaunchStep>> m_steps;
};

// The nine steps, registered in this order (so they run from the last to the first): crash reporting,
// API server choice, restoring the stored session and configuration, push registration, logging, sharing
// set-up, ad tracking, analytics, streaming environment.
class LaunchSteps {
public:
    static void registerAll(LaunchChain& chain);
};

class CrashLogLaunchStep : public LaunchStep {
public:
    const char* name() const override { return "CrashLogLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;
};

class HTTPRequestLaunchStep : public LaunchStep {
public:
    const char* name() const override { return "HTTPRequestLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;
};

class CacheLaunchStep : public LaunchStep {
public:
    const char* name() const override { return "CacheLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;
};

class PushLaunchStep : public LaunchStep {
public:
    // User-defaults keys written here.
    static inline const QString kLiveNoticeKey = QStringLiteral("LiveNotice");
    static inline const QString kDeviceTokenKey = QStringLiteral("DEVICETOKEN");

    const char* name() const override { return "PushLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;

    void didReceiveLocalNotification(const QVariantMap& notification) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(const QString& error) override;
    void didReceiveRemoteNotification(const QVariantMap& userInfo) override;
};

class LogLaunchStep : public LaunchStep {
public:
    const char* name() const override { return "LogLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;
};

class SocialHubLaunchStep : public LaunchStep {
public:
    const char* name() const override { return "SocialHubLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;
};

class TalkingDataAdTrackingLaunchStep : public LaunchStep {
public:
    const char* name() const override { return "TalkingDataAdTrackingLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;
};

class UmengLaunchStep : public LaunchStep {
public:
    const char* name() const override { return "UmengLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;
};

class N7LiveLaunchStep : public LaunchStep {
public:
    const char* name() const override { return "N7LiveLaunchStep"; }
    void launch(AppDelegate* application, const QVariantMap& launchOptions) override;
};
