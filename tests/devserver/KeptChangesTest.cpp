// What the devserver keeps of a call, tried from outside over HTTP and the game port on a world kept in a
// state folder, with another writer holding the database where the store must fail: a call the store
// refuses is answered so and leaves nothing, in memory or on disk (a retry then acts once); a stake or a
// gift the store refuses is refused, a settlement is stored once it can be; a read writes nothing and a
// call writes only its own rows; unpaid orders expire; feedback is capped. An upload's bytes are written off
// the event loop, and what changed meanwhile decides once they are on the disk.
#include "Http/ApiCall.h"
#include "common/PrivateSettings.h"
#include "devserver/DevServer.h"
#include "devserver/GamePeer.h"
#include "devserver/UploadForm.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/MyTabDesk.h"
#include "devserver/http/ObjectStore.h"
#include "devserver/http/WalletDesk.h"
#include "devserver/http/World.h"
#include "sdk/WeChatApp.h"

#include "kit/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>

namespace KeptChangesTestCases {

using devservertest::Peer;
using devservertest::waitUntil;

namespace KeptChangesTestDetail {

constexpr auto kViewerPhone = "13900000000";   // 10006, 100000 coins, 300 lucky keys
constexpr auto kAnchorPhone = "13800000001";   // 10001, live in game 1001, 1200 yuan of income
const QString kRoom = QStringLiteral("live_10001");

// A second connection to the world's database: reads its rows as stored, or holds its write lock as
// another writer would (the devserver's writes then fail once its wait for the lock runs out).
class OtherWriter {
public:
    explicit OtherWriter(const QString& folder)
    {
        sqlite3_open(QDir(folder).filePath(QStringLiteral("state.db")).toUtf8().constData(), &m_db);
    }
    ~OtherWriter()
    {
        release();
        sqlite3_close(m_db);
    }
    void hold()
    {
        ASSERT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        m_holding = true;
    }
    void release()
    {
        if (std::exchange(m_holding, false))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    QHash<QString, QByteArray> rows()
    {
        QHash<QString, QByteArray> out;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT kind, id, data FROM rows", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            auto text = [s](int c) {
                return QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
            };
            out.insert(QString::fromUtf8(text(0) + '/' + text(1)), text(2));
        }
        sqlite3_finalize(s);
        return out;
    }
    // Changes whenever another connection commits.
    qint64 dataVersion()
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &s, nullptr);
        const qint64 version = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return version;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_holding = false;
};

// Holds the object store's writer as each upload's bytes are about to be written, until release() (or the
// holder's end) lets every write go on; a writer that holds the event loop's thread would hold it for 20 s.
class HeldWriter {
public:
    explicit HeldWriter(devserver::ObjectStore& objects) : m_objects(objects)
    {
        objects.setBeforeWrite([gates = m_gates] {
            gates->entered.release();
            gates->go.tryAcquire(1, 20000);
        });
    }
    ~HeldWriter()
    {
        release();
        m_objects.setBeforeWrite({});
    }
    // Waits until an upload's bytes are about to be written.
    bool entered() { return testsupport::waitUntil([this] { return m_gates->entered.tryAcquire(); }, 10000); }
    void release() { m_gates->go.release(1 << 20); }

private:
    struct Gates {
        QSemaphore entered, go;
    };
    devserver::ObjectStore& m_objects;
    std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
};

// While it lasts, a file this process writes cannot grow past `bytes`: a write past it fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_was);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_was.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_was);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_was{};
    void (*m_signal)(int) = nullptr;
};

// The names of the rows that differ between two readings.
QStringList changedRows(const QHash<QString, QByteArray>& before, const QHash<QString, QByteArray>& after)
{
    QStringList out;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            out.append(it.key());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            out.append(it.key());
    std::sort(out.begin(), out.end());
    return out;
}

class KeptChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::overridePrivateSettings()) << "scripts/make-private-settings made no settings";
        ASSERT_TRUE(state.isValid());
        devserver::DevServer::Options options;
        options.rounds.secondMs = 0;
        options.stateDir = state.path();
        ASSERT_TRUE(server.start(options)) << server.lastError().toStdString();
        other = std::make_unique<OtherWriter>(state.path());
    }
    void TearDown() override
    {
        other.reset();
        kit::Settings::shared().clearOverrides();
    }
    devserver::World* world() { return server.world(); }
    QJsonObject api(const QString& method, const QVariantMap& params)
    {
        return httptest::callApi(server.http()->apiBaseUrl(), method, params, true).json();
    }
    int code(const QString& method, const QVariantMap& params) { return api(method, params).value("code").toInt(); }
    // Logs in by phone and SMS code as the application does: the session token.
    QString login(const QString& phone)
    {
        return api("user_login", {{"type", 4}, {"mobilephone", phone}, {"sms_code", world()->smsCode()}})
            .value("value").toObject().value("token").toString();
    }
    QJsonObject me(const QString& token) { return api("user_info", {{"user_token", token}}).value("value").toObject(); }
    qint64 gold(const QString& token) { return me(token).value("member_gold").toString().toLongLong(); }
    // A payment provider's notice, as its form; the server's answer ("success" or "fail").
    QByteArray notify(const QString& method, const QVariantMap& fields)
    {
        QByteArray body;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(it.key()) + '='
                + QUrl::toPercentEncoding(it.value().toString());
        QNetworkRequest request(QUrl(server.http()->apiBaseUrl() + method));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = nam.post(request, body);
        waitUntil([reply] { return reply->isFinished(); }, 10000);
        const QByteArray answer = reply->readAll().trimmed();
        delete reply;
        return answer;
    }
    // The signed WeChat Pay notice of a prepay order of the 300-coin package (30 yuan).
    QVariantMap weChatNotice(const QString& prepayId)
    {
        const kit::Settings& s = kit::Settings::shared();
        QVariantMap fields{{"appid", s.string("services.wechatAppId")}, {"mch_id", s.string("pay.wechat.partnerId")},
                           {"nonce_str", "5f2a"}, {"prepay_id", prepayId}, {"return_code", "SUCCESS"},
                           {"result_code", "SUCCESS"}, {"total_fee", "3000"}};
        fields.insert("sign", sdk::WeChatApp::signatureOfFields(fields, s.string("pay.wechat.apiKey")));
        return fields;
    }
    // An upload over HTTP with that upload token, begun (the reply is the caller's); and done: its status.
    QNetworkReply* startUpload(const QString& uploadToken, const QString& key, const QByteArray& bytes)
    {
        QHttpMultiPart* form = devservertest::uploadForm(uploadToken, key, bytes);
        QNetworkReply* reply = nam.post(QNetworkRequest(QUrl(server.http()->apiBaseUrl().replace("/ClientApi/", "/upload"))), form);
        form->setParent(reply);
        return reply;
    }
    int upload(const QString& uploadToken, const QString& key, const QByteArray& bytes)
    {
        QNetworkReply* reply = startUpload(uploadToken, key, bytes);
        waitUntil([reply] { return reply->isFinished(); }, 10000);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        delete reply;
        return status;
    }
    // What the resource address serves of a stored key (empty when nothing).
    QByteArray fetch(const QString& key)
    {
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(server.http()->resourceBaseUrl() + key)));
        waitUntil([reply] { return reply->isFinished(); }, 10000);
        const QByteArray bytes = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
                                     ? reply->readAll() : QByteArray();
        delete reply;
        return bytes;
    }
    QString prepay(const QString& token)
    {
        return api("wx_get_package", {{"user_token", token}, {"item_id", 2}}).value("value").toObject()
            .value("prepay_id").toString();
    }
    // The user on the game port with his HTTP session, in the room of the anchor 10001.
    std::unique_ptr<Peer> enterRoom(const QString& userId, const QString& token)
    {
        auto peer = std::make_unique<Peer>(userId);
        QSignalSpy connected(&peer->client, &sfs::Client::connected);
        peer->client.connectToServer(QStringLiteral("127.0.0.1"), server.game()->port());
        if (!waitUntil([&] { return connected.count() == 1; }))
            return nullptr;
        sfs::Object params;
        params.putString("user_token", token);
        peer->client.login(QStringLiteral("Games"), userId, QString(), params);
        if (!peer->waitFor(QStringLiteral("serverready")) || !peer->enter(QStringLiteral("10001")))
            return nullptr;
        return peer;
    }
    // Steps the rounds until the room takes stakes: the bet string of one chip on the first open stake.
    QString openBetting()
    {
        for (int i = 0; i < 120 && server.rounds()->openBetIndices(kRoom).isEmpty(); ++i)
            server.rounds()->advance(1);
        const QList<int> open = server.rounds()->openBetIndices(kRoom);
        return open.isEmpty() ? QString() : QStringLiteral("%1#100").arg(open.first());
    }

    QTemporaryDir state;
    devserver::DevServer server;
    std::unique_ptr<OtherWriter> other;
    QNetworkAccessManager nam;
};

TEST_F(KeptChangesTest, ACallTheStoreRefusesIsAnsweredSoAndLeavesNothing)
{
    const QString anchor = login(kAnchorPhone);
    const QString viewer = login(kViewerPhone);
    ASSERT_EQ(code("bind_alipay", {{"user_token", anchor}, {"alipay_name", "李娜"}, {"alipay_user", "ln@example.com"}}), 200);
    const QString prepayId = prepay(viewer);
    const qint64 viewerGold = gold(viewer);

    struct Case {
        const char* what;
        std::function<bool()> refused;   // made while the other writer holds the database
    };
    const QList<Case> cases{
        {"a withdrawal", [&] { return code("apply_cash", {{"user_token", anchor}, {"money", "500"}}) == 500; }},
        {"a prize exchange", [&] { return code("exchange_prize", {{"user_token", viewer}, {"prize_id", 1}}) == 500; }},
        {"a paid notice", [&] { return notify("notify_wxpay", weChatNotice(prepayId)) == "fail"; }},
        {"a new account", [&] { return code("user_login", {{"type", 4}, {"mobilephone", "13712345678"},
                                                          {"sms_code", world()->smsCode()}}) == 500; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QHash<QString, QByteArray> before = other->rows();
        other->hold();
        EXPECT_TRUE(c.refused());
        other->release();
        EXPECT_EQ(changedRows(before, other->rows()), QStringList());
        EXPECT_EQ(world()->unstoredRows(), QStringList());
    }
    const QJsonObject anchorInfo = me(anchor);
    EXPECT_EQ(anchorInfo.value("member_rmb").toString(), "1200");
    EXPECT_EQ(me(viewer).value("member_lucky_key").toString(), "300");
    EXPECT_EQ(gold(viewer), viewerGold);
    EXPECT_EQ(world()->userByPhone("13712345678"), nullptr);

    // Tried again once stored, each acts once: the withdrawal of 500 costs 500.
    EXPECT_EQ(code("apply_cash", {{"user_token", anchor}, {"money", "500"}}), 200);
    EXPECT_EQ(me(anchor).value("member_rmb").toString(), "700");
    EXPECT_EQ(api("apply_cash_log", {{"user_token", anchor}}).value("value").toArray().size(), 1);
    EXPECT_EQ(notify("notify_wxpay", weChatNotice(prepayId)), "success");
    EXPECT_EQ(gold(viewer), viewerGold + 300);
    EXPECT_EQ(world()->unstoredRows(), QStringList());
}

// An upload the store refuses, or whose bytes cannot be written whole, leaves the objects as they were: a
// replaced object keeps its bytes and its size in the quota, a new one leaves no file behind, and the
// upload's token still serves its retry.
TEST_F(KeptChangesTest, AnUploadTheStoreRefusesLeavesTheObjectsAsTheyWere)
{
    const QString token = login(kViewerPhone);
    auto uploadToken = [&] {
        return api("qiniu_token", {{"user_token", token}}).value("value").toObject().value("qiniu_token").toString();
    };
    ASSERT_EQ(upload(uploadToken(), "avatar/me.jpg", "old bytes"), 200);
    const QString key = QStringLiteral("u/10006/avatar/me.jpg");
    const QDir files(QDir(state.path()).filePath(QStringLiteral("objects")));
    devserver::ObjectStore& objects = *world()->objects();

    std::optional<FileSizeLimit> limit;
    const struct {
        const char* how;
        std::function<void()> fail, recover;
        const char* newKey;
    } ways[] = {
        {"the store refuses the row", [&] { other->hold(); }, [&] { other->release(); }, "avatar/other.jpg"},
        {"the bytes are not written whole", [&] { limit.emplace(4); }, [&] { limit.reset(); }, "avatar/third.jpg"},
    };
    for (const auto& way : ways) {
        const struct {
            QString key;
            QByteArray bytes;
        } refused[] = {{"avatar/me.jpg", "new and longer bytes"}, {way.newKey, "another picture"}};
        for (const auto& r : refused) {
            SCOPED_TRACE(std::string(way.how) + ": " + r.key.toStdString());
            const QString retry = uploadToken();
            const qsizetype filesBefore = files.entryList(QDir::Files | QDir::Hidden).size();
            const qint64 bytesBefore = objects.bytesOf("10006");
            way.fail();
            EXPECT_EQ(upload(retry, r.key, r.bytes), 500);
            way.recover();
            EXPECT_EQ(fetch(key), "old bytes");
            EXPECT_EQ(fetch(QStringLiteral("u/10006/") + way.newKey), QByteArray());
            EXPECT_EQ(objects.bytesOf("10006"), bytesBefore);
            EXPECT_EQ(files.entryList(QDir::Files | QDir::Hidden).size(), filesBefore);
            EXPECT_EQ(world()->unstoredRows(), QStringList());

            EXPECT_EQ(upload(retry, r.key, r.bytes), 200);
            EXPECT_EQ(fetch(QStringLiteral("u/10006/") + r.key), r.bytes);
            EXPECT_EQ(world()->unstoredRows(), QStringList());
            // Back as before for the next case.
            ASSERT_EQ(upload(uploadToken(), "avatar/me.jpg", "old bytes"), 200);
        }
    }
}

// An upload's bytes are written, flushed and hashed off the event loop: while its writer is held, another
// client's call is answered and the object is not served yet; once the bytes are on the disk the upload is
// answered as it always was (its stored key and the bytes' SHA-1), and they are served and counted.
TEST_F(KeptChangesTest, AnUploadsWriteHoldsNoOtherClientUp)
{
    const QString token = login(kViewerPhone);
    const QString uploadToken =
        api("qiniu_token", {{"user_token", token}}).value("value").toObject().value("qiniu_token").toString();
    QByteArray bytes(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    QRandomGenerator(66).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    HeldWriter writer(*world()->objects());
    QNetworkReply* reply = startUpload(uploadToken, "clip.mp4", bytes);
    const auto end = qScopeGuard([reply] { delete reply; });
    ASSERT_TRUE(writer.entered());

    EXPECT_EQ(code("user_info", {{"user_token", token}}), 200);
    EXPECT_EQ(fetch(QStringLiteral("u/10006/clip.mp4")), QByteArray());
    EXPECT_FALSE(reply->isFinished());
    // The bytes being written stay counted among the unfinished requests' memory.
    EXPECT_GE(server.http()->pooledBytes(), bytes.size());

    writer.release();
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    const QJsonObject answer{{"key", "u/10006/clip.mp4"}, {"hash", sha1}};
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object(), answer);
    EXPECT_EQ(fetch(QStringLiteral("u/10006/clip.mp4")), bytes);
    EXPECT_EQ(world()->objects()->bytesOf("10006"), bytes.size());
    EXPECT_LT(server.http()->pooledBytes(), bytes.size());
    EXPECT_EQ(world()->unstoredRows(), QStringList());
}

// An upload whose file finds no descriptor left when its bytes are to be written is answered as a busy server
// is (503 with Retry-After), not as a failure: nothing of it is kept, and the same upload goes through once
// descriptors are free again.
TEST_F(KeptChangesTest, AnUploadThatFindsNoDescriptorIsToldToComeAgain)
{
    const QString token = login(kViewerPhone);
    const QString uploadToken =
        api("qiniu_token", {{"user_token", token}}).value("value").toObject().value("qiniu_token").toString();
    const QByteArray bytes(64 * 1024, 'p');
    const QDir files(QDir(state.path()).filePath(QStringLiteral("objects")));
    const qsizetype filesBefore = files.entryList(QDir::Files | QDir::Hidden).size();
    HeldWriter writer(*world()->objects());
    QNetworkReply* reply = startUpload(uploadToken, "avatar/busy.jpg", bytes);
    const auto end = qScopeGuard([reply] { delete reply; });
    ASSERT_TRUE(writer.entered());

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    std::vector<int> taken;
    auto freeDescriptors = [&] {
        for (const int fd : taken)
            ::close(fd);
        taken.clear();
        devserver::DescriptorBudget::setLimit(before.rlim_cur);
    };
    const auto restore = qScopeGuard(freeDescriptors);
    rlimit lowered = before;
    lowered.rlim_cur = rlim_t(devserver::DescriptorBudget::countOpen() + 8);
    ASSERT_TRUE(devserver::DescriptorBudget::setLimit(lowered.rlim_cur));
    for (int fd; (fd = ::dup(0)) >= 0;)
        taken.push_back(fd);
    writer.release();
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 10000));
    freeDescriptors();

    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
    EXPECT_EQ(reply->rawHeader("Retry-After"), "1");
    EXPECT_EQ(fetch(QStringLiteral("u/10006/avatar/busy.jpg")), QByteArray());
    EXPECT_EQ(files.entryList(QDir::Files | QDir::Hidden).size(), filesBefore);
    EXPECT_EQ(world()->objects()->writingBytes(), 0);
    EXPECT_EQ(upload(uploadToken, "avatar/busy.jpg", bytes), 200);
    EXPECT_EQ(fetch(QStringLiteral("u/10006/avatar/busy.jpg")), bytes);
}

// What changes while an upload's bytes are written decides once they are on the disk, as it would have
// before: a token serves one upload (a second upload with it is refused once the first is stored), a session
// that ended ends its token, and bytes being written count in their user's quota (another upload past it is
// refused at once). A refused upload leaves nothing, on disk or in the store.
TEST_F(KeptChangesTest, WhatChangesWhileAnUploadIsWrittenDecidesOnceItIsOnTheDisk)
{
    devserver::ObjectStore& objects = *world()->objects();
    objects.setQuotaBytes(5 * 1024 * 1024);
    const QByteArray big(3 * 1024 * 1024, 'b'), small("small");
    const QDir files(QDir(state.path()).filePath(QStringLiteral("objects")));
    auto uploadToken = [&](const QString& session) {
        return api("qiniu_token", {{"user_token", session}}).value("value").toObject().value("qiniu_token").toString();
    };
    auto statusOf = [](QNetworkReply* reply) {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    const struct {
        const char* what;
        // Given the session and the first upload's token, while its bytes wait to be written: a second upload
        // begun, if any, and the bytes it brings to be written.
        std::function<QNetworkReply*(const QString& session, const QString& first)> meanwhile;
        qint64 secondWritten;
        int first, second;
    } cases[] = {
        {"a second upload with its token", [&](const QString&, const QString& first) {
             return startUpload(first, "second.jpg", small);
         }, small.size(), 200, 401},
        {"its session ends", [&](const QString& session, const QString&) {
             EXPECT_EQ(code("user_logout", {{"user_token", session}}), 200);
             return nullptr;
         }, 0, 401, 0},
        {"another upload past the quota", [&](const QString& session, const QString&) {
             return startUpload(uploadToken(session), "second.jpg", big);
         }, 0, 200, 413},
    };
    int phone = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString session = login(QStringLiteral("1371234000%1").arg(++phone));
        const QString prefix = QStringLiteral("u/%1/").arg(me(session).value("member_id").toVariant().toString());
        const QString token = uploadToken(session);
        const qsizetype filesBefore = files.entryList(QDir::Files | QDir::Hidden).size();
        HeldWriter writer(objects);
        std::unique_ptr<QNetworkReply> first(startUpload(token, "first.jpg", big));
        ASSERT_TRUE(writer.entered());
        std::unique_ptr<QNetworkReply> second(c.meanwhile(session, token));
        // The second upload is let through to be written, or refused at once, while the first is held.
        if (second && c.secondWritten > 0) {
            ASSERT_TRUE(waitUntil([&] { return objects.writingBytes() == big.size() + c.secondWritten; }, 10000));
        } else if (second) {
            ASSERT_TRUE(waitUntil([&] { return second->isFinished(); }, 10000));
        }
        EXPECT_FALSE(first->isFinished());
        writer.release();
        ASSERT_TRUE(waitUntil([&] { return first->isFinished() && (!second || second->isFinished()); }, 10000));
        EXPECT_EQ(statusOf(first.get()), c.first);
        if (second) {
            EXPECT_EQ(statusOf(second.get()), c.second);
        }
        const bool stored = c.first == 200;
        EXPECT_EQ(fetch(prefix + "first.jpg"), stored ? big : QByteArray());
        EXPECT_EQ(fetch(prefix + "second.jpg"), QByteArray());
        EXPECT_EQ(objects.bytesOf(prefix.section(u'/', 1, 1)), stored ? big.size() : 0);
        EXPECT_EQ(objects.writingBytes(), 0);
        EXPECT_EQ(files.entryList(QDir::Files | QDir::Hidden).size(), filesBefore + (stored ? 1 : 0));
        EXPECT_EQ(world()->unstoredRows(), QStringList());
    }
}

// A logout or a newer login that the store refuses ends nothing: the session stays, and so does the game
// link that logged in with it.
TEST_F(KeptChangesTest, ASessionEndTheStoreRefusesLeavesTheGameLinkOpen)
{
    const struct {
        const char* what;
        QString method;
        bool withToken;
    } ends[] = {{"logout", "user_logout", true}, {"newer login", "user_login", false}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        const QString token = login(kViewerPhone);
        std::unique_ptr<Peer> viewer = enterRoom("10006", token);
        ASSERT_TRUE(viewer);
        const QVariantMap params = end.withToken
            ? QVariantMap{{"user_token", token}}
            : QVariantMap{{"type", 4}, {"mobilephone", kViewerPhone}, {"sms_code", world()->smsCode()}};
        other->hold();
        EXPECT_EQ(code(end.method, params), 500);
        other->release();
        EXPECT_TRUE(viewer->sync());
        EXPECT_TRUE(server.game()->isLoggedIn("10006"));
        EXPECT_EQ(me(token).value("member_id").toString(), "10006");
        EXPECT_EQ(world()->unstoredRows(), QStringList());
    }
}

// What a start adds for its run alone (the live world's bot viewers) waits for no later call: the first call
// after the start, a read, writes nothing, and answered while another writer holds the database it neither
// fails nor takes the bots along.
TEST_F(KeptChangesTest, TheLiveWorldsBotsLeaveNothingForTheFirstCallToStore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    devserver::DevServer withBots;
    devserver::DevServer::Options options;
    options.rounds.secondMs = 0;
    options.stateDir = folder.path();
    options.liveWorld = true;
    options.world.secondMs = 0;
    options.world.bots = 3;
    ASSERT_TRUE(withBots.start(options)) << withBots.lastError().toStdString();
    devserver::World& world = *withBots.world();
    QStringList bots;
    for (int id = 10001; const devserver::World::User* u = world.user(QString::number(id)); ++id)
        if (world.isTransient(u->id) && !u->isTest)
            bots.append(u->id);
    ASSERT_EQ(bots.size(), 3);
    EXPECT_EQ(world.unstoredRows(), QStringList());

    OtherWriter writer(folder.path());
    writer.hold();
    const QJsonObject read = httptest::callApi(withBots.http()->apiBaseUrl(), "user_info2", {{"user_id", "10001"}}, true).json();
    writer.release();
    EXPECT_EQ(read.value("code").toInt(), 200);
    for (const QString& bot : bots)
        EXPECT_NE(world.user(bot), nullptr) << bot.toStdString();
}

TEST_F(KeptChangesTest, StakesAndGiftsTheStoreRefusesAreRefusedAndASettlementIsStoredOnceItCanBe)
{
    const QString token = login(kViewerPhone);
    std::unique_ptr<Peer> viewer = enterRoom("10006", token);
    ASSERT_TRUE(viewer);
    const QString bet = openBetting();
    ASSERT_FALSE(bet.isEmpty());
    const qint64 start = gold(token);

    auto refusals = [&] { return viewer->count("error"); };
    other->hold();
    viewer->bet(bet);
    sfs::Object gift;
    gift.putInt("gift_id", world()->gifts().first().id);
    gift.putLong("count", 1);
    viewer->send("sendgift", gift);
    ASSERT_TRUE(waitUntil([&] { return refusals() == 2; }, 20000));
    for (const auto& [command, data] : viewer->got) {
        if (command == "error") {
            EXPECT_EQ(data.value("m").toString(), devserver::GameServer::kNotKeptMessage)
                << data.value("s").toString().toStdString();
        }
    }
    other->release();
    EXPECT_EQ(gold(token), start);
    EXPECT_EQ(viewer->count("bet"), 0);
    EXPECT_EQ(world()->unstoredRows(), QStringList());

    // Taken once stored.
    viewer->bet(bet);
    ASSERT_TRUE(viewer->waitFor("bet"));
    ASSERT_TRUE(viewer->sync());
    EXPECT_EQ(refusals(), 2);
    EXPECT_EQ(gold(token), start - 100);
    viewer->send("sendgift", gift);
    ASSERT_TRUE(viewer->waitFor("updategift"));
    EXPECT_EQ(world()->unstoredRows(), QStringList());
    const qint64 afterGift = gold(token);

    // The settlement comes while the database is held: the result is told, the payout waits for the store.
    other->hold();
    for (int i = 0; i < 120 && viewer->count("result") == 0; ++i) {
        server.rounds()->advance(1);
        viewer->sync();
    }
    ASSERT_EQ(viewer->count("result"), 1);
    const qint64 won = viewer->last("result").value("win_chips").toInteger();
    EXPECT_EQ(world()->balance("10006"), afterGift);
    other->release();
    server.rounds()->advance(1);
    ASSERT_TRUE(viewer->sync());
    EXPECT_EQ(gold(token), afterGift + won);
    if (won > 0) {
        EXPECT_EQ(viewer->last("updatechips").value("user_chips").toInteger(), afterGift + won);
    }
    EXPECT_EQ(world()->unstoredRows(), QStringList());
}

TEST_F(KeptChangesTest, ACallWritesOnlyItsOwnRowsAndAReadWritesNothing)
{
    world()->setDailySignIn(true);
    const QString token = login(kViewerPhone);
    const struct {
        const char* method;
        QVariantMap params;
        QStringList rows;
    } writes[] = {
        {"follow", {{"user_token", token}, {"user_id", "10001"}, {"type", 1}}, {"user/10006"}},
        {"update_profile", {{"user_token", token}, {"sign", "你好"}}, {"user/10006"}},
        {"reason", {{"user_token", token}, {"content", "很好玩"}}, {"feedback/1"}},
        {"reason", {{"user_token", token}, {"content", "再来一条"}}, {"feedback/2"}},
        {"exchange_prize", {{"user_token", token}, {"prize_id", 1}},
         {"exchange/all", "exchangelog/10006", "meta/world", "prize/1", "user/10006"}},
        // Listing the notices reads them; the day's first look at the boards moves them to the day.
        {"notice_list", {{"user_token", token}, {"lastid", 0}}, {"read/10006"}},
        {"leaderboard", {{"user_token", token}}, {"meta/mytab"}},
        // Claiming the day's sign-in coins.
        {"recheck", {{"user_token", token}}, {"user/10006"}},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.method);
        const QHash<QString, QByteArray> before = other->rows();
        EXPECT_EQ(code(w.method, w.params), 200);
        EXPECT_EQ(changedRows(before, other->rows()), w.rows);
    }

    const qint64 version = other->dataVersion();
    const QList<std::pair<const char*, QVariantMap>> reads{
        {"user_info", {{"user_token", token}}},
        {"user_info2", {{"user_id", "10001"}}},
        {"config_list", {{"user_token", token}}},
        {"live_game_list", {{"user_token", token}}},
        {"live_list", {{"user_token", token}, {"game_id", 1001}}},
        {"follow_list", {{"user_token", token}, {"type", 1}}},
        {"leaderboard", {{"user_token", token}}},
        {"notice_list", {{"user_token", token}, {"lastid", 0}}},
        {"prize_list", {{"user_token", token}}},
        {"exchange_list", {{"user_token", token}}},
        {"pay_log", {{"user_token", token}, {"lastid", 0}}},
        {"gift_log", {{"user_token", token}, {"lastid", 0}}},
        {"get_yesterday_income", {{"user_token", token}}},
    };
    for (const auto& [method, params] : reads)
        EXPECT_EQ(code(method, params), 200) << method;
    EXPECT_EQ(other->dataVersion(), version);
    EXPECT_EQ(world()->unstoredRows(), QStringList());
}

TEST_F(KeptChangesTest, FeedbackIsCapped)
{
    const QString token = login(kViewerPhone);
    const int cap = devserver::MyTabDesk::kMaxFeedbackChars;
    EXPECT_EQ(code("reason", {{"user_token", token}, {"content", QString(cap, u'好')}}), 200);
    const QJsonObject refused = api("reason", {{"user_token", token}, {"content", QString(cap + 1, u'好')}});
    EXPECT_EQ(refused.value("code").toInt(), 400);
    EXPECT_EQ(refused.value("message").toString(), QStringLiteral("反馈内容不能超过%1字").arg(cap));
    EXPECT_EQ(world()->myTab()->feedback().size(), 1);
}

TEST_F(KeptChangesTest, UnpaidOrdersExpireAndPaidOnesStay)
{
    qint64 now = 1800000000;
    world()->wallet()->setClock([&now] { return now; });
    const QString token = login(kViewerPhone);
    const QString paid = prepay(token);
    const QString unpaid = prepay(token);
    const QString alipayOrder = api("do_charge", {{"user_token", token}, {"item_id", 2}, {"pay_type", "alipay"}})
                                    .value("value").toObject().value("order_id").toString();
    ASSERT_EQ(notify("notify_wxpay", weChatNotice(paid)), "success");
    const qint64 credited = gold(token);

    now += devserver::WalletDesk::kUnpaidOrderSeconds + 1;
    const QString fresh = prepay(token);   // a new order clears the expired ones
    const QStringList stored = other->rows().keys();
    EXPECT_FALSE(stored.contains("order/" + alipayOrder));
    EXPECT_EQ(world()->wallet()->orders().size(), 2);
    EXPECT_EQ(notify("notify_wxpay", weChatNotice(unpaid)), "fail");
    // A paid order still answers its provider's repeated notice, crediting nothing again.
    EXPECT_EQ(notify("notify_wxpay", weChatNotice(paid)), "success");
    EXPECT_EQ(gold(token), credited);
    EXPECT_EQ(notify("notify_wxpay", weChatNotice(fresh)), "success");
    EXPECT_EQ(gold(token), credited + 300);
    world()->wallet()->setClock({});
}

} // namespace KeptChangesTestDetail

} // namespace KeptChangesTestCases
