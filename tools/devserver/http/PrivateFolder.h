#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace devserver {

// A folder of the stored world that is never followed through a link: it is opened by its descriptor (not
// when its path names a link), its parts are looked at and opened relative to that descriptor with
// O_NOFOLLOW and are never written through a link (a file with more than one name is refused), and a mode is
// changed only through a descriptor of a file or folder that this user owns (never by a path, never another
// user's file). What the server makes is the owner's only; a folder the user named keeps its mode.
class PrivateFolder {
public:
    static constexpr unsigned kFolderMode = 0700;
    static constexpr unsigned kFileMode = 0600;

    // What a name in the folder is.
    enum class Kind { Missing, File, Folder, Link, Other };
    // How open() takes a folder that is there already (one that open() makes is the owner's only either way).
    enum class Existing {
        // A part of the world that the server made (the objects' folder): left the owner's only, also when an
        // earlier run left it open to others.
        MadePrivate,
        // The folder the user named (--state): its mode is kept as the user set it, and the folder is refused
        // when anyone but its owner, this user, can change what is in it (another owner; write access for
        // the group or others, sticky or not), since they could put their own files in the world's place.
        KeptIfOwnersOnly,
    };

    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // The folder at that path, made (0700) when missing, an existing one taken as `existing` says; nullptr,
    // with the reason in *error, when the path names a link or something other than a folder, a named folder
    // can be changed by others, or the folder cannot be made or opened.
    static std::unique_ptr<PrivateFolder> open(const QString& path, Existing existing, QString* error);
    // A folder inside this one, found through this folder's descriptor (never by its path again), made
    // (0700) when missing and left the owner's only; nullptr, with the reason in *error, when the name is a
    // link or something other than a folder, or the folder cannot be made or opened.
    std::unique_ptr<PrivateFolder> openFolder(const QString& name, QString* error) const;

    // The path the folder was opened by, for messages: the folder itself is reached through its descriptor,
    // wherever it has been moved since.
    QString path() const { return m_path; }
    // The folder's descriptor (the folder's; not to be closed).
    int descriptor() const { return m_fd; }
    // A path that reaches a name in this very folder through its descriptor ("/proc/self/fd/N/<name>"), for
    // a library that opens its files by path; valid while the folder is.
    QString heldPath(const QString& name) const;
    QString filePath(const QString& name) const;
    Kind kindOf(const QString& name) const;
    // Why a part must not be opened: it is a link, or a file with more than one name (a hard link, which a
    // write would go through); empty when it may (also when it is missing).
    QString refusalOf(const QString& name) const;
    // The names in the folder.
    QStringList names() const;
    // Opens a file of the folder (`flags` as for open(2): O_RDWR, O_CREAT ...; a file made is 0600) without
    // following a link, and leaves it the owner's only when it is this user's: its descriptor, or -1 with
    // the reason in *error when it is a link, has more than one name, is not a plain file, or cannot be opened.
    int openFile(const QString& name, int flags, QString* error) const;
    // Up to `maxBytes` of a plain file of the folder, read without following a link and without changing
    // anything; empty when it is missing or cannot be read.
    QByteArray peekFile(const QString& name, qsizetype maxBytes) const;
    // A descriptor of its own on this folder (the same folder, not found again by its path), closed on exec;
    // -1 when it cannot be had.
    int reopen() const;
    // The same for a file that may be missing (nothing is made): true when it is missing or was opened and
    // closed again.
    bool tightenFile(const QString& name, QString* error) const;
    bool removeFile(const QString& name) const;
    // Writes a file of the folder whole, to the disk (made when missing; a link or a file with more than one
    // name is refused and left as it is). False, with the reason in *error, when that fails (a file written
    // in part is removed); *code, when given, is the system's error number then (0 when the system gave none).
    bool writeFile(const QString& name, const QByteArray& bytes, QString* error, int* code = nullptr) const;
    // Writes a file of the folder whole and puts it in place at once: the bytes go to "<name>.new" (a link
    // or a file with more than one name there is refused), reach the disk, and replace `name`. False, with
    // the reason in *error, when that fails (the file is left as it was).
    bool replaceFile(const QString& name, const QByteArray& bytes, QString* error) const;
    // Gives a file of the folder another name in it, replacing what had that name.
    bool renameFile(const QString& from, const QString& to) const;
    // The size of a plain file of the folder, read without following a link; -1 when it is none.
    qint64 fileSize(const QString& name) const;
    // The free space of the folder's disk that an unprivileged writer may take; -1 when it cannot be read.
    qint64 freeSpace() const;
    // "<path>/<name> is a link: ..." - the refusal of a part that is a link.
    QString linkRefusal(const QString& name) const;
    // "<path>/<name> has N names (a hard link): ..." - the refusal of a file with more than one name.
    QString hardLinkRefusal(const QString& name, unsigned long names) const;

private:
    PrivateFolder(int fd, const QString& path) : m_fd(fd), m_path(path) {}

    int m_fd = -1;
    QString m_path;
};

} // namespace devserver
