#include "devserver/http/FolderLock.h"

#include "devserver/http/PrivateFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace devserver {

namespace FolderLockDetail {

// The processes that the kernel lists as holding a flock on the file of that device and inode; empty when
// none, or when the list cannot be read.
QList<qint64> flockHolders(dev_t device, ino_t inode)
{
    QList<qint64> holders;
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return holders;
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952720 0 EOF": the holder's process id, then the file as
    // device major and minor (hexadecimal) and inode. A lock waited for has "->" before its type.
    const QList<QByteArray> lines = list.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK")
            continue;
        const QList<QByteArray> file = fields.at(5).split(':');
        bool ok[4] = {};
        const qint64 pid = fields.at(4).toLongLong(&ok[0]);
        if (file.size() == 3 && file.at(0).toUInt(&ok[1], 16) == major(device) && file.at(1).toUInt(&ok[2], 16) == minor(device)
            && file.at(2).toULongLong(&ok[3]) == inode && ok[0] && ok[1] && ok[2] && ok[3] && pid > 0 && !holders.contains(pid))
            holders.append(pid);
    }
    return holders;
}

// A program's name as a message can show it on one line: a character that does not print (a line break,
// a control or format character) and the backslash are written as escapes ("\n", "\x1b", "\u200e").
QString printable(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (!c.isPrint() || c.category() == QChar::Other_Format)
            out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

bool isRunning(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// What is known of the process that holds the lock on the file `locked` (the folder, or the record for a
// devserver of the earlier layout). The record's devserver with its ports only when that process holds the
// lock (a record that a devserver left behind names nobody once another process took the lock); otherwise
// the process that the kernel shows holding it, with its program's name; otherwise only that some process
// does.
QString holderOf(const PrivateFolder& folder, const struct stat& locked)
{
    const QJsonObject record = QJsonDocument::fromJson(folder.peekFile(FolderLock::kFileName, 512)).object();
    const qint64 recorded = record.value(QLatin1String("pid")).toInteger();
    const QList<qint64> holders = flockHolders(locked.st_dev, locked.st_ino);
    // Where the kernel's list shows no holder at all (it cannot be read here), a record whose process runs
    // is taken at its word.
    if (recorded > 0 && (holders.contains(recorded) || (holders.isEmpty() && isRunning(recorded)))) {
        QString who = QStringLiteral("the devserver process %1").arg(recorded);
        const int http = record.value(QLatin1String("http")).toInt();
        if (http > 0)
            who += QStringLiteral(" (HTTP port %1, game port %2)").arg(http).arg(record.value(QLatin1String("game")).toInt());
        else
            who += QStringLiteral(" (still starting: no ports yet)");
        return who;
    }
    if (holders.isEmpty())
        return QStringLiteral("another process");
    QString who = QStringLiteral("the process %1").arg(holders.first());
    QFile comm(QStringLiteral("/proc/%1/comm").arg(holders.first()));
    if (comm.open(QIODevice::ReadOnly)) {
        // The name is the program's to choose: it is shown escaped, never as lines of its own. The line end
        // that the system puts after it is not part of it.
        QByteArray name = comm.readAll();
        if (name.endsWith('\n'))
            name.chop(1);
        if (!name.isEmpty())
            who += QStringLiteral(" (%1)").arg(printable(QString::fromLocal8Bit(name)));
    }
    if (folder.kindOf(FolderLock::kFileName) == PrivateFolder::Kind::Missing)
        who += QStringLiteral(", whose record %1 was removed (its ports are not known)").arg(folder.filePath(FolderLock::kFileName));
    return who;
}

QString inUse(const PrivateFolder& folder, int lockedFd)
{
    struct stat locked;
    const QString who = ::fstat(lockedFd, &locked) == 0 ? holderOf(folder, locked) : QStringLiteral("another process");
    return QStringLiteral("the world's folder %1 is in use by %2: one server keeps a world at a time; stop that one, "
                          "or name another folder").arg(folder.path(), who);
}

QString reasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace FolderLockDetail

FolderLock::~FolderLock()
{
    // Closing the descriptors drops the locks; the record stays and is written over by the next holder.
    if (m_recordFd >= 0)
        ::close(m_recordFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

std::unique_ptr<FolderLock> FolderLock::take(const PrivateFolder& folder, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<FolderLock>();
    };
    // The lock itself: on the folder, through a descriptor of its own that this process keeps.
    const int folderFd = folder.reopen();
    if (folderFd < 0)
        return fail(QStringLiteral("cannot open the folder %1: %2").arg(folder.path(), FolderLockDetail::reasonOf(errno)));
    if (::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        const QString reason = e == EWOULDBLOCK ? FolderLockDetail::inUse(folder, folderFd)
                                                : QStringLiteral("cannot lock the folder %1: %2").arg(folder.path(),
                                                                                                  FolderLockDetail::reasonOf(e));
        ::close(folderFd);
        return fail(reason);
    }
    // The record, made or taken over only by the holder of the folder's lock.
    const int recordFd = folder.openFile(kFileName, O_RDWR | O_CREAT, error);
    if (recordFd < 0) {
        ::close(folderFd);
        return nullptr;
    }
    // A devserver of the earlier layout holds the record's lock and not the folder's.
    if (::flock(recordFd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        const QString reason = e == EWOULDBLOCK ? FolderLockDetail::inUse(folder, recordFd)
                                                : QStringLiteral("cannot lock %1: %2").arg(folder.filePath(kFileName),
                                                                                          FolderLockDetail::reasonOf(e));
        ::close(recordFd);
        ::close(folderFd);
        return fail(reason);
    }
    std::unique_ptr<FolderLock> lock(new FolderLock(folderFd, recordFd));
    lock->setPorts(0, 0);
    return lock;
}

void FolderLock::setPorts(quint16 http, quint16 game)
{
    QJsonObject record{{"pid", qint64(::getpid())}};
    if (http || game) {
        record.insert("http", http);
        record.insert("game", game);
    }
    const QByteArray bytes = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
    // The record is small and written at once; a reader that meets a half-written one names no ports.
    if (::pwrite(m_recordFd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size()
        || ::ftruncate(m_recordFd, bytes.size()) != 0)
        qWarning("devserver: the holder's record in the world's lock file was not written");
}

} // namespace devserver
