// The devserver program's state folder, tried from outside on the real program: it is the owner's only
// (also after a run that left it open to others), uploads are served from their files there, and each
// user's uploads stay within the quota across a restart.
#include "Http/ApiCall.h"
#include "common/TestSupport.h"
#include "devserver/UploadForm.h"
#include "devserver/http/ObjectStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace StateFolderTestCases {

using testsupport::permissions;
using testsupport::waitUntil;

namespace StateFolderTestDetail {

class StateFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(state.isValid()); }
    void TearDown() override { stop(); }

    // Starts the program on the state folder; its API address, or empty when it did not start.
    QString start()
    {
        stop();
        process = std::make_unique<QProcess>();
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/devserver"),
                       {"--no-world", "--state", folder()});
        QString api;
        waitUntil([&] {
            process->waitForReadyRead(50);
            api = QRegularExpression("HTTP API on (\\S+)").match(QString::fromUtf8(process->peek(1 << 16))).captured(1);
            return !api.isEmpty() || process->state() == QProcess::NotRunning;
        }, 20000);
        base = api;
        return api;
    }
    void stop()
    {
        if (!process)
            return;
        process->terminate();
        process->waitForFinished(10000);
        process.reset();
    }
    QString folder() const { return state.filePath(QStringLiteral("world")); }
    QString objects() const { return QDir(folder()).filePath(QStringLiteral("objects")); }

    QJsonObject call(const QString& method, const QVariantMap& params, bool post = true)
    {
        return httptest::callApi(base, method, params, post).json();
    }
    // Logs in by phone: the session token.
    QString login(const QString& phone)
    {
        return call("user_login", {{"type", 4}, {"mobilephone", phone}, {"sms_code", "123456"}})
            .value("value").toObject().value("token").toString();
    }
    // An upload with a fresh token: the HTTP status.
    int upload(const QString& token, const QString& key, const QByteArray& bytes)
    {
        const QString uploadToken = call("qiniu_token", {{"user_token", token}}, false).value("value").toObject()
                                        .value("qiniu_token").toString();
        QHttpMultiPart* form = devservertest::uploadForm(uploadToken, key, bytes);
        QNetworkReply* reply = nam.post(QNetworkRequest(QUrl(QString(base).replace("/ClientApi/", "/upload"))), form);
        form->setParent(reply);
        waitUntil([reply] { return reply->isFinished(); }, 20000);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        delete reply;
        return status;
    }
    QByteArray fetch(const QString& key)
    {
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(QString(base).replace("/ClientApi/", "/res/") + key)));
        waitUntil([reply] { return reply->isFinished(); }, 20000);
        const QByteArray bytes = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
                                     ? reply->readAll() : QByteArray();
        delete reply;
        return bytes;
    }
    // Each file of the folder and the objects' folder with its mode.
    QMap<QString, unsigned> modes() const
    {
        QMap<QString, unsigned> out{{"state/", permissions(folder())}, {"objects/", permissions(objects())}};
        for (const QString& name : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
            out.insert(name, permissions(QDir(folder()).filePath(name)));
        for (const QString& name : QDir(objects()).entryList(QDir::Files | QDir::Hidden))
            out.insert("objects/" + name, permissions(QDir(objects()).filePath(name)));
        return out;
    }
    static void expectOwnersOnly(const QMap<QString, unsigned>& modes)
    {
        for (auto it = modes.cbegin(); it != modes.cend(); ++it)
            EXPECT_EQ(it.value(), it.key().endsWith(u'/') ? 0700u : 0600u) << it.key().toStdString();
    }

    QTemporaryDir state;
    std::unique_ptr<QProcess> process;
    QString base;
    QNetworkAccessManager nam;
};

} // namespace StateFolderTestDetail

using StateFolderTestDetail::StateFolderTest;

// The folder, the database with its log and shared memory, the objects' folder and every object are the
// owner's only while the program runs; what an older run left open to others is closed at the start, but
// for the folder the user named, whose mode is his to set.
TEST_F(StateFolderTest, TheStateFolderIsTheOwnersOnly)
{
    ASSERT_FALSE(start().isEmpty()) << process->readAllStandardError().toStdString();
    const QString token = login("13712345678");
    ASSERT_EQ(upload(token, "avatar/me.jpg", "a face"), 200);
    QMap<QString, unsigned> running = modes();
    for (const char* name : {"state.db", "state.db-wal", "state.db-shm", "ports.json", "lock"})
        EXPECT_TRUE(running.contains(name)) << name;
    EXPECT_EQ(running.size(), 8);
    expectOwnersOnly(running);

    stop();
    for (auto it = running.cbegin(); it != running.cend(); ++it) {
        const QString path = it.key() == "state/" ? folder() : it.key() == "objects/" ? objects()
                                                                                      : QDir(folder()).filePath(it.key());
        QFile::setPermissions(path, it.key().endsWith(u'/') ? QFileDevice::Permissions(0x7755) : QFileDevice::Permissions(0x6644));
    }
    ASSERT_FALSE(start().isEmpty()) << process->readAllStandardError().toStdString();
    EXPECT_EQ(login("13712345678").isEmpty(), false);
    QMap<QString, unsigned> again = modes();
    EXPECT_EQ(again.take("state/"), 0755u);
    expectOwnersOnly(again);
}

// A user's uploads together stay within the quota (a replaced object counts once), across a restart; other
// users have quotas of their own; an object is served from its file, not from a copy in memory.
TEST_F(StateFolderTest, UploadsStayWithinTheQuotaAndAreServedFromTheirFiles)
{
    constexpr qint64 kObject = devserver::ObjectStore::kMaxObjectBytes;
    constexpr qint64 kFit = devserver::ObjectStore::kDefaultQuotaBytes / kObject;
    ASSERT_FALSE(start().isEmpty()) << process->readAllStandardError().toStdString();
    const QString token = login("13712345678");
    for (int i = 0; i < kFit; ++i)
        ASSERT_EQ(upload(token, QStringLiteral("clip/%1.mp4").arg(i), QByteArray(kObject, char('a' + i))), 200) << i;
    EXPECT_EQ(upload(token, "one-more.jpg", "x"), 413);
    // The same key again replaces the object: it counts once.
    EXPECT_EQ(upload(token, "clip/0.mp4", "small now"), 200);
    EXPECT_EQ(upload(token, "one-more.jpg", "x"), 200);
    EXPECT_EQ(upload(login("13712345679"), "mine.jpg", "another user's"), 200);

    ASSERT_FALSE(start().isEmpty()) << process->readAllStandardError().toStdString();
    const QString again = login("13712345678");
    EXPECT_EQ(upload(again, "two-more.jpg", QByteArray(kObject, 'z')), 413);
    const QString key = QStringLiteral("u/%1/clip/0.mp4").arg(
        call("user_info", {{"user_token", again}}, false).value("value").toObject().value("member_id").toString());
    EXPECT_EQ(fetch(key), "small now");
    // What is served is what its file holds now.
    const QStringList files = QDir(objects()).entryList(QDir::Files);
    bool rewritten = false;
    for (const QString& name : files) {
        QFile file(QDir(objects()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (file.readAll() == "small now") {
            file.seek(0);
            file.write("SMALL");
            rewritten = true;
        }
    }
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(fetch(key), "SMALL now");
}

// An upload that a stopped run left waiting for its commit was never stored: its file goes at the next
// start (named by its key alone, as earlier runs named it, or with the upload's number); a file of another
// name that happens to end the same way is not the program's and stays.
TEST_F(StateFolderTest, OnlyTheUploadsLeftWaitingAreRemovedAtTheStart)
{
    ASSERT_FALSE(start().isEmpty()) << process->readAllStandardError().toStdString();
    stop();
    const struct {
        QString name;
        bool removed;
    } files[] = {
        {QString(64, u'a') + ".pending", true},
        {QString(64, u'b') + "-12.pending", true},
        {"notes.pending", false},
        {QString(64, u'A') + ".pending", false},
        {QString(64, u'c') + "-x.pending", false},
    };
    for (const auto& f : files) {
        QFile file(QDir(objects()).filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    }
    ASSERT_FALSE(start().isEmpty()) << process->readAllStandardError().toStdString();
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(QDir(objects()).filePath(f.name)), !f.removed) << f.name.toStdString();
}

} // namespace StateFolderTestCases
