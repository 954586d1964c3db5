#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace kit {

// A small persistent key-value store (the user's preferences and a few session values). Every change is
// written to disk at once, atomically, into a file readable by the user alone (0600); the application's
// settings folder, and a folder the store makes, are the user's alone too (0700). Values: strings,
// numbers, booleans, lists, maps and byte arrays.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // The store of the application: "<AppConfigLocation>/userdefaults.json".
    static UserDefaults& standard();
    // A store in a file of its own (tests, tools).
    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);

    QVariant objectForKey(const QString& key) const;
    // An empty key or an invalid value is skipped.
    void setObject(const QVariant& value, const QString& key);
    void removeObject(const QString& key);

    QString stringForKey(const QString& key) const;
    // Every key with its value.
    QVariantMap dictionaryRepresentation() const { return m_values; }
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;

    // Writes are immediate; true when the last write reached the disk.
    bool synchronize() const { return m_lastWriteOk; }
    QString filePath() const { return m_path; }

    // A scratch session (a rendering that must leave the user's store as it found it): from beginScratch()
    // every change stays in memory and the file is not written; endScratch() brings back the values of
    // beginScratch(), announcing each key it changes back. A second beginScratch() inside one does nothing.
    void beginScratch();
    void endScratch();
    bool isScratch() const { return m_scratch.has_value(); }

Q_SIGNALS:
    void changed(const QString& key);

private:
    void load();
    bool save();

    QString m_path;
    QVariantMap m_values;
    std::optional<QVariantMap> m_scratch;   // the values at beginScratch()
    bool m_lastWriteOk = true;
};

} // namespace kit
