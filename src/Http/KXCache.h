#pragma once
#include <QHash>
#include <QSet>
#include <QJsonObject>
#include <QString>
#include <optional>

// The reply cache: a persistent key-value store of whole reply envelopes ({code, message, value, time}),
// on disk with a memory layer. Keys are "HTTP_REQUEST_<request class>" (and variants); each entry is one
// JSON file in a folder readable by the user alone, the file itself 0600, written atomically.
// A stored entry that does not read as a JSON object is logged and treated as absent.
class KXCache {
public:
    // The application's cache: "<AppDataLocation>/HTTP_REQUEST".
    static KXCache& shared();
    explicit KXCache(const QString& directory);

    std::optional<QJsonObject> objectForKey(const QString& key);
    bool setObject(const QJsonObject& reply, const QString& key);
    void removeObjectForKey(const QString& key);
    bool containsKey(const QString& key);

    QString directory() const { return m_directory; }
    // The file of a key (the key percent-encoded, so a key never names a path outside the folder).
    QString filePathForKey(const QString& key) const;
    // Forgets the memory layer (the next read goes to disk).
    void clearMemory() { m_memory.clear(); }

    // A scratch session (a rendering that must leave the stored replies as it found them): from
    // beginScratch() every store and removal stays in memory and no file is written or removed;
    // endScratch() forgets them, so the stored replies read as before. A second beginScratch() inside one
    // does nothing.
    void beginScratch();
    void endScratch();
    bool isScratch() const { return m_scratch; }

private:
    QString m_directory;
    QHash<QString, QJsonObject> m_memory;
    bool m_scratch = false;
    // Keys removed during a scratch session (they read as absent until it ends).
    QSet<QString> m_scratchRemoved;
};
