#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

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
class ResourceHost {
public:
    struct Resource {
        int status = 404;
        QByteArray contentType;
        QByteArray body;
    };
    // A resource as its open file, for a server that sends it as the client takes it.
    struct File {
        int status = 404;
        QByteArray contentType;
        std::unique_ptr<QFile> file;    // open for reading when the status is 200
        qint64 size = 0;
    };

    static constexpr int kAvatarStandIns = 12;
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    explicit ResourceHost(const QStringList& roots = {});

    void setRoots(const QStringList& roots) { m_roots = roots; }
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
    // The file at `path` in the first folder that has it inside, open; nullptr when none does.
    std::unique_ptr<QFile> find(const QString& path) const;

    QStringList m_roots;
};

} // namespace devserver
