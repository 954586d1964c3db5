#pragma once
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <initializer_list>

namespace kit {

// Files that the user alone may read (the session, preferences, cached replies and pictures): folders 0700,
// files 0600, every file written whole through a temporary file renamed over it.
class PrivateFiles {
public:
    static constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    static constexpr QFileDevice::Permissions kFolderPermissions = kFilePermissions | QFileDevice::ExeOwner;

    // Makes the folder, with its missing parents (those get the usual permissions), and sets it 0700, also
    // when it was there already. False when it cannot be made or its permissions cannot be set.
    static bool makeFolder(const QString& path);

    // Replaces the file at `path` with `data` (0600 before any byte is written). False, with the reason in
    // *error when given, when it cannot be written; the old file then stays as it was.
    static bool write(const QString& path, QByteArrayView data, QString* error = nullptr);
    // The same with the pieces of `data` one after the other (nothing is copied to join them).
    static bool write(const QString& path, std::initializer_list<QByteArrayView> data, QString* error = nullptr);
};

} // namespace kit
