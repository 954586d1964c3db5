#include "devserver/http/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace PrivateFolderDetail {

QString reasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Takes the group's and others' access away from a file or folder of this user; another user's is left as
// it is.
void tighten(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
}

} // namespace PrivateFolderDetail

PrivateFolder::~PrivateFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<PrivateFolder> PrivateFolder::open(const QString& path, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<PrivateFolder>();
    };
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        // The folders above it are the caller's to name (made as they are when missing); the folder itself is
        // made the owner's only.
        if (errno != ENOENT || !QDir().mkpath(QFileInfo(path).absolutePath())
            || ::mkdir(native.constData(), kFolderMode) != 0)
            return fail(QStringLiteral("cannot make the folder %1: %2").arg(path, PrivateFolderDetail::reasonOf(errno)));
    } else if (S_ISLNK(st.st_mode)) {
        return fail(QStringLiteral("the folder %1 is a link: a world's folder is never followed through a link, "
                                   "name the folder itself").arg(path));
    } else if (!S_ISDIR(st.st_mode)) {
        return fail(QStringLiteral("%1 is not a folder").arg(path));
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("cannot open the folder %1: %2").arg(path, PrivateFolderDetail::reasonOf(errno)));
    PrivateFolderDetail::tighten(fd);
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(fd, path));
}

QString PrivateFolder::filePath(const QString& name) const
{
    return m_path + u'/' + name;
}

PrivateFolder::Kind PrivateFolder::kindOf(const QString& name) const
{
    struct stat st;
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

QStringList PrivateFolder::names() const
{
    QStringList out;
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return out;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            out.append(name);
    }
    ::closedir(dir);
    return out;
}

int PrivateFolder::openFile(const QString& name, int flags, QString* error) const
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return -1;
    };
    // Not blocking: a part that is a pipe must not hold the start.
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            kFileMode);
    if (fd < 0)
        return fail(errno == ELOOP ? linkRefusal(name)
                                   : QStringLiteral("cannot open %1: %2").arg(filePath(name), PrivateFolderDetail::reasonOf(errno)));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("%1 is not a plain file").arg(filePath(name)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    PrivateFolderDetail::tighten(fd);
    return fd;
}

bool PrivateFolder::tightenFile(const QString& name, QString* error) const
{
    const Kind kind = kindOf(name);
    if (kind == Kind::Missing)
        return true;
    if (kind == Kind::Link) {
        if (error)
            *error = linkRefusal(name);
        return false;
    }
    const int fd = openFile(name, O_RDONLY, error);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool PrivateFolder::removeFile(const QString& name) const
{
    return ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0;
}

QString PrivateFolder::linkRefusal(const QString& name) const
{
    return QStringLiteral("%1 is a link: nothing in a world's folder is followed through a link; remove the link "
                          "(or the folder, for a fresh world)").arg(filePath(name));
}

} // namespace devserver
