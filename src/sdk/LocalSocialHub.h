#pragma once
#include "sdk/CallRecorder.h"
#include "sdk/SocialHub.h"
#include <QHash>
#include <QSet>

namespace sdk {

// Stand-in that shares nothing: it remembers what it was asked and answers as the settings say.
//
// Operations and arguments: "registerApp" (appKey, list of platform numbers), "configurePlatform" (platform,
// configuration map), "cancelAuthorized" (platform), "share" (platform, url, text, title, picture size,
// outcome state).
//
// Installed applications: the families named in the setting "social.installed" ("qq", "wechat", "weibo").
// A share's outcome: "fail" when its family is not installed, else the setting "social.shareOutcome.<family>"
// ("success", "fail" or "cancel"; "success" when unset). A successful share leaves an authorisation of the
// platform behind, as a platform's sign-in does. Every share is also appended as one JSON line (time,
// platform, link, text, title, picture size, outcome) to the share record, the file named by the setting
// "social.shareRecord", else "shares.jsonl" in the application's data folder (readable by the user alone).
class LocalSocialHub : public SocialHub, public CallRecorder {
public:
    void registerApp(const QString& appKey, const QList<int>& activePlatforms) override;
    void configurePlatform(int platform, const QVariantMap& configuration) override;
    bool isPlatformReady(int platform) const override;
    bool isClientInstalled(int platform) const override;
    bool hasAuthorized(int platform) const override { return m_authorized.contains(platform); }
    void cancelAuthorized(int platform) override;
    void share(int platform, const ShareContent& content, ShareResult result) override;

    QList<int> activePlatforms() const { return m_active; }
    QVariantMap configuration(int platform) const { return m_configurations.value(platform); }
    // The share record's file.
    static QString shareRecordPath();
    // The outcome a share to the platform gets now.
    State outcomeFor(int platform) const;

private:
    QList<int> m_active;
    QHash<int, QVariantMap> m_configurations;
    QSet<int> m_authorized;
};

} // namespace sdk
