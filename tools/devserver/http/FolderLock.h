#pragma once
#include <QString>
#include <QtGlobal>
#include <memory>

namespace devserver {

class PrivateFolder;

// One server's hold on a world's folder. The lock is an exclusive flock on a descriptor of the folder itself,
// which the server keeps open: the kernel drops it when the process ends however it ends (a start after a
// crash takes the folder), and no name in the folder can be removed to pull it away. The folder's file
// "lock" is the holder's record, {"pid": N, "http": A, "game": B} (the ports once it listens), which
// scripts and people read to name the holder; it is also flocked, so that a devserver of the earlier layout,
// which locked only that file, is refused by this one and refuses it. The record is opened without
// following a link and never written through one (a record with more than one name is refused), and no
// descriptor is inherited by a child process.
//
// A second start is refused naming what is known of the holder: the devserver process and its ports when
// the kernel's list of locks shows that the process of the record holds the lock; otherwise the process
// that holds it (the record then names nobody who does), or only that some process does.
class FolderLock {
public:
    static inline const QString kFileName = QStringLiteral("lock");

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the folder; nullptr, with the reason in *error, when another process holds it (the reason names
    // what is known of it), or the lock or its record cannot be had.
    static std::unique_ptr<FolderLock> take(const PrivateFolder& folder, QString* error);
    // Writes the ports this holder listens on into its record (none: 0).
    void setPorts(quint16 http, quint16 game);

private:
    FolderLock(int folderFd, int recordFd) : m_folderFd(folderFd), m_recordFd(recordFd) {}

    int m_folderFd = -1;
    int m_recordFd = -1;
};

} // namespace devserver
