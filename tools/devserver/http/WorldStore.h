#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace devserver {

class FolderLock;
class PrivateFolder;

// The world's rows in an SQLite database (state.db in the state folder, write-ahead log): each row is a kind
// ("user", "session", "order" ...), an id within the kind and its data (JSON text). Rows are named
// "<kind>/<id>". Every write is one transaction, durable once write() returns; statements bind their values.
//
// The users' record lists (recharges, withdrawals, gifts: kRecordLists) are kept in a table of their own and
// are never loaded whole: a row named "<list>/<user id>/<record id>" of such a list is written there, and
// records() reads one page of a user's list at a time, by record id.
//
// The store holds its folder for as long as it is open (FolderLock): a second store on the same folder, in
// this process or another, is refused. The database's layout is its user_version (kLayoutVersion); the
// database is checked whole before anything is written to it, and one that is damaged, cannot be read or
// has a newer layout is refused as it is. Nothing in the folder is followed or written through a link: a
// part that is one (the lock, the database with its log, shared memory and journal, the ports file, the
// objects' folder), or a file of them with more than one name, refuses the open before anything is changed.
// The folder is held open from then on, and every file of the world (the database and its log too) is
// reached through that descriptor, never by the folder's name again: a folder moved, or swapped for a link,
// while the server runs keeps the world where it was.
class WorldStore {
public:
    using Rows = QHash<QString, QByteArray>;

    // The layout of the rows this store writes. 0: the layouts before it was recorded (read, and rewritten
    // by the world where it must); 1: the record lists among the rows (moved to their table by
    // moveRecords()); 2: the record lists in their own table.
    static constexpr int kLayoutVersion = 2;
    // The kinds of the record lists' rows.
    static inline const QStringList kRecordLists = {QStringLiteral("paylog"), QStringLiteral("cashlog"),
                                                    QStringLiteral("giftlog")};
    struct Record {
        qint64 id = 0;
        QByteArray data;
    };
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

    // The folder's name as it was opened (for messages), and the folder itself, held.
    QString folder() const;
    const PrivateFolder& folderDir() const { return *m_dir; }
    QString databasePath() const;
    // Every stored row; false, with the reason (naming the file) in lastError(), when a read fails.
    bool load(Rows& rows);
    // Writes the changed rows and deletes the removed ones in one transaction; false (nothing written) on
    // an error. Records' rows go to the records' table.
    bool write(const Rows& changed, const QStringList& removed);
    // A page of a user's record list: the newest `limit` records below beforeId (from the newest when
    // beforeId <= 0), newest first. False, with the reason in lastError(), when the read fails.
    bool records(const QString& list, const QString& userId, qint64 beforeId, int limit, QList<Record>& out);
    // The greatest id of the records of every list and user (0 when there are none); false, with the reason
    // in lastError(), when the read fails.
    bool highestRecordId(qint64& out);
    // Whether a row is a record of a user's list ("<list>/<user id>/<record id>"): its user and record id.
    static bool isRecordRow(const QString& name, QString* userId = nullptr, qint64* recordId = nullptr);
    QString lastError() const { return m_error; }
    // Brings the database to kLayoutVersion once the world has rewritten what was stored in an older layout:
    // the records that an earlier layout kept among the rows go to the records' table (`records`, named as
    // records' rows, written there; `earlierRows` deleted), and the layout is recorded, in one transaction.
    bool upgrade(const Rows& records, const QStringList& earlierRows);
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
    WorldStore(sqlite3* db, std::unique_ptr<PrivateFolder> dir);
    bool exec(const char* sql);
    // Writes rows inside a transaction begun by the caller.
    bool writeRows(const Rows& changed, const QStringList& removed, bool recordsToTheirTable);
    // Checks the database before anything is written to it: its layout is one this store knows and every
    // page of it reads (integrity check); false with the reason in m_error.
    bool checkWhole();

    sqlite3* m_db = nullptr;
    QString m_error;
    int m_layout = 0;   // as stored when opened
    std::unique_ptr<FolderLock> m_lock;
    std::unique_ptr<PrivateFolder> m_dir;   // closed after the database
};

} // namespace devserver
