// The devserver as a server to trust, tried from outside over HTTP and the game port: uploads stay under
// their uploader's prefix, private fields go to their owner, chat lines name their sender from his record,
// one client's floods cost the others nothing, and accounts take only phone numbers.
#include "Http/ApiCall.h"
#include "WorldServerTest.h"
#include "base/UserText.h"
#include "common/ServerEnd.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "devserver/GamePeer.h"
#include "devserver/game/GameConnection.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/UnreadPool.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/ObjectStore.h"
#include "devserver/http/SmsTries.h"
#include "devserver/http/WalletDesk.h"
#include "devserver/http/World.h"
#include "sfs/Codec.h"

#include <QDateTime>
#include <QDir>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TrustTestCases {
using devservertest::Peer;
using devservertest::waitUntil;

namespace TrustTestDetail {

struct Fetched {
    int status = 0;
    QByteArray body;
    QByteArray contentTypeOptions; // the X-Content-Type-Options header
};

Fetched fetch(const QString& url)
{
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url)));
    waitUntil([reply] { return reply->isFinished(); });
    Fetched out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                reply->rawHeader("X-Content-Type-Options")};
    delete reply;
    return out;
}

// A multipart upload as the storage client sends it; the answer's status and JSON.
std::pair<int, QJsonObject> upload(const QString& url, const QString& token, const QString& key, const QByteArray& bytes)
{
    QNetworkAccessManager nam;
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto field = [form](const QByteArray& name, const QByteArray& value, const QByteArray& fileName = {}) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + name + '"';
        if (!fileName.isEmpty())
            disposition += "; filename=\"" + fileName + '"';
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        part.setBody(value);
        form->append(part);
    };
    field("token", token.toUtf8());
    field("key", key.toUtf8());
    field("file", bytes, "file.bin");
    QNetworkReply* reply = nam.post(QNetworkRequest(QUrl(url)), form);
    form->setParent(reply);
    waitUntil([reply] { return reply->isFinished(); });
    const std::pair<int, QJsonObject> out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                          QJsonDocument::fromJson(reply->readAll()).object()};
    delete reply;
    return out;
}

// A game link that logs in as the user over a socket with a small receive buffer (from a loopback address of
// its own when given), enters the anchor's room when one is named, and never reads; its descriptor, -1 when
// it could not connect.
int unreadLink(devserver::DevServer& server, const QString& user, const QString& token, const QString& from = {},
               const QString& anchor = {})
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(server.game()->port());
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small) != 0
        || (!from.isEmpty() && (::inet_pton(AF_INET, from.toLatin1().constData(), &local.sin_addr) != 1
                                || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0))
        || ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    sfs::Message handshake;
    handshake.controller = sfs::Message::kSystemController;
    handshake.action = sfs::Message::kHandshake;
    sfs::Message login;
    login.controller = sfs::Message::kSystemController;
    login.action = sfs::Message::kLogin;
    login.params.putString("zn", server.game()->options().zone);
    login.params.putString("un", user);
    login.params.putString("pw", QString());
    sfs::Object credentials;
    credentials.putString("user_token", token);
    login.params.putObject("p", credentials);
    QByteArray hello = sfs::Codec::encodeFrame(handshake) + sfs::Codec::encodeFrame(login);
    if (!anchor.isEmpty()) {
        sfs::Message enter;
        enter.controller = sfs::Message::kExtensionController;
        enter.action = sfs::Message::kCallExtension;
        enter.params.putString("c", QStringLiteral("playgame"));
        enter.params.putInt("r", -1);
        sfs::Object play;
        play.putLong("user_id", anchor.toLongLong());
        enter.params.putObject("p", play);
        hello += sfs::Codec::encodeFrame(enter);
    }
    if (::send(fd, hello.constData(), size_t(hello.size()), 0) != hello.size()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The bytes that the system holds unsent or unacknowledged on the server's end (in this process) of the
// loopback link whose client end is `client` (its send queue); -1 when no such socket is open here.
qsizetype systemSendQueue(int client, quint16 serverPort)
{
    const int fd = testsupport::serverEndOf(client, serverPort);
    int queued = 0;
    return fd >= 0 && ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

// Bytes waiting to be read on a socket.
qsizetype readable(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// Whether the server's end of the client's link has written to it, and the client has acknowledged all it was
// sent (the last acknowledgement of a full receive window comes after the system's delay).
bool allAcknowledged(int client, quint16 serverPort)
{
    const int fd = testsupport::serverEndOf(client, serverPort);
    int queued = 0, unsent = 0;
    return fd >= 0 && ::ioctl(fd, SIOCOUTQ, &queued) == 0 && ::ioctl(fd, SIOCOUTQNSD, &unsent) == 0 && queued > 0
           && queued == unsent;
}

} // namespace TrustTestDetail

using namespace TrustTestDetail;

class TrustTest : public devservertest::WorldServerTest {
protected:
    QString res(const QString& path) { return server.http()->resourceBaseUrl() + path; }
    QString uploadToken(const QString& sessionToken)
    {
        return api("qiniu_token", {{"user_token", sessionToken}}, false).value("value").toObject().value("qiniu_token").toString();
    }
    // The anchor is live and the viewer in his room, both on the game port.
    void openRoom()
    {
        anchor = devservertest::loginPeer(server, kAnchor);
        viewer = devservertest::loginPeer(server, kViewer);
        ASSERT_TRUE(anchor && viewer);
        ASSERT_TRUE(anchor->goLive(1001));
        ASSERT_TRUE(viewer->enter(kAnchor));
    }
    void say(Peer& p, const QJsonObject& record)
    {
        p.client.sendPublicMessage(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)),
                                   p.client.lastJoinedRoomId());
    }

    std::unique_ptr<Peer> anchor, viewer;
};

// A viewer's uploads named as the resource host's files (the agreement page, a banner, a gift picture,
// another user's avatar) go under his own prefix: every client still gets the host's files, and a profile
// picture must be the user's own upload. Uploads are served as their type says, never as what they look
// like (nosniff).
TEST_F(TrustTest, UploadsStayUnderTheirUploadersPrefix)
{
    const QString viewerToken = token(kViewer);
    const QByteArray forged = "forged";
    for (const QString& key : {QStringLiteral("help/term.html"), QStringLiteral("ads/1.jpg"), QStringLiteral("gift/2.png"),
                               QStringLiteral("avatar/10001.png"), QStringLiteral("u/10001/avatar.png")}) {
        SCOPED_TRACE(key.toStdString());
        const Fetched before = fetch(res(key));
        const auto [status, answer] = upload(server.http()->resourceBaseUrl().replace("/res/", "/upload"),
                                             uploadToken(viewerToken), key, forged);
        ASSERT_EQ(status, 200);
        const QString stored = answer.value("key").toString();
        EXPECT_EQ(stored, "u/" + kViewer + "/" + key);
        const Fetched after = fetch(res(key));
        EXPECT_EQ(after.status, before.status);
        EXPECT_EQ(after.body, before.body);
        const Fetched object = fetch(res(stored));
        EXPECT_EQ(object.body, forged);
        EXPECT_EQ(object.contentTypeOptions, "nosniff");
    }

    // The anchor's own upload is his; the viewer cannot wear it.
    const QString anchorToken = token(kAnchor);
    const auto [status, answer] = upload(server.http()->resourceBaseUrl().replace("/res/", "/upload"),
                                         uploadToken(anchorToken), "avstar/1.jpg", "anchor's face");
    ASSERT_EQ(status, 200);
    const QString anchorsKey = answer.value("key").toString();
    EXPECT_EQ(api("update_profile", {{"user_token", viewerToken}, {"image", anchorsKey}}).value("code").toInt(), 400);
    EXPECT_NE(world()->user(kViewer)->avatar, anchorsKey);
    const QString own = "u/" + kViewer + "/gift/2.png";
    EXPECT_EQ(api("update_profile", {{"user_token", viewerToken}, {"image", own}}).value("code").toInt(), 200);
    EXPECT_EQ(world()->user(kViewer)->avatar, own);
    EXPECT_EQ(api("update_profile", {{"user_token", anchorToken}, {"image", "gift/2.png"}}).value("code").toInt(), 400);
}

// An upload token is its session's: a logout or a newer login ends it (the user's picture stays as it
// was), it expires, and a user holds a few at once however often he asks; expired ones are pruned.
TEST_F(TrustTest, UploadTokensEndWithTheirSessionAndAreBounded)
{
    const QString uploadUrl = server.http()->resourceBaseUrl().replace("/res/", "/upload");
    const QString phone = world()->user(kViewer)->phone;
    auto login = [&] {
        return api("user_login", {{"type", 4}, {"mobilephone", phone}, {"sms_code", world()->smsCode()}})
            .value("value").toObject().value("token").toString();
    };
    const QString picture = world()->user(kViewer)->avatar;
    const struct {
        const char* name;
        std::function<void(const QString& session)> end;
    } ends[] = {
        {"logout", [&](const QString& session) { api("user_logout", {{"user_token", session}}); }},
        {"a newer login", [&](const QString&) { login(); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        const QString session = login();
        const QString before = uploadToken(session);
        ASSERT_FALSE(before.isEmpty());
        e.end(session);
        EXPECT_EQ(upload(uploadUrl, before, "avstar/1.jpg", "after the end").first, 401);
        EXPECT_EQ(world()->user(kViewer)->avatar, picture);
    }

    // However often a user asks, he holds kMaxTokensPerUser: each new one ends his oldest.
    qint64 now = QDateTime::currentSecsSinceEpoch();
    world()->objects()->setClock([&now] { return now; });
    const QString session = login();
    QStringList tokens;
    for (int i = 0; i < 3 * devserver::ObjectStore::kMaxTokensPerUser; ++i)
        tokens.append(uploadToken(session));
    EXPECT_EQ(world()->objects()->tokenCount(), devserver::ObjectStore::kMaxTokensPerUser);
    EXPECT_EQ(upload(uploadUrl, tokens.first(), "a.jpg", "a").first, 401);
    EXPECT_EQ(upload(uploadUrl, tokens.last(), "a.jpg", "a").first, 200);

    // A token serves within its hour; after it, it is refused, and pruned at the next ask of anyone.
    now += devserver::ObjectStore::kTokenSeconds;
    EXPECT_EQ(upload(uploadUrl, tokens.at(tokens.size() - 2), "b.jpg", "b").first, 200);
    now += 1;
    EXPECT_EQ(upload(uploadUrl, tokens.at(tokens.size() - 3), "c.jpg", "c").first, 401);
    ASSERT_GT(world()->objects()->tokenCount(), 1);
    EXPECT_FALSE(uploadToken(token(kAnchor)).isEmpty());
    EXPECT_EQ(world()->objects()->tokenCount(), 1);
    world()->objects()->setClock({});
}

// Uploads stop while the disk of the objects would be left with less than its reserve (the upload's own
// bytes counted), refused with the reason; the world's own writes (a new account, a profile) go on.
TEST_F(TrustTest, UploadsStopAtTheDisksReserve)
{
    const QString uploadUrl = server.http()->resourceBaseUrl().replace("/res/", "/upload");
    const QString session = token(kViewer);
    devserver::ObjectStore& objects = *world()->objects();
    constexpr qint64 kMb = 1024 * 1024;
    objects.setFreeSpaceSource([](const QString&) { return 10 * kMb; });
    objects.setDiskReserveBytes(8 * kMb);
    const struct {
        const char* name;
        qint64 bytes;
        int status;
    } cases[] = {
        {"leaves more than the reserve", kMb, 200},
        {"leaves the reserve itself", 2 * kMb, 200},
        {"would go into the reserve", 2 * kMb + 1, 507},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, answer] = upload(uploadUrl, uploadToken(session), "clip.mp4", QByteArray(c.bytes, 'c'));
        EXPECT_EQ(status, c.status);
        if (status == 507) {
            EXPECT_TRUE(answer.value("error").toString().contains("8 MB")) << answer.value("error").toString().toStdString();
        }
    }

    // The free space is the disk's own (the folder's file system, as statvfs reads it).
    objects.setFreeSpaceSource({});
    const qint64 free = devserver::ObjectStore::freeSpaceOf(QDir::tempPath());
    ASSERT_GT(free, 0);
    objects.setDiskReserveBytes(free + 1024 * kMb);
    EXPECT_EQ(upload(uploadUrl, uploadToken(session), "a.jpg", "a").first, 507);
    const QJsonObject newcomer = api("user_login", {{"type", 4}, {"mobilephone", "13900000001"},
                                                    {"sms_code", world()->smsCode()}});
    EXPECT_EQ(newcomer.value("code").toInt(), 200);
    EXPECT_EQ(api("update_profile", {{"user_token", session}, {"sign", "还有地方"}}).value("code").toInt(), 200);
    objects.setDiskReserveBytes(0);
    EXPECT_EQ(upload(uploadUrl, uploadToken(session), "a.jpg", "a").first, 200);
}

// Phone, coins, income and Alipay account reach their owner only: not through "user_info2" (no session),
// another user's "user_info" or the lists that carry users.
TEST_F(TrustTest, PrivateFieldsGoToTheirOwnerOnly)
{
    world()->user(kAnchor)->alipayName = QStringLiteral("张三");
    world()->user(kAnchor)->alipayUser = QStringLiteral("zhang@example.com");
    const QStringList privateFields = {"member_mobile", "bind_mobilephone", "member_gold", "member_balance",
                                       "member_rmb", "alipay_name", "alipay_user", "unread", "member_isnew"};
    const QString viewerToken = token(kViewer);
    QJsonArray lives = api("live_list", {{"user_token", viewerToken}, {"page", 1}}, false).value("value").toArray();
    ASSERT_FALSE(lives.isEmpty());
    const struct {
        const char* what;
        QJsonObject user;
    } others[] = {
        {"user_info2", api("user_info2", {{"user_id", kAnchor}}).value("value").toObject()},
        {"user_info of another", api("user_info", {{"user_token", viewerToken}, {"user_id", kAnchor}}, false)
                                     .value("value").toObject()},
        {"live_list", lives.first().toObject().value("live_member_info").toObject()},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        EXPECT_EQ(o.user.value("member_id").toString(), kAnchor);
        EXPECT_FALSE(o.user.value("basic_info").toObject().value("nickname").toString().isEmpty());
        for (const QString& field : privateFields)
            EXPECT_FALSE(o.user.contains(field)) << field.toStdString();
    }

    // The owner gets them, from "user_info" and from his login.
    const QJsonObject own = api("user_info", {{"user_token", token(kAnchor)}}, false).value("value").toObject();
    EXPECT_EQ(own.value("member_mobile").toString(), world()->user(kAnchor)->phone);
    EXPECT_EQ(own.value("alipay_user").toString(), "zhang@example.com");
    EXPECT_EQ(own.value("member_gold").toString(), QString::number(world()->balance(kAnchor)));
    const QJsonObject login = api("user_login", {{"type", 4}, {"mobilephone", world()->user(kAnchor)->phone},
                                                 {"sms_code", world()->smsCode()}});
    EXPECT_EQ(login.value("value").toObject().value("user_info").toObject().value("member_rmb").toString(),
              devserver::World::yuanText(world()->user(kAnchor)->rmbCents));
}

// A chat line names its sender as his record does; gift lines come from "sendgift" only (made from the gift
// list), the operator's lines from operators only.
TEST_F(TrustTest, ChatLinesNameTheSenderFromHisRecord)
{
    openRoom();
    const devserver::World::User& me = *world()->user(kViewer);
    say(*viewer, {{"chat_type", "1"}, {"chat_msg", "hi"}, {"chat_id", kAnchor}, {"chat_name", "岚屿TV管理员"},
                  {"chat_level", "99"}, {"gift_name", "游轮"}, {"chat_touxiang", "http://evil/x.png"}});
    say(*viewer, {{"chat_type", "4"}, {"chat_msg", "系统公告"}});
    say(*viewer, {{"chat_type", "3"}, {"gift_id", "8"}, {"gift_name", "游轮"}});
    say(*viewer, {{"chat_type", "2"}, {"chat_msg", "进入了游戏间"}});
    ASSERT_TRUE(viewer->sync());
    ASSERT_TRUE(anchor->sync());
    QList<QJsonObject> lines = anchor->chatRecords();
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject expected{{"chat_type", "1"}, {"chat_msg", "hi"}, {"chat_id", kViewer}, {"chat_name", me.nickname},
                               {"chat_level", QString::number(me.level)}, {"chat_touxiang", me.avatar},
                               {"chat_sex", me.gender}, {"count", 0}};
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(lines[1].value("chat_type").toString(), "2");
    EXPECT_EQ(lines[1].value("chat_id").toString(), kViewer);

    // An operator may speak as one.
    world()->user(kViewer)->isOperator = true;
    say(*viewer, {{"chat_type", "4"}, {"chat_msg", "系统公告"}});
    ASSERT_TRUE(viewer->sync());
    ASSERT_TRUE(anchor->sync());
    lines = anchor->chatRecords();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].value("chat_type").toString(), "4");

    // The rose is sent: its line says so, whatever the sender's record claimed.
    sfs::Object gift;
    gift.putInt("gift_id", 2);
    gift.putInt("count", 1);
    gift.putString("message", R"({"chat_type":"3","chat_id":"10001","chat_name":"x","gift_id":"1","gift_name":"棒棒糖","testUUID":"A-1"})");
    viewer->send("sendgift", gift);
    ASSERT_TRUE(anchor->waitFor("updategift"));
    const QJsonObject line = QJsonDocument::fromJson(anchor->last("updategift").value("message").toString().toUtf8()).object();
    EXPECT_EQ(line.value("gift_id").toString(), "2");
    EXPECT_EQ(line.value("gift_name").toString(), QStringLiteral("玫瑰"));
    EXPECT_EQ(line.value("gift_icon").toString(), world()->gift(2)->icon);
    EXPECT_EQ(line.value("chat_id").toString(), kViewer);
    EXPECT_EQ(line.value("chat_name").toString(), me.nickname);
    EXPECT_EQ(line.value("chat_type").toString(), "3");
    EXPECT_EQ(line.value("testUUID").toString(), "A-1");
}

// One user's public messages: a burst, then one a second; the others' are not held back by his.
TEST_F(TrustTest, ChatIsRateLimitedPerUser)
{
    server.game()->clock().setManual(true);
    openRoom();
    const int burst = server.game()->options().chatBurst;
    for (int i = 0; i < burst + 10; ++i)
        say(*viewer, {{"chat_type", "1"}, {"chat_msg", QString::number(i)}});
    say(*anchor, {{"chat_type", "1"}, {"chat_msg", "anchor"}});
    ASSERT_TRUE(viewer->sync());
    ASSERT_TRUE(anchor->sync());
    QList<QJsonObject> lines = anchor->chatRecords();
    ASSERT_EQ(lines.size(), burst + 1);
    EXPECT_EQ(std::count_if(lines.cbegin(), lines.cend(), [](const QJsonObject& l) { return l.value("chat_msg") == "anchor"; }), 1);

    server.game()->clock().advance(server.game()->options().chatIntervalMs);
    say(*viewer, {{"chat_type", "1"}, {"chat_msg", "later"}});
    say(*viewer, {{"chat_type", "1"}, {"chat_msg", "too soon"}});
    ASSERT_TRUE(viewer->sync());
    ASSERT_TRUE(anchor->sync());
    lines = anchor->chatRecords();
    ASSERT_EQ(lines.size(), burst + 2);
    EXPECT_EQ(lines.last().value("chat_msg").toString(), "later");
}

// The cap on a public message's text holds for any text: a chat record's chat_msg, and the whole of a message
// that is no chat record (relayed as it is when within the cap). It is the application's bound, in UTF-16
// units. A text line in which nothing shows is not relayed either: it would be an empty row for everyone.
TEST_F(TrustTest, EveryPublicMessageKeepsToTheTextCapAndShowsSomething)
{
    server.game()->clock().setManual(true);
    openRoom();
    const int cap = server.game()->options().maxChatText;
    ASSERT_EQ(cap, base::UserText::kMaxChatText);
    auto record = [](const QString& text, const char* type = "1") {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"chat_type", type}, {"chat_msg", text}}).toJson(QJsonDocument::Compact));
    };
    const struct {
        QString sent;
        QString shown; // what the room gets (a record's chat_msg); empty: nothing
    } cases[] = {
        {QString(cap, u'啊'), QString(cap, u'啊')},
        {QString(cap + 1, u'a'), {}},
        {QString(60000, u'a'), {}},
        {record(QString(cap, u'b')), QString(cap, u'b')},
        {record(QString(cap + 1, u'b')), {}},
        {record(QString(cap - 2, u'b') + QStringLiteral("😀")), QString(cap - 2, u'b') + QStringLiteral("😀")},
        {record(QString(cap - 1, u'b') + QStringLiteral("😀")), {}},
        {record(QStringLiteral("  \u3000\t")), {}},
        {record(QStringLiteral("\u200b\u200d\ufe0f")), {}},
        {QStringLiteral(R"({"chat_type":"1"})"), {}},
        {QStringLiteral(" \u00a0 "), {}},
        {record(QStringLiteral("\u3000好")), QStringLiteral("\u3000好")},
    };
    QStringList expected;
    for (const auto& c : cases) {
        viewer->client.sendPublicMessage(c.sent, viewer->client.lastJoinedRoomId());
        if (!c.shown.isEmpty())
            expected.append(c.shown);
        // None held back by the rate limit.
        ASSERT_TRUE(viewer->sync());
        server.game()->clock().advance(server.game()->options().chatIntervalMs);
    }
    ASSERT_TRUE(viewer->sync());
    ASSERT_TRUE(anchor->sync());
    QStringList shown;
    for (const QString& m : std::as_const(anchor->messages)) {
        const QJsonObject line = QJsonDocument::fromJson(m.toUtf8()).object();
        shown.append(line.isEmpty() ? m : line.value("chat_msg").toString());
    }
    EXPECT_EQ(shown, expected);
}

// A compressed frame that inflates beyond the announced message size ends its link; the others go on.
TEST_F(TrustTest, AnInflatedFrameIsBoundByTheAnnouncedMessageSize)
{
    std::unique_ptr<Peer> other = devservertest::loginPeer(server, kAnchor);
    ASSERT_TRUE(other);
    QTcpSocket bomb;
    bomb.connectToHost(QStringLiteral("127.0.0.1"), server.game()->port());
    ASSERT_TRUE(bomb.waitForConnected(5000));
    sfs::Message handshake;
    handshake.controller = sfs::Message::kSystemController;
    handshake.action = sfs::Message::kHandshake;
    handshake.params.putString("api", QStringLiteral("1.7.6"));
    bomb.write(sfs::Codec::encodeFrame(handshake));
    ASSERT_TRUE(waitUntil([&] { return bomb.bytesAvailable() > 0; }));

    // A well-formed request of about twice the announced size, compressed to a few kilobytes.
    sfs::Message big;
    big.controller = sfs::Message::kExtensionController;
    big.action = sfs::Message::kCallExtension;
    big.params.putString("c", QStringLiteral("keepconnection"));
    sfs::Object filler;
    for (qsizetype i = 0; i * 15000 < server.game()->options().maxMessageSize * 2; ++i)
        filler.putString(std::to_string(i), QString(15000, u'x'));
    big.params.putObject("p", filler);
    sfs::FrameOptions plain;
    plain.compressionThreshold = plain.maxMessageSize = 64 * 1024 * 1024;
    const QByteArray whole = sfs::Codec::encodeFrame(big, plain);
    ASSERT_GT(whole.size(), server.game()->options().maxMessageSize);
    const QByteArray payload = sfs::Codec::compress(whole.mid(5));
    ASSERT_LT(payload.size(), 0xFFFF);
    QByteArray frame(1, char(sfs::Codec::kBinaryBit | sfs::Codec::kCompressedBit));
    frame.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF)).append(payload);
    QSignalSpy errors(server.game(), &devserver::GameServer::protocolError);
    bomb.write(frame);
    ASSERT_TRUE(waitUntil([&] { return bomb.state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().at(1).toString().contains("exceeds")) << errors.last().at(1).toString().toStdString();
    EXPECT_TRUE(other->sync());
}

// A link that sends many frames at once has them decoded a few at a time: another link's request is
// answered before the flood is through.
TEST_F(TrustTest, OneLinksFloodDoesNotStarveTheOthers)
{
    std::unique_ptr<Peer> flood = devservertest::loginPeer(server, kAnchor);
    std::unique_ptr<Peer> other = devservertest::loginPeer(server, kViewer);
    ASSERT_TRUE(flood && other);
    constexpr int kFrames = 2000;
    int floodLogged = 0;
    int floodWhenAnswered = -1;
    bool asked = false;
    QObject context;
    QObject::connect(server.game(), &devserver::GameServer::requestLogged, &context,
                     [&](const devserver::LoggedRequest& r) {
                         if (r.userName != kAnchor || r.command != "keepconnection")
                             return;
                         ++floodLogged;
                         if (!asked) {
                             asked = true;
                             other->send("reportuser", sfs::Object(), false);
                         }
                     });
    QObject::connect(&other->client, &sfs::Client::extensionResponse, &context, [&](const QString& command) {
        if (command == "reportuser" && floodWhenAnswered < 0)
            floodWhenAnswered = floodLogged;
    });
    for (int i = 0; i < kFrames; ++i)
        flood->send("keepconnection", sfs::Object(), false);
    ASSERT_TRUE(waitUntil([&] { return floodLogged == kFrames && floodWhenAnswered >= 0; }, 20000));
    EXPECT_LT(floodWhenAnswered, kFrames);
}

// A peer that leaves what it is sent unread is dropped once more than the send limit waits for it; a peer
// that reads keeps getting everything.
TEST_F(TrustTest, ASlowReaderIsDroppedNotBufferedFor)
{
    devserver::GameServerOptions options = server.game()->options();
    options.maxSendQueueBytes = 256 * 1024;
    server.game()->setOptions(options);
    std::unique_ptr<Peer> fast = devservertest::loginPeer(server, kViewer);
    ASSERT_TRUE(fast);
    const QString slow = world()->addUser(QString(), QStringLiteral("慢读者")).id;

    // The slow peer logs in over a socket with a small receive buffer and never reads.
    const int fd = unreadLink(server, slow, world()->openSession(slow));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(waitUntil([&] { return server.game()->isConnected(slow); }));

    // Random letters: the frames stay large after compression.
    QString noise(32 * 1024, u' ');
    for (QChar& c : noise)
        c = QChar(u'!' + QRandomGenerator::global()->bounded(90));
    sfs::Object big;
    big.putString("s", noise);
    constexpr int kPushes = 600; // about 16 MB
    int sent = 0;
    for (; sent < kPushes && server.game()->isConnected(slow); ++sent) {
        server.game()->sendExtension(slow, "push", big);
        server.game()->sendExtension(kViewer, "push", big);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(server.game()->isConnected(slow));
    EXPECT_LT(sent, kPushes);
    ASSERT_TRUE(waitUntil([&] { return fast->count("push") == sent; }, 20000));
    EXPECT_TRUE(server.game()->isConnected(kViewer));
    ::close(fd);
}

// A link dropped for what it left unread is logged with the bound that was short: its address's share, or the
// pool of all links.
TEST_F(TrustTest, ADroppedLinkNamesTheBoundThatWasShort)
{
    constexpr qsizetype kShort = 512 * 1024, kAmple = 64 * 1024 * 1024;
    const struct {
        const char* name;
        qsizetype pool, share;
        QString logged;
    } cases[] = {
        {"its address's share", kAmple, kShort, QStringLiteral("unread bytes of its address passed 524288")},
        {"the pool", kShort, kAmple, QStringLiteral("unread bytes of all links passed 524288")},
    };
    QString noise(32 * 1024, u' ');
    for (QChar& c : noise)
        c = QChar(u'!' + QRandomGenerator::global()->bounded(90));
    sfs::Object big;
    big.putString("s", noise);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::GameServerOptions options = server.game()->options();
        options.maxUnreadBytes = c.pool;
        options.maxUnreadBytesPerAddress = c.share;
        server.game()->setOptions(options);
        const QString slow = world()->addUser(QString(), QStringLiteral("不读")).id;
        const int fd = unreadLink(server, slow, world()->openSession(slow));
        ASSERT_GE(fd, 0);
        const auto closeLink = qScopeGuard([fd] { ::close(fd); });
        ASSERT_TRUE(waitUntil([&] { return server.game()->isConnected(slow); }));
        QSignalSpy errors(server.game(), &devserver::GameServer::protocolError);
        for (int i = 0; i < 200 && server.game()->isConnected(slow); ++i) {
            server.game()->sendExtension(slow, "push", big);
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(server.game()->isConnected(slow));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().at(1).toString().contains(c.logged)) << errors.first().at(1).toString().toStdString();
    }
}

// The system keeps little of what a peer that does not read is sent (on loopback it would take megabytes for
// each such link, out of the memory every TCP connection of the machine shares): the rest waits in the
// server, and whatever the system does hold for the peer is counted as unread too, so the pools and the send
// limit bound all of it. Counted exactly: once the peer reads, it gets what the server counted, beside what
// was in its own receive queue already.
TEST_F(TrustTest, WhatTheSystemHoldsForALinkIsBoundedAndCounted)
{
    devserver::GameServerOptions options = server.game()->options();
    options.maxSendQueueBytes = options.maxUnreadBytes = options.maxUnreadBytesPerAddress = 64 * 1024 * 1024;
    server.game()->setOptions(options);
    const QString slow = world()->addUser(QString(), QStringLiteral("不读")).id;
    const int fd = unreadLink(server, slow, world()->openSession(slow));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(waitUntil([&] { return server.game()->isConnected(slow); }));
    // What the login brought is read, so that what follows is the pushes alone.
    ASSERT_TRUE(waitUntil([&] { return server.game()->unreadBytes() == 0; }));
    QByteArray drained(1 << 20, '\0');
    while (readable(fd) > 0)
        ::recv(fd, drained.data(), size_t(drained.size()), MSG_DONTWAIT);

    // Random letters: the frames stay large after compression. About 8 MB, twice what the system would keep.
    QString noise(32 * 1024, u' ');
    for (QChar& c : noise)
        c = QChar(u'!' + QRandomGenerator::global()->bounded(90));
    sfs::Object big;
    big.putString("s", noise);
    qsizetype mostInTheSystem = 0;
    for (int i = 0; i < 300 && server.game()->isConnected(slow); ++i) {
        server.game()->sendExtension(slow, "push", big);
        QCoreApplication::processEvents();
        mostInTheSystem = qMax(mostInTheSystem, systemSendQueue(fd, server.game()->port()));
    }
    ASSERT_TRUE(server.game()->isConnected(slow));
    EXPECT_GT(mostInTheSystem, 0);
    EXPECT_LE(mostInTheSystem, 2 * devserver::GameConnection::kSystemSendBytes);

    // Settled: nothing moves while the peer does not read.
    qsizetype counted = -1, inItsQueue = -1;
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        const qsizetype c = server.game()->unreadBytes(), q = readable(fd);
        const bool same = c == counted && q == inItsQueue;
        counted = c;
        inItsQueue = q;
        return same;
    }));
    ASSERT_GT(counted, 4 * 1024 * 1024);
    // The peer reads everything now.
    qsizetype got = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (ssize_t n; (n = ::recv(fd, drained.data(), size_t(drained.size()), MSG_DONTWAIT)) > 0;)
            got += n;
        return server.game()->unreadBytes() == 0 && readable(fd) == 0;
    }, 20000));
    EXPECT_EQ(got, inItsQueue + counted);
    ::close(fd);
}

// What the game links leave unread is bounded for all of them together and for each client address: links
// that stopped reading (from three addresses) are dropped, those holding the most first, while the members
// who read keep getting every line of a busy chat, and the pool's count stays within its bounds throughout.
TEST_F(TrustTest, WhatLinksLeaveUnreadIsBoundedAndTheSlowestGoFirst)
{
    constexpr qsizetype kPool = 2 * 1024 * 1024;
    constexpr qsizetype kShare = 1024 * 1024;
    devserver::GameServerOptions options = server.game()->options();
    options.maxUnreadBytes = kPool;
    options.maxUnreadBytesPerAddress = kShare;
    options.chatIntervalMs = 0; // as fast as the test sends
    server.game()->setOptions(options);

    std::vector<std::unique_ptr<Peer>> readers;
    for (int i = 0; i < 3; ++i) {
        readers.push_back(devservertest::loginPeer(server, world()->addUser(QString(), QStringLiteral("读者%1").arg(i)).id));
        ASSERT_TRUE(readers.back() && readers.back()->enter(kAnchor));
    }
    // Links that enter the room and never read, four from each of three addresses.
    const QStringList addresses{"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    QStringList stalled;
    std::vector<int> fds;
    for (const QString& from : addresses) {
        for (int i = 0; i < 4; ++i) {
            const QString user = world()->addUser(QString(), QStringLiteral("不读%1").arg(stalled.size())).id;
            fds.push_back(unreadLink(server, user, world()->openSession(user), from, kAnchor));
            ASSERT_GE(fds.back(), 0);
            stalled.append(user);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return server.game()->usersInRoom("live_" + kAnchor).size() >= 3 + stalled.size(); }));

    // The readers chat lines of 500 random letters (they stay large after compression) until every link
    // that does not read is gone.
    auto connectedStalled = [&] {
        return std::count_if(stalled.cbegin(), stalled.cend(), [&](const QString& u) { return server.game()->isConnected(u); });
    };
    qsizetype mostHeld = 0, mostOfAnAddress = 0;
    int lines = 0;
    for (; lines < 20000 && connectedStalled() > 0; ++lines) {
        QString text(500, u' ');
        for (QChar& c : text)
            c = QChar(u'!' + QRandomGenerator::global()->bounded(90));
        Peer& reader = *readers.at(lines % readers.size());
        const QJsonObject line{{"chat_type", "1"}, {"chat_msg", text}};
        reader.client.sendPublicMessage(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)),
                                        reader.client.lastJoinedRoomId());
        QCoreApplication::processEvents();
        mostHeld = qMax(mostHeld, server.game()->unreadBytes());
        for (const QString& from : addresses)
            mostOfAnAddress = qMax(mostOfAnAddress, server.game()->unreadBytesOf(from));
    }
    EXPECT_EQ(connectedStalled(), 0);
    EXPECT_LE(mostHeld, kPool);
    EXPECT_LE(mostOfAnAddress, kShare);
    // The pool filled before anyone was dropped: the links were dropped for it, not for their own limit.
    EXPECT_GT(mostOfAnAddress, kShare / 2);
    for (const auto& reader : readers) {
        ASSERT_TRUE(waitUntil([&] { return reader->messages.size() >= lines; }, 30000));
        EXPECT_TRUE(server.game()->isConnected(reader->name));
    }
    EXPECT_TRUE(waitUntil([&] { return server.game()->unreadBytes() == 0; }));
    for (int fd : fds)
        ::close(fd);
}

// A member who takes what the room is sent, however slowly, stays while members whose peers take nothing are
// there to go: when the links' unread bytes pass the pool, the links whose peers acknowledged nothing for a
// while are dropped first, though the slow reader, behind since long before they came, holds more than any of
// them. Once they are gone, the slow reader reads everything it was sent.
TEST_F(TrustTest, ASlowReaderStaysWhileLinksThatTakeNothingGo)
{
    constexpr qsizetype kPool = 1024 * 1024;
    devserver::GameServerOptions options = server.game()->options();
    options.maxUnreadBytes = kPool;
    options.maxUnreadBytesPerAddress = options.maxSendQueueBytes = 64 * 1024 * 1024;
    server.game()->setOptions(options);
    server.game()->clock().setManual(true);
    QString noise(16 * 1024, u' ');
    for (QChar& c : noise)
        c = QChar(u'!' + QRandomGenerator::global()->bounded(90));
    sfs::Object push;
    push.putString("s", noise);
    const QString room = "live_" + kAnchor;

    // The slow reader reads a little at a time through a small receive buffer, and falls behind.
    const QString slow = world()->addUser(QString(), QStringLiteral("慢读")).id;
    const int reader = unreadLink(server, slow, world()->openSession(slow), QStringLiteral("127.0.0.1"), kAnchor);
    ASSERT_GE(reader, 0);
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });
    ASSERT_TRUE(waitUntil([&] { return server.game()->usersInRoom(room).contains(slow); }));
    qsizetype read = 0;
    // A step: the room is sent a push; the reader reads what its small buffer holds (what it read acknowledged
    // at once) and gets more before the server's clock goes on. It empties its buffer: a window opened by less
    // than half is not told to the server until the server asks, which may be seconds later.
    auto step = [&](bool pushed = true) {
        if (pushed)
            server.game()->sendExtensionToRoom(room, QStringLiteral("push"), push);
        QCoreApplication::processEvents();
        const int quick = 1;
        ::setsockopt(reader, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
        char chunk[16384];
        read += qMax<ssize_t>(0, ::recv(reader, chunk, sizeof chunk, MSG_DONTWAIT));
        waitUntil([&] { return readable(reader) > 0; }, 30000);
        QCoreApplication::processEvents();
        server.game()->clock().advance(500);
    };
    for (int i = 0; i < 60; ++i)
        step();
    ASSERT_TRUE(server.game()->isConnected(slow));
    const qsizetype behind = server.game()->unreadBytes();
    ASSERT_GT(behind, kPool / 3) << behind;

    // Links that never read join from other addresses.
    QStringList stalled;
    std::vector<int> fds;
    for (int i = 0; i < 6; ++i) {
        const QString user = world()->addUser(QString(), QStringLiteral("不读%1").arg(i)).id;
        fds.push_back(unreadLink(server, user, world()->openSession(user), QStringLiteral("127.0.0.%1").arg(2 + i % 3), kAnchor));
        ASSERT_GE(fds.back(), 0);
        stalled.append(user);
    }
    const auto closeStalled = qScopeGuard([&] {
        for (const int fd : fds)
            ::close(fd);
    });
    ASSERT_TRUE(waitUntil([&] { return server.game()->usersInRoom(room).size() >= 1 + stalled.size(); }));
    // They are sent what fills their small buffers, and take nothing more for a while before the pool is short
    // (however late a loaded machine tells what their buffers took); the slow reader reads on meanwhile.
    server.game()->sendExtensionToRoom(room, QStringLiteral("push"), push);
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(fds.cbegin(), fds.cend(), [&](int fd) { return allAcknowledged(fd, server.game()->port()); });
    }, 30000));
    for (qint64 quiet = 0; quiet <= devserver::DescriptorBudget::kTakenMs; quiet += 500)
        step(false);
    auto connectedStalled = [&] {
        return std::count_if(stalled.cbegin(), stalled.cend(), [&](const QString& u) { return server.game()->isConnected(u); });
    };
    for (int i = 0; i < 400 && connectedStalled() > 0; ++i) {
        ASSERT_TRUE(server.game()->isConnected(slow)) << "after " << i << " pushes, with " << connectedStalled()
                                                      << " links that take nothing still there";
        step();
        EXPECT_LE(server.game()->unreadBytes(), kPool);
    }
    EXPECT_EQ(connectedStalled(), 0);
    EXPECT_TRUE(server.game()->isConnected(slow));
    // It reads all it was sent.
    EXPECT_TRUE(waitUntil([&] {
        char chunk[65536];
        for (ssize_t n; (n = ::recv(reader, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
            read += n;
        return server.game()->unreadBytes() == 0 && readable(reader) == 0;
    }, 20000));
    EXPECT_TRUE(server.game()->isConnected(slow));
}

// When what links leave unread passes the pool, a link whose peer has acknowledged nothing at the last looks at
// it (it stopped reading a second ago) goes before a steady reader, though the reader holds more.
TEST_F(TrustTest, ALinkThatStoppedTakingGoesBeforeASteadyReaderThatHoldsMore)
{
    devserver::GameServerOptions options = server.game()->options();
    options.maxUnreadBytesPerAddress = options.maxSendQueueBytes = 64 * 1024 * 1024;
    server.game()->setOptions(options);
    server.game()->clock().setManual(true);
    QString noise(8 * 1024, u' ');
    for (QChar& c : noise)
        c = QChar(u'!' + QRandomGenerator::global()->bounded(90));
    sfs::Object push;
    push.putString("s", noise);
    const QString steady = world()->addUser(QString(), QStringLiteral("稳读")).id;
    const QString stopped = world()->addUser(QString(), QStringLiteral("停读")).id;
    const int reader = unreadLink(server, steady, world()->openSession(steady), QStringLiteral("127.0.0.2"));
    const int quiet = unreadLink(server, stopped, world()->openSession(stopped), QStringLiteral("127.0.0.3"));
    ASSERT_GE(reader, 0);
    ASSERT_GE(quiet, 0);
    const auto closeBoth = qScopeGuard([&] {
        ::close(reader);
        ::close(quiet);
    });
    ASSERT_TRUE(waitUntil([&] { return server.game()->isLoggedIn(steady) && server.game()->isLoggedIn(stopped); }));
    // The steady reader falls behind, reading 2 KB of each 8 KB it is sent; then the other is sent what fills
    // its receive buffer, and takes nothing more.
    auto step = [&] {
        server.game()->sendExtension(steady, QStringLiteral("push"), push);
        QCoreApplication::processEvents();
        char chunk[2048];
        (void)!::recv(reader, chunk, sizeof chunk, MSG_DONTWAIT);
        const int quick = 1;
        ::setsockopt(reader, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
        // Before the server's clock goes on: a window this small may take seconds to be told open.
        waitUntil([&] { return readable(reader) > 0; }, 30000);
        QCoreApplication::processEvents();
        server.game()->clock().advance(250);
    };
    for (int i = 0; i < 12; ++i)
        step();
    for (int i = 0; i < 2; ++i)
        server.game()->sendExtension(stopped, QStringLiteral("push"), push);
    ASSERT_TRUE(waitUntil([&] { return allAcknowledged(quiet, server.game()->port()); }));
    const qsizetype quietHolds = server.game()->unreadBytesOf(QStringLiteral("127.0.0.3"));
    for (int i = 0; i < 4; ++i)
        step();
    ASSERT_GT(server.game()->unreadBytesOf(QStringLiteral("127.0.0.2")), quietHolds);
    ASSERT_TRUE(server.game()->isConnected(stopped));

    // The steady reader's next pushes pass the pool, within the second after.
    options.maxUnreadBytes = server.game()->unreadBytes() + 4 * 1024;
    server.game()->setOptions(options);
    for (int i = 0; i < 3 && server.game()->isConnected(stopped); ++i)
        step();
    EXPECT_FALSE(server.game()->isConnected(stopped));
    EXPECT_TRUE(server.game()->isConnected(steady));
}

// A link is measured again before it is dropped for the pool: one that has taken all it was sent since it was
// last measured (nothing was written to it since) is not dropped for what it held then; the link whose next
// message passes the pool, and that takes nothing, is.
TEST_F(TrustTest, ALinkIsMeasuredAgainBeforeItIsDroppedForThePool)
{
    constexpr qsizetype kPool = 16 * 1024;
    devserver::GameServerOptions options = server.game()->options();
    options.maxUnreadBytes = kPool;
    options.maxUnreadBytesPerAddress = options.maxSendQueueBytes = 64 * 1024 * 1024;
    server.game()->setOptions(options);
    server.game()->clock().setManual(true);
    QString noise(8 * 1024, u' ');
    for (QChar& c : noise)
        c = QChar(u'!' + QRandomGenerator::global()->bounded(90));
    sfs::Object push;
    push.putString("s", noise);
    const QString caughtUp = world()->addUser(QString(), QStringLiteral("读完")).id;
    const QString asking = world()->addUser(QString(), QStringLiteral("不读")).id;
    const int reader = unreadLink(server, caughtUp, world()->openSession(caughtUp), QStringLiteral("127.0.0.2"));
    const int other = unreadLink(server, asking, world()->openSession(asking), QStringLiteral("127.0.0.3"));
    ASSERT_GE(reader, 0);
    ASSERT_GE(other, 0);
    const auto closeBoth = qScopeGuard([&] {
        ::close(reader);
        ::close(other);
    });
    ASSERT_TRUE(waitUntil([&] { return server.game()->isLoggedIn(caughtUp) && server.game()->isLoggedIn(asking); }));
    // The first is sent most of the pool while it reads nothing (all of it waits in the system's buffers), and
    // takes nothing for seconds.
    for (int i = 0; i < 2; ++i)
        server.game()->sendExtension(caughtUp, QStringLiteral("push"), push);
    ASSERT_TRUE(waitUntil([&] { return allAcknowledged(reader, server.game()->port()); }));
    const qsizetype held = server.game()->unreadBytesOf(QStringLiteral("127.0.0.2"));
    ASSERT_GT(held, kPool / 2);
    server.game()->clock().advance(3000);
    // Then it reads all of it; nothing more is written to it, so the server has not looked since.
    ASSERT_TRUE(waitUntil([&] {
        char chunk[65536];
        while (::recv(reader, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
        }
        return systemSendQueue(reader, server.game()->port()) == 0;
    }));

    // The other, which reads nothing, is sent until the pool is passed: it goes, not the one that caught up.
    for (int i = 0; i < 12 && server.game()->isConnected(asking); ++i) {
        server.game()->sendExtension(asking, QStringLiteral("push"), push);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(server.game()->isConnected(asking));
    EXPECT_TRUE(server.game()->isConnected(caughtUp));
}

// The bytes of unfinished requests are bounded across connections: a connection that would pass the
// budget is turned away, the others are served.
TEST_F(TrustTest, RequestBodiesAreBoundedAcrossConnections)
{
    devserver::HttpServer& http = *server.http();
    http.setMaxBufferedBytes(1024 * 1024);
    const QByteArray head = "POST /ClientApi/user_info HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: 900000\r\n\r\n";
    const QByteArray part(600000, 'a');
    QTcpSocket first, second;
    for (QTcpSocket* s : {&first, &second}) {
        s->connectToHost(QStringLiteral("127.0.0.1"), http.port());
        ASSERT_TRUE(s->waitForConnected(5000));
    }
    first.write(head + part);
    ASSERT_TRUE(waitUntil([&] { return http.bufferedBytes() >= part.size(); }));
    second.write(head + part);
    ASSERT_TRUE(waitUntil([&] { return second.state() == QAbstractSocket::UnconnectedState || second.bytesAvailable() > 0; }));
    EXPECT_TRUE(second.readAll().startsWith("HTTP/1.1 503"));
    ASSERT_TRUE(waitUntil([&] { return http.bufferedBytes() <= part.size() + head.size(); }));
    first.write(QByteArray(300000, 'a'));
    ASSERT_TRUE(waitUntil([&] { return first.bytesAvailable() > 0; }));
    EXPECT_TRUE(first.readAll().startsWith("HTTP/1.1 200"));
}

// A phone number is eleven ASCII digits; nothing else makes an account, or gets a code. A login finds the
// user by the number he holds now.
TEST_F(TrustTest, AccountsTakeElevenAsciiDigitsOnly)
{
    const QString code = world()->smsCode();
    const QString bad[] = {QString::fromUtf8("1390000000\0", 11), QStringLiteral("1390000000a"), QStringLiteral("139 0000000"),
                           QStringLiteral("+8613900000"), QStringLiteral("１３９００００１１１１"),
                           QStringLiteral("١٣٩٠٠٠٠١١١١"), QStringLiteral("1390000111")};
    for (const QString& phone : bad) {
        SCOPED_TRACE(phone.toUtf8().toHex().toStdString());
        EXPECT_EQ(api("sms_code", {{"mobilephone", phone}}, false).value("code").toInt(), 400);
        EXPECT_EQ(api("user_login", {{"type", 4}, {"mobilephone", phone}, {"sms_code", code}}).value("code").toInt(), 400);
        EXPECT_EQ(world()->userByPhone(phone), nullptr);
    }

    // A number changed over the API: a login by the new number finds him, the old one makes a new account.
    // His phone is his only way in: unbinding it is refused with the reason, and it still logs him in.
    const QString viewerToken = token(kViewer);
    const QString old = world()->user(kViewer)->phone;
    auto loginId = [&](const QString& phone) {
        return api("user_login", {{"type", 4}, {"mobilephone", phone}, {"sms_code", code}}).value("value").toObject().value("id").toString();
    };
    auto change = [&](const QString& token, const QString& phone, const char* type) {
        return api("change_mobilephone", {{"user_token", token}, {"mobilephone", phone}, {"sms_code", code}, {"type", type}});
    };
    // A session alone does not replace the bound number: its code is shown first.
    const QJsonObject unproven = change(viewerToken, "13911112222", "1");
    EXPECT_EQ(unproven.value("code").toInt(), 403);
    EXPECT_EQ(unproven.value("message").toString(), "请先验证当前绑定的手机号");
    EXPECT_EQ(world()->user(kViewer)->phone, old);
    const QJsonObject refused = change(viewerToken, old, "0");
    EXPECT_EQ(refused.value("code").toInt(), 403);
    EXPECT_EQ(refused.value("message").toString(), "手机号是账号唯一的登录方式，不能解绑，可以更换为新的手机号");
    EXPECT_EQ(world()->user(kViewer)->phone, old);
    EXPECT_EQ(loginId(old), kViewer);
    ASSERT_EQ(change(token(kViewer), "13911112222", "1").value("code").toInt(), 200);
    EXPECT_EQ(loginId("13911112222"), kViewer);
    EXPECT_NE(loginId(old), kViewer);

    // An account with a social login keeps a way in without its phone: it may unbind it.
    const QJsonObject data{{"openid", "with-phone"}, {"nickname", "两种登录"}};
    const QString social = api("user_login", {{"type", 2}, {"data", QJsonDocument(data).toJson(QJsonDocument::Compact)}})
                               .value("value").toObject().value("token").toString();
    ASSERT_FALSE(social.isEmpty());
    ASSERT_EQ(api("bind_mobilephone", {{"user_token", social}, {"mobilephone", "13922223333"}, {"sms_code", code}})
                  .value("code").toInt(), 200);
    EXPECT_EQ(change(social, "13922223333", "0").value("code").toInt(), 200);
    EXPECT_EQ(world()->userByPhone("13922223333"), nullptr);
}

// The proof that lets a bound phone be replaced (its code, shown in the refused unbinding) lasts ten minutes
// and replaces it once: a second change asks for the bound number's code again. Changing to the number bound
// already is refused as such and leaves the proof for the real change.
TEST_F(TrustTest, TheProofThatReplacesABoundPhoneLastsTenMinutesAndServesOnce)
{
    qint64 now = QDateTime::currentSecsSinceEpoch();
    devserver::WalletDesk* wallet = world()->wallet();
    wallet->setClock([&now] { return now; });
    const auto restore = qScopeGuard([&] { wallet->setClock({}); });
    const QString viewerToken = token(kViewer);
    const auto change = [&](const QString& phone, const char* type) {
        return api("change_mobilephone", {{"user_token", viewerToken}, {"mobilephone", phone},
                                          {"sms_code", world()->smsCode()}, {"type", type}});
    };
    const struct {
        qint64 seconds;   // from the proof to the change
        int code;
    } cases[] = {{0, 200}, {devserver::WalletDesk::kBoundPhoneProofSeconds, 200},
                 {devserver::WalletDesk::kBoundPhoneProofSeconds + 1, 403}};
    int next = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const QString bound = world()->user(kViewer)->phone;
        ASSERT_EQ(change(bound, "0").value("code").toInt(), devserver::WalletDesk::kOnlyWayIn);
        now += c.seconds;
        const QJsonObject same = change(bound, "1");
        EXPECT_EQ(same.value("code").toInt(), 400);
        EXPECT_EQ(same.value("message").toString(), "新手机号与当前绑定的手机号相同");
        const QString phone = QStringLiteral("1391234%1").arg(++next, 4, 10, QLatin1Char('0'));
        const QJsonObject reply = change(phone, "1");
        EXPECT_EQ(reply.value("code").toInt(), c.code);
        if (c.code != 200) {
            EXPECT_EQ(reply.value("message").toString(), "请先验证当前绑定的手机号");
            EXPECT_EQ(world()->user(kViewer)->phone, bound);
            continue;
        }
        EXPECT_EQ(world()->user(kViewer)->phone, phone);
        const QJsonObject again = change(QStringLiteral("13912349999"), "1");
        EXPECT_EQ(again.value("code").toInt(), 403);
        EXPECT_EQ(again.value("message").toString(), "请先验证当前绑定的手机号");
        EXPECT_EQ(world()->user(kViewer)->phone, phone);
    }
}

// Wrong SMS codes are tried a few times a phone and a minute: past them every code for that phone is refused
// with the reason, the right one too (the login and the phone's binding alike), until the minute is over,
// however many other phones are tried meanwhile (a flood of made-up phones with a wrong code each frees no
// try), and another spelling of the number is no way around it; another phone is not held up, and the count
// goes with a right code.
TEST_F(TrustTest, WrongSmsCodesAreTriedAFewTimesAPhoneAMinute)
{
    qint64 now = 1700000000;
    devserver::SmsTries& tries = world()->smsTries();
    tries.setClock([&] { return now; });
    const auto restore = qScopeGuard([&] { tries.setClock({}); });
    const QString code = world()->smsCode();
    const QString wrong = code == "000000" ? "111111" : "000000";
    auto login = [&](const QString& phone, const QString& sms) {
        return api("user_login", {{"type", 4}, {"mobilephone", phone}, {"sms_code", sms}});
    };
    const QString phone = QStringLiteral("13700000001");
    for (int i = 0; i < devserver::SmsTries::kMaxWrongTries; ++i)
        EXPECT_EQ(login(phone, wrong).value("message").toString(), "验证码错误");
    for (const QString& sms : {wrong, code}) {
        const QJsonObject held = login(phone, sms);
        EXPECT_EQ(held.value("code").toInt(), 429);
        EXPECT_EQ(held.value("message").toString(), "验证码错误次数过多，请一分钟后再试");
    }
    EXPECT_EQ(login(QStringLiteral("13700000002"), code).value("code").toInt(), 200);

    // The flood goes to the world directly: as many calls over HTTP would take the test a minute.
    constexpr qint64 kFlood = 65536 + 1000;
    for (qint64 i = 0; i < kFlood; ++i) {
        const QJsonObject params{{"type", 4}, {"mobilephone", QString::number(13000000000 + i)}, {"sms_code", wrong}};
        ASSERT_EQ(world()->handle({QStringLiteral("user_login"), params, {}}).code.toInt(), 400) << i;
    }
    now += devserver::SmsTries::kWindowSeconds - 1;
    for (const QString& sms : {wrong, code})
        EXPECT_EQ(login(phone, sms).value("code").toInt(), 429);
    EXPECT_EQ(api("bind_mobilephone", {{"user_token", token(kAnchor)}, {"mobilephone", phone}, {"sms_code", code}})
                  .value("code").toInt(), 429);
    for (const QString& spelling : {"+86" + phone, "86" + phone, QStringLiteral("137 0000 0001"), " " + phone})
        EXPECT_EQ(login(spelling, code).value("code").toInt(), 400) << spelling.toStdString();
    now += 1;
    EXPECT_EQ(login(phone, code).value("code").toInt(), 200);
    // A right code starts the count again.
    for (int i = 0; i < devserver::SmsTries::kMaxWrongTries - 1; ++i)
        EXPECT_EQ(login(phone, wrong).value("code").toInt(), 400);
    EXPECT_EQ(login(phone, code).value("code").toInt(), 200);
    EXPECT_EQ(login(phone, wrong).value("code").toInt(), 400);
    EXPECT_EQ(login(phone, code).value("code").toInt(), 200);
}

// The table is bounded, and full of open windows it forgets none of them: a phone it does not count is not
// checked (its wrong code could not be counted) until a window passes or a right code ends one; the phones it
// counts go on as before.
TEST_F(TrustTest, AFullTableOfSmsTriesHoldsUpOnlyPhonesItDoesNotCount)
{
    using Check = devserver::SmsTries::Check;
    qint64 now = 1700000000;
    devserver::SmsTries tries(4);
    tries.setClock([&] { return now; });
    const QString locked = QStringLiteral("13700000001"), mistyped = QStringLiteral("13700000002"),
                  later = QStringLiteral("13700000003"), newcomer = QStringLiteral("13700000009");
    for (int i = 0; i < devserver::SmsTries::kMaxWrongTries; ++i)
        tries.wrong(locked);
    tries.wrong(mistyped);
    now += 10;
    tries.wrong(later);
    tries.wrong(QStringLiteral("13700000004"));
    ASSERT_EQ(tries.counted(), 4);

    EXPECT_EQ(tries.check(newcomer), Check::Busy);
    EXPECT_EQ(tries.check(locked), Check::Locked);
    EXPECT_EQ(tries.check(mistyped), Check::Allowed);
    for (int i = 1; i < devserver::SmsTries::kMaxWrongTries; ++i)
        tries.wrong(mistyped);
    EXPECT_EQ(tries.check(mistyped), Check::Locked);
    EXPECT_EQ(tries.counted(), 4);

    // A right code ends its phone's window, and makes room.
    tries.right(later);
    EXPECT_EQ(tries.check(newcomer), Check::Allowed);
    tries.wrong(newcomer);
    EXPECT_EQ(tries.check(QStringLiteral("13700000010")), Check::Busy);

    // The first windows pass: their phones are free, and there is room again.
    now += devserver::SmsTries::kWindowSeconds - 10;
    EXPECT_EQ(tries.check(locked), Check::Allowed);
    EXPECT_EQ(tries.check(QStringLiteral("13700000010")), Check::Allowed);
    EXPECT_EQ(tries.check(newcomer), Check::Allowed);
    now += devserver::SmsTries::kWindowSeconds;
    EXPECT_EQ(tries.check(newcomer), Check::Allowed);
    EXPECT_EQ(tries.counted(), 0);
}

} // namespace TrustTestCases
