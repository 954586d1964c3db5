/*
 * Opens a world's SQLite database through a held folder descriptor and reads and writes its rows
 * and records. It stores ordinary rows in a `rows` table keyed by kind and id, and record rows in
 * a `records` table keyed by list, user and numeric id. open() runs in order: it refuses links
 * among the folder's parts, takes the folder lock, creates the database owner-only, opens it
 * through a copied unix VFS that keeps paths as given, checks the layout version and integrity,
 * then switches to WAL and creates the tables. A database of an older layout only gets its
 * `records` table when upgrade() moves the record rows there inside one transaction and bumps
 * `user_version`. Every write runs in a `BEGIN IMMEDIATE` transaction that is rolled back whole on
 * any failure.
 */
#include "devserver/http/WorldStore.h"

#include "devserver/http/FolderLock.h"
#include "devserver/http/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

namespace devserver {

namespace WorldStoreDetail {

// A prepared statement finalised when it goes out of scope.
struct Statement {
    sqlite3_stmt* s = nullptr;
    // If preparing fails, `s` stays null; every caller checks `s` before stepping, and finalising
    // a null statement does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

bool bindText(sqlite3_stmt* s, int index, const QByteArray& utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may pass the temporary array
    // returned by `toUtf8()`.
    return sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// The key (list, user, id) serves records() directly: a list and user pick one key range, read in
// id order.
constexpr const char* kCreateRecords =
    "CREATE TABLE IF NOT EXISTS records (list TEXT NOT NULL, user TEXT NOT NULL, id INTEGER NOT NULL,"
    " data BLOB NOT NULL, PRIMARY KEY (list, user, id)) WITHOUT ROWID";

// The parts of a world's folder besides its objects' files: none of them may be a link.
const char* const kParts[] = {"lock", "state.db", "state.db-wal", "state.db-shm", "state.db-journal", "ports.json",
                              "objects"};

// The system's files as SQLite's own unix layer reaches them, with a path taken as it is given. The unix
// layer makes a path whole by reading every link in it as text, which would turn the held folder's
// "/proc/self/fd/N/state.db" back into the folder's name (wherever that points now); given as it is, the
// database, its log and its shared memory are opened through the held descriptor.
int pathAsGiven(sqlite3_vfs*, const char* name, int size, char* out)
{
    // A relative name is refused, and so is one whose bytes plus terminator exceed `size`: with
    // `size` 512, a 511-byte name fits and a 512-byte one does not.
    const size_t length = std::strlen(name);
    if (name[0] != '/' || length + 1 > size_t(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

const char* heldFolderVfs()
{
    // Static, because SQLite keeps a pointer to a registered VFS for as long as any connection
    // uses it.
    static sqlite3_vfs vfs;
    static std::once_flag registered;
    // Registered at most once per process, even when several stores open at the same time.
    std::call_once(registered, [] {
        if (const sqlite3_vfs* system = sqlite3_vfs_find("unix")) {
            vfs = *system;
            // The copy must not carry the system VFS's list link, and it is registered as
            // non-default (the 0), so other connections keep the plain unix layer.
            vfs.pNext = nullptr;
            vfs.zName = "devserver-held-folder";
            vfs.xFullPathname = pathAsGiven;
            sqlite3_vfs_register(&vfs, 0);
        }
    });
    // If no "unix" VFS exists, `vfs` stays zero-initialised and this returns null; open() reports
    // that as "no file system layer".
    return vfs.zName;
}

} // namespace WorldStoreDetail

// Takes ownership of the open connection; the destructor closes it.
WorldStore::WorldStore(sqlite3* db, std::unique_ptr<PrivateFolder> dir)
    : m_db(db), m_dir(std::move(dir))
{
}

WorldStore::~WorldStore()
{
    sqlite3_close(m_db);
}

std::unique_ptr<WorldStore> WorldStore::open(const QString& folder, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<WorldStore>();
    };
    // PrivateFolder::open and FolderLock::take fill `error` themselves, so their failures return
    // null directly without going through `fail`.
    std::unique_ptr<PrivateFolder> dir = PrivateFolder::open(folder, PrivateFolder::Existing::KeptIfOwnersOnly, error);
    if (!dir)
        return nullptr;
    // Nothing is changed in a folder with a link among its parts, nor in one that another server holds.
    for (const char* part : WorldStoreDetail::kParts)
        if (const QString why = dir->refusalOf(QLatin1String(part)); !why.isEmpty())
            return fail(why);
    std::unique_ptr<FolderLock> lock = FolderLock::take(*dir, error);
    if (!lock)
        return nullptr;
    // The database is made here, empty, so that SQLite, which gives its log and shared-memory files the
    // database's mode, makes them the owner's only as well.
    const int fd = dir->openFile(kDatabaseName, O_RDWR | O_CREAT, error);
    if (fd < 0)
        return nullptr;
    ::close(fd);
    // These files may be left over from an earlier run; each must pass tightenFile before SQLite
    // reuses it.
    for (const char* part : {"state.db-wal", "state.db-shm", "state.db-journal", "ports.json"})
        if (!dir->tightenFile(QLatin1String(part), error))
            return nullptr;

    // Through the held folder, whatever its name comes to name.
    const QByteArray path = QFile::encodeName(dir->heldPath(kDatabaseName));
    const char* vfs = WorldStoreDetail::heldFolderVfs();
    sqlite3* db = nullptr;
    if (!vfs || sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, vfs) != SQLITE_OK) {
        // A null `db` after a failed open means SQLite could not even allocate the handle;
        // otherwise the handle holds the message and must still be closed.
        const QString reason = QString::fromUtf8(!vfs ? "no file system layer" : db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return fail(QStringLiteral("cannot open %1 (as %2): %3")
                        .arg(dir->filePath(kDatabaseName), QFile::decodeName(path), reason));
    }
    // From here the store owns `db`, so each later failure closes it through the destructor.
    std::unique_ptr<WorldStore> store(new WorldStore(db, std::move(dir)));
    store->m_lock = std::move(lock);
    // A statement blocked by another connection's lock is retried for up to two seconds before it
    // fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    if (!store->checkWhole())
        return fail(store->lastError());
    // A database of an older layout gets the records' table with its upgrade (upgrade()), a new one now.
    bool older = false;
    {
        WorldStoreDetail::Statement rows(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'rows'");
        // The check runs before `rows` is created below. A pre-existing `rows` table under an old
        // `user_version` marks an older database; a new file has none. The block finalises the
        // statement before the writes.
        older = store->m_layout < kLayoutVersion && rows.s && sqlite3_step(rows.s) == SQLITE_ROW;
    }
    // The log makes each commit one append; a process that is killed loses no committed transaction.
    if (!store->exec("PRAGMA journal_mode=WAL") || !store->exec("PRAGMA synchronous=NORMAL")
        || !store->exec("CREATE TABLE IF NOT EXISTS rows (kind TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL,"
                        " PRIMARY KEY (kind, id)) WITHOUT ROWID")
        || (!older && !store->exec(WorldStoreDetail::kCreateRecords)))
        return fail(store->lastError());
    return store;
}

QString WorldStore::folder() const
{
    return m_dir->path();
}

QString WorldStore::databasePath() const
{
    return QDir(folder()).filePath(kDatabaseName);
}

QString WorldStore::refusal(const QString& what) const
{
    return QStringLiteral("the world's database %1 %2: it is not loaded, and nothing was written to it")
        .arg(databasePath(), what);
}

// Sets `m_layout` from `user_version` and fails, with a refusal in `m_error`, on a layout newer
// than kLayoutVersion or on any integrity error.
bool WorldStore::checkWhole()
{
    {
        WorldStoreDetail::Statement version(m_db, "PRAGMA user_version");
        if (!version.s || sqlite3_step(version.s) != SQLITE_ROW) {
            m_error = refusal(QStringLiteral("cannot be read (%1)").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
            return false;
        }
        m_layout = sqlite3_column_int(version.s, 0);
        if (m_layout > kLayoutVersion) {
            m_error = refusal(QStringLiteral("has the layout %1 of a newer devserver (this one knows the layouts up to %2);"
                                             " run the devserver that wrote it").arg(m_layout).arg(kLayoutVersion));
            return false;
        }
    }
    // Every page of the database, also those no row of the world is read from.
    WorldStoreDetail::Statement check(m_db, "PRAGMA integrity_check(1)");
    // `integrity_check(1)` stops at the first problem and returns the single row "ok" when none is
    // found.
    const int step = check.s ? sqlite3_step(check.s) : SQLITE_ERROR;
    const QString result = step == SQLITE_ROW
                               ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0)))
                               : QString::fromUtf8(sqlite3_errmsg(m_db));
    if (step != SQLITE_ROW || result != QLatin1String("ok")) {
        m_error = refusal(QStringLiteral("is damaged (%1); put back a copy, or move it away for a fresh world")
                              .arg(result));
        return false;
    }
    return true;
}

bool WorldStore::upgrade(const Rows& records, const QStringList& earlierRows)
{
    // Returns early only when the layout is already current and there is nothing to move.
    if (m_layout >= kLayoutVersion && records.isEmpty() && earlierRows.isEmpty())
        return true;
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    // Record rows are inserted into `records`. The earlier names are then deleted from `rows` with
    // the plain kind/id split. The version is set inside the same transaction, so the move and the
    // new layout commit together or not at all.
    const bool ok = exec(WorldStoreDetail::kCreateRecords) && writeRows(records, {}, true)
                    && writeRows({}, earlierRows, false)
                    && exec(QByteArray("PRAGMA user_version=" + QByteArray::number(kLayoutVersion)).constData())
                    && exec("COMMIT");
    if (!ok) {
        // exec() overwrites `m_error` when ROLLBACK itself fails, so the first error is kept and
        // restored.
        const QString error = m_error;
        exec("ROLLBACK");
        m_error = error;
        return false;
    }
    // Updated only after COMMIT succeeded, so a failed upgrade is tried again on the next call.
    m_layout = kLayoutVersion;
    return true;
}

// For "L/u7/42" with "L" in kRecordLists, this gives user "u7" and id 42. "L//42" (empty user),
// "L/u7/-3" (a minus is not a digit) and an id above the 64-bit range (toLongLong fails) are not
// record rows.
bool WorldStore::isRecordRow(const QString& name, QString* userId, qint64* recordId)
{
    const qsizetype kindEnd = name.indexOf(u'/');
    const qsizetype userEnd = kindEnd < 0 ? -1 : name.indexOf(u'/', kindEnd + 1);
    if (userEnd < 0 || !kRecordLists.contains(QStringView(name).left(kindEnd)))
        return false;
    // Every record id that the records' table holds (a whole number of 64 bits, not negative).
    const QStringView digits = QStringView(name).mid(userEnd + 1);
    bool number = !digits.isEmpty();
    for (QChar c : digits)
        number = number && c >= u'0' && c <= u'9';
    const qint64 id = number ? digits.toLongLong(&number) : 0;
    // Because the user part ends at the second slash, it never contains one; an id part with a
    // later slash fails the digit test.
    if (!number || userEnd == kindEnd + 1)
        return false;
    if (userId)
        *userId = name.mid(kindEnd + 1, userEnd - kindEnd - 1);
    if (recordId)
        *recordId = id;
    return true;
}

bool WorldStore::records(const QString& list, const QString& userId, qint64 beforeId, int limit, QList<Record>& out)
{
    using WorldStoreDetail::bindText;
    out.clear();
    WorldStoreDetail::Statement select(m_db, "SELECT id, data FROM records WHERE list = ?1 AND user = ?2 AND id < ?3"
                                             " ORDER BY id DESC LIMIT ?4");
    // A `beforeId` of 0 or less starts from the newest record; a negative `limit` means no limit
    // in SQLite.
    bool ok = select.s && bindText(select.s, 1, list.toUtf8()) && bindText(select.s, 2, userId.toUtf8())
              && sqlite3_bind_int64(select.s, 3, beforeId > 0 ? beforeId : std::numeric_limits<qint64>::max()) == SQLITE_OK
              && sqlite3_bind_int(select.s, 4, limit) == SQLITE_OK;
    // Ids come newest first: with ids 10, 40, 45, 60, `beforeId` 50 and `limit` 3, the result is
    // 45, 40, 10.
    int step = ok ? sqlite3_step(select.s) : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = sqlite3_step(select.s))
        out.append(Record{sqlite3_column_int64(select.s, 0),
                          QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(select.s, 1)),
                                     sqlite3_column_bytes(select.s, 1))});
    if (step == SQLITE_DONE)
        return true;
    m_error = refusal(QStringLiteral("cannot be read (%1)").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    // On a failed step the partial list is dropped, so the caller never sees part of a page.
    out.clear();
    return false;
}

bool WorldStore::highestRecordId(qint64& out)
{
    WorldStoreDetail::Statement select(m_db, "SELECT MAX(id) FROM records");
    if (select.s && sqlite3_step(select.s) == SQLITE_ROW) {
        out = sqlite3_column_int64(select.s, 0); // NULL (no records) reads as 0
        return true;
    }
    m_error = refusal(QStringLiteral("cannot be read (%1)").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    return false;
}

void WorldStore::setHolderPorts(quint16 http, quint16 game)
{
    // `m_lock` is set only by open(), so this needs a store made by open().
    m_lock->setPorts(http, game);
}

bool WorldStore::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // SQLite's own message is preferred; `sqlite3_free` of null does nothing.
    m_error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
    sqlite3_free(message);
    return false;
}

// Reads only the `rows` table; records kept in `records` are read through records() and
// highestRecordId().
bool WorldStore::load(Rows& rows)
{
    rows.clear();
    WorldStoreDetail::Statement select(m_db, "SELECT kind, id, data FROM rows");
    int step = select.s ? sqlite3_step(select.s) : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = sqlite3_step(select.s)) {
        const auto text = [&](int column) {
            // Read as a blob, with its byte count, so the exact bytes are kept whatever the
            // column's text encoding.
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(select.s, column)),
                              sqlite3_column_bytes(select.s, column));
        };
        rows.insert(rowName(QString::fromUtf8(text(0)), QString::fromUtf8(text(1))), text(2));
    }
    if (step == SQLITE_DONE)
        return true;
    // A world read in part is never taken for the whole.
    m_error = refusal(QStringLiteral("cannot be read (%1)").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    rows.clear();
    return false;
}

bool WorldStore::write(const Rows& changed, const QStringList& removed)
{
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    // Changes and removals commit together or, after a ROLLBACK, not at all.
    if (writeRows(changed, removed, true) && exec("COMMIT"))
        return true;
    const QString error = m_error;
    exec("ROLLBACK");
    m_error = error;
    return false;
}

bool WorldStore::writeRows(const Rows& changed, const QStringList& removed, bool recordsToTheirTable)
{
    using WorldStoreDetail::bindText;
    using WorldStoreDetail::Statement;
    // Each statement is prepared once and run for every name in turn.
    Statement upsert(m_db, "INSERT INTO rows (kind, id, data) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT (kind, id) DO UPDATE SET data = excluded.data");
    Statement remove(m_db, "DELETE FROM rows WHERE kind = ?1 AND id = ?2");
    // Prepared only where the table is there (an older layout's database gets it with its upgrade).
    std::optional<Statement> upsertRecord, removeRecord;
    if (recordsToTheirTable) {
        upsertRecord.emplace(m_db, "INSERT INTO records (list, user, id, data) VALUES (?1, ?2, ?3, ?4)"
                                   " ON CONFLICT (list, user, id) DO UPDATE SET data = excluded.data");
        removeRecord.emplace(m_db, "DELETE FROM records WHERE list = ?1 AND user = ?2 AND id = ?3");
    }
    auto run = [this](sqlite3_stmt* s, const QString& name, const QByteArray* data, bool record) {
        if (!s) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        // A statement that was already stepped must be reset, and its old values cleared, before
        // it runs for the next name.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        const qsizetype slash = name.indexOf(u'/');
        QString userId;
        qint64 recordId = 0;
        // The kind is the text before the first slash. For a plain row, the id is everything after
        // it, so "a/b/c" is stored as kind "a", id "b/c".
        bool bound = bindText(s, 1, name.left(slash).toUtf8());
        int next = 2;
        if (record) {
            // The list is the text before the first slash, bound as parameter 1; the user and id
            // come from the other two parts.
            isRecordRow(name, &userId, &recordId);
            bound = bound && bindText(s, 2, userId.toUtf8()) && sqlite3_bind_int64(s, 3, recordId) == SQLITE_OK;
            next = 4;
        } else {
            bound = bound && bindText(s, 2, name.mid(slash + 1).toUtf8());
            next = 3;
        }
        // A null `data` is a delete, which has no blob parameter to bind.
        bound = bound && (!data || sqlite3_bind_blob(s, next, data->constData(), int(data->size()), SQLITE_TRANSIENT) == SQLITE_OK);
        if (bound && sqlite3_step(s) == SQLITE_DONE)
            return true;
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    };
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // Record statements are used only when `recordsToTheirTable` is set, which is also the
        // only case in which they were created.
        const bool record = recordsToTheirTable && isRecordRow(it.key());
        if (!run(record ? upsertRecord->s : upsert.s, it.key(), &it.value(), record))
            return false;
    }
    // Removals run after the changes, so a name found in both ends up deleted.
    for (const QString& name : removed) {
        const bool record = recordsToTheirTable && isRecordRow(name);
        if (!run(record ? removeRecord->s : remove.s, name, nullptr, record))
            return false;
    }
    return true;
}

} // namespace devserver
