#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kit {

// The application's settings: config/default.json, overridden key by key (objects merge, other values
// replace) first by the user's private settings and then by the JSON file named in the environment variable
// APP_CONFIG. The default file is "<application dir>/config/default.json", else
// "$ZUVIN_SOURCE_DIR/config/default.json". The private settings (keys and secrets kept out of the source tree)
// are the file named in APP_PRIVATE_CONFIG, else "<user config dir>/zuvin/private.json"; a missing private file
// is no error, one that others may read is read with a warning. Values are never logged.
class Settings : public QObject {
    Q_OBJECT
public:
    static Settings& shared();

    // A value by dotted path ("http.paramKey"); a section gives a QVariantMap. fallback when missing.
    QVariant value(const QString& path, const QVariant& fallback = {}) const;
    QString string(const QString& path, const QString& fallback = {}) const;
    bool contains(const QString& path) const;

    // For tests: a value that wins over both files until clearOverrides().
    void setOverride(const QString& path, const QVariant& value);
    void clearOverrides();

    // Reads the files again (overrides stay).
    void reload();
    QString defaultFilePath() const { return m_defaultPath; }
    static QString privateFilePath();

    // Merges overlay into base key by key, recursing into objects.
    static QVariantMap merged(const QVariantMap& base, const QVariantMap& overlay);

Q_SIGNALS:
    void changed();

private:
    Settings();
    static QString findDefaultFile();
    static QVariantMap readFile(const QString& path, bool required);

    QString m_defaultPath;
    QVariantMap m_values;
    QVariantMap m_overrides;
};

} // namespace kit
