/*
 * Starts the crash reporter with the configured application id. Reports are tagged with the
 * signed-in member id, or with an empty identifier when there is no session or user.
 */
#include "Utils/KXCrashTracker.h"
#include "Login/Model/LoginModel.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"

#include "kit/Settings.h"
#include "sdk/CrashReporter.h"

void KXCrashTracker::setup()
{
    const QString appId = kit::Settings::shared().string(QStringLiteral("services.crashAppId"));
    if (appId.isEmpty())
        KXLogger::warn(QStringLiteral("Crash | setup | setting services.crashAppId is missing"));
    sdk::CrashReporter& reporter = sdk::CrashReporter::shared();
    reporter.start(appId);
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    reporter.setUserIdentifier(user ? user->member_id() : QString());
}

void KXCrashTracker::crash()
{
    __builtin_trap();
}
