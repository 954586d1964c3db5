#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace devserver {

// The world's rows in an SQLite database (state.db in the state folder, write-ahead log): each row is a kind
// ("user", "session", "order" ...), an id within the kind and its data (JSON text). Rows are named
// "<kind>/<id>". Every write is one transaction, durable once write() returns; statements bind their values.
class WorldStore {
public:
    using Rows = QHash<QString, QByteArray>;

    ~WorldStore();
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

    // Opens (and makes) the database in that folder; nullptr, with the reason in *error, when it cannot. The
    // folder (mode 0700) and the database's files (0600) are left the owner's only, also when an earlier
    // run made them readable by others.
    static std::unique_ptr<WorldStore> open(const QString& folder, QString* error = nullptr);

    QString folder() const { return m_folder; }
    // Every stored row.
    Rows load() const;
    // Writes the changed rows and deletes the removed ones in one transaction; false (nothing written) on
    // an error.
    bool write(const Rows& changed, const QStringList& removed);
    QString lastError() const { return m_error; }

    static QString rowName(const QString& kind, const QString& id) { return kind + u'/' + id; }
    // The parts of a row's name "<kind>/<id>".
    static QStringView rowKind(const QString& name) { return QStringView(name).left(name.indexOf(u'/')); }
    static QString rowId(const QString& name) { return name.mid(name.indexOf(u'/') + 1); }

private:
    WorldStore(sqlite3* db, const QString& folder) : m_db(db), m_folder(folder) {}
    bool exec(const char* sql);

    sqlite3* m_db = nullptr;
    QString m_folder;
    QString m_error;
};

} // namespace devserver
