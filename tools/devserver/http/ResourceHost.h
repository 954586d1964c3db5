#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace devserver {

// The files behind the resource address (`res_url`): pictures (avatars, covers, banners, game icons, level,
// gift, prize and package pictures, drawn at build time) and the HTML pages of the web page screen, looked
// up by their path under the address in one or more folders, the first folder that has the file winning.
//
// A path is taken only when it stays inside its folder: empty segments, "." and "..", backslashes and
// control characters are refused, and a file reached through a link that leads out of the folder is not
// served. Users and lives made while the server runs have no drawn picture of their own: an avatar
// "avatar/<id>.png" without its file is one of the drawn stand-ins (chosen by the id), any other cover the
// default cover.
class ResourceHost {
public:
    struct Resource {
        int status = 404;
        QByteArray contentType;
        QByteArray body;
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

    static QByteArray contentTypeOf(const QString& path);

private:
    static bool isSafe(const QString& path);
    QString find(const QString& path) const;

    QStringList m_roots;
};

} // namespace devserver
