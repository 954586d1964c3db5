// libFuzzer target: the resource host's lookup of a requested path, on arbitrary text. Whatever the path,
// only files inside the resource folder come back: never the file beside it, not through a link either.
#include "devserver/http/ResourceHost.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace ResourcePathFuzzerDetail {

struct Tree {
    QTemporaryDir dir;
    QString root;
    Tree()
    {
        // <dir>/secret.txt beside <dir>/res/{page.html, avatar/pool-1.png, cover/default.jpg, out -> ..}
        auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                std::abort();
            f.write(bytes);
        };
        root = dir.filePath(QStringLiteral("res"));
        QDir().mkpath(root + QStringLiteral("/avatar"));
        QDir().mkpath(root + QStringLiteral("/cover"));
        write(dir.filePath(QStringLiteral("secret.txt")), "SECRET");
        write(root + QStringLiteral("/page.html"), "page");
        write(root + QStringLiteral("/avatar/pool-1.png"), "avatar");
        write(root + QStringLiteral("/cover/default.jpg"), "cover");
        QFile::link(dir.path(), root + QStringLiteral("/out"));
        QFile::link(dir.filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/secret.html"));
    }
};

} // namespace ResourcePathFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ResourcePathFuzzerDetail::Tree tree;
    static const devserver::ResourceHost host({tree.root});
    const QString path = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const devserver::ResourceHost::Resource r = host.get(path);
    if (r.status == 200 && r.body != "page" && r.body != "avatar" && r.body != "cover")
        std::abort();
    if (r.status != 200 && !r.body.isEmpty())
        std::abort();
    return 0;
}
