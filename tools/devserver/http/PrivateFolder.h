#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace devserver {

// A folder of the stored world, the owner's only, that is never followed through a link: it is opened by
// its descriptor (not when its path names a link), its parts are looked at and opened relative to that
// descriptor with O_NOFOLLOW, and a mode is changed only through a descriptor of a file or folder that this
// user owns (never by a path, never another user's file).
class PrivateFolder {
public:
    static constexpr unsigned kFolderMode = 0700;
    static constexpr unsigned kFileMode = 0600;

    // What a name in the folder is.
    enum class Kind { Missing, File, Folder, Link, Other };

    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // The folder at that path, made (0700) when missing and left the owner's only when it is this user's;
    // nullptr, with the reason in *error, when the path names a link or something other than a folder, or
    // the folder cannot be made or opened.
    static std::unique_ptr<PrivateFolder> open(const QString& path, QString* error);

    QString path() const { return m_path; }
    QString filePath(const QString& name) const;
    Kind kindOf(const QString& name) const;
    // The names in the folder.
    QStringList names() const;
    // Opens a file of the folder (`flags` as for open(2): O_RDWR, O_CREAT ...; a file made is 0600) without
    // following a link, and leaves it the owner's only when it is this user's: its descriptor, or -1 with
    // the reason in *error when it is a link, not a plain file, or cannot be opened.
    int openFile(const QString& name, int flags, QString* error) const;
    // The same for a file that may be missing (nothing is made): true when it is missing or was opened and
    // closed again.
    bool tightenFile(const QString& name, QString* error) const;
    bool removeFile(const QString& name) const;
    // "<path>/<name> is a link: ..." - the refusal of a part that is a link.
    QString linkRefusal(const QString& name) const;

private:
    PrivateFolder(int fd, const QString& path) : m_fd(fd), m_path(path) {}

    int m_fd = -1;
    QString m_path;
};

} // namespace devserver
