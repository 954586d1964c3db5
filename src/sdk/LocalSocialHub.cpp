/*
 * Records each request made to the social-sharing hub and answers shares from settings instead of
 * any real client. registerApp sets the active platforms and clears the stored configurations, so
 * configurePlatform must follow it before a platform counts as ready. share picks an outcome
 * through outcomeFor, records the call, appends a JSON line to the share record file and marks a
 * successful platform authorized. It then reports the outcome to the caller on a later turn of the
 * clock.
 */
#include "sdk/LocalSocialHub.h"
#include "sdk/SocialLogin.h"

#include "kit/Clock.h"
#include "kit/PrivateFiles.h"
#include "kit/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QVariantList>

namespace sdk {

namespace LocalSocialHubDetail {

// Rewrites the whole file as the old contents plus one compact JSON line. A missing or unreadable
// file starts from empty, and when the folder cannot be made the entry is dropped without notice.
void appendRecord(const QJsonObject& entry)
{
    const QString path = LocalSocialHub::shareRecordPath();
    if (!kit::PrivateFiles::makeFolder(QFileInfo(path).absolutePath()))
        return;
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    file.close();
    data += QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    kit::PrivateFiles::write(path, data);
}

} // namespace LocalSocialHubDetail

void LocalSocialHub::registerApp(const QString& appKey, const QList<int>& activePlatforms)
{
    QVariantList platforms;
    for (int p : activePlatforms)
        platforms << p;
    record(QStringLiteral("registerApp"), {appKey, platforms});
    m_active = activePlatforms;
    // Configurations from an earlier registration are dropped, so each platform must be configured
    // again after every registerApp.
    m_configurations.clear();
}

void LocalSocialHub::configurePlatform(int platform, const QVariantMap& configuration)
{
    // The call is recorded even for an inactive platform, but only active platforms keep their
    // configuration.
    record(QStringLiteral("configurePlatform"), {platform, configuration});
    if (m_active.contains(platform))
        m_configurations.insert(platform, configuration);
}

bool LocalSocialHub::isPlatformReady(int platform) const
{
    return m_active.contains(platform) && m_configurations.contains(platform);
}

bool LocalSocialHub::isClientInstalled(int platform) const
{
    const QString name = SocialLogin::platformName(familyOf(platform));
    // A platform whose family has no name never counts as installed.
    if (name.isEmpty())
        return false;
    const QStringList installed = kit::Settings::shared().value(QStringLiteral("social.installed")).toStringList();
    // Letter case is ignored, so a setting entry "Abc" matches a family named "abc".
    return installed.contains(name, Qt::CaseInsensitive);
}

void LocalSocialHub::cancelAuthorized(int platform)
{
    record(QStringLiteral("cancelAuthorized"), {platform});
    m_authorized.remove(platform);
}

QString LocalSocialHub::shareRecordPath()
{
    // A non-empty setting overrides the default file in the application's data folder.
    const QString configured = kit::Settings::shared().string(QStringLiteral("social.shareRecord"));
    if (!configured.isEmpty())
        return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("shares.jsonl"));
}

SocialHub::State LocalSocialHub::outcomeFor(int platform) const
{
    if (!isClientInstalled(platform))
        return Fail;
    const QString family = SocialLogin::platformName(familyOf(platform));
    // Only "fail" and "cancel", in any letter case, change the outcome; an unset or unrecognised
    // value gives Success.
    const QString outcome = kit::Settings::shared().string(QStringLiteral("social.shareOutcome.") + family).toLower();
    if (outcome == QLatin1String("fail"))
        return Fail;
    if (outcome == QLatin1String("cancel"))
        return Cancel;
    return Success;
}

void LocalSocialHub::share(int platform, const ShareContent& content, ShareResult result)
{
    // A platform of family 0 fails outright without reading the settings.
    const State state = familyOf(platform) == 0 ? Fail : outcomeFor(platform);
    // For example, a 640 by 480 picture is recorded as "640x480".
    const QString size = QStringLiteral("%1x%2").arg(content.image.width()).arg(content.image.height());
    record(QStringLiteral("share"), {platform, content.url, content.text, content.title, size, int(state)});
    LocalSocialHubDetail::appendRecord(QJsonObject{
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("platform"), platform},
        {QStringLiteral("url"), content.url},
        {QStringLiteral("text"), content.text},
        {QStringLiteral("title"), content.title},
        {QStringLiteral("picture"), size},
        {QStringLiteral("outcome"), int(state)},
    });
    if (state == Success)
        m_authorized.insert(platform);
    // A failed share is explained by whether the client counts as installed; Success and Cancel
    // carry an empty error.
    const QString error = state == Fail ? (isClientInstalled(platform) ? QStringLiteral("share failed")
                                                                       : QStringLiteral("application not installed"))
                                        : QString();
    // The result goes through the clock with no delay, so it never runs inside share itself; a
    // null callback is skipped.
    kit::Clock::shared().afterDelay(nullptr, 0, [result = std::move(result), state, error] {
        if (result)
            result(state, error);
    });
}

} // namespace sdk
