/*
 * Wraps a folder held open by its descriptor, so that file operations go through openat(),
 * fstatat(), unlinkat() and renameat() relative to it rather than through its path. open() and
 * openFolder() make or open the folder, refuse links and non-folders, and either narrow the
 * folder's mode to its owner or refuse a folder that others could change. The file calls refuse
 * symbolic links through O_NOFOLLOW or AT_SYMLINK_NOFOLLOW, and openFile() also refuses plain
 * files with more than one name. writeFile() writes, flushes and, on failure, removes a file;
 * replaceFile() builds on it and on renameFile() to swap a file's content in one rename. The path
 * is kept for messages and for building other paths.
 */
#include "devserver/http/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace devserver {

namespace PrivateFolderDetail {

// The text of a system error number, decoded from the local 8-bit encoding.
QString reasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Takes the group's and others' access away from a file or folder of this user; another user's is left as
// it is.
void tighten(int fd)
{
    struct stat st;
    // The 077 bits are the group's and others' access. For example, 0755 becomes 0700, and 0600 is
    // left alone. A failed fchmod() is ignored.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
}

// Why others than this user could change what is in the folder (another owner, write access for the group
// or others); empty when only this user can.
QString othersMayChange(int fd, const QString& path)
{
    // Only write access matters here: a folder of this user with mode 0755 passes, while 0775 is
    // refused.
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return QStringLiteral("cannot look at the folder %1: %2").arg(path, reasonOf(errno));
    if (st.st_uid != ::geteuid()) {
        QString owner = QStringLiteral("the user id %1").arg(st.st_uid);
        struct passwd entry;
        struct passwd* found = nullptr;
        char buffer[1024];
        // When the user's name cannot be looked up, the message names only the numeric id.
        if (::getpwuid_r(st.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
            owner = QStringLiteral("the user %1 (user id %2)").arg(QString::fromLocal8Bit(found->pw_name)).arg(st.st_uid);
        return QStringLiteral("the folder %1 belongs to %2, who can change what is in it: a world's folder must be "
                              "one that only you can change; name a folder of your own (a missing one is made, "
                              "yours alone)").arg(path, owner);
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("others can write into the folder %1 (mode %2), so they could put files of their own "
                              "in the world's place: a world's folder must be one that only its owner can change; "
                              "name a folder of your own (a missing one is made, the owner's only)")
            .arg(path, QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return QString();
}

} // namespace PrivateFolderDetail

PrivateFolder::~PrivateFolder()
{
    // Closes the held descriptor, which every file operation used.
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<PrivateFolder> PrivateFolder::open(const QString& path, Existing existing, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<PrivateFolder>();
    };
    const QByteArray native = QFile::encodeName(path);
    bool made = false;
    struct stat st;
    // lstat() sees a link itself rather than what it points to. Missing parents are made by
    // mkpath() with its usual modes; only the last folder is made with kFolderMode.
    if (::lstat(native.constData(), &st) != 0) {
        // The folders above it are the caller's to name (made as they are when missing); the folder itself is
        // made the owner's only.
        if (errno != ENOENT || !QDir().mkpath(QFileInfo(path).absolutePath())
            || ::mkdir(native.constData(), kFolderMode) != 0)
            return fail(QStringLiteral("cannot make the folder %1: %2").arg(path, PrivateFolderDetail::reasonOf(errno)));
        made = true;
    } else if (S_ISLNK(st.st_mode)) {
        return fail(QStringLiteral("the folder %1 is a link: a world's folder is never followed through a link, "
                                   "name the folder itself").arg(path));
    } else if (!S_ISDIR(st.st_mode)) {
        return fail(QStringLiteral("%1 is not a folder").arg(path));
    }
    // O_NOFOLLOW and O_DIRECTORY make this fail if a link or non-folder took the path after
    // lstat().
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("cannot open the folder %1: %2").arg(path, PrivateFolderDetail::reasonOf(errno)));
    // A folder just made, or one opened with MadePrivate, is narrowed. Any other existing folder
    // must pass the check that no one else can change it.
    if (made || existing == Existing::MadePrivate) {
        PrivateFolderDetail::tighten(fd);
    } else if (const QString why = PrivateFolderDetail::othersMayChange(fd, path); !why.isEmpty()) {
        ::close(fd);
        return fail(why);
    }
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(fd, path));
}

std::unique_ptr<PrivateFolder> PrivateFolder::openFolder(const QString& name, QString* error) const
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<PrivateFolder>();
    };
    const QByteArray native = QFile::encodeName(name);
    // EEXIST is accepted, so an existing folder is reused; the openat() below then refuses a link
    // or non-folder at that name.
    if (::mkdirat(m_fd, native.constData(), kFolderMode) != 0 && errno != EEXIST)
        return fail(QStringLiteral("cannot make the folder %1: %2").arg(filePath(name), PrivateFolderDetail::reasonOf(errno)));
    const int fd = ::openat(m_fd, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // kindOf() is asked only to explain the failure in the message.
        const Kind kind = kindOf(name);
        return fail(kind == Kind::Link     ? linkRefusal(name)
                    : kind != Kind::Folder ? QStringLiteral("%1 is not a folder").arg(filePath(name))
                                           : QStringLiteral("cannot open the folder %1: %2")
                                                 .arg(filePath(name), PrivateFolderDetail::reasonOf(errno)));
    }
    // Always narrowed, never refused for its mode, and reopened later only through this
    // descriptor.
    PrivateFolderDetail::tighten(fd);
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(fd, filePath(name)));
}

QString PrivateFolder::heldPath(const QString& name) const
{
    // Reaches the file through the held descriptor for calls that take a path; this depends on
    // Linux's /proc.
    return QStringLiteral("/proc/self/fd/%1/%2").arg(m_fd).arg(name);
}

QString PrivateFolder::filePath(const QString& name) const
{
    return m_path + u'/' + name;
}

PrivateFolder::Kind PrivateFolder::kindOf(const QString& name) const
{
    struct stat st;
    // Only ENOENT counts as Missing; any other failure to stat gives Other.
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

QString PrivateFolder::refusalOf(const QString& name) const
{
    struct stat st;
    // Empty when nothing refuses the name, including when it cannot be stat'ed.
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QString();
    if (S_ISLNK(st.st_mode))
        return linkRefusal(name);
    if (S_ISREG(st.st_mode) && st.st_nlink > 1)
        return hardLinkRefusal(name, st.st_nlink);
    return QString();
}

QStringList PrivateFolder::names() const
{
    QStringList out;
    // A fresh descriptor is used because fdopendir() takes it over and closedir() closes it,
    // leaving the held one untouched.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        // An unreadable folder gives an empty list.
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
    // ELOOP is what O_NOFOLLOW gives for a link. errno is saved and restored around building the
    // message, so that writeFile() can report it.
    if (fd < 0) {
        const int e = errno;
        fail(e == ELOOP ? linkRefusal(name)
                        : QStringLiteral("cannot open %1: %2").arg(filePath(name), PrivateFolderDetail::reasonOf(e)));
        errno = e;
        return -1;
    }
    struct stat st;
    // A pipe or device opened without blocking is refused here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("%1 is not a plain file").arg(filePath(name)));
    }
    // A file with another name elsewhere would be written (and its mode changed) through this one.
    if (st.st_nlink > 1) {
        ::close(fd);
        return fail(hardLinkRefusal(name, st.st_nlink));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The same checks and the narrowing apply to a file opened for reading.
    PrivateFolderDetail::tighten(fd);
    return fd;
}

QByteArray PrivateFolder::peekFile(const QString& name, qsizetype maxBytes) const
{
    // Reads at most maxBytes from the start, and only from a plain file; a failed read gives empty
    // bytes. The link count is not checked here.
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    struct stat st;
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(maxBytes);
        const ssize_t n = ::pread(fd, bytes.data(), size_t(maxBytes), 0);
        bytes.resize(qMax<qsizetype>(n, 0));
    }
    ::close(fd);
    return bytes;
}

int PrivateFolder::reopen() const
{
    // A new descriptor of the folder, which the caller then owns and must close.
    return ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool PrivateFolder::tightenFile(const QString& name, QString* error) const
{
    // A missing file is accepted. Any other kind goes through openFile(), which narrows a plain
    // file or reports why not.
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
    // Flag 0 removes only a non-folder; the result is false when unlinkat() fails.
    return ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0;
}

bool PrivateFolder::writeFile(const QString& name, const QByteArray& bytes, QString* error, int* code) const
{
    // Emptied only once it is known to be a plain file of one name.
    errno = 0;
    // If openFile() refuses a file without a system error (for example, one with two names), code
    // stays 0, and ObjectStore::write() turns that into -1.
    const int fd = openFile(name, O_WRONLY | O_CREAT, error);
    if (fd < 0) {
        if (code)
            *code = errno;
        return false;
    }
    // The file is emptied only after the checks, because O_TRUNC would have emptied it before
    // them.
    bool written = ::ftruncate(fd, 0) == 0;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure and ends the loop; EINTR retries the same chunk.
        written = n > 0;
        done += qMax<ssize_t>(n, 0);
    }
    // Success requires the bytes to be flushed to the disk, not just written.
    written = written && ::fsync(fd) == 0;
    // errno is saved before close(), which could change it.
    const int e = errno;
    ::close(fd);
    if (written)
        return true;
    // What was written in part goes (the file is a plain one of this folder, opened above).
    removeFile(name);
    if (error)
        *error = QStringLiteral("cannot write %1: %2").arg(filePath(name), PrivateFolderDetail::reasonOf(e));
    if (code)
        *code = e;
    return false;
}

bool PrivateFolder::replaceFile(const QString& name, const QByteArray& bytes, QString* error) const
{
    // Readers of `name` see either the old content or the new, because the swap is a single
    // rename.
    const QString fresh = name + QStringLiteral(".new");
    if (!writeFile(fresh, bytes, error))
        return false;
    if (!renameFile(fresh, name)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(filePath(name), PrivateFolderDetail::reasonOf(errno));
        removeFile(fresh);
        return false;
    }
    return true;
}

bool PrivateFolder::renameFile(const QString& from, const QString& to) const
{
    // Both names are in this folder, and an existing target is replaced.
    return ::renameat(m_fd, QFile::encodeName(from).constData(), m_fd, QFile::encodeName(to).constData()) == 0;
}

qint64 PrivateFolder::fileSize(const QString& name) const
{
    struct stat st;
    // Returns -1 for a missing name, a link, or anything that is not a plain file.
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return qint64(st.st_size);
}

qint64 PrivateFolder::freeSpace() const
{
    struct statvfs disk;
    // Read through the descriptor, so the disk is the folder's own even if its path was moved.
    if (::fstatvfs(m_fd, &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

QString PrivateFolder::hardLinkRefusal(const QString& name, unsigned long names) const
{
    // The count of names comes from st_nlink, so 2 means one other name exists.
    return QStringLiteral("%1 has %2 names (a hard link to a file that has another name too): nothing in a world's "
                          "folder is written through a link; remove the link (or the folder, for a fresh world)")
        .arg(filePath(name))
        .arg(names);
}

QString PrivateFolder::linkRefusal(const QString& name) const
{
    // Used for a link found by kindOf(), refusalOf(), openFolder() or openFile().
    return QStringLiteral("%1 is a link: nothing in a world's folder is followed through a link; remove the link "
                          "(or the folder, for a fresh world)").arg(filePath(name));
}

} // namespace devserver
