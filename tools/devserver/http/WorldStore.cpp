#include "devserver/http/WorldStore.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

namespace devserver {

namespace WorldStoreDetail {

// A prepared statement finalised when it goes out of scope.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

bool bindText(sqlite3_stmt* s, int index, const QByteArray& utf8)
{
    return sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Makes the folder when missing and leaves it and its database files (state.db, its log and shared memory)
// readable by the owner alone. The database is made here, empty, so that SQLite, which gives its log and
// shared-memory files the database's mode, makes them the owner's only as well.
bool makePrivate(const QString& folder)
{
    constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, kFile | QFileDevice::ExeOwner))
        return false;
    const QDir dir(folder);
    const QByteArray db = QFile::encodeName(dir.filePath(QStringLiteral("state.db")));
    const int fd = ::open(db.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    for (const char* name : {"state.db", "state.db-wal", "state.db-shm"}) {
        const QString file = dir.filePath(QLatin1String(name));
        if (QFile::exists(file) && !QFile::setPermissions(file, kFile))
            return false;
    }
    return true;
}

} // namespace WorldStoreDetail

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
    if (!WorldStoreDetail::makePrivate(folder))
        return fail(QStringLiteral("cannot make the folder %1 the owner's only").arg(folder));
    const QByteArray path = QDir(folder).filePath(QStringLiteral("state.db")).toUtf8();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return fail(reason);
    }
    std::unique_ptr<WorldStore> store(new WorldStore(db, folder));
    sqlite3_busy_timeout(db, 2000);
    // The log makes each commit one append; a process that is killed loses no committed transaction.
    if (!store->exec("PRAGMA journal_mode=WAL") || !store->exec("PRAGMA synchronous=NORMAL")
        || !store->exec("CREATE TABLE IF NOT EXISTS rows (kind TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL,"
                        " PRIMARY KEY (kind, id)) WITHOUT ROWID"))
        return fail(store->lastError());
    return store;
}

bool WorldStore::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    m_error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
    sqlite3_free(message);
    return false;
}

WorldStore::Rows WorldStore::load() const
{
    Rows rows;
    WorldStoreDetail::Statement select(m_db, "SELECT kind, id, data FROM rows");
    while (select.s && sqlite3_step(select.s) == SQLITE_ROW) {
        const auto text = [&](int column) {
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(select.s, column)),
                              sqlite3_column_bytes(select.s, column));
        };
        rows.insert(rowName(QString::fromUtf8(text(0)), QString::fromUtf8(text(1))), text(2));
    }
    return rows;
}

bool WorldStore::write(const Rows& changed, const QStringList& removed)
{
    using WorldStoreDetail::bindText;
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    {
        WorldStoreDetail::Statement upsert(m_db, "INSERT INTO rows (kind, id, data) VALUES (?1, ?2, ?3)"
                                                 " ON CONFLICT (kind, id) DO UPDATE SET data = excluded.data");
        WorldStoreDetail::Statement remove(m_db, "DELETE FROM rows WHERE kind = ?1 AND id = ?2");
        ok = upsert.s && remove.s;
        auto run = [this](sqlite3_stmt* s, const QString& name, const QByteArray* data) {
            const qsizetype slash = name.indexOf(u'/');
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            const bool bound = bindText(s, 1, name.left(slash).toUtf8()) && bindText(s, 2, name.mid(slash + 1).toUtf8())
                               && (!data || sqlite3_bind_blob(s, 3, data->constData(), int(data->size()),
                                                              SQLITE_TRANSIENT) == SQLITE_OK);
            if (bound && sqlite3_step(s) == SQLITE_DONE)
                return true;
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        };
        for (auto it = changed.cbegin(); ok && it != changed.cend(); ++it)
            ok = run(upsert.s, it.key(), &it.value());
        for (const QString& name : removed) {
            if (!ok)
                break;
            ok = run(remove.s, name, nullptr);
        }
        if (!upsert.s || !remove.s)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    if (!ok) {
        const QString error = m_error;
        exec("ROLLBACK");
        m_error = error;
        return false;
    }
    if (exec("COMMIT"))
        return true;
    const QString error = m_error;
    exec("ROLLBACK");
    m_error = error;
    return false;
}

} // namespace devserver
