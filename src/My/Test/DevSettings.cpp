/*
 * Reads the developer fixtures once and serves their values by dotted path. values() fills a
 * process-wide cache on first use from the JSON file, then lays the "developer" section of the
 * application settings over it. reload() empties the cache, so the next lookup reads everything
 * again. value, string and integer all go through lookup and fall back when the path is missing.
 */
#include "My/Test/DevSettings.h"

#include "kit/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace DevSettingsDetail {

std::optional<QVariantMap>& cache()
{
    // An empty optional means the values are not loaded yet; an empty map is a valid loaded state.
    static std::optional<QVariantMap> values;
    return values;
}

QVariant lookup(const QVariantMap& root, const QString& path)
{
    QVariant current = root;
    // Each key goes one level down. For example, "accounts.anchor.id" reads
    // root["accounts"]["anchor"]["id"]. If any step is not a map or lacks the key, an invalid
    // QVariant comes back.
    for (const QString& key : path.split(u'.')) {
        const QVariantMap map = current.toMap();
        if (!map.contains(key))
            return {};
        current = map.value(key);
    }
    return current;
}

} // namespace DevSettingsDetail

QString DevSettings::filePath()
{
    // A non-empty environment variable wins over the default location.
    const QString named = qEnvironmentVariable("APP_DEV_CONFIG");
    if (!named.isEmpty())
        return named;
    return QFileInfo(kit::Settings::shared().defaultFilePath()).dir().filePath(QStringLiteral("developer.json"));
}

const QVariantMap& DevSettings::values()
{
    std::optional<QVariantMap>& cached = DevSettingsDetail::cache();
    if (!cached) {
        QVariantMap fromFile;
        QFile file(filePath());
        // A missing file or unreadable JSON leaves fromFile empty, so only the settings section
        // remains.
        if (file.open(QIODevice::ReadOnly))
            fromFile = QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
        cached = kit::Settings::merged(fromFile, kit::Settings::shared().value(QStringLiteral("developer")).toMap());
    }
    return *cached;
}

void DevSettings::reload()
{
    DevSettingsDetail::cache().reset();
}

QVariant DevSettings::value(const QString& path, const QVariant& fallback)
{
    const QVariant v = DevSettingsDetail::lookup(values(), path);
    return v.isValid() ? v : fallback;
}

QString DevSettings::string(const QString& path, const QString& fallback)
{
    const QVariant v = value(path);
    return v.isValid() ? v.toString() : fallback;
}

qint64 DevSettings::integer(const QString& path, qint64 fallback)
{
    bool ok = false;
    // A value that does not convert to an integer, such as "abc", gives the fallback, and so does
    // a missing path.
    const qint64 n = value(path).toLongLong(&ok);
    return ok ? n : fallback;
}
