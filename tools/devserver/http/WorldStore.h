#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace devserver {

class FolderLock;

// The world's rows in an SQLite database (state.db in the state folder, write-ahead log): each row is a kind
// ("user", "session", "order" ...), an id within the kind and its data (JSON text). Rows are named
// "<kind>/<id>". Every write is one transaction, durable once write() returns; statements bind their values.
//
// The store holds its folder for as long as it is open (FolderLock): a second store on the same folder, in
// this process or another, is refused. The database's layout is its user_version (kLayoutVersion); the
// database is checked whole before anything is written to it, and one that is damaged, cannot be read or
// has a newer layout is refused as it is. Nothing in the folder is followed or written through a link: a
// part that is one (the lock, the database with its log, shared memory and journal, the ports file, the
// objects' folder), or a file of them with more than one name, refuses the open before anything is changed.
class WorldStore {
public:
    using Rows = QHash<QString, QByteArray>;

    // The layout of the rows this store writes. 0: the layouts before it was recorded (read, and rewritten
    // by the world where it must).
    static constexpr int kLayoutVersion = 1;
    static inline const QString kDatabaseName = QStringLiteral("state.db");

    ~WorldStore();
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

    // Opens (and makes) the database in that folder; nullptr, with the reason in *error, when it cannot: the
    // folder is held by another store, others than its owner can change it, a part of it is a link (or a
    // file with another name too), or the database is damaged, unreadable or of a newer layout. A folder
    // made here is the owner's only (0700); one that exists keeps its mode. The database's files (0600) are
    // left the owner's only, also when an earlier run made them readable by others.
    static std::unique_ptr<WorldStore> open(const QString& folder, QString* error = nullptr);

    QString folder() const { return m_folder; }
    QString databasePath() const;
    // Every stored row; false, with the reason (naming the file) in lastError(), when a read fails.
    bool load(Rows& rows);
    // Writes the changed rows and deletes the removed ones in one transaction; false (nothing written) on
    // an error.
    bool write(const Rows& changed, const QStringList& removed);
    QString lastError() const { return m_error; }
    // Records kLayoutVersion as the database's layout, once what was stored in an older one has been
    // rewritten as this store writes it.
    bool recordLayout();
    // Writes the ports of the servers holding the folder into the lock's record, for a second start's
    // refusal.
    void setHolderPorts(quint16 http, quint16 game);
    // The refusal of a database that cannot be loaded as it is, naming the file: "the world's database
    // <path> <what>: it is not loaded, ...".
    QString refusal(const QString& what) const;

    static QString rowName(const QString& kind, const QString& id) { return kind + u'/' + id; }
    // The parts of a row's name "<kind>/<id>".
    static QStringView rowKind(const QString& name) { return QStringView(name).left(name.indexOf(u'/')); }
    static QString rowId(const QString& name) { return name.mid(name.indexOf(u'/') + 1); }

private:
    WorldStore(sqlite3* db, const QString& folder);
    bool exec(const char* sql);
    // Checks the database before anything is written to it: its layout is one this store knows and every
    // page of it reads (integrity check); false with the reason in m_error.
    bool checkWhole();

    sqlite3* m_db = nullptr;
    QString m_folder;
    QString m_error;
    int m_layout = 0;   // as stored when opened
    std::unique_ptr<FolderLock> m_lock;
};

} // namespace devserver
