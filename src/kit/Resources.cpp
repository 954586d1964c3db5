/*
 * Finds resource files by name across an ordered list of folders: the generated assets folder
 * first, then hand-written data either bundled beside the application or, failing that, under the
 * source tree. resourcePath screens the name, expands it into candidate file names by extension,
 * and returns the first one that exists, trying every candidate in one folder before the next
 * folder.
 */
#include "kit/Resources.h"
#include "kit/SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kit {

namespace ResourcesDetail {

QString applicationDir()
{
    // Without an application object there is no folder, so assets fall back to a relative "assets"
    // folder and the bundled folder is skipped.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QStringList searchDirs()
{
    QStringList dirs{assetsDir()};
    const QString app = applicationDir();
    const QString bundled = app.isEmpty() ? QString() : QDir(app).filePath(QStringLiteral("resources"));
    // The bundled folder wins only if it exists as a directory; otherwise the source tree's
    // resources folder is used when sourceTree() gives a non-empty path.
    if (!bundled.isEmpty() && QFileInfo(bundled).isDir()) {
        dirs << bundled;
    } else {
        const QString source = kit::sourceTree();
        if (!source.isEmpty())
            dirs << QDir(source).filePath(QStringLiteral("resources"));
    }
    return dirs;
}

bool isSafeName(const QString& name)
{
    // Refuses empty or absolute names and any backslash, so no path separator other than '/' can
    // slip through.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // Empty, "." and ".." segments all refuse the name, e.g. "a//b", "img/../x" or "./x".
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

} // namespace ResourcesDetail

QString assetsDir()
{
    const QString env = qEnvironmentVariable("ZUVIN_ASSETS");
    if (!env.isEmpty())
        return env;
    const QString app = ResourcesDetail::applicationDir();
    return app.isEmpty() ? QStringLiteral("assets") : QDir(app).filePath(QStringLiteral("assets"));
}

QString resourcePath(const QString& name)
{
    if (!ResourcesDetail::isSafeName(name))
        return {};
    const QFileInfo info(name);
    QStringList candidates{name};
    const QString suffix = info.suffix().toLower();
    // info.path() is "." for a bare name, which then gets no folder prefix.
    const QString dir = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    if (suffix == QLatin1String("mp3")) {
        // Example: "sfx/hit.mp3" also tries "sfx/hit.wav"; the suffix is compared in lower case,
        // so ".MP3" does the same.
        candidates << dir + info.completeBaseName() + QStringLiteral(".wav");
    } else if (suffix == QLatin1String("png")) {
        // Pictures are drawn at two pixels per point and carry the density mark in their file name.
        candidates << dir + info.completeBaseName() + QStringLiteral("@2x.png");
    } else if (suffix.isEmpty()) {
        candidates << name + QStringLiteral(".png") << name + QStringLiteral("@2x.png") << name + QStringLiteral(".wav");
    }
    // Folder order outranks candidate order: any candidate in assetsDir() beats the plain name in
    // the data folder.
    for (const QString& dir : ResourcesDetail::searchDirs()) {
        for (const QString& candidate : candidates) {
            const QString path = QDir(dir).filePath(candidate);
            if (QFileInfo(path).isFile())
                return QFileInfo(path).absoluteFilePath();
        }
    }
    return {};
}

} // namespace kit
