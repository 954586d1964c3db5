// The world's folder tried from outside on the devserver program: one server holds it at a time (a second
// start says what is known of the holder, removing the lock's record lets no second server in, a start after
// a kill takes it), a damaged, unreadable or newer database is refused and left as it is byte for byte, an
// older one keeps what this server does not know, a folder with a link among its parts is refused without
// anything being followed or written through the link, and a folder the user named keeps its mode unless
// others can write into it, which refuses it.
#include "Http/ApiCall.h"
#include "common/TestSupport.h"
#include "devserver/ProgramRun.h"
#include "devserver/UploadForm.h"
#include "devserver/http/WorldStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <optional>

namespace WorldFolderTestCases {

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

// An upload to the program's object storage: the status and the stored key.
std::pair<int, QString> upload(const ProgramRun& run, const QString& sessionToken, const QString& key,
                               const QByteArray& bytes)
{
    const QString uploadToken = api(run, "qiniu_token", {{"user_token", sessionToken}})
                                    .value("value").toObject().value("qiniu_token").toString();
    QNetworkAccessManager nam;
    QHttpMultiPart* form = devservertest::uploadForm(uploadToken, key, bytes);
    QNetworkReply* reply = nam.post(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/upload").arg(run.http))), form);
    form->setParent(reply);
    testsupport::waitUntil([reply] { return reply->isFinished(); }, 10000);
    const std::pair<int, QString> out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                      QJsonDocument::fromJson(reply->readAll()).object().value("key").toString()};
    delete reply;
    return out;
}

// An object fetched from the program's resource host: the status and the body.
std::pair<int, QByteArray> fetch(const ProgramRun& run, const QString& key)
{
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/res/%2").arg(run.http).arg(key))));
    testsupport::waitUntil([reply] { return reply->isFinished(); }, 10000);
    const std::pair<int, QByteArray> out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    delete reply;
    return out;
}

// The mode of a file or folder with its set-id and sticky bits; -1 when it cannot be read.
int fullMode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QJsonObject record(const QString& folder)
{
    QFile file(QDir(folder).filePath("lock"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

class WorldFolderTest : public ::testing::Test {
protected:
    // The folders a case makes are writable by their owner alone whatever the umask of the machine (one
    // whose group may write into them would be refused for that).
    void SetUp() override
    {
        m_umask = ::umask(022);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ::umask(m_umask); }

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
    mode_t m_umask = 0;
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

// The lock is the folder's own, held through a descriptor the server keeps: removing the record "lock" (as
// someone clearing a lock they take for stale would) lets no second server in, and the refusal names the
// holder's process. Once the holder stops, the next start takes the folder and writes its record again.
TEST_F(WorldFolderTest, RemovingTheLocksRecordLetsNoSecondServerIn)
{
    const QString folder = path("world");
    ProgramRun first(arguments(folder));
    ASSERT_NE(first.http, 0) << first.process.readAllStandardError().toStdString();
    ASSERT_EQ(record(folder).value("pid").toInteger(), first.process.processId());
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath("lock")));

    for (int attempt = 0; attempt < 2; ++attempt) {
        ProgramRun second(arguments(folder));
        const QString said = refusal(second);
        EXPECT_TRUE(said.contains("in use") && said.contains(folder)) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("process %1").arg(first.process.processId()))) << said.toStdString();
        EXPECT_TRUE(said.contains("removed")) << said.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("lock"))) << "a refused start wrote a record";
    EXPECT_FALSE(login(first, kViewerPhone).isEmpty());

    first.stop();
    ProgramRun third(arguments(folder));
    ASSERT_NE(third.http, 0) << third.process.readAllStandardError().toStdString();
    EXPECT_EQ(record(folder).value("pid").toInteger(), third.process.processId());
    EXPECT_EQ(record(folder).value("http").toInt(), third.http);
    EXPECT_EQ(record(folder).value("game").toInt(), third.game);
}

// A process that is no devserver holding the lock (of the folder, or of the record as a devserver of the
// earlier layout takes it) is named as what it is: the process that holds it, never the devserver that an
// older run's record names, nor that one's ports. Its program's name is its own to choose, and is shown
// escaped: a line break in it starts no line of the message.
TEST_F(WorldFolderTest, AHolderThatIsNoDevserverIsNamedAsWhatIsKnown)
{
    const QString folder = storedWorld("world", 0);
    const QJsonObject older = record(folder);
    char ownName[17] = {};
    ASSERT_EQ(::prctl(PR_GET_NAME, ownName), 0);
    ASSERT_EQ(::prctl(PR_SET_NAME, "holder\nlock"), 0);
    const auto restoreName = qScopeGuard([&] { ::prctl(PR_SET_NAME, ownName); });
    ASSERT_GT(older.value("pid").toInteger(), 0);
    ASSERT_GT(older.value("http").toInt(), 0);
    const struct {
        const char* held;
        QString path;
        int flags;
    } cases[] = {
        {"the folder", folder, O_RDONLY | O_DIRECTORY},
        {"the record", QDir(folder).filePath("lock"), O_RDWR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        const int fd = ::open(QFile::encodeName(c.path).constData(), c.flags | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ProgramRun run(arguments(folder));
        const QString said = refusal(run);
        ::close(fd);
        EXPECT_TRUE(said.contains("in use") && said.contains(folder)) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("the process %1 (holder\\nlock)").arg(QCoreApplication::applicationPid())))
            << said.toStdString();
        EXPECT_FALSE(said.contains("devserver process")) << said.toStdString();
        EXPECT_FALSE(said.contains(QString::number(older.value("http").toInt()))) << said.toStdString();
        EXPECT_EQ(record(folder), older) << "a refused start wrote the record";
    }
    ProgramRun run(arguments(folder));
    EXPECT_NE(run.http, 0) << run.process.readAllStandardError().toStdString();
}

// A folder the user names keeps its mode: the server makes private only what it makes. One that anyone but
// its owner can change (the group or others may write into it, sticky as /tmp or not; another user owns
// it) is refused with the reason, and nothing in it or of it is changed.
TEST_F(WorldFolderTest, ANamedFolderKeepsItsModeAndIsRefusedWhenOthersCanWriteIntoIt)
{
    const struct {
        const char* name;
        std::optional<int> mode;   // none: missing, made by the server
        bool otherOwner;
        const char* refused;       // what the refusal says; nullptr: the server starts
    } cases[] = {
        {"made by the server", std::nullopt, false, nullptr},
        {"0700", 0700, false, nullptr},
        {"0755", 0755, false, nullptr},
        {"0750", 0750, false, nullptr},
        {"0775: the group can write", 0775, false, "others can write into the folder"},
        {"0757: others can write", 0757, false, "others can write into the folder"},
        {"1777: sticky, as /tmp", 01777, false, "others can write into the folder"},
        {"another user's 0755", 0755, true, "belongs to"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && ::geteuid() != 0)
            continue; // only the superuser can give a folder to another user
        const QString folder = path(QStringLiteral("named%1").arg(n++));
        if (c.mode) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(*c.mode)), 0);
            if (c.otherOwner) {
                ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
            }
        }
        const int expected = c.mode.value_or(0700);
        ProgramRun run(arguments(folder));
        if (c.refused) {
            const QString said = refusal(run);
            EXPECT_TRUE(said.contains(c.refused) && said.contains(folder)) << said.toStdString();
            if (!c.otherOwner) {
                EXPECT_TRUE(said.contains(QStringLiteral("%1").arg(expected, 4, 8, QLatin1Char('0')))) << said.toStdString();
            }
            EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        } else {
            ASSERT_NE(run.http, 0) << run.process.readAllStandardError().toStdString();
            EXPECT_FALSE(login(run, kViewerPhone).isEmpty());
            EXPECT_EQ(fullMode(database(folder)), 0600);
            EXPECT_EQ(fullMode(QDir(folder).filePath("objects")), 0700);
        }
        EXPECT_EQ(fullMode(folder), expected);
    }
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
// the ports file, the objects' folder or a file in it), or a lock or database that is a second name (hard
// link) of another file, refuses the start, naming the link; what the link leads to keeps its mode and
// content, and nothing is written into a folder it leads to.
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

    enum Link { ToFolder, ToFile, HardToFile };
    const struct {
        const char* part;   // the link, in the world's folder
        Link kind;
    } cases[] = {
        {"", ToFolder},         {"lock", ToFile},     {"state.db", ToFile},    {"state.db-wal", ToFile},
        {"state.db-shm", ToFile}, {"ports.json", ToFile}, {"objects", ToFolder}, {"objects/0123abcd", ToFile},
        // A second name of another file, which a write would go through.
        {"lock", HardToFile},   {"state.db", HardToFile},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2").arg(c.part, c.kind == HardToFile ? " (hard link)" : "").toStdString());
        const QString folder = path(QStringLiteral("world%1").arg(n++));
        const QString link = QString(c.part).isEmpty() ? folder : QDir(folder).filePath(c.part);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
        if (c.kind == HardToFile)
            ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(link).constData()), 0);
        else
            ASSERT_TRUE(QFile::link(c.kind == ToFolder ? outside : secret, link));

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

// The world's folder moved away while the server runs (renamed, or renamed and a link to another folder put in
// its place) keeps its world: uploads are stored and objects served from the folder itself, the database is
// written there, nothing goes where the old name leads now, and a start on the folder's new name finds all
// of it.
TEST_F(WorldFolderTest, AFolderMovedWhileTheServerRunsKeepsItsWorld)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "renamed, a link in its place" : "renamed");
        const QString folder = path(linked ? "linked" : "renamed");
        const QString moved = folder + "-moved";
        // Another world's folder, with its objects' folder.
        const QString elsewhere = folder + "-elsewhere";
        ASSERT_TRUE(QDir().mkpath(QDir(elsewhere).filePath("objects")));
        ProgramRun run(arguments(folder));
        ASSERT_NE(run.http, 0) << run.process.readAllStandardError().toStdString();
        const QString token = login(run, kViewerPhone);
        const auto [status, before] = upload(run, token, "before.png", "before the move");
        ASSERT_EQ(status, 200);

        ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()), 0);
        if (linked) {
            ASSERT_TRUE(QFile::link(elsewhere, folder));
        }
        const auto [statusAfter, after] = upload(run, token, "after.png", "after the move");
        EXPECT_EQ(statusAfter, 200);
        EXPECT_EQ(fetch(run, before), std::make_pair(200, QByteArray("before the move")));
        EXPECT_EQ(fetch(run, after), std::make_pair(200, QByteArray("after the move")));
        EXPECT_EQ(api(run, "update_profile", {{"user_token", token}, {"sign", "搬家以后"}}).value("code").toInt(), 200);
        run.stop();
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"objects"});
        EXPECT_TRUE(QDir(QDir(elsewhere).filePath("objects")).isEmpty());

        ProgramRun again(arguments(moved));
        ASSERT_NE(again.http, 0) << again.process.readAllStandardError().toStdString();
        EXPECT_EQ(fetch(again, before), std::make_pair(200, QByteArray("before the move")));
        EXPECT_EQ(fetch(again, after), std::make_pair(200, QByteArray("after the move")));
        const QString kept = api(again, "user_info", {{"user_token", token}}).value("value").toObject()
                                 .value("member_sign").toString();
        EXPECT_EQ(kept, "搬家以后");
    }
}

} // namespace WorldFolderTestDetail

} // namespace WorldFolderTestCases
