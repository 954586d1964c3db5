#pragma once
#include <QString>
#include <QtGlobal>
#include <memory>

namespace devserver {

class PrivateFolder;

// One server's hold on a world's folder: an exclusive lock (flock) on the folder's file "lock", which the
// kernel drops when the process ends however it ends (a start after a crash takes the folder), and in that
// file the holder's record (its process id and, once it listens, its ports) for the refusal a second start
// gives. The lock file is opened without following a link and is not inherited by child processes.
class FolderLock {
public:
    static inline const QString kFileName = QStringLiteral("lock");

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the folder; nullptr, with the reason in *error, when another process holds it (the reason names
    // that process and its ports) or the lock file cannot be had.
    static std::unique_ptr<FolderLock> take(const PrivateFolder& folder, QString* error);
    // Writes the ports this holder listens on into its record (none: 0).
    void setPorts(quint16 http, quint16 game);

private:
    explicit FolderLock(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

} // namespace devserver
