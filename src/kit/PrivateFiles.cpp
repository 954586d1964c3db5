/*
 * Makes private folders and files: makeFolder creates missing parents normally, then creates the
 * last folder with owner-only permissions and sets them again even if it existed. write streams
 * its pieces into a QSaveFile, which renames the finished temporary file over the target only on
 * commit.
 */
#include "kit/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kit {

bool PrivateFiles::makeFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // An existing folder skips creation and only has its permissions set.
    if (!info.isDir()) {
        // The last folder is made 0700 at once, so it is never open to others, even briefly.
        if (!QDir().mkpath(info.absolutePath()))
            return false;
        // A failed mkdir is accepted if the folder exists afterwards, for instance when something
        // else made it meanwhile.
        if (!QDir().mkdir(info.absoluteFilePath(), kFolderPermissions) && !QFileInfo(path).isDir())
            return false;
    }
    return QFile::setPermissions(path, kFolderPermissions);
}

bool PrivateFiles::write(const QString& path, QByteArrayView data, QString* error)
{
    return write(path, {data}, error);
}

bool PrivateFiles::write(const QString& path, std::initializer_list<QByteArrayView> data, QString* error)
{
    QSaveFile file(path);
    // Permissions go on the temporary file before any byte; after any failure the remaining writes
    // and the commit are skipped.
    bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(kFilePermissions);
    for (const QByteArrayView piece : data)
        ok = ok && file.write(piece.data(), piece.size()) == piece.size();
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.errorString();
    // Discarding the temporary file leaves the old target untouched.
    if (!ok)
        file.cancelWriting();
    return ok;
}

} // namespace kit
