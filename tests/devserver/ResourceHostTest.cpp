#include "common/TestSupport.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/ResourceHost.h"

#include <QFile>
#include <QScopeGuard>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace ResourceHostTestCases {

using devserver::HttpServer;
using devserver::ResourceHost;
using testsupport::waitUntil;

namespace ResourceHostTestDetail {

struct Fetched {
    int status = 0;
    QByteArray type;
    QByteArray body;
};

// One request to the server's resource address, as a browser or the image cache sends it.
Fetched fetch(const HttpServer& server, const QByteArray& path, const QByteArray& verb = "GET")
{
    QNetworkAccessManager nam;
    const QNetworkRequest request(QUrl::fromEncoded(server.resourceBaseUrl().toLatin1() + path));
    QNetworkReply* reply = verb == "HEAD" ? nam.head(request) : nam.sendCustomRequest(request, verb);
    waitUntil([reply] { return reply->isFinished(); });
    Fetched out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    delete reply;
    return out;
}

} // namespace ResourceHostTestDetail

using ResourceHostTestDetail::fetch;

class ResourceHostTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    HttpServer server;
};

// The pictures the world's records name, drawn at build time, come back as pictures; users and lives made
// later get the stand-ins.
TEST_F(ResourceHostTest, ServesThePicturesTheWorldNames)
{
    const devserver::World::Room& room = server.world()->rooms().first();
    const devserver::World::User* anchor = server.world()->user(room.anchorId);
    const devserver::World::User& newcomer = server.world()->addUser(QString(), QStringLiteral("新人"));
    const struct { QByteArray path; QByteArray type; QSize size; } cases[] = {
        {room.cover.toLatin1(), "image/jpeg", {432, 768}},
        {anchor->avatar.toLatin1(), "image/png", {160, 160}},
        {newcomer.avatar.toLatin1(), "image/png", {160, 160}},
        {"cover/4242.jpg", "image/jpeg", {432, 768}},
        {server.world()->gifts().first().icon.toLatin1(), "image/png", {120, 120}},
        {"level/lv7.png", "image/png", {44, 24}},
        {"game/1004_big.png", "image/png", {120, 120}},
        {"ads/2.jpg", "image/jpeg", {750, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto got = fetch(server, c.path);
        ASSERT_EQ(got.status, 200);
        EXPECT_EQ(got.type, c.type);
        EXPECT_EQ(QImage::fromData(got.body).size(), c.size);
    }
    // HEAD tells the size without the bytes.
    const auto head = fetch(server, "ads/2.jpg", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
}

// Every page the web page screen and the room open is there, as HTML with its title.
TEST_F(ResourceHostTest, ServesThePagesOfTheWebPageScreen)
{
    QList<QByteArray> pages = {"help/member.html", "help/zhubo.html", "help/agreement.html", "help/mylevel.html",
                               "help/aboutus.html", "help/term.html", "pages/guide.html", "pages/download.html",
                               "pages/prize_1.html"};
    for (int game = 1001; game <= 1005; ++game) {
        for (const char* role : {"user", "anchor"})
            pages.append(QByteArray("gamehelp/") + QByteArray::number(game) + '/' + role + "/help.html");
    }
    for (const QByteArray& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const auto got = fetch(server, page);
        ASSERT_EQ(got.status, 200);
        EXPECT_EQ(got.type, "text/html; charset=utf-8");
        EXPECT_TRUE(got.body.contains("<title>")) << got.body.left(200).toStdString();
    }
    // The anchors the help types point into exist on their pages.
    EXPECT_TRUE(fetch(server, "help/member.html").body.contains("id=\"content_2\""));
    EXPECT_TRUE(fetch(server, "help/zhubo.html").body.contains("id=\"content_3\""));
    EXPECT_TRUE(fetch(server, "gamehelp/1003/user/help.html").body.contains(QStringLiteral("斗牛").toUtf8()));
    EXPECT_EQ(fetch(server, "help/nothing.html").status, 404);
    EXPECT_EQ(fetch(server, "help/agreement.html", "POST").status, 405);
}

// A path reaches only files inside the resource folders, however it is written.
TEST(ResourceHostPaths, StayInsideTheirFolder)
{
    QTemporaryDir outside;
    QTemporaryDir root;
    ASSERT_TRUE(outside.isValid() && root.isValid());
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(outside.filePath("secret.txt"), "secret");
    write(root.filePath("page.html"), "<title>p</title>");
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), root.filePath("link.html")));
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath("dir")));

    const ResourceHost host({root.path()});
    EXPECT_EQ(host.get(QStringLiteral("page.html")).status, 200);
    const struct { const char* path; int status; } refused[] = {
        {"../secret.txt", 400},
        {"a/../../secret.txt", 400},
        {"./page.html", 400},
        {"/etc/passwd", 400},
        {"a//page.html", 400},
        {"..\\secret.txt", 400},
        {"page.html\n", 400},
        {"", 400},
        {"link.html", 404},
        {"dir/secret.txt", 404},
    };
    for (const auto& c : refused)
        EXPECT_EQ(host.get(QString::fromLatin1(c.path)).status, c.status) << c.path;
}

// Encoded dots are decoded before the check, so they do not get through over HTTP either (sent as raw
// bytes: a URL class would clean the path up first).
TEST_F(ResourceHostTest, EncodedDotsDoNotLeaveTheFolder)
{
    for (const QByteArray& path : {QByteArray("%2e%2e/%2e%2e/config/default.json"), QByteArray("help/%2E%2E/%2E%2E/res")}) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        socket.write("GET /res/" + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        QByteArray reply;
        waitUntil([&] {
            reply += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 400 ")) << path.toStdString() << ": " << reply.left(40).toStdString();
    }
}

// A file that is there, asked for when the process has no descriptor left to open it (or its folder) with, is
// "busy" (503), not "not found": the asker may come again. Once descriptors are free, a file that is not there
// is 404 again.
TEST(ResourceHostFiles, AFileWithNoDescriptorLeftIsBusyNotMissing)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(testsupport::writeFile(root.filePath(QStringLiteral("there.txt")), "there"));
    for (const bool folderHeld : {false, true}) {
        SCOPED_TRACE(folderHeld ? "its folder held open" : "its folder to be opened");
        ResourceHost host({root.path()});
        if (folderHeld) {
            ASSERT_EQ(host.open(QStringLiteral("there.txt")).status, 200);
        }
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
        std::vector<int> taken;
        const auto restore = qScopeGuard([&] {
            for (const int fd : taken)
                ::close(fd);
            devserver::DescriptorBudget::setLimit(before.rlim_cur);
        });
        rlimit lowered = before;
        lowered.rlim_cur = rlim_t(devserver::DescriptorBudget::countOpen() + 8);
        ASSERT_TRUE(devserver::DescriptorBudget::setLimit(lowered.rlim_cur));
        for (int fd; (fd = ::dup(0)) >= 0;)
            taken.push_back(fd);
        EXPECT_EQ(host.open(QStringLiteral("there.txt")).status, 503);
        EXPECT_EQ(host.open(QStringLiteral("missing.txt")).status, 503); // nor can it tell it is missing
        for (const int fd : taken)
            ::close(fd);
        taken.clear();
        EXPECT_EQ(host.open(QStringLiteral("there.txt")).status, 200);
        EXPECT_EQ(host.open(QStringLiteral("missing.txt")).status, 404);
    }
}

} // namespace ResourceHostTestCases
