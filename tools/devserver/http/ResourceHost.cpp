#include "devserver/http/ResourceHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace devserver {

ResourceHost::ResourceHost(const QStringList& roots) : m_roots(roots) {}

QString ResourceHost::defaultRoot()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("res"));
}

QByteArray ResourceHost::contentTypeOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("json"))
        return "application/json; charset=utf-8";
    return "application/octet-stream";
}

bool ResourceHost::isSafe(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\'))
        return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QStringList segments = path.split(u'/');
    for (const QString& s : segments) {
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
            return false;
    }
    return true;
}

QString ResourceHost::find(const QString& path) const
{
    for (const QString& root : m_roots) {
        const QString base = QFileInfo(root).canonicalFilePath();
        if (base.isEmpty())
            continue;
        const QFileInfo file(QDir(base).filePath(path));
        const QString real = file.canonicalFilePath();
        if (!real.isEmpty() && file.isFile() && real.startsWith(base + u'/'))
            return real;
    }
    return {};
}

ResourceHost::Resource ResourceHost::get(const QString& path) const
{
    Resource out;
    if (!isSafe(path)) {
        out.status = 400;
        return out;
    }
    QString file = find(path);
    if (file.isEmpty()) {
        static const QRegularExpression avatar(QStringLiteral("^avatar/(\\d{1,18})\\.png$"));
        const QRegularExpressionMatch m = avatar.match(path);
        if (m.hasMatch())
            file = find(QStringLiteral("avatar/pool-%1.png").arg(m.captured(1).toLongLong() % kAvatarStandIns));
        else if (path.startsWith(QLatin1String("cover/")) && path.endsWith(QLatin1String(".jpg")))
            file = find(QStringLiteral("cover/default.jpg"));
    }
    if (file.isEmpty())
        return out;
    QFile f(file);
    if (f.size() > kMaxFileBytes || !f.open(QIODevice::ReadOnly)) {
        out.status = 500;
        return out;
    }
    out.status = 200;
    out.contentType = contentTypeOf(file);
    out.body = f.readAll();
    return out;
}

} // namespace devserver
