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
    if (!info.isDir()) {
        // The last folder is made 0700 at once, so it is never open to others, even briefly.
        if (!QDir().mkpath(info.absolutePath()))
            return false;
        if (!QDir().mkdir(info.absoluteFilePath(), kFolderPermissions) && !QFileInfo(path).isDir())
            return false;
    }
    return QFile::setPermissions(path, kFolderPermissions);
}

bool PrivateFiles::write(const QString& path, QByteArrayView data, QString* error)
{
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(kFilePermissions)
                    && file.write(data.data(), data.size()) == data.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    if (!ok)
        file.cancelWriting();
    return ok;
}

} // namespace kit
