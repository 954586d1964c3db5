#include "devserver/http/ResourceHost.h"

#include "devserver/common/DescriptorBudget.h"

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

// A regular file at `relative` inside the folder `root` (held open as `dir`), open for reading, and its size;
// -1 when there is none. Nothing on the way may lead out of the folder: the system resolves the path beneath
// the folder (one call), or, where it cannot, the real path of the file must lie inside the real path of the
// folder.
int openInside(int dir, const QString& root, const QString& relative, qint64* size)
{
    const QByteArray path = QFile::encodeName(relative);
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY; // a pipe never holds the server
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = int(::syscall(SYS_openat2, dir, path.constData(), &how, sizeof how));
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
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
    *size = fd >= 0 ? qint64(st.st_size) : 0;
    return fd;
}

} // namespace ResourceHostDetail

int ResourceHost::folder(qsizetype index, bool* busy) const
{
    if (m_folders.size() != size_t(m_roots.size()))
        m_folders = std::vector<Folder>(size_t(m_roots.size()));
    Folder& f = m_folders[size_t(index)];
    const auto now = std::chrono::steady_clock::now();
    if (!f.fd || now - f.opened >= std::chrono::seconds(1)) {
        const int fresh = ::open(QFile::encodeName(m_roots[index]).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fresh < 0 && DescriptorBudget::isShortOf(errno)) {
            *busy = true;
            return f.fd.fd();
        }
        f.fd.reset(fresh);
        f.opened = now;
    }
    return f.fd.fd();
}

OpenFile ResourceHost::find(const QString& path, qint64* size, bool* busy) const
{
    for (qsizetype i = 0; i < m_roots.size(); ++i) {
        const int dir = folder(i, busy);
        if (dir < 0)
            continue;
        errno = 0;
        OpenFile file(ResourceHostDetail::openInside(dir, m_roots[i], path, size));
        if (file)
            return file;
        if (DescriptorBudget::isShortOf(errno))
            *busy = true;
    }
    return {};
}

ResourceHost::File ResourceHost::open(const QString& path) const
{
    File out;
    if (!isSafe(path)) {
        out.status = 400;
        return out;
    }
    QString name = path;
    qint64 size = 0;
    bool busy = false;
    OpenFile file = find(path, &size, &busy);
    if (!file) {
        static const QRegularExpression avatar(QStringLiteral("^avatar/(\\d{1,18})\\.png$"));
        const QRegularExpressionMatch m = avatar.match(path);
        if (m.hasMatch())
            name = QStringLiteral("avatar/pool-%1.png").arg(m.captured(1).toLongLong() % kAvatarStandIns);
        else if (path.startsWith(QLatin1String("cover/")) && path.endsWith(QLatin1String(".jpg")))
            name = QStringLiteral("cover/default.jpg");
        // A file that may be there is not stood in for because no descriptor was left to open it with.
        if (name != path && !busy)
            file = find(name, &size, &busy);
    }
    if (!file) {
        // A file that may well be there is not "not found" for want of a descriptor to open it with.
        if (busy)
            out.status = 503;
        return out;
    }
    if (size > kMaxFileBytes) {
        out.status = 500;
        return out;
    }
    out.status = 200;
    out.contentType = contentTypeOf(name);
    out.size = size;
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
        out.body = f.file.readAll(f.size);
        if (out.body.size() != f.size) {
            out.status = 500;
            out.body.clear();
        }
    }
    return out;
}

} // namespace devserver
