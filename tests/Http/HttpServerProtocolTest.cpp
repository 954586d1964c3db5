// The devserver's HTTP as a kept-alive client reads it: a HEAD's answer has no body (else it would be read as
// the next answer's head), a client that waits for "100 Continue" is told to go on, "close" among a
// Connection field's options closes, versions other than 1.x are refused, and an answer leaves in one piece
// with Nagle's algorithm off.
#include "Http/KXEncode.h"
#include "common/ServerEnd.h"
#include "common/TestSupport.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/ObjectStore.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace HttpServerProtocolTestCases {

using devserver::HttpServer;
using testsupport::waitUntil;

namespace HttpServerProtocolTestDetail {

// One answer as read off a connection: its head (status line and fields) and its body (Content-Length's
// worth).
struct Answer {
    QByteArray head;
    QByteArray body;
    QByteArray status() const { return head.left(head.indexOf("\r\n")); }
    QByteArray field(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

class HttpServerProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.clock().setManual(true);
        ASSERT_TRUE(server.start());
        QFile file(QDir(root.path()).filePath("pic.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2000, 'p'));
        file.close();
        server.resources().setRoots({root.path()});
        token = server.world()->openSession(QStringLiteral("10006"));
    }

    std::unique_ptr<QTcpSocket> open()
    {
        auto socket = std::make_unique<QTcpSocket>();
        const int before = server.connectionsAccepted();
        socket->connectToHost(QHostAddress::LocalHost, server.port());
        if (!waitUntil([&] { return server.connectionsAccepted() == before + 1; }))
            return nullptr;
        return socket;
    }
    // Reads one answer off the socket; a HEAD's answer has its head only, whatever its Content-Length says.
    static std::optional<Answer> read(QTcpSocket& socket, QByteArray& pending, bool head = false)
    {
        Answer answer;
        const bool whole = waitUntil([&] {
            pending += socket.readAll();
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            answer.head = pending.left(end + 2);
            const qsizetype length = head ? 0 : answer.field("content-length").toLongLong();
            if (pending.size() < end + 4 + length)
                return false;
            answer.body = pending.mid(end + 4, length);
            pending.remove(0, end + 4 + length);
            return true;
        });
        return whole ? std::optional<Answer>(answer) : std::nullopt;
    }
    QByteArray apiCall(const QByteArray& verb, const QString& method)
    {
        return verb + " /ClientApi/" + method.toLatin1() + "?params="
               + QUrl::toPercentEncoding(KXEncode::encodeParamsValue({{"user_token", token}}, server.paramKey()))
               + " HTTP/1.1\r\nHost: a\r\n\r\n";
    }

    QTemporaryDir root;
    HttpServer server;
    QString token;
};

} // namespace HttpServerProtocolTestDetail

using HttpServerProtocolTestDetail::Answer;
using HttpServerProtocolTestDetail::HttpServerProtocol;

// A HEAD is answered with the head its GET gets (status and length) and nothing after it: the GET that
// follows on the same connection is read whole.
TEST_F(HttpServerProtocol, HeadIsAnsweredAsGetWithoutTheBody)
{
    devserver::ObjectStore& objects = *server.world()->objects();
    const devserver::ObjectStore::PutResult put = objects.put(objects.issueToken("10006"), "a.png", QByteArray(300, 'o'));
    ASSERT_EQ(put.status, 200);
    const struct {
        const char* name;
        QByteArray target;
    } cases[] = {
        {"an API method", ""},
        {"an unknown path", "/nothing"},
        {"the upload address", "/upload"},
        {"a resource file", "/res/pic.png"},
        {"a missing resource", "/res/none.png"},
        {"an uploaded object", "/res/" + put.key.toLatin1()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ask = [&](const QByteArray& verb) {
            return c.target.isEmpty() ? apiCall(verb, QStringLiteral("user_info"))
                                      : verb + ' ' + c.target + " HTTP/1.1\r\nHost: a\r\n\r\n";
        };
        auto socket = open();
        ASSERT_TRUE(socket);
        socket->write(ask("HEAD") + ask("GET"));
        QByteArray pending;
        const std::optional<Answer> head = read(*socket, pending, true);
        const std::optional<Answer> get = read(*socket, pending);
        ASSERT_TRUE(head && get);
        EXPECT_EQ(head->status(), get->status());
        EXPECT_EQ(head->field("content-length"), get->field("content-length"));
        EXPECT_EQ(get->body.size(), get->field("content-length").toLongLong());
        EXPECT_GT(get->body.size(), 0);
        EXPECT_TRUE(pending.isEmpty()) << pending.left(40).data();
    }
    EXPECT_EQ(server.calls().size(), 2);
}

// A client that announces a body and waits to be told to go on is told "100 Continue" once its head is in,
// before any of the body; the answer follows the body.
TEST_F(HttpServerProtocol, AClientThatExpectsContinueIsToldToGoOn)
{
    const QByteArray body(100 * 1024, 'b');
    auto socket = open();
    ASSERT_TRUE(socket);
    socket->write("POST /nothing HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n");
    QByteArray pending;
    const std::optional<Answer> interim = read(*socket, pending, true);
    ASSERT_TRUE(interim);
    EXPECT_EQ(interim->head, "HTTP/1.1 100 Continue\r\n");
    EXPECT_TRUE(pending.isEmpty());
    socket->write(body);
    const std::optional<Answer> answer = read(*socket, pending);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status(), "HTTP/1.1 404 Not Found");
}

// "close" among a Connection field's options closes the connection after the answer, whatever else it names
// and on however many lines; HTTP/1.0 closes too, unless it names "keep-alive". Other options keep it, and a
// kept connection answers the next request.
TEST_F(HttpServerProtocol, CloseAmongTheConnectionOptionsCloses)
{
    const struct {
        const char* name;
        QByteArray version;
        QByteArray fields;
        bool closes;
    } cases[] = {
        {"close", "HTTP/1.1", "Connection: close\r\n", true},
        {"keep-alive, close", "HTTP/1.1", "Connection: keep-alive, close\r\n", true},
        {"two lines", "HTTP/1.1", "Connection: keep-alive\r\nConnection: Close\r\n", true},
        {"HTTP/1.0", "HTTP/1.0", "", true},
        {"HTTP/1.0 keep-alive, close", "HTTP/1.0", "Connection: Keep-Alive, close\r\n", true},
        {"HTTP/1.0 keep-alive", "HTTP/1.0", "Connection: Keep-Alive\r\n", false},
        {"keep-alive", "HTTP/1.1", "Connection: keep-alive\r\n", false},
        {"none", "HTTP/1.1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = open();
        ASSERT_TRUE(socket);
        socket->write("GET /res/pic.png " + c.version + "\r\nHost: a\r\n" + c.fields + "\r\n");
        QByteArray pending;
        const std::optional<Answer> answer = read(*socket, pending);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->field("connection"), c.closes ? "close" : "keep-alive");
        if (c.closes) {
            EXPECT_TRUE(waitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
        } else {
            EXPECT_EQ(server.connectionCount(), 1);
            socket->write("GET /res/pic.png " + c.version + "\r\nHost: a\r\n" + c.fields + "\r\n");
            const std::optional<Answer> again = read(*socket, pending);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->status(), "HTTP/1.1 200 OK");
        }
        socket.reset();
        ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
    }
}

// A version that is not "HTTP/" digit "." digit is a bad request; one of another major version than 1 is
// not supported. A later 1.x is answered as 1.1.
TEST_F(HttpServerProtocol, VersionsOtherThanOneAreRefused)
{
    const struct {
        QByteArray version;
        QByteArray status;
    } cases[] = {
        {"HTTP/2.0", "HTTP/1.1 505 HTTP Version Not Supported"},
        {"HTTP/0.9", "HTTP/1.1 505 HTTP Version Not Supported"},
        {"HTTP/1.1x", "HTTP/1.1 400 Bad Request"},
        {"HTTP/11", "HTTP/1.1 400 Bad Request"},
        {"http/1.1", "HTTP/1.1 400 Bad Request"},
        {"HTTP/1.2", "HTTP/1.1 200 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.constData());
        auto socket = open();
        ASSERT_TRUE(socket);
        socket->write("GET /res/pic.png " + c.version + "\r\nHost: a\r\n\r\n");
        QByteArray pending;
        const std::optional<Answer> answer = read(*socket, pending);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status(), c.status);
    }
}

// Nagle's algorithm is off on the accepted socket (the option read back on the server's own end of it), and
// an answer, head and body, leaves in one write: the client takes it as one segment of data.
TEST_F(HttpServerProtocol, AnAnswerLeavesInOneSegmentWithNagleOff)
{
    const struct {
        const char* name;
        QByteArray request;
    } cases[] = {
        {"an API call", apiCall("GET", QStringLiteral("user_info"))},
        {"a resource file", "GET /res/pic.png HTTP/1.1\r\nHost: a\r\n\r\n"},
        {"an unknown path", "GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = open();
        ASSERT_TRUE(socket);
        const int client = int(socket->socketDescriptor());
        const int serverEnd = testsupport::serverEndOf(client, server.port());
        ASSERT_GE(serverEnd, 0);
        int noDelay = 0;
        socklen_t optionLength = sizeof noDelay;
        ASSERT_EQ(::getsockopt(serverEnd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &optionLength), 0);
        EXPECT_NE(noDelay, 0);

        socket->write(c.request);
        QByteArray pending;
        const std::optional<Answer> answer = read(*socket, pending);
        ASSERT_TRUE(answer);
        EXPECT_GT(answer->body.size(), 0);
        tcp_info info{};
        socklen_t infoLength = sizeof info;
        ASSERT_EQ(::getsockopt(client, IPPROTO_TCP, TCP_INFO, &info, &infoLength), 0);
        EXPECT_EQ(info.tcpi_data_segs_in, 1u);
    }
}

} // namespace HttpServerProtocolTestCases
