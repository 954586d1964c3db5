// The world's folder tried from outside on the devserver program: one server holds it at a time (a second
// start says which one, a start after a kill takes it), a damaged, unreadable or newer database is refused
// and left as it is byte for byte, an older one keeps what this server does not know, and a folder with a
// link among its parts is refused without anything being followed through the link.
#include "Http/ApiCall.h"
#include "common/TestSupport.h"
#include "devserver/ProgramRun.h"
#include "devserver/http/WorldStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/stat.h>
#include <functional>

using devservertest::ProgramRun;
using testsupport::permissions;
using testsupport::writeFile;

namespace WorldFolderTestDetail {

constexpr auto kViewerPhone = "13900000000";   // the seeded viewer 10006

QJsonObject api(const ProgramRun& run, const QString& method, const QVariantMap& params)
{
    return httptest::callApi(run.apiBase(), method, params, true).json();
}

QString login(const ProgramRun& run, const QString& phone)
{
    return api(run, "user_login", {{"type", 4}, {"mobilephone", phone}, {"sms_code", "123456"}})
        .value("value").toObject().value("token").toString();
}

QByteArray sha256(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// Runs SQL on a database the way another program would; false when a statement fails.
bool runSql(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(database).constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// One value that a query gives, as text (empty when there is none).
QByteArray queryOne(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    QByteArray out;
    if (sqlite3_open(QFile::encodeName(database).constData(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

class WorldFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    static QStringList arguments(const QString& folder) { return {"--no-world", "--state", folder}; }
    static QString database(const QString& folder) { return QDir(folder).filePath("state.db"); }

    // A start that is refused: the program ends by itself with a failure; what it said on its error output.
    static QString refusal(ProgramRun& run)
    {
        EXPECT_EQ(run.http, 0) << "the program started";
        EXPECT_TRUE(run.process.state() == QProcess::NotRunning || run.process.waitForFinished(20000));
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(run.process.exitCode(), 0);
        return QString::fromUtf8(run.process.readAllStandardError());
    }

    // A stored world made and stopped cleanly by the program: the viewer and `phones` more accounts,
    // each logged in.
    QString storedWorld(const QString& name, int phones)
    {
        const QString folder = path(name);
        ProgramRun run(arguments(folder));
        EXPECT_NE(run.http, 0) << run.process.readAllStandardError().toStdString();
        EXPECT_FALSE(login(run, kViewerPhone).isEmpty());
        for (int i = 0; i < phones; ++i)
            EXPECT_FALSE(login(run, QStringLiteral("137%1").arg(10000000 + i)).isEmpty());
        run.stop();
        return folder;
    }

    QTemporaryDir dir;
};

// A second start on a folder in use exits at once and names the process and ports that hold it; the one
// that holds it goes on serving. Once that one is killed outright, the next start takes the folder.
TEST_F(WorldFolderTest, OneServerHoldsTheFolderAtATime)
{
    const QString folder = path("world");
    ProgramRun first(arguments(folder));
    ASSERT_NE(first.http, 0) << first.process.readAllStandardError().toStdString();

    ProgramRun second(arguments(folder));
    const QString said = refusal(second);
    EXPECT_TRUE(said.contains("in use")) << said.toStdString();
    EXPECT_TRUE(said.contains(folder)) << said.toStdString();
    for (const qint64 number : {first.process.processId(), qint64(first.http), qint64(first.game)})
        EXPECT_TRUE(said.contains(QString::number(number))) << number << " " << said.toStdString();
    EXPECT_FALSE(login(first, kViewerPhone).isEmpty());

    ::kill(pid_t(first.process.processId()), SIGKILL);
    first.process.waitForFinished();
    ProgramRun third(arguments(folder));
    EXPECT_NE(third.http, 0) << third.process.readAllStandardError().toStdString();
    EXPECT_FALSE(login(third, kViewerPhone).isEmpty());
}

// A database that does not read whole is refused with its file named, and nothing is written to it: not
// loaded in part (where the accounts it cannot read would come back as new ones).
TEST_F(WorldFolderTest, ADamagedDatabaseIsRefusedAsItIs)
{
    const QString stored = storedWorld("stored", 60);
    const qint64 pages = QFileInfo(database(stored)).size() / 4096;
    ASSERT_GE(pages, 8);
    const struct {
        const char* name;
        std::function<bool(const QString& db)> damage;
    } cases[] = {
        {"three pages overwritten", [pages](const QString& db) {
             QFile file(db);
             if (!file.open(QIODevice::ReadWrite))
                 return false;
             for (const qint64 page : {qint64(1), pages / 2, pages - 2})
                 if (!file.seek(page * 4096) || file.write(QByteArray(4096, char(0x5a))) != 4096)
                     return false;
             return true;
         }},
        {"a user's row cut short", [](const QString& db) {
             return runSql(db, "UPDATE rows SET data = substr(data, 1, 20) WHERE kind = 'user' AND id = '10006'");
         }},
        {"no database at all", [](const QString& db) { return writeFile(db, QByteArray(8192, 'x')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(database(stored), database(folder)));
        ASSERT_TRUE(c.damage(database(folder)));
        const QByteArray before = sha256(database(folder));

        ProgramRun run(arguments(folder));
        const QString said = refusal(run);
        EXPECT_TRUE(said.contains(database(folder))) << said.toStdString();
        EXPECT_FALSE(QString::fromUtf8(run.process.readAllStandardOutput()).contains("loaded"));
        EXPECT_EQ(sha256(database(folder)), before);
    }
}

// The layout is the database's user_version. A newer one is refused and left as it is; an older one is
// loaded and keeps what this server does not know: rows of other kinds, other tables, a user's other
// fields (also when the user's row is written again).
TEST_F(WorldFolderTest, ANewerLayoutIsRefusedAndAnOlderOneKeepsWhatItDoesNotKnow)
{
    const QString stored = storedWorld("stored", 0);
    const QByteArray layout = QByteArray::number(devserver::WorldStore::kLayoutVersion);
    ASSERT_EQ(queryOne(database(stored), "PRAGMA user_version"), layout);
    ASSERT_TRUE(runSql(database(stored),
                       "INSERT INTO rows VALUES ('badge', '10006', '{\"stars\":3}');"
                       "INSERT INTO rows VALUES ('schema', 'version', '7');"
                       "CREATE TABLE later (what TEXT); INSERT INTO later VALUES ('kept');"
                       "UPDATE rows SET data = json_set(CAST(data AS TEXT), '$.vip', 2) WHERE kind = 'user' AND id = '10006';"));

    const QString newer = path("newer");
    ASSERT_TRUE(QDir().mkpath(newer));
    ASSERT_TRUE(QFile::copy(database(stored), database(newer)));
    ASSERT_TRUE(runSql(database(newer), "PRAGMA user_version = 99"));
    const QByteArray before = sha256(database(newer));
    ProgramRun refused(arguments(newer));
    const QString said = refusal(refused);
    EXPECT_TRUE(said.contains(database(newer)) && said.contains("newer")) << said.toStdString();
    EXPECT_EQ(sha256(database(newer)), before);

    ASSERT_TRUE(runSql(database(stored), "PRAGMA user_version = 0"));
    {
        ProgramRun run(arguments(stored));
        ASSERT_NE(run.http, 0) << run.process.readAllStandardError().toStdString();
        const QString token = login(run, kViewerPhone);
        EXPECT_EQ(api(run, "update_profile", {{"user_token", token}, {"nickname", "新名字"}}).value("code").toInt(), 200);
    }
    EXPECT_EQ(queryOne(database(stored), "PRAGMA user_version"), layout);
    EXPECT_EQ(queryOne(database(stored), "SELECT data FROM rows WHERE kind = 'badge' AND id = '10006'"), "{\"stars\":3}");
    EXPECT_EQ(queryOne(database(stored), "SELECT data FROM rows WHERE kind = 'schema' AND id = 'version'"), "7");
    EXPECT_EQ(queryOne(database(stored), "SELECT what FROM later"), "kept");
    const QJsonObject user = QJsonDocument::fromJson(
        queryOne(database(stored), "SELECT data FROM rows WHERE kind = 'user' AND id = '10006'")).object();
    EXPECT_EQ(user.value("nickname").toString(), "新名字");
    EXPECT_EQ(user.value("vip").toInt(), 2);
}

// A link among the folder's parts (the folder itself, the lock, the database, its log and shared memory,
// the ports file, the objects' folder or a file in it) refuses the start, naming the link; what the link
// leads to keeps its mode and content, and nothing is written into a folder it leads to.
TEST_F(WorldFolderTest, ALinkAmongTheFoldersPartsIsRefusedAndNeverFollowed)
{
    const QString outside = path("outside");
    const QString secret = QDir(outside).filePath("secret");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(writeFile(secret, "someone else's"));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0755), 0);
    ASSERT_EQ(permissions(secret), 0644u);
    ASSERT_EQ(permissions(outside), 0755u);

    const struct {
        const char* part;   // the link, in the world's folder
        bool toFolder;
    } cases[] = {
        {"", true}, {"lock", false}, {"state.db", false}, {"state.db-wal", false}, {"state.db-shm", false},
        {"ports.json", false}, {"objects", true}, {"objects/0123abcd", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const QString folder = path(QStringLiteral("world%1").arg(n++));
        const QString link = QString(c.part).isEmpty() ? folder : QDir(folder).filePath(c.part);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
        ASSERT_TRUE(QFile::link(c.toFolder ? outside : secret, link));

        ProgramRun run(arguments(folder));
        const QString said = refusal(run);
        EXPECT_TRUE(said.contains(link) && said.contains("link")) << said.toStdString();
        EXPECT_EQ(permissions(secret), 0644u);
        EXPECT_EQ(permissions(outside), 0755u);
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"secret"});
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "someone else's");
    }
}

} // namespace WorldFolderTestDetail
