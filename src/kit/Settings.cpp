/*
 * Builds the application's settings from up to three JSON files read in order (the default file,
 * the private file, the APP_CONFIG file), each merged over the ones before it with merged().
 * Values set by setOverride() are kept apart in m_overrides. value() looks a dotted path up in the
 * overrides first and then in the file values. For a section present in both, it merges the two.
 * reload() records one problem line per file it cannot use instead of stopping, and readAtStart()
 * prints those lines for the shared instance, whose constructor does the first reload(). Every
 * change emits changed().
 */
#include "kit/Settings.h"

#include "kit/Log.h"
#include "kit/SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>
#include <cstdio>
#include <optional>

namespace kit {

namespace SettingsDetail {

// Walks the path one key at a time and gives std::nullopt as soon as a step meets a value that is
// not a map or a key that is missing. Example: "http.paramKey" on {http:{paramKey:1}} gives 1,
// while on {http:5} it gives std::nullopt. An empty path gives the whole root.
std::optional<QVariant> lookup(const QVariantMap& root, const QString& path)
{
    if (path.isEmpty())
        return QVariant(root);
    const QStringList parts = path.split(QLatin1Char('.'));
    QVariant current = root;
    for (const QString& part : parts) {
        if (current.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap map = current.toMap();
        auto it = map.constFind(part);
        if (it == map.constEnd())
            return std::nullopt;
        current = it.value();
    }
    return current;
}

// QVariantMap holds values, so each level copies its child map, fills it one level deeper and
// stores it back. A non-map value on the way turns into an empty map through toMap() and is
// replaced. Example: parts ["a","b"] with value 1 on {a:7} gives {a:{b:1}}.
void insertPath(QVariantMap& root, const QStringList& parts, int index, const QVariant& value)
{
    const QString& key = parts[index];
    if (index == parts.size() - 1) {
        root.insert(key, value);
        return;
    }
    QVariantMap child = root.value(key).toMap();
    insertPath(child, parts, index + 1, value);
    root.insert(key, child);
}

} // namespace SettingsDetail

Settings& Settings::shared()
{
    // Allocated on first use and never deleted, so the reference stays valid until the process
    // ends.
    static Settings* settings = new Settings;
    return *settings;
}

Settings::Settings()
{
    // The first call to shared() therefore reads the files.
    reload();
}

// The copy beside the executable wins only when an application object exists and the file is
// there. The source-tree path is returned without checking it, so a missing file turns into a read
// problem in reload().
QString Settings::findDefaultFile()
{
    const QString relative = QStringLiteral("config/default.json");
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(relative);
        if (QFileInfo(beside).isFile())
            return beside;
    }
    const QString source = kit::sourceTree();
    return QDir(source).filePath(relative);
}

std::optional<QVariantMap> Settings::readFile(const QString& path, const char* namedBy, QString* problem)
{
    // namedBy must not be null; an empty string adds no "(named by ...)" part.
    const QString named = *namedBy ? QStringLiteral(" (named by %1)").arg(QLatin1String(namedBy)) : QString();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Testing isOpen() after the read covers both a failed open and an error during readAll();
    // errorString() gives the cause.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        *problem = QStringLiteral("cannot read the settings file %1%2: %3").arg(path, named, file.errorString());
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (!doc.isObject()) {
        // A parse error reports its byte offset. Valid JSON that is not an object, such as an
        // array, has no parse error and gets its own reason.
        const QString reason = error.error != QJsonParseError::NoError
                                   ? QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset)
                                   : QStringLiteral("it holds JSON of another kind");
        *problem = QStringLiteral("the settings file %1%2 is not a JSON object: %3").arg(path, named, reason);
        return std::nullopt;
    }
    return doc.object().toVariantMap();
}

void Settings::reload()
{
    m_problems.clear();
    QVariantMap values;
    // Each readable file is merged over what was read before it, so later files win key by key. A
    // file that fails adds its problem and leaves the values as they were.
    auto read = [this, &values](const QString& path, const char* namedBy) {
        QString problem;
        if (const std::optional<QVariantMap> file = readFile(path, namedBy, &problem))
            values = merged(values, *file);
        else
            m_problems.append(problem);
    };
    m_defaultPath = findDefaultFile();
    read(m_defaultPath, "");
    // A private file at its default place is read when anything is there (also a link to nothing, or a
    // folder); one named by the environment always.
    const bool privateNamed = !qEnvironmentVariableIsEmpty("APP_PRIVATE_CONFIG");
    const QString privatePath = privateFilePath();
    const QFileInfo privateInfo(privatePath);
    // isSymLink() catches a link to nothing, for which exists() is false; reading it then records
    // a problem.
    if (privateNamed || privateInfo.exists() || privateInfo.isSymLink()) {
        // The warning is given only for a regular file with group or other read permission.
        if (privateInfo.isFile() && (privateInfo.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
            logWarning(QStringLiteral("Settings | private settings readable by others | %1").arg(privatePath));
        read(privatePath, privateNamed ? "APP_PRIVATE_CONFIG" : "");
    }
    const QString overlay = qEnvironmentVariable("APP_CONFIG");
    if (!overlay.isEmpty())
        read(overlay, "APP_CONFIG");
    // The file values are replaced only once all files are read; m_overrides is left as it is.
    m_values = values;
    Q_EMIT changed();
}

bool Settings::readAtStart(const char* program)
{
    // On the first call shared() reads the files; otherwise this reports the last reload().
    const QStringList problems = shared().problems();
    for (const QString& problem : problems)
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(problem));
    return problems.isEmpty();
}

QString Settings::privateFilePath()
{
    const QString named = qEnvironmentVariable("APP_PRIVATE_CONFIG");
    if (!named.isEmpty())
        return named;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zuvin/private.json"));
}

// It recurses only when both sides hold a map; otherwise the overlay value replaces the base
// value, also when a map meets a scalar. Example: {a:{x:1,y:2}} merged with {a:{y:3},b:4} gives
// {a:{x:1,y:3},b:4}.
QVariantMap Settings::merged(const QVariantMap& base, const QVariantMap& overlay)
{
    QVariantMap out = base;
    for (auto it = overlay.constBegin(); it != overlay.constEnd(); ++it) {
        const QVariant& mine = out.value(it.key());
        if (mine.typeId() == QMetaType::QVariantMap && it.value().typeId() == QMetaType::QVariantMap)
            out.insert(it.key(), merged(mine.toMap(), it.value().toMap()));
        else
            out.insert(it.key(), it.value());
    }
    return out;
}

QVariant Settings::value(const QString& path, const QVariant& fallback) const
{
    if (auto v = SettingsDetail::lookup(m_overrides, path)) {
        // An overridden section still shows the keys the files give it.
        if (v->typeId() == QMetaType::QVariantMap) {
            // The file section goes in as the base, so keys of the override win.
            if (auto base = SettingsDetail::lookup(m_values, path); base && base->typeId() == QMetaType::QVariantMap)
                return merged(base->toMap(), v->toMap());
        }
        return *v;
    }
    if (auto v = SettingsDetail::lookup(m_values, path))
        return *v;
    return fallback;
}

QString Settings::string(const QString& path, const QString& fallback) const
{
    const QVariant v = value(path);
    // An invalid result means neither the overrides nor the files hold the path. A value that is
    // present but not a string is converted by toString().
    return v.isValid() ? v.toString() : fallback;
}

bool Settings::contains(const QString& path) const
{
    return SettingsDetail::lookup(m_overrides, path) || SettingsDetail::lookup(m_values, path);
}

void Settings::setOverride(const QString& path, const QVariant& value)
{
    // An empty path is ignored, because lookup() would read it as the whole root.
    if (path.isEmpty())
        return;
    SettingsDetail::insertPath(m_overrides, path.split(QLatin1Char('.')), 0, value);
    Q_EMIT changed();
}

void Settings::clearOverrides()
{
    m_overrides.clear();
    Q_EMIT changed();
}

} // namespace kit
