// libFuzzer target: the files the application reads back from disk (a stored reply, the preferences store,
// the settings overlay, a decoded picture) holding arbitrary bytes. What was read and written again must read
// back the same; every value of the settings overlay must be found under its dotted path; a decoded picture is
// used only when its header fits the file.
#include "FuzzSupport.h"
#include "Http/KXCache.h"
#include "kit/DecodedPictureFile.h"
#include "kit/Settings.h"
#include "kit/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdint>

namespace StoredFilesFuzzerDetail {

using fuzzsupport::check;

QTemporaryDir* folder;

QString put(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder->path()).filePath(name);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
    return path;
}

QByteArray read(const QString& path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void replyCache(const QByteArray& bytes)
{
    KXCache cache(QDir(folder->path()).filePath(QStringLiteral("HTTP_REQUEST")));
    const QString key = QStringLiteral("HTTP_REQUEST_ConfigRequest");
    check(QDir().mkpath(cache.directory()));
    put(QStringLiteral("HTTP_REQUEST/") + QFileInfo(cache.filePathForKey(key)).fileName(), bytes);
    const std::optional<QJsonObject> stored = cache.objectForKey(key);
    if (!stored)
        return;
    const QString copy = QStringLiteral("HTTP_REQUEST_copy");
    check(cache.setObject(*stored, copy));
    cache.clearMemory();
    check(cache.objectForKey(copy) == stored);
}

void preferences(const QByteArray& bytes)
{
    const QString path = put(QStringLiteral("userdefaults.json"), bytes);
    kit::UserDefaults first(path);
    for (const QString& key : {QStringLiteral("isFirestLogin"), QStringLiteral("DEVICETOKEN"), QStringLiteral("x")}) {
        (void)first.stringForKey(key);
        (void)first.boolForKey(key);
        (void)first.integerForKey(key);
    }
    // What the store writes, it reads back and writes the same.
    first.setObject(QStringLiteral("1"), QStringLiteral("fuzz"));
    if (!first.synchronize())
        return;
    const QByteArray once = read(path);
    kit::UserDefaults second(path);
    second.setObject(QStringLiteral("1"), QStringLiteral("fuzz"));
    check(read(path) == once);
}

// Every value that is not a section, under the dotted path of its keys.
void leaves(const QVariantMap& map, const QString& prefix, QList<QPair<QString, QVariant>>& out)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.key().isEmpty() || it.key().contains(QLatin1Char('.')))
            continue; // cannot be named by a dotted path
        const QString path = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it.value().typeId() == QMetaType::QVariantMap)
            leaves(it.value().toMap(), path, out);
        else
            out.append({path, it.value()});
    }
}

void settings(const QByteArray& bytes)
{
    const QString path = put(QStringLiteral("overlay.json"), bytes);
    qputenv("APP_CONFIG", QFile::encodeName(path));
    kit::Settings& settings = kit::Settings::shared();
    settings.reload();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return;
    QList<QPair<QString, QVariant>> found;
    leaves(doc.object().toVariantMap(), QString(), found);
    for (const auto& [key, value] : std::as_const(found)) {
        check(settings.contains(key));
        check(settings.value(key) == value);
    }
    if (!found.isEmpty()) {
        settings.setOverride(found.first().first, QStringLiteral("override"));
        check(settings.string(found.first().first) == QStringLiteral("override"));
        settings.clearOverrides();
    }
}

void decodedPicture(QByteArray bytes)
{
    using kit::DecodedPictureFile;
    const QString source = put(QStringLiteral("picture.png"), QByteArrayLiteral("source"));
    const DecodedPictureFile::Source identity = DecodedPictureFile::sourceOf(source);
    // The source's identity is put in its place, so that the inputs reach the geometry checks.
    if (bytes.size() >= 48) {
        qToLittleEndian<qint64>(identity.size, bytes.data() + 32);
        qToLittleEndian<qint64>(identity.modifiedNs, bytes.data() + 40);
    }
    const QString path = put(QStringLiteral("decoded"), bytes);
    const QImage image = DecodedPictureFile::load(path, identity);
    if (image.isNull())
        return;
    check(DecodedPictureFile::kHeaderBytes + image.sizeInBytes() == bytes.size());
    // Written again, it reads back the same.
    const QString again = QDir(folder->path()).filePath(QStringLiteral("decoded-again"));
    check(DecodedPictureFile::write(again, identity, image));
    check(DecodedPictureFile::load(again, identity) == image);
}

} // namespace StoredFilesFuzzerDetail

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication<QCoreApplication>("fuzz_stored_files");
    // Files are written for every input: in memory when the system offers a memory file system.
    const QString memory = QStringLiteral("/dev/shm");
    StoredFilesFuzzerDetail::folder = QFileInfo(memory).isWritable()
        ? new QTemporaryDir(memory + QStringLiteral("/fuzz_stored_files-XXXXXX"))
        : new QTemporaryDir;
    std::atexit([] { delete StoredFilesFuzzerDetail::folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StoredFilesFuzzerDetail::replyCache(bytes);
    StoredFilesFuzzerDetail::preferences(bytes);
    StoredFilesFuzzerDetail::settings(bytes);
    StoredFilesFuzzerDetail::decodedPicture(bytes);
    return 0;
}
