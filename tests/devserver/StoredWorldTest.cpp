// The devserver's world kept in a state folder, tried from outside over HTTP and the game port: what users
// did in one run is there in the next (profile, balance, records, follows, uploads, sessions), logged-out
// sessions stay refused, a paid order is not credited again, and a world without a folder writes nothing.
#include "Http/ApiCall.h"
#include "common/PrivateSettings.h"
#include "devserver/DevServer.h"
#include "devserver/GamePeer.h"
#include "devserver/UploadForm.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/IdCounter.h"
#include "devserver/http/MyTabDesk.h"
#include "devserver/http/RecordBook.h"
#include "devserver/http/WalletDesk.h"
#include "devserver/http/World.h"
#include "devserver/http/WorldStore.h"
#include "sdk/WeChatApp.h"

#include "kit/Settings.h"

#include <QDir>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace StoredWorldTestCases {

using devservertest::waitUntil;

namespace StoredWorldTestDetail {

constexpr auto kPhone = "13712345678";
constexpr auto kViewerPhone = "13900000000";
constexpr auto kAnchorPhone = "13800000001";   // the demo anchor 10001
const QString kAnchor = QStringLiteral("10001");

QJsonObject api(const QString& base, const QString& method, const QVariantMap& params)
{
    return httptest::callApi(base, method, params, true).json();
}

// A plain request to the server; the status and body.
std::pair<int, QByteArray> send(QNetworkAccessManager& nam, const QNetworkRequest& request, const QByteArray& verb,
                                QHttpMultiPart* form = nullptr, const QByteArray& body = {})
{
    QNetworkReply* reply = form ? nam.post(request, form) : verb == "POST" ? nam.post(request, body) : nam.get(request);
    if (form)
        form->setParent(reply);
    waitUntil([reply] { return reply->isFinished(); }, 10000);
    const std::pair<int, QByteArray> out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    delete reply;
    return out;
}

class StoredWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::overridePrivateSettings()) << "scripts/make-private-settings made no settings";
        ASSERT_TRUE(state.isValid());
    }
    void TearDown() override
    {
        server.reset();
        kit::Settings::shared().clearOverrides();
    }
    // A new run of the devserver on the state folder (the earlier one stopped first).
    void startServer()
    {
        server.reset();
        server = std::make_unique<devserver::DevServer>();
        devserver::DevServer::Options options;
        options.rounds.secondMs = 0;
        options.stateDir = state.path();
        ASSERT_TRUE(server->start(options)) << server->lastError().toStdString();
    }
    QString base() const { return server->http()->apiBaseUrl(); }
    QJsonObject call(const QString& method, const QVariantMap& params) { return api(base(), method, params); }
    // Logs in by phone and SMS code: {id, token}.
    std::pair<QString, QString> phoneLogin(const QString& phone)
    {
        const QJsonObject v = call("user_login", {{"type", 4}, {"mobilephone", phone},
                                                  {"sms_code", server->world()->smsCode()}}).value("value").toObject();
        return {v.value("id").toString(), v.value("token").toString()};
    }
    QJsonObject me(const QString& token) { return call("user_info", {{"user_token", token}}).value("value").toObject(); }
    QJsonArray list(const QString& method, const QString& token)
    {
        return call(method, {{"user_token", token}, {"lastid", 0}}).value("value").toArray();
    }
    // A WeChat Pay order of the second package (300 coins) paid by the provider's signed notice.
    QByteArray payByWeChat(const QString& token, QString* prepayId)
    {
        *prepayId = call("wx_get_package", {{"user_token", token}, {"item_id", 2}})
                        .value("value").toObject().value("prepay_id").toString();
        return weChatNotice(*prepayId);
    }
    QByteArray weChatNotice(const QString& prepayId)
    {
        const kit::Settings& s = kit::Settings::shared();
        QVariantMap fields{{"appid", s.string("services.wechatAppId")}, {"mch_id", s.string("pay.wechat.partnerId")},
                           {"nonce_str", "5f2a"}, {"prepay_id", prepayId}, {"return_code", "SUCCESS"},
                           {"result_code", "SUCCESS"}, {"total_fee", "3000"}};
        fields.insert("sign", sdk::WeChatApp::signatureOfFields(fields, s.string("pay.wechat.apiKey")));
        QByteArray body;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(it.key()) + '='
                + QUrl::toPercentEncoding(it.value().toString());
        QNetworkRequest request(QUrl(base() + "notify_wxpay"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return send(nam, request, "POST", nullptr, body).second.trimmed();
    }
    QString upload(const QString& token, const QString& key, const QByteArray& bytes)
    {
        const QString uploadToken = call("qiniu_token", {{"user_token", token}}).value("value").toObject()
                                        .value("qiniu_token").toString();
        QHttpMultiPart* form = devservertest::uploadForm(uploadToken, key, bytes);
        const QString url = server->http()->resourceBaseUrl().replace("/res/", "/upload");
        const auto [status, body] = send(nam, QNetworkRequest(QUrl(url)), "POST", form);
        return status == 200 ? QJsonDocument::fromJson(body).object().value("key").toString() : QString();
    }
    // Logs in on the game port with a session token; true once the server is ready for the user.
    bool gameLogin(const QString& userId, const QString& token)
    {
        devservertest::Peer peer(userId);
        QSignalSpy connected(&peer.client, &sfs::Client::connected);
        peer.client.connectToServer(QStringLiteral("127.0.0.1"), server->game()->port());
        if (!waitUntil([&] { return connected.count() == 1; }))
            return false;
        sfs::Object params;
        params.putString("user_token", token);
        QSignalSpy refused(&peer.client, &sfs::Client::loginFailed);
        peer.client.login(QStringLiteral("Games"), userId, QString(), params);
        waitUntil([&] { return peer.count(QStringLiteral("serverready")) > 0 || refused.count() > 0; });
        const bool ready = peer.count(QStringLiteral("serverready")) > 0;
        peer.client.disconnectFromServer();
        return ready;
    }

    // The devserver program on the state folder: its API address and game port once it serves (empty
    // when it did not start).
    std::pair<QString, quint16> runProgram(QProcess& process)
    {
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/devserver"),
                      {"--no-world", "--state", state.path()});
        QRegularExpressionMatch api, game;
        waitUntil([&] {
            process.waitForReadyRead(50);
            const QString out = QString::fromUtf8(process.peek(1 << 16));
            api = QRegularExpression("HTTP API on (\\S+)").match(out);
            game = QRegularExpression("game server on 127.0.0.1:(\\d+)").match(out);
            return (api.hasMatch() && game.hasMatch()) || process.state() == QProcess::NotRunning;
        }, 20000);
        return {api.captured(1), quint16(game.captured(1).toUInt())};
    }

    // Sets fields of a stored row's JSON object, as a person edits the database by hand (the server stopped);
    // false when the row is not there.
    bool editRow(const char* kind, const char* id, const QJsonObject& fields)
    {
        sqlite3* db = nullptr;
        const auto close = qScopeGuard([&] { sqlite3_close(db); });
        if (sqlite3_open(QFile::encodeName(QDir(state.path()).filePath("state.db")).constData(), &db) != SQLITE_OK)
            return false;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM rows WHERE kind = ?1 AND id = ?2", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, kind, -1, SQLITE_STATIC);
        sqlite3_bind_text(select, 2, id, -1, SQLITE_STATIC);
        QJsonObject row;
        const bool found = sqlite3_step(select) == SQLITE_ROW;
        if (found)
            row = QJsonDocument::fromJson(QByteArray(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                                                     sqlite3_column_bytes(select, 0))).object();
        sqlite3_finalize(select);
        if (!found)
            return false;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            row.insert(it.key(), it.value());
        const QByteArray data = QJsonDocument(row).toJson(QJsonDocument::Compact);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE rows SET data = ?3 WHERE kind = ?1 AND id = ?2", -1, &update, nullptr);
        sqlite3_bind_text(update, 1, kind, -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 2, id, -1, SQLITE_STATIC);
        sqlite3_bind_blob(update, 3, data.constData(), int(data.size()), SQLITE_STATIC);
        const bool updated = sqlite3_step(update) == SQLITE_DONE && sqlite3_changes(db) == 1;
        sqlite3_finalize(update);
        return updated;
    }

    QTemporaryDir state;
    std::unique_ptr<devserver::DevServer> server;
    QNetworkAccessManager nam;
};

TEST_F(StoredWorldTest, WhatUsersDidIsThereAfterARestart)
{
    startServer();
    // The fresh world holds no history its users did not make.
    const auto [viewerId, viewerToken] = phoneLogin(kViewerPhone);
    const auto [anchorId, anchorToken] = phoneLogin(kAnchorPhone);
    ASSERT_EQ(anchorId, kAnchor);
    for (const char* method : {"pay_log", "gift_log", "apply_cash_log"}) {
        SCOPED_TRACE(method);
        EXPECT_TRUE(list(method, viewerToken).isEmpty());
        EXPECT_TRUE(list(method, anchorToken).isEmpty());
    }

    const auto [userId, firstToken] = phoneLogin(kPhone);
    const QString& token = firstToken;
    ASSERT_FALSE(token.isEmpty());
    const qint64 startGold = me(token).value("member_gold").toString().toLongLong();
    EXPECT_EQ(call("update_profile", {{"user_token", token}, {"nickname", "小明"}, {"city", "杭州"},
                                      {"sign", "你好"}, {"gender", "2"}}).value("code").toInt(), 200);
    QString prepayId;
    EXPECT_EQ(payByWeChat(token, &prepayId), "success");
    EXPECT_EQ(call("follow", {{"user_token", token}, {"user_id", kAnchor}, {"type", 1}}).value("code").toInt(), 200);
    const QByteArray face("a face of the user");
    const QString avatar = upload(token, "avatar/me.jpg", face);
    ASSERT_FALSE(avatar.isEmpty());
    EXPECT_EQ(call("update_profile", {{"user_token", token}, {"image", avatar}}).value("code").toInt(), 200);
    // The anchor withdraws 100 of his 1200 yuan.
    EXPECT_EQ(call("bind_alipay", {{"user_token", anchorToken}, {"alipay_name", "李娜"}, {"alipay_user", "ln@example.com"}})
                  .value("code").toInt(), 200);
    EXPECT_EQ(call("apply_cash", {{"user_token", anchorToken}, {"money", "100"}}).value("code").toInt(), 200);
    // The viewer logs out: his token is over.
    EXPECT_EQ(call("user_logout", {{"user_token", viewerToken}}).value("code").toInt(), 200);
    // Each of these was stored as it was answered.
    EXPECT_EQ(server->world()->unstoredRows(), QStringList());

    startServer();
    // Sessions are stored by a hash of their token, never the token itself.
    for (const QString& file : QDir(state.path()).entryList({"state.db*"}, QDir::Files)) {
        QFile stored(QDir(state.path()).filePath(file));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_FALSE(stored.readAll().contains(token.toUtf8())) << file.toStdString();
    }
    // The user's session is still known: on the game port, and over HTTP, where the login opens the next.
    EXPECT_TRUE(gameLogin(userId, token));
    const QJsonObject relogin = call("user_login", {{"type", 0}, {"id", userId}, {"user_token", token}});
    ASSERT_EQ(relogin.value("code").toInt(), 200);
    const QString secondToken = relogin.value("value").toObject().value("token").toString();
    const QJsonObject info = me(secondToken);
    EXPECT_EQ(info.value("basic_info").toObject().value("nickname").toString(), "小明");
    EXPECT_EQ(info.value("basic_info").toObject().value("gender").toString(), "2");
    EXPECT_EQ(info.value("basic_info").toObject().value("avstar").toString(), avatar);
    EXPECT_EQ(info.value("member_city").toString(), "杭州");
    EXPECT_EQ(info.value("member_sign").toString(), "你好");
    EXPECT_EQ(info.value("member_mobile").toString(), kPhone);
    EXPECT_EQ(info.value("member_gold").toString().toLongLong(), startGold + 300);
    EXPECT_EQ(list("pay_log", secondToken).size(), 1);
    const QJsonArray follows = call("follow_list", {{"user_token", secondToken}, {"type", 1}}).value("value").toArray();
    ASSERT_EQ(follows.size(), 1);
    EXPECT_EQ(follows.at(0).toObject().value("member_id").toString(), kAnchor);
    const auto [status, served] = send(nam, QNetworkRequest(QUrl(server->http()->resourceBaseUrl() + avatar)), "GET");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(served, face);
    // The phone still finds the same account.
    EXPECT_EQ(phoneLogin(kPhone).first, userId);

    const QJsonObject anchor = me(anchorToken);
    EXPECT_EQ(anchor.value("member_rmb").toString(), "1100");
    EXPECT_EQ(anchor.value("alipay_user").toString(), "ln@example.com");
    EXPECT_EQ(anchor.value("fans_number").toString(), "1");
    EXPECT_EQ(list("apply_cash_log", anchorToken).size(), 1);

    // The paid order is not credited again, and the logged-out token stays refused.
    const QString newToken = phoneLogin(kPhone).second;
    const qint64 gold = me(newToken).value("member_gold").toString().toLongLong();
    EXPECT_EQ(weChatNotice(prepayId), "success");
    EXPECT_EQ(me(newToken).value("member_gold").toString().toLongLong(), gold);
    EXPECT_EQ(call("user_info", {{"user_token", viewerToken}}).value("code").toInt(), 401);
    EXPECT_FALSE(gameLogin(viewerId, viewerToken));
    // So are the tokens that later logins replaced.
    EXPECT_EQ(call("user_info", {{"user_token", token}}).value("code").toInt(), 401);
    EXPECT_EQ(call("user_info", {{"user_token", secondToken}}).value("code").toInt(), 401);
}

// A user's records are kept for good and read a page at a time, also past the pages the application asks
// for first; what the run's bots add is bounded (the newest of it kept), and memory holds no user's records:
// in a stored world and, the same to the API, in one without a store.
TEST_F(StoredWorldTest, AUsersRecordsAreKeptForGoodAndWhatBotsAddIsBounded)
{
    constexpr int kRun = devserver::RecordBook::kMaxRunRecords;
    constexpr int kOwn = 40; // more than two pages
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "in memory");
        server.reset();
        server = std::make_unique<devserver::DevServer>();
        devserver::DevServer::Options options;
        options.rounds.secondMs = 0;
        if (stored)
            options.stateDir = state.path();
        ASSERT_TRUE(server->start(options)) << server->lastError().toStdString();
        devserver::World* world = server->world();
        const auto [anchorId, anchorToken] = phoneLogin(kAnchorPhone);
        const auto [viewerId, viewerToken] = phoneLogin(kViewerPhone);
        const QString botId = world->addUser(QString(), QStringLiteral("机器人")).id;
        world->setTransient(botId);
        // The viewer's gifts and the bot's, taking turns, then the bot's alone.
        QList<qint64> viewerPoints, anchorPoints;
        for (int i = 0; i < kOwn + kRun + 10; ++i) {
            const bool byViewer = i % 2 == 0 && i < 2 * kOwn;
            world->giftSent(byViewer ? viewerId : botId, anchorId, 1, 1000 + i);
            ASSERT_TRUE(world->commit());
            if (byViewer)
                viewerPoints.prepend(1000 + i);
            anchorPoints.prepend(1000 + i);
        }
        // The anchor keeps every gift of the viewer and the newest of the bot's.
        QList<qint64> anchorKept;
        int botKept = 0;
        for (qint64 points : std::as_const(anchorPoints)) {
            const bool byViewer = (points - 1000) % 2 == 0 && points - 1000 < 2 * kOwn;
            if (byViewer || botKept++ < kRun)
                anchorKept.append(points);
        }
        auto pages = [&](const QString& token) {
            QList<qint64> points;
            qint64 lastId = 0;
            for (;;) {
                const QJsonArray page = call("gift_log", {{"user_token", token}, {"lastid", lastId}})
                                            .value("value").toArray();
                EXPECT_LE(page.size(), 15);
                for (const QJsonValue& record : page)
                    points.append(record.toObject().value("points").toString().toLongLong());
                if (page.size() < 15)
                    return points;
                lastId = page.last().toObject().value("id").toString().toLongLong();
            }
        };
        EXPECT_EQ(pages(viewerToken), viewerPoints);
        EXPECT_EQ(pages(anchorToken), anchorKept);
        // Memory holds the run's records alone (the anchor's from the bot, the bot's own), and without a store
        // the users' records too.
        EXPECT_EQ(world->wallet()->records().heldCount(), 2 * kRun + (stored ? 0 : 2 * kOwn));
        if (!stored)
            continue;
        EXPECT_EQ(world->unstoredRows(), QStringList());
        startServer();
        EXPECT_EQ(pages(viewerToken), viewerPoints);
        EXPECT_EQ(pages(anchorToken), anchorKept);
        EXPECT_EQ(server->world()->wallet()->records().heldCount(), kRun);
    }
}

TEST_F(StoredWorldTest, AWorldWithoutAStateFolderWritesNothing)
{
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    {
        devserver::DevServer memory;
        ASSERT_TRUE(memory.start());
        EXPECT_FALSE(memory.world()->isStored());
        const QJsonObject login = api(memory.http()->apiBaseUrl(), "user_login",
                                      {{"type", 4}, {"mobilephone", kPhone}, {"sms_code", memory.world()->smsCode()}});
        EXPECT_EQ(login.value("code").toInt(), 200);
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(QDir(cwd.path()).isEmpty());
    EXPECT_TRUE(QDir(state.path()).isEmpty());
}

// A world stored when a user's records, the day's amounts and all feedback were one row each, or with a row
// for each record among the world's rows, loads whole: it is stored again a row for each, its records in the
// records' table, and its layout recorded.
TEST_F(StoredWorldTest, AWorldStoredInAnEarlierLayoutLoadsWhole)
{
    startServer();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    server.reset();
    {
        const QJsonObject paid{{"type", "alipay"}, {"money", "30"}, {"point", "300"}, {"status", "1"}};
        QJsonObject older = paid, newer = paid, single = paid;
        older.insert("id", "1000");
        newer.insert("id", "1001");
        single.insert("id", "1002");
        single.insert("note", "a field this server does not know");
        const auto row = [](const QJsonValue& v) {
            return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                                 : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        };
        // The earlier layouts had the records among the rows, and no table of their own.
        const QList<std::pair<QString, QString>> rows{
            {"paylog/10006", row(QJsonArray{newer, older})},
            {"paylog/10006/1002", row(single)},
            {"feedback/all", row(QJsonArray{QJsonObject{{"userId", "10006"}, {"content", "旧的反馈"}}})},
            {"day/" + today, row(QJsonArray{QJsonObject{{"10006", "-500"}}, QJsonObject(), QJsonObject()})}};
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(state.path()).filePath("state.db")).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE records; PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        for (const auto& [name, data] : rows) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO rows VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
            const QByteArray kind = name.section('/', 0, 0).toUtf8(), id = name.section('/', 1).toUtf8(),
                             bytes = data.toUtf8();
            sqlite3_bind_text(insert, 1, kind.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 3, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_finalize(insert);
        }
        sqlite3_close(db);
    }
    startServer();
    const QString token = phoneLogin(kViewerPhone).second;
    const QJsonArray payments = list("pay_log", token);
    ASSERT_EQ(payments.size(), 3);
    EXPECT_EQ(payments.at(0).toObject().value("id").toString(), "1002");
    EXPECT_EQ(payments.at(0).toObject().value("note").toString(), "a field this server does not know");
    EXPECT_EQ(payments.at(2).toObject().value("id").toString(), "1000");
    EXPECT_EQ(server->world()->myTab()->feedback().size(), 1);
    EXPECT_EQ(call("leaderboard", {{"user_token", token}}).value("value").toObject().value("game_amount").toInteger(), -500);
    EXPECT_EQ(server->world()->unstoredRows(), QStringList());
    server.reset();
    std::unique_ptr<devserver::WorldStore> store = devserver::WorldStore::open(state.path());
    devserver::WorldStore::Rows stored;
    ASSERT_TRUE(store->load(stored));
    const QStringList rows = stored.keys();
    for (const QString& name : QStringList{"feedback/1", "day/" + today + "/10006"})
        EXPECT_TRUE(rows.contains(name)) << name.toStdString();
    for (const QString& name : QStringList{"paylog/10006", "paylog/10006/1002", "feedback/all", "day/" + today})
        EXPECT_FALSE(rows.contains(name)) << name.toStdString();
    QList<devserver::WorldStore::Record> records;
    ASSERT_TRUE(store->records("paylog", "10006", 0, 10, records));
    QList<qint64> ids;
    for (const devserver::WorldStore::Record& r : std::as_const(records))
        ids.append(r.id);
    EXPECT_EQ(ids, QList<qint64>({1002, 1001, 1000}));
}

// A birthday stored as "未知" (what the application once sent for a birthday not given) loads as none: the
// user's record leaves it out as it does any birthday not given.
TEST_F(StoredWorldTest, ABirthdayStoredAsUnknownLoadsAsNone)
{
    startServer();
    const auto [userId, token] = phoneLogin(kViewerPhone);
    ASSERT_FALSE(token.isEmpty());
    server.reset();
    {
        std::unique_ptr<devserver::WorldStore> store = devserver::WorldStore::open(state.path());
        ASSERT_TRUE(store);
        devserver::WorldStore::Rows rows;
        ASSERT_TRUE(store->load(rows));
        const QString name = devserver::WorldStore::rowName("user", userId);
        ASSERT_TRUE(rows.contains(name));
        QJsonObject user = QJsonDocument::fromJson(rows.value(name)).object();
        user.insert("birth", "未知");
        ASSERT_TRUE(store->write({{name, QJsonDocument(user).toJson(QJsonDocument::Compact)}}, {}));
    }
    startServer();
    EXPECT_EQ(server->world()->user(userId)->birth, "");
    EXPECT_FALSE(me(token).contains("member_birth"));
}

// A world whose wallet's next record id is behind its stored records (edited, or damaged by hand) gives new
// records ids above them: no record takes an older one's place.
TEST_F(StoredWorldTest, ANewRecordNeverTakesAStoredOnesPlace)
{
    const struct {
        const char* name;
        const char* wallet;   // the stored row "meta/wallet"
    } cases[] = {
        {"the next id behind", R"({"nextRecordId":1000})"},
        {"no next id", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        auto run = [&] {
            server.reset();
            server = std::make_unique<devserver::DevServer>();
            devserver::DevServer::Options options;
            options.rounds.secondMs = 0;
            options.stateDir = folder.path();
            return server->start(options);
        };
        auto gift = [&](qint64 coins) {
            server->world()->giftSent(QStringLiteral("10006"), kAnchor, 1, coins);
            return server->world()->commit();
        };
        ASSERT_TRUE(run()) << server->lastError().toStdString();
        for (const qint64 coins : {1, 2, 3})
            ASSERT_TRUE(gift(coins));
        server.reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(folder.path()).filePath("state.db")).constData(), &db), SQLITE_OK);
        const QByteArray update = QByteArray("UPDATE rows SET data = '") + c.wallet + "' WHERE kind = 'meta' AND id = 'wallet'";
        EXPECT_EQ(sqlite3_exec(db, update.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);

        ASSERT_TRUE(run()) << server->lastError().toStdString();
        ASSERT_TRUE(gift(4));
        const QJsonArray gifts = list("gift_log", phoneLogin(kAnchorPhone).second);
        QList<qint64> coins;
        QSet<QString> ids;
        for (const QJsonValue& g : gifts) {
            coins.append(g.toObject().value("points").toString().toLongLong());
            ids.insert(g.toObject().value("id").toString());
        }
        EXPECT_EQ(coins, QList<qint64>({4, 3, 2, 1}));
        EXPECT_EQ(ids.size(), 4);
        server.reset();
    }
}

// A world whose stored next ids are behind its accounts and prize exchanges (edited, or damaged by hand) gives
// new ones ids above them: each phone logs into its own stored account, and no exchange takes another's id.
TEST_F(StoredWorldTest, ANewAccountNeverTakesAStoredOnesId)
{
    startServer();
    const auto [first, firstToken] = phoneLogin(QStringLiteral("13711110001"));
    const auto [second, secondToken] = phoneLogin(QStringLiteral("13711110002"));
    ASSERT_EQ(second.toLongLong(), first.toLongLong() + 1);
    const QString viewerToken = phoneLogin(kViewerPhone).second;
    for (const int prize : {1, 2})
        ASSERT_EQ(call("exchange_prize", {{"user_token", viewerToken}, {"prize_id", prize}}).value("code").toInt(), 200);
    server.reset();
    ASSERT_TRUE(editRow("meta", "world", {{"nextUserId", first.toLongLong()}, {"nextRecordId", 1}}));

    startServer();
    EXPECT_EQ(me(firstToken).value("member_id").toString(), first);
    EXPECT_EQ(me(secondToken).value("member_id").toString(), second);
    const QString newcomer = phoneLogin(QStringLiteral("13711110003")).first;
    EXPECT_GT(newcomer.toLongLong(), second.toLongLong());
    EXPECT_EQ(phoneLogin(QStringLiteral("13711110001")).first, first);
    EXPECT_EQ(phoneLogin(QStringLiteral("13711110002")).first, second);

    const QString viewer = phoneLogin(kViewerPhone).second;
    ASSERT_EQ(call("exchange_prize", {{"user_token", viewer}, {"prize_id", 1}}).value("code").toInt(), 200);
    QSet<qint64> ids;
    for (const QJsonValue& r : list("exchange_list", viewer))
        ids.insert(r.toObject().value("recordId").toInteger());
    EXPECT_EQ(ids.size(), 3);
}

// Ids at the top of their range: they never wrap past 32 bits, never turn negative, and what needs an id
// when none is left (an account, a withdrawal's or a gift's record, a prize exchange, feedback) is refused
// with the reason and changes nothing, never answered as done; what was answered is all there after a
// restart.
TEST_F(StoredWorldTest, IdsNeverWrapAndWhatHasNoIdLeftIsRefused)
{
    constexpr qint64 kLast = devserver::IdCounter::kMaxId;
    startServer();
    server.reset();
    ASSERT_TRUE(editRow("meta", "world", {{"nextUserId", 2147483646}}));
    startServer();
    qint64 previous = 2147483645;
    for (const char* phone : {"13711110001", "13711110002", "13711110003"}) {
        const qint64 id = phoneLogin(QString::fromLatin1(phone)).first.toLongLong();
        EXPECT_GT(id, previous) << phone;
        previous = id;
    }
    EXPECT_GT(previous, 2147483648);
    server.reset();

    // One id left of each kind (the wallet's: one gift's two records, and one withdrawal before them).
    ASSERT_TRUE(editRow("meta", "world", {{"nextUserId", kLast}, {"nextRecordId", kLast}}));
    ASSERT_TRUE(editRow("meta", "wallet", {{"nextRecordId", kLast - 2}}));
    startServer();
    const QString anchorToken = phoneLogin(kAnchorPhone).second;
    const QString viewerToken = phoneLogin(kViewerPhone).second;
    const QString viewerId = me(viewerToken).value("member_id").toString();
    auto code = [&](const QString& method, const QVariantMap& params) { return call(method, params).value("code").toInt(); };
    ASSERT_EQ(code("bind_alipay", {{"user_token", anchorToken}, {"alipay_name", "张三"}, {"alipay_user", "a@b.c"}}), 200);
    // Withdrawals of one amount within seconds would be the same request twice.
    auto withdraw = [&](const char* yuan) { return code("apply_cash", {{"user_token", anchorToken}, {"money", yuan}}); };
    auto exchange = [&] { return code("exchange_prize", {{"user_token", viewerToken}, {"prize_id", 1}}); };
    EXPECT_EQ(phoneLogin(QStringLiteral("13711110004")).first.toLongLong(), kLast);
    EXPECT_EQ(withdraw("100"), 200);
    EXPECT_EQ(exchange(), 200);

    auto viewer = devservertest::loginPeer(*server, viewerId, viewerToken);
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->enter(kAnchor));
    sfs::Object gift;
    gift.putInt("gift_id", 1);
    gift.putInt("count", 1);
    gift.putString("message", R"({"chat_type":"3","gift_id":"1"})");
    // A gift is answered with the sender's new balance ("updatechips"), or refused by an "error".
    auto sendGift = [&] {
        const int chips = viewer->count(QStringLiteral("updatechips")), errors = viewer->count(QStringLiteral("error"));
        viewer->send(QStringLiteral("sendgift"), gift);
        if (!waitUntil([&] { return viewer->count(QStringLiteral("updatechips")) > chips || viewer->count(QStringLiteral("error")) > errors; }))
            return QStringLiteral("no answer");
        return viewer->count(QStringLiteral("error")) > errors ? viewer->last(QStringLiteral("error")).value("m").toString()
                                                                : QString();
    };
    EXPECT_EQ(sendGift(), QString());

    // None left.
    const qint64 gold = server->world()->balance(viewerId);
    const qint64 keys = server->world()->user(viewerId)->luckyKeys;
    const qint64 cents = server->world()->user(kAnchor)->rmbCents;
    const QJsonObject newcomer = call("user_login", {{"type", 4}, {"mobilephone", "13711110005"},
                                                     {"sms_code", server->world()->smsCode()}});
    EXPECT_EQ(newcomer.value("code").toInt(), 507);
    EXPECT_EQ(newcomer.value("message").toString(), QStringLiteral("用户编号已用尽，无法创建新账号"));
    EXPECT_EQ(withdraw("101"), 507);
    EXPECT_EQ(exchange(), 507);
    // Refused for what it is, the reason every call that needs a record id gets, not as a failed write; and so
    // is the next one.
    EXPECT_EQ(sendGift(), QStringLiteral("记录编号已用尽，无法记账"));
    EXPECT_EQ(sendGift(), QStringLiteral("记录编号已用尽，无法记账"));
    EXPECT_EQ(server->world()->balance(viewerId), gold);
    EXPECT_EQ(server->world()->user(viewerId)->luckyKeys, keys);
    EXPECT_EQ(server->world()->user(kAnchor)->rmbCents, cents);
    EXPECT_EQ(server->world()->userByPhone(QStringLiteral("13711110005")), nullptr);
    viewer.reset();
    server.reset();
    ASSERT_TRUE(editRow("meta", "wallet", {{"nextRecordId", qint64(999999999999999998)}}));

    // After a restart: what was answered is all there, under ids in range; the ids stay used up.
    startServer();
    const QString anchor = phoneLogin(kAnchorPhone).second;
    const QString again = phoneLogin(kViewerPhone).second;
    const QJsonArray cash = list("apply_cash_log", anchor);
    const QJsonArray gifts = list("gift_log", anchor);
    ASSERT_EQ(cash.size(), 1);
    ASSERT_EQ(gifts.size(), 1);
    EXPECT_EQ(cash.at(0).toObject().value("id").toString().toLongLong(), kLast - 2);
    EXPECT_EQ(list("gift_log", again).size(), 1);
    EXPECT_EQ(list("exchange_list", again).at(0).toObject().value("recordId").toInteger(), kLast);
    EXPECT_EQ(phoneLogin(QStringLiteral("13711110004")).first.toLongLong(), kLast);
    EXPECT_EQ(phoneLogin(QStringLiteral("13711110005")).first, QString());
    EXPECT_EQ(code("apply_cash", {{"user_token", anchor}, {"money", "100"}}), 507);

    // Feedback's ids come from its stored rows; and a record that an earlier run gave an id of 19 digits
    // (kept among the rows, not as a record) is a record again.
    server.reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(state.path()).filePath("state.db")).constData(), &db), SQLITE_OK);
        const QByteArray insert = "INSERT INTO rows (kind, id, data) VALUES ('feedback', '" + QByteArray::number(kLast)
                                  + R"(', '{"userId":"10006","content":"x"}'), ('giftlog', '10001/1000000000000000001',)"
                                    R"( '{"id":"1000000000000000001","points":"7"}'))";
        EXPECT_EQ(sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    startServer();
    EXPECT_EQ(code("reason", {{"user_token", phoneLogin(kViewerPhone).second}, {"content", "好"}}), 507);
    const QJsonArray kept = list("gift_log", phoneLogin(kAnchorPhone).second);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(0).toObject().value("id").toString(), "1000000000000000001");
}

// The devserver program killed outright keeps what it answered: its state is written before each reply.
TEST_F(StoredWorldTest, AKilledDevserverLosesNothingItAnswered)
{
    QProcess first;
    const QString firstBase = runProgram(first).first;
    ASSERT_FALSE(firstBase.isEmpty()) << first.readAllStandardError().toStdString();
    const QJsonObject v = api(firstBase, "user_login", {{"type", 4}, {"mobilephone", kPhone}, {"sms_code", "123456"}})
                              .value("value").toObject();
    const QString id = v.value("id").toString(), token = v.value("token").toString();
    ASSERT_EQ(api(firstBase, "update_profile", {{"user_token", token}, {"nickname", "留下"}}).value("code").toInt(), 200);
    first.kill();
    first.waitForFinished();

    QProcess second;
    const QString secondBase = runProgram(second).first;
    ASSERT_FALSE(secondBase.isEmpty()) << second.readAllStandardError().toStdString();
    const QJsonObject again = api(secondBase, "user_login", {{"type", 0}, {"id", id}, {"user_token", token}});
    EXPECT_EQ(again.value("code").toInt(), 200);
    EXPECT_EQ(again.value("value").toObject().value("user_info").toObject().value("basic_info").toObject()
                  .value("nickname").toString(), "留下");
    second.kill();
    second.waitForFinished();
}

// A stake in an open round of the devserver program, stopped (SIGTERM) or killed outright (SIGKILL): back
// with its user on the same state folder, once. A stopped server gives it back at once and tells the user
// who is connected; a killed one gives it back when it starts again.
TEST_F(StoredWorldTest, AStakeOfARoundLeftOpenIsGivenBackOnceOverAStopOrAKill)
{
    QString token;
    qint64 start = -1;
    // Each run starts on what the one before left: a stake given back twice would show there.
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGTERM ? "stopped" : "killed");
        QProcess first;
        const auto [base, gamePort] = runProgram(first);
        ASSERT_FALSE(base.isEmpty()) << first.readAllStandardError().toStdString();
        if (token.isEmpty()) {
            token = api(base, "user_login", {{"type", 4}, {"mobilephone", kViewerPhone}, {"sms_code", "123456"}})
                        .value("value").toObject().value("token").toString();
            start = api(base, "user_info", {{"user_token", token}}).value("value").toObject()
                        .value("member_gold").toString().toLongLong();
        }
        // Nothing came back twice: the balance is what it was before any stake.
        EXPECT_EQ(api(base, "user_info", {{"user_token", token}}).value("value").toObject()
                      .value("member_gold").toString().toLongLong(), start);

        // The viewer stakes 100 in the roulette room of the demo anchor 10008 as soon as it takes stakes.
        devservertest::Peer viewer("10006");
        QSignalSpy connected(&viewer.client, &sfs::Client::connected);
        viewer.client.connectToServer(QStringLiteral("127.0.0.1"), gamePort);
        ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));
        sfs::Object login;
        login.putString("user_token", token);
        viewer.client.login(QStringLiteral("Games"), "10006", QString(), login);
        ASSERT_TRUE(viewer.waitFor("serverready"));
        ASSERT_TRUE(viewer.enter("10008"));
        // A stake refused as betting closes waits for the next window.
        auto staked = [&] { return viewer.last("updatechips").value("user_chips").toInteger(-1) == start - 100; };
        int windowsSeen = viewer.last("playgame").value("status").toInt() == 2 ? -1 : 0;
        for (int attempt = 0; attempt < 3 && !staked(); ++attempt) {
            if (windowsSeen >= 0) {
                ASSERT_TRUE(waitUntil([&] { return viewer.count("startbet") > windowsSeen; }, 60000));
            }
            windowsSeen = viewer.count("startbet");
            const int refusals = viewer.count("error");
            viewer.bet("1#100");
            waitUntil([&] { return staked() || viewer.count("error") > refusals; });
        }
        ASSERT_TRUE(staked());

        const qsizetype pushes = viewer.count("updatechips");
        if (signal == SIGTERM) {
            first.terminate();
            ASSERT_TRUE(first.waitForFinished(20000));
            EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
            // Told before the link closed.
            EXPECT_TRUE(waitUntil([&] { return viewer.count("updatechips") > pushes; }));
            EXPECT_EQ(viewer.last("updatechips").value("user_chips").toInteger(), start);
        } else {
            first.kill();
            first.waitForFinished();
        }

        QProcess second;
        const QString again = runProgram(second).first;
        ASSERT_FALSE(again.isEmpty()) << second.readAllStandardError().toStdString();
        EXPECT_EQ(api(again, "user_info", {{"user_token", token}}).value("value").toObject()
                      .value("member_gold").toString().toLongLong(), start);
        second.kill();
        second.waitForFinished();
    }
}

} // namespace StoredWorldTestDetail

} // namespace StoredWorldTestCases
