/*
 * Stores JSON objects under string keys, one compact JSON file per key in one folder, with an
 * in-memory hash in front. A read first checks the set of keys removed during scratch, then
 * memory, then disk, and a disk hit is copied into memory. A write goes to memory and, outside a
 * scratch session, to disk. beginScratch and endScratch both empty memory, so what was stored
 * during the session is forgotten and later reads come from the files again.
 */
#include "Http/KXCache.h"
#include "Utils/KXLogger.h"
#include "kit/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>
#include <QUrl>

KXCache& KXCache::shared()
{
    // Built on the first call and kept for the rest of the process; later calls return the same
    // object.
    static KXCache cache(
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("HTTP_REQUEST")));
    return cache;
}

KXCache::KXCache(const QString& directory) : m_directory(directory) {}

// For example, the key "a.b/c" becomes "a%2Eb%2Fc.json" inside the folder.
QString KXCache::filePathForKey(const QString& key) const
{
    // Letters, digits, "-" and "_" stay; everything else (".", "/", "~" ...) is percent-encoded.
    const QByteArray name = QUrl::toPercentEncoding(key, QByteArray(), QByteArray(".~"));
    return QDir(m_directory).filePath(QString::fromLatin1(name) + QStringLiteral(".json"));
}

std::optional<QJsonObject> KXCache::objectForKey(const QString& key)
{
    // A key removed during scratch reads as absent even though its file is still on disk.
    if (key.isEmpty() || m_scratchRemoved.contains(key))
        return std::nullopt;
    const auto hit = m_memory.constFind(key);
    if (hit != m_memory.constEnd())
        return *hit;
    QFile file(filePathForKey(key));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        KXLogger::warn(QStringLiteral("Cache | stored reply unreadable | key: %1 | %2").arg(key, file.errorString()));
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        KXLogger::warn(QStringLiteral("Cache | stored reply malformed | key: %1 | %2")
                           .arg(key, error.error != QJsonParseError::NoError ? error.errorString()
                                                                            : QStringLiteral("not a JSON object")));
        return std::nullopt;
    }
    const QJsonObject reply = doc.object();
    // Later reads of this key skip the file until memory is cleared.
    m_memory.insert(key, reply);
    return reply;
}

bool KXCache::setObject(const QJsonObject& reply, const QString& key)
{
    if (key.isEmpty())
        return false;
    // Memory is set before the disk write, so after a failed write the value still reads back even
    // though false is returned.
    m_memory.insert(key, reply);
    m_scratchRemoved.remove(key);
    if (m_scratch)
        return true;
    if (!kit::PrivateFiles::makeFolder(m_directory)) {
        KXLogger::error(QStringLiteral("Cache | cannot create folder | %1").arg(m_directory));
        return false;
    }
    QString error;
    if (!kit::PrivateFiles::write(filePathForKey(key), QJsonDocument(reply).toJson(QJsonDocument::Compact), &error)) {
        KXLogger::error(QStringLiteral("Cache | cannot write | key: %1 | %2").arg(key, error));
        return false;
    }
    return true;
}

void KXCache::removeObjectForKey(const QString& key)
{
    m_memory.remove(key);
    if (key.isEmpty())
        return;
    if (m_scratch)
        m_scratchRemoved.insert(key);
    else
        QFile::remove(filePathForKey(key));
}

void KXCache::beginScratch()
{
    if (m_scratch)
        return;
    m_scratch = true;
    m_memory.clear();
}

void KXCache::endScratch()
{
    if (!m_scratch)
        return;
    m_scratch = false;
    m_scratchRemoved.clear();
    m_memory.clear();
}

bool KXCache::containsKey(const QString& key)
{
    return objectForKey(key).has_value();
}
