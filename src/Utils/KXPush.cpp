/*
 * Registers for remote notifications at launch, choosing the registration path by the system
 * version.
 */
#include "Utils/KXPush.h"

#include "kit/Application.h"
#include "sdk/Push.h"

void KXPush::setup()
{
    kit::Application& app = kit::Application::shared();
    app.setApplicationIconBadgeNumber(0);
    // The version string is read as a number, so "7.1" gives 7.1 and takes the type-mask path.
    if (app.systemVersion().toDouble() < 8.0)
        registerPush();
    else
        registerPushForIOS8();
}

void KXPush::registerPush()
{
    sdk::Push::shared().registerForRemoteNotificationTypes(sdk::Push::Badge | sdk::Push::Sound | sdk::Push::Alert);
}

void KXPush::registerPushForIOS8()
{
    sdk::NotificationAction accept;
    accept.identifier = QStringLiteral("ACCEPT_IDENTIFIER");
    accept.title = QStringLiteral("Accept");
    accept.activationMode = 0;
    accept.destructive = false;
    accept.authenticationRequired = false;

    sdk::NotificationCategory invite;
    invite.identifier = QStringLiteral("INVITE_CATEGORY");
    // The single accept action serves both the full and the short context menus.
    invite.defaultContextActions = {accept};
    invite.minimalContextActions = {accept};

    sdk::Push& push = sdk::Push::shared();
    push.registerUserNotificationSettings(sdk::Push::Badge | sdk::Push::Sound | sdk::Push::Alert, {invite});
    // Remote registration comes after the settings registration, which carries the invite
    // category.
    push.registerForRemoteNotifications();
}
