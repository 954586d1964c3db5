#include "common/TestSupport.h"
#include "kit/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every loopback address of a settings file (with or without a port) turned into the held closed port; a
// host beside its own "port" keeps its name and the port changes.
QJsonValue pointedAtClosedPort(const QJsonValue& value)
{
    static const QRegularExpression loopback(QStringLiteral("127\\.0\\.0\\.1(?::[0-9]+)?"));
    if (value.isString())
        return QString(value.toString()).replace(loopback, testsupport::closedHost());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray())
            out.append(pointedAtClosedPort(item));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    const bool hostAndPort = object.contains(QStringLiteral("host")) && object.contains(QStringLiteral("port"));
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (hostAndPort && it.key() == QStringLiteral("port"))
            it.value() = int(testsupport::closedPort());
        else if (!(hostAndPort && it.key() == QStringLiteral("host")))
            it.value() = pointedAtClosedPort(it.value());
    }
    return object;
}

// What differs in changed from original, key by key (arrays whole).
QJsonObject changedOnly(const QJsonObject& original, const QJsonObject& changed)
{
    QJsonObject out;
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        const QJsonValue before = original.value(it.key());
        if (before == it.value())
            continue;
        out.insert(it.key(), before.isObject() && it.value().isObject()
                                 ? changedOnly(before.toObject(), it.value().toObject())
                                 : QJsonValue(it.value()));
    }
    return out;
}

QJsonObject readObject(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// The shipped settings point at the default addresses of a devserver and an RTMP server that someone may run
// on this machine. A test reaches only servers it starts itself: the settings of a test binary lead every
// default address to a port that it holds closed (an overlay of those keys alone, so the private settings
// stay), and a test that wants a server overrides the address.
void pointDefaultAddressesAtAClosedPort(const QString& folder)
{
    const QJsonObject shipped = readObject(testsupport::sourcePath("config/default.json"));
    QJsonObject overlay = changedOnly(shipped, pointedAtClosedPort(shipped).toObject());
    const QJsonObject developer = readObject(testsupport::sourcePath("config/developer.json"));
    overlay.insert(QStringLiteral("developer"), changedOnly(developer, pointedAtClosedPort(developer).toObject()));
    const QString path = QDir(folder).filePath(QStringLiteral("addresses.json"));
    if (!testsupport::writeFile(path, QJsonDocument(overlay).toJson()))
        qFatal("tests: cannot write %s", qPrintable(path));
    qputenv("APP_CONFIG", QFile::encodeName(path));
}

} // namespace

// Test binaries run headless, silent, and with their own settings and cache folders so that
// nothing a test writes leaks into the user's files or into another test binary.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DISABLE_SOUND", "1");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath("cache").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", QDir(home.path()).filePath("runtime").toUtf8());
    QDir(home.path()).mkpath("runtime");
    QFile::setPermissions(QDir(home.path()).filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                  | QFileDevice::ExeOwner);
    pointDefaultAddressesAtAClosedPort(home.path());
    // Qt's own test mode would share one folder (~/.qttest) between test binaries running side by side.
    QApplication app(argc, argv);
    QApplication::setOrganizationName("zuvin-tests");
    QApplication::setApplicationName("zuvin-tests");
    // The settings as the program reads them at its start: a file that cannot be read stops the tests.
    if (!kit::Settings::readAtStart("tests"))
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
