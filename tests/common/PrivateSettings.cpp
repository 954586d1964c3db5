/*
 * Produces the private settings by running the setup script once per process into a temporary file
 * and parsing its JSON. It also flattens that nested object into dotted setting paths for
 * overrides. privateSettings builds its static value on the first call. privateSettingValues calls
 * it and flattens the result again on each call.
 */
#include "common/PrivateSettings.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

namespace PrivateSettingsDetail {

// Descends only into objects. Arrays and scalars are stored whole, so {"pay":{"alipay":{"k":"v"}}}
// gives "pay.alipay.k" -> "v".
void flatten(const QJsonObject& object, const QString& prefix, QVariantMap& out)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString path = prefix.isEmpty() ? it.key() : prefix + u'.' + it.key();
        if (it->isObject())
            flatten(it->toObject(), path, out);
        else
            out.insert(path, it->toVariant());
    }
}

} // namespace PrivateSettingsDetail

QJsonObject privateSettings()
{
    // The initializer runs once, so a failure leaves an empty object for the whole process.
    static const QJsonObject made = [] {
        QTemporaryDir dir;
        if (!dir.isValid())
            return QJsonObject();
        const QString file = dir.filePath(QStringLiteral("private.json"));
        QProcess script;
        script.start(QStringLiteral("python3"), {sourcePath(QStringLiteral("scripts/make-private-settings")), file});
        // A script that runs past 60 seconds, exits non-zero, or leaves the file with permissions
        // other than 0600 gives no settings.
        if (!script.waitForFinished(60000) || script.exitCode() != 0 || permissions(file) != 0600)
            return QJsonObject();
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return QJsonObject();
        // Text that is not a JSON object yields an empty object. The temporary folder and its file
        // are removed when the lambda returns.
        return QJsonDocument::fromJson(in.readAll()).object();
    }();
    return made;
}

QVariantMap privateSettingValues()
{
    QVariantMap values;
    PrivateSettingsDetail::flatten(privateSettings(), QString(), values);
    return values;
}

} // namespace testsupport
