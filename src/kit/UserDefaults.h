#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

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
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;

    // Writes are immediate; true when the last write reached the disk.
    bool synchronize() const { return m_lastWriteOk; }
    QString filePath() const { return m_path; }

Q_SIGNALS:
    void changed(const QString& key);

private:
    void load();
    bool save();

    QString m_path;
    QVariantMap m_values;
    bool m_lastWriteOk = true;
};

} // namespace kit
