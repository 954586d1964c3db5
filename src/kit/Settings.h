#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace kit {

// The application's settings: config/default.json, overridden key by key (objects merge, other values
// replace) first by the user's private settings and then by the JSON file named in the environment variable
// APP_CONFIG. The default file is "<application dir>/config/default.json", else
// "$ZUVIN_SOURCE_DIR/config/default.json". The private settings (keys and secrets kept out of the source tree)
// are the file named in APP_PRIVATE_CONFIG, else "<user config dir>/zuvin/private.json"; one that others may
// read is read with a warning. Values are never logged.
//
// Every file that is there to be read must be read whole: the default file, a file named by APP_CONFIG or
// APP_PRIVATE_CONFIG, and a private file at its default place that exists. One that cannot be read, or that
// is not a JSON object, is a problem (problems()); a program stops on it at its start (readAtStart) rather
// than run on other settings. Only a private file at its default place that does not exist is no problem.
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

    // Reads the files again (overrides stay). The files that could be read give the values; problems() names
    // the others.
    void reload();
    // What the last reading of the files met: one line per file that could not be read or is not a JSON
    // object, naming the file; empty when every file was read.
    QStringList problems() const { return m_problems; }
    // For a program's start: reads the settings and, when there is a problem, writes each one to standard
    // error after "<program>: " and returns false, so that the program stops.
    static bool readAtStart(const char* program);
    QString defaultFilePath() const { return m_defaultPath; }
    static QString privateFilePath();

    // Merges overlay into base key by key, recursing into objects.
    static QVariantMap merged(const QVariantMap& base, const QVariantMap& overlay);

Q_SIGNALS:
    void changed();

private:
    Settings();
    static QString findDefaultFile();
    // The file's JSON object; std::nullopt with the reason in *problem when it cannot be read or is not an
    // object. namedBy is the environment variable that named the file (empty for a default place).
    static std::optional<QVariantMap> readFile(const QString& path, const char* namedBy, QString* problem);

    QString m_defaultPath;
    QVariantMap m_values;
    QVariantMap m_overrides;
    QStringList m_problems;
};

} // namespace kit
