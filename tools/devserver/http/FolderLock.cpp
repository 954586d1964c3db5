#include "devserver/http/FolderLock.h"

#include "devserver/http/PrivateFolder.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace devserver {

FolderLock::~FolderLock()
{
    // Closing the descriptor drops the lock; the record stays and is written over by the next holder.
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<FolderLock> FolderLock::take(const PrivateFolder& folder, QString* error)
{
    const int fd = folder.openFile(kFileName, O_RDWR | O_CREAT, error);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        // The holder's record, as it wrote it.
        QByteArray record(512, '\0');
        const ssize_t n = held ? ::pread(fd, record.data(), record.size(), 0) : -1;
        ::close(fd);
        const QJsonObject holder = QJsonDocument::fromJson(record.left(qMax<ssize_t>(n, 0))).object();
        QString who = QStringLiteral("another process");
        if (holder.value("pid").toInteger() > 0)
            who = QStringLiteral("the devserver process %1").arg(holder.value("pid").toInteger());
        if (holder.value("http").toInt() > 0)
            who += QStringLiteral(" (HTTP port %1, game port %2)").arg(holder.value("http").toInt()).arg(holder.value("game").toInt());
        else if (holder.value("pid").toInteger() > 0)
            who += QStringLiteral(" (still starting: no ports yet)");
        if (error)
            *error = held ? QStringLiteral("the world's folder %1 is in use by %2: one server keeps a world at a time; "
                                           "stop that one, or name another folder").arg(folder.path(), who)
                          : QStringLiteral("cannot lock %1").arg(folder.filePath(kFileName));
        return nullptr;
    }
    std::unique_ptr<FolderLock> lock(new FolderLock(fd));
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
    if (::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size() || ::ftruncate(m_fd, bytes.size()) != 0)
        qWarning("devserver: the holder's record in the world's lock file was not written");
}

} // namespace devserver
