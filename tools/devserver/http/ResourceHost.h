#pragma once
#include "devserver/common/OpenFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace devserver {

// The files behind the resource address (`res_url`): pictures (avatars, covers, banners, game icons, level,
// gift, prize and package pictures, drawn at build time) and the HTML pages of the web page screen, looked
// up by their path under the address in one or more folders, the first folder that has the file winning.
//
// A path is taken only when it stays inside its folder: empty segments, "." and "..", backslashes and
// control characters are refused, and a file reached through a link that leads out of the folder (or any
// absolute link) is not served; only regular files are. Users and lives made while the server runs have no
// drawn picture of their own: an avatar "avatar/<id>.png" without its file is one of the drawn stand-ins
// (chosen by the id), any other cover the default cover.
//
// Each folder is held open (a descriptor of it, opened again each second, so a folder put in its place is
// served within a second) and files are opened beneath it: a file served costs the opening of itself, not of
// the path to its folder.
class ResourceHost {
public:
    struct Resource {
        int status = 404;
        QByteArray contentType;
        QByteArray body;
    };
    // A resource as its open file, for a server that sends it as the client takes it.
    struct File {
        int status = 404;               // 503: no descriptor was left to open it with
        QByteArray contentType;
        OpenFile file;                  // open for reading when the status is 200
        qint64 size = 0;
    };

    static constexpr int kAvatarStandIns = 12;
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    explicit ResourceHost(const QStringList& roots = {});
    ResourceHost(const ResourceHost&) = delete;
    ResourceHost& operator=(const ResourceHost&) = delete;

    void setRoots(const QStringList& roots)
    {
        m_roots = roots;
        m_folders.clear();
    }
    const QStringList& roots() const { return m_roots; }
    // "res" beside the running program, where the build puts the drawn pictures and the pages.
    static QString defaultRoot();

    // The resource at `path` (relative, already percent-decoded, without query).
    Resource get(const QString& path) const;
    // The same resource, open.
    File open(const QString& path) const;

    static QByteArray contentTypeOf(const QString& path);

private:
    static bool isSafe(const QString& path);
    // The file at `path` in the first folder that has it inside, open, and its size; no file when none does.
    // `busy` is set when a descriptor was wanted and none was left.
    OpenFile find(const QString& path, qint64* size, bool* busy) const;
    // The folder's descriptor (-1 when it cannot be opened), opened again once it is older than a second (the
    // one it has kept while no descriptor is left for another).
    int folder(qsizetype index, bool* busy) const;

    struct Folder {
        OpenFile fd;
        std::chrono::steady_clock::time_point opened;
    };
    QStringList m_roots;
    mutable std::vector<Folder> m_folders;  // by the roots' order
};

} // namespace devserver
