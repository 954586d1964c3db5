#include "devserver/http/ResourceHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

namespace ResourceHostDetail {

// A regular file at `relative` inside `root`, open for reading; -1 when there is none. Nothing on the way may
// lead out of the folder: the system resolves the path beneath the folder (one call), or, where it cannot,
// the real path of the file must lie inside the real path of the folder.
int openInside(const QString& root, const QString& relative)
{
    const QByteArray path = QFile::encodeName(relative);
    int fd = -1;
    const int dir = ::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY; // a pipe never holds the server
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    fd = int(::syscall(SYS_openat2, dir, path.constData(), &how, sizeof how));
    const bool unsupported = fd < 0 && (errno == ENOSYS || errno == EPERM);
    ::close(dir);
    if (unsupported) {
        const QString base = QFileInfo(root).canonicalFilePath();
        const QString real = base.isEmpty() ? QString() : QFileInfo(QDir(base).filePath(relative)).canonicalFilePath();
        if (real.isEmpty() || !real.startsWith(base + u'/'))
            return -1;
        fd = ::open(QFile::encodeName(real).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    }
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

} // namespace ResourceHostDetail

std::unique_ptr<QFile> ResourceHost::find(const QString& path) const
{
    for (const QString& root : m_roots) {
        const int fd = ResourceHostDetail::openInside(root, path);
        if (fd < 0)
            continue;
        auto file = std::make_unique<QFile>();
        if (file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
            return file;
        ::close(fd);
    }
    return nullptr;
}

ResourceHost::File ResourceHost::open(const QString& path) const
{
    File out;
    if (!isSafe(path)) {
        out.status = 400;
        return out;
    }
    QString name = path;
    std::unique_ptr<QFile> file = find(path);
    if (!file) {
        static const QRegularExpression avatar(QStringLiteral("^avatar/(\\d{1,18})\\.png$"));
        const QRegularExpressionMatch m = avatar.match(path);
        if (m.hasMatch())
            name = QStringLiteral("avatar/pool-%1.png").arg(m.captured(1).toLongLong() % kAvatarStandIns);
        else if (path.startsWith(QLatin1String("cover/")) && path.endsWith(QLatin1String(".jpg")))
            name = QStringLiteral("cover/default.jpg");
        if (name != path)
            file = find(name);
    }
    if (!file)
        return out;
    if (file->size() > kMaxFileBytes) {
        out.status = 500;
        return out;
    }
    out.status = 200;
    out.contentType = contentTypeOf(name);
    out.size = file->size();
    out.file = std::move(file);
    return out;
}

ResourceHost::Resource ResourceHost::get(const QString& path) const
{
    File f = open(path);
    Resource out;
    out.status = f.status;
    out.contentType = f.contentType;
    if (f.file) {
        out.body = f.file->read(f.size);
        if (out.body.size() != f.size) {
            out.status = 500;
            out.body.clear();
        }
    }
    return out;
}

} // namespace devserver
