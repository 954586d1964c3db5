// Draws every picture and synthesises every sound of the registry into one folder (build step), or, with
// --host, the resource host's pictures into their paths under a folder.
//
//     assetgen OUTPUT_DIR
//     assetgen --host OUTPUT_DIR
//
// Pictures are painted on worker threads (QPainter on QImage is thread-safe); the run fails when a
// name is registered twice or a file cannot be written. Files of names no longer registered are removed.
#include "Registry.h"
#include "Synth.h"
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSet>
#include <QThreadPool>
#include <atomic>
#include <cstdio>

namespace AssetgenMainDetail {

constexpr int kSampleRate = 44100;

// Writes the picture at `scale` pixels per unit of its size, in the format of the file's extension.
bool writePicture(const QString& path, const assetgen::Picture& picture, int scale)
{
    QImage image(qRound(picture.size.width() * scale), qRound(picture.size.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        picture.draw(p, picture.size);
    }
    if (picture.opaque)
        image = image.convertToFormat(QImage::Format_RGB32);
    const bool jpeg = path.endsWith(QLatin1String(".jpg"));
    if (jpeg)
        image = image.convertToFormat(QImage::Format_RGB32);
    QImageWriter writer(path, jpeg ? "jpeg" : "png");
    // PNG: a lighter zlib level (the pictures are gradients, size hardly changes); JPEG: photo quality.
    writer.setQuality(jpeg ? 88 : 60);
    if (!writer.write(image)) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", qPrintable(writer.fileName()),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

bool writeSound(const QDir& dir, const assetgen::Sound& sound)
{
    const QString path = dir.filePath(assetgen::Registry::fileNameOf(sound));
    if (!assetgen::synth::writeWav(path, sound.synthesize(kSampleRate), kSampleRate)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Removes pictures and sounds of earlier runs whose names are no longer registered (the folder is ours).
void removeStaleFiles(QDir dir)
{
    QSet<QString> current;
    for (const auto& p : assetgen::Registry::pictures())
        for (const auto& file : assetgen::Registry::filesOf(p))
            current.insert(file.name);
    for (const auto& s : assetgen::Registry::sounds())
        current.insert(assetgen::Registry::fileNameOf(s));
    for (const QString& file : dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.wav")}, QDir::Files))
        if (!current.contains(file))
            dir.remove(file);
}

bool namesAreUnique()
{
    QSet<QString> seen;
    bool ok = true;
    auto check = [&](const QString& file) {
        if (seen.contains(file)) {
            std::fprintf(stderr, "assetgen: %s is registered twice\n", qPrintable(file));
            ok = false;
        }
        seen.insert(file);
    };
    for (const auto& p : assetgen::Registry::pictures())
        for (const auto& file : assetgen::Registry::filesOf(p))
            check(file.name);
    for (const auto& s : assetgen::Registry::sounds())
        check(assetgen::Registry::fileNameOf(s));
    return ok;
}

int writeHostPictures(const QString& out)
{
    QDir dir(out);
    std::atomic<int> failures{0};
    QThreadPool pool;
    for (const auto& picture : assetgen::Registry::hostPictures()) {
        const QString path = dir.filePath(picture.name);
        if (!QDir().mkpath(QFileInfo(path).path())) {
            std::fprintf(stderr, "assetgen: cannot create the folder of %s\n", qPrintable(path));
            return 1;
        }
        pool.start([path, &picture, &failures] {
            if (!writePicture(path, picture, 1))
                ++failures;
        });
    }
    pool.waitForDone();
    std::printf("assetgen: %zu resource host pictures\n", assetgen::Registry::hostPictures().size());
    return failures == 0 ? 0 : 1;
}

} // namespace AssetgenMainDetail

int main(int argc, char** argv)
{
    // Headless: nothing is shown, and the build machine may have no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--host")
        return AssetgenMainDetail::writeHostPictures(QString::fromLocal8Bit(argv[2]));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    QDir dir(out);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", qPrintable(out));
        return 1;
    }
    if (!AssetgenMainDetail::namesAreUnique())
        return 1;
    AssetgenMainDetail::removeStaleFiles(dir);

    QElapsedTimer timer;
    timer.start();
    std::atomic<int> failures{0};
    QThreadPool pool;
    for (const auto& picture : assetgen::Registry::pictures())
        for (const auto& file : assetgen::Registry::filesOf(picture))
            pool.start([&dir, &picture, &failures, file] {
                if (!AssetgenMainDetail::writePicture(dir.filePath(file.name), picture, file.scale))
                    ++failures;
            });
    for (const auto& sound : assetgen::Registry::sounds())
        pool.start([&dir, &sound, &failures] {
            if (!AssetgenMainDetail::writeSound(dir, sound))
                ++failures;
        });
    pool.waitForDone();
    std::printf("assetgen: %zu pictures, %zu sounds in %lld ms\n", assetgen::Registry::pictures().size(),
                assetgen::Registry::sounds().size(), static_cast<long long>(timer.elapsed()));
    return failures == 0 ? 0 : 1;
}
