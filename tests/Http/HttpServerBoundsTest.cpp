// What the devserver's HTTP side keeps: connections that bring no whole request in time are closed, stalled
// requests sooner; one address holds a bounded number of connections, and every byte of unfinished requests
// counts in one pool with a part per address; a few clients holding big unfinished bodies lock no one else
// out; a client that does not read its answers holds about one of them (its further requests stay unread),
// and one address's unsent answers are bounded however many connections it opens; the header cap counts the
// whole header however it arrives, requests that could be framed two ways are refused, and the call log stays
// within its byte budget, in memory too.
#include "Http/KXEncode.h"
#include "common/ServerEnd.h"
#include "common/TestSupport.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/ObjectStore.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <arpa/inet.h>
#include <cerrno>
#include <linux/sockios.h>
#include <malloc.h>
#include <netinet/in.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace HttpServerBoundsTestCases {
using devserver::DescriptorBudget;
using devserver::HttpServer;
using testsupport::waitUntil;

namespace HttpServerBoundsTestDetail {

class HttpServerBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.clock().setManual(true);
        ASSERT_TRUE(server.start());
    }

    // A raw connection the server has accepted, from the given client address; with a receive buffer of
    // that many bytes (0: the system's), a client that reads little.
    std::unique_ptr<QTcpSocket> open(const QHostAddress& from = QHostAddress::LocalHost, int receiveBuffer = 0)
    {
        auto socket = std::make_unique<QTcpSocket>();
        const int before = server.connectionsAccepted();
        if (!socket->bind(from))
            return nullptr;
        if (receiveBuffer > 0) {
            socket->setReadBufferSize(receiveBuffer);
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        socket->connectToHost(QHostAddress::LocalHost, server.port());
        if (!waitUntil([&] { return server.connectionsAccepted() == before + 1; }))
            return nullptr;
        return socket;
    }
    // A kept-alive call as a pool makes it: its status line, the call sent again once on a new connection when
    // the kept one was closed between calls (idle connections are the first to go when descriptors are short).
    QByteArray askAsAPool(std::unique_ptr<QTcpSocket>& socket);
    // Sends the bytes in pieces of the given size and reads the status line of the answer.
    QByteArray statusOf(const QByteArray& request, qsizetype piece)
    {
        auto socket = open();
        if (!socket)
            return {};
        for (qsizetype at = 0; at < request.size(); at += piece) {
            socket->write(request.mid(at, piece));
            socket->flush();
        }
        QByteArray answer;
        waitUntil([&] {
            answer += socket->readAll();
            return answer.contains("\r\n");
        });
        return answer.left(answer.indexOf("\r\n"));
    }

    HttpServer server;
};

// A client connection from `from` to `port` on 127.0.0.1, under way (non-blocking), with a receive buffer of
// that many bytes (0: the system's); -1 when none can be made.
int connectFrom(const char* from, quint16 port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in local{}, to{};
    local.sin_family = to.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0
        || (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends all the bytes on a raw client socket, as the system takes them; false when it refuses them.
bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype at = 0;
    return waitUntil([&] {
        const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return true;
        at += qMax<ssize_t>(0, n);
        return at == bytes.size();
    }) && at == bytes.size();
}

// Bytes waiting to be read on a socket.
qsizetype readable(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// Whether the server took everything this client sent (acknowledged it) without resetting the connection.
bool takenWithoutReset(int fd)
{
    int error = 0;
    waitUntil([&] {
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        int unacknowledged = 0;
        return error != 0 || (::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0);
    });
    return error == 0;
}

// What a raw client socket reads up to the server's orderly end of the connection; none when it ends otherwise
// (a reset) or not at all.
std::optional<QByteArray> readToEnd(int fd)
{
    QByteArray got;
    int end = -1;
    waitUntil([&] {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                got.append(chunk, n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                end = n == 0 ? 0 : errno;
            return end >= 0;
        }
    });
    return end == 0 ? std::optional<QByteArray>(got) : std::nullopt;
}

// An answer's status line and its Connection field, as "HTTP/1.1 408 Request Timeout; close".
QByteArray statusAndConnection(const QByteArray& answer)
{
    const qsizetype at = answer.indexOf("\r\nConnection: ");
    const QByteArray connection = at < 0 ? QByteArray() : answer.mid(at + 14, answer.indexOf("\r\n", at + 2) - at - 14);
    return answer.left(answer.indexOf("\r\n")) + "; " + connection;
}

// One answer read off a kept-alive connection (its head and its Content-Length's worth of body): its status
// line; empty when the connection ended first.
QByteArray read(QTcpSocket& socket)
{
    QByteArray got;
    qsizetype whole = -1;
    waitUntil([&] {
        got += socket.read(whole < 0 ? 4096 : whole - got.size());
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (whole < 0 && end >= 0) {
            const qsizetype at = got.toLower().indexOf("\r\ncontent-length: ");
            whole = end + 4 + (at < 0 ? 0 : got.mid(at + 18, got.indexOf("\r\n", at + 2) - at - 18).toLongLong());
        }
        return (whole >= 0 && got.size() >= whole) || socket.state() == QAbstractSocket::UnconnectedState;
    });
    return whole >= 0 && got.size() >= whole ? got.left(got.indexOf("\r\n")) : QByteArray();
}

// A kept-alive call: its answer's status line, empty when the connection ended first.
QByteArray ask(QTcpSocket& socket)
{
    socket.write("GET /elsewhere HTTP/1.1\r\n\r\n");
    return read(socket);
}

// Lowers the soft limit on descriptors so that connections may take up to `most` of them (the limit less its
// reserve).
bool lowerLimit(qint64 most)
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return false;
    // The reserve is a quarter of a lower limit.
    qint64 limit = most;
    while (limit - std::min(DescriptorBudget::kReserve, limit / 4) < most)
        ++limit;
    files.rlim_cur = rlim_t(limit);
    return DescriptorBudget::setLimit(files.rlim_cur) && DescriptorBudget::limit() - DescriptorBudget::reserve() == most;
}

// The process's limit on descriptors as it was, restored at the end of a test that lowers it, and the raw
// client sockets the test opened, closed before.
struct LoweredLimit {
    rlimit before{};
    std::vector<int> clients;
    LoweredLimit() { ::getrlimit(RLIMIT_NOFILE, &before); }
    ~LoweredLimit()
    {
        for (const int fd : clients)
            ::close(fd);
        DescriptorBudget::setLimit(before.rlim_cur);
    }
};

// How raw client sockets' connections ended, as they are looked at: an orderly end or a reset, each kept once
// seen (what they were sent is read and let go).
struct Ends {
    std::map<int, int> of;  // socket -> 0 for an orderly end, else the error
    void look(const std::vector<int>& fds)
    {
        for (const int fd : fds) {
            if (of.count(fd))
                continue;
            char chunk[4096];
            ssize_t n;
            while ((n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                of[fd] = n == 0 ? 0 : errno;
        }
    }
    int orderly() const { return int(std::count_if(of.cbegin(), of.cend(), [](const auto& e) { return e.second == 0; })); }
    int reset() const { return int(of.size()) - orderly(); }
};

QByteArray upload(const QByteArray& file)
{
    const QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n" + file
                            + "\r\n--B--\r\n";
    return "POST /ClientApi/upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace HttpServerBoundsTestDetail

using HttpServerBoundsTestDetail::HttpServerBounds;

QByteArray HttpServerBounds::askAsAPool(std::unique_ptr<QTcpSocket>& socket)
{
    if (socket) {
        const QByteArray status = HttpServerBoundsTestDetail::ask(*socket);
        if (!status.isEmpty())
            return status;
    }
    socket = open();
    return socket ? HttpServerBoundsTestDetail::ask(*socket) : QByteArray();
}

TEST_F(HttpServerBounds, ConnectionsWithoutAWholeRequestInTimeAreClosed)
{
    // An idle connection has the request time and goes without a word; a begun request that stops coming has
    // the stall time and is told so.
    const qint64 timeout = HttpServer::kDefaultRequestTimeoutMs;
    const qint64 stall = HttpServer::kDefaultStallTimeoutMs;
    const struct {
        const char* name;
        QByteArray sent;
        qint64 closesAfter;
        QByteArray answer;
    } cases[] = {
        {"idle", "", timeout, ""},
        {"half a header", "GET /ClientApi/user_info HTTP/1.1\r\nHost: a\r\n", stall, "HTTP/1.1 408 Request Timeout; close"},
        {"half a body", "POST /ClientApi/user_login HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", stall,
         "HTTP/1.1 408 Request Timeout; close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = open();
        ASSERT_TRUE(socket);
        socket->write(c.sent);
        ASSERT_TRUE(waitUntil([&] { return server.bufferedBytes() == c.sent.size(); }));
        server.clock().advance(c.closesAfter - 1);
        EXPECT_EQ(server.connectionCount(), 1);
        server.clock().advance(1);
        QByteArray answer;
        EXPECT_TRUE(waitUntil([&] {
            answer += socket->readAll();
            return socket->state() == QAbstractSocket::UnconnectedState;
        }));
        answer += socket->readAll();
        EXPECT_EQ(answer.isEmpty() ? QByteArray() : HttpServerBoundsTestDetail::statusAndConnection(answer), c.answer);
        EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
    }

    // A request that keeps coming is not stalled: each of its pieces gives it the stall time again (within
    // the request time).
    {
        auto socket = open();
        ASSERT_TRUE(socket);
        const QByteArray request = "POST /elsewhere HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd";
        const qsizetype pieces = timeout / stall - 1;
        const qsizetype piece = request.size() / pieces;
        for (qsizetype at = 0; at < pieces * piece; at += piece) {
            socket->write(request.mid(at, piece));
            ASSERT_TRUE(waitUntil([&] { return server.bufferedBytes() == at + piece; }));
            server.clock().advance(stall - 1);
        }
        EXPECT_EQ(server.connectionCount(), 1);
        socket->write(request.mid(pieces * piece));
        EXPECT_TRUE(waitUntil([&] { return socket->bytesAvailable() > 0; }));
        EXPECT_TRUE(socket->readAll().startsWith("HTTP/1.1 404"));
    }

    // A body that keeps coming has more time than the request time, a second for each kMinBodyRate bytes of
    // it: an upload over a slow link finishes; one that trickles slower is told it took too long.
    const QByteArray body(1200 * 1024, 'u');
    const QByteArray head = "POST /elsewhere HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
                            + QByteArray::number(body.size()) + "\r\n\r\n";
    const struct {
        const char* name;
        qsizetype piece;    // sent every stall time less a millisecond
        QByteArray answer;
    } uploads[] = {
        {"32 KB a second", 32 * 1024 * (stall - 1) / 1000, "HTTP/1.1 404 Not Found; keep-alive"},
        {"a trickle", 64, "HTTP/1.1 408 Request Timeout; close"},
    };
    for (const auto& u : uploads) {
        SCOPED_TRACE(u.name);
        auto socket = open();
        ASSERT_TRUE(socket);
        socket->write(head);
        qsizetype sent = 0;
        qint64 elapsed = 0;
        QByteArray answer;
        while (answer.isEmpty() && sent < body.size() && elapsed < 10 * timeout) {
            const QByteArray piece = body.mid(sent, u.piece);
            socket->write(piece);
            sent += piece.size();
            ASSERT_TRUE(waitUntil([&] {
                answer += socket->readAll();
                return !answer.isEmpty() || server.bufferedBytes() == head.size() + sent;
            }));
            server.clock().advance(stall - 1);
            elapsed += stall - 1;
            answer += socket->readAll();
        }
        EXPECT_TRUE(waitUntil([&] {
            answer += socket->readAll();
            return answer.contains("\r\n\r\n");
        }));
        EXPECT_EQ(HttpServerBoundsTestDetail::statusAndConnection(answer), u.answer);
        EXPECT_GT(elapsed, timeout);
        socket.reset();
        ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
    }

    // An answer gives a kept-alive connection the whole time again.
    auto socket = open();
    ASSERT_TRUE(socket);
    server.clock().advance(timeout - 1);
    socket->write("GET /elsewhere HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return socket->bytesAvailable() > 0; }));
    server.clock().advance(timeout - 1);
    EXPECT_EQ(server.connectionCount(), 1);
    server.clock().advance(1);
    EXPECT_EQ(server.connectionCount(), 0);
}

// A request the server gives up on is answered and closed in order: a stalled upload gets 408, a body beyond
// what the API takes 413 as soon as its head is in, each with "Connection: close"; what the client still sends
// after the answer is taken and let go, so the client reads the answer and an orderly end, never a reset,
// and the connection goes once the client closes.
TEST_F(HttpServerBounds, ARequestGivenUpOnIsAnsweredNeverReset)
{
    const qint64 stall = HttpServer::kDefaultStallTimeoutMs;
    const QByteArray upload = "POST /upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                              "Content-Length: 1048576\r\n\r\n"
                              "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n";
    const QByteArray call = "POST /ClientApi/user_info HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: 11000000\r\n\r\n";
    const struct {
        const char* name;
        QByteArray sentFirst;
        bool stalls;        // else answered at once, before the body
        QByteArray answer;
    } cases[] = {
        {"a stalled upload", upload + QByteArray(100 * 1024, 'u'), true, "HTTP/1.1 408 Request Timeout; close"},
        {"an 11 MB call", call, false, "HTTP/1.1 413 Payload Too Large; close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = server.connectionsAccepted();
        const int fd = HttpServerBoundsTestDetail::connectFrom("127.0.0.1", server.port());
        ASSERT_GE(fd, 0);
        const auto closeClient = qScopeGuard([fd] { ::close(fd); });
        ASSERT_TRUE(waitUntil([&] { return server.connectionsAccepted() == before + 1; }));
        ASSERT_TRUE(HttpServerBoundsTestDetail::sendAll(fd, c.sentFirst));
        if (c.stalls) {
            ASSERT_TRUE(waitUntil([&] { return server.bufferedBytes() == c.sentFirst.size(); }));
            server.clock().advance(stall);
        } else {
            ASSERT_TRUE(waitUntil([&] { return HttpServerBoundsTestDetail::readable(fd) > 0; }));
        }
        // The client has not noticed and sends on; the server takes it.
        ASSERT_TRUE(HttpServerBoundsTestDetail::sendAll(fd, QByteArray(200 * 1024, 'x')));
        EXPECT_TRUE(HttpServerBoundsTestDetail::takenWithoutReset(fd));
        ::shutdown(fd, SHUT_WR);
        const std::optional<QByteArray> answer = HttpServerBoundsTestDetail::readToEnd(fd);
        ASSERT_TRUE(answer);
        EXPECT_EQ(HttpServerBoundsTestDetail::statusAndConnection(*answer), c.answer);
        EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
        EXPECT_EQ(server.bufferedBytes(), 0);
    }

    // A client that neither reads nor closes is let go after the stall time.
    const int fd = HttpServerBoundsTestDetail::connectFrom("127.0.0.1", server.port());
    ASSERT_GE(fd, 0);
    const auto closeClient = qScopeGuard([fd] { ::close(fd); });
    ASSERT_TRUE(HttpServerBoundsTestDetail::sendAll(fd, call));
    ASSERT_TRUE(waitUntil([&] { return HttpServerBoundsTestDetail::readable(fd) > 0; }));
    server.clock().advance(stall - 1);
    EXPECT_EQ(server.connectionCount(), 1);
    server.clock().advance(1);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(HttpServerBounds, HeaderCapCountsTheWholeHeaderHoweverItArrives)
{
    auto request = [](qsizetype headerBytes) {
        return "GET /elsewhere HTTP/1.1\r\nX-Filler: " + QByteArray(headerBytes, 'f') + "\r\n\r\n";
    };
    EXPECT_EQ(statusOf(request(70 * 1024), 70 * 1024 + 100), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_EQ(statusOf(request(70 * 1024), 1024), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_EQ(statusOf(request(60 * 1024), 60 * 1024 + 100), "HTTP/1.1 404 Not Found");
}

TEST_F(HttpServerBounds, CallLogKeepsTheNewestCallsWithinItsByteBudget)
{
    server.setMaxLoggedBytes(3 * 1024 * 1024);
    auto socket = open();
    ASSERT_TRUE(socket);
    for (int i = 0; i < 5; ++i) {
        const int before = int(server.calls().size());
        socket->write(HttpServerBoundsTestDetail::upload(QByteArray(1024 * 1024, char('a' + i))));
        ASSERT_TRUE(waitUntil([&] { return !server.calls().isEmpty() && server.calls().last().files.value("file").startsWith(char('a' + i)); }))
            << "upload " << i << " of " << before;
        socket->readAll();
    }
    EXPECT_EQ(server.calls().size(), 2);
    EXPECT_LE(server.loggedBytes(), server.maxLoggedBytes());
    EXPECT_EQ(server.calls().first().files.value("file").at(0), 'd');

    // The newest call stays even when it alone is above the budget.
    server.setMaxLoggedBytes(1);
    ASSERT_EQ(server.calls().size(), 1);
    EXPECT_EQ(server.calls().last().files.value("file").size(), 1024 * 1024);
}

// Five clients that announce 16 MB uploads and stall lock no one out: one address holds no more than its part
// of the pool, a small request of another connection of it and a big request from another address still get
// through, and the stalled bodies are dropped after the stall time, not the request time.
TEST_F(HttpServerBounds, StalledBodiesLockNoOneOut)
{
    constexpr qsizetype kPool = 4 * 1024 * 1024;
    constexpr qsizetype kPart = 5 * 512 * 1024; // two bodies of 900 KB (in buffers of 1 MB), not three
    server.setMaxBufferedBytes(kPool);
    server.setMaxBufferedBytesPerAddress(kPart);
    const QHostAddress stalling(QStringLiteral("127.0.0.2"));
    const QHostAddress other(QStringLiteral("127.0.0.3"));
    const QByteArray head = "POST /upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                            "Content-Length: 16777216\r\n\r\n"
                            "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n";
    const QByteArray piece(900 * 1024, 'x');
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 5; ++i) {
        stalled.push_back(open(stalling));
        ASSERT_TRUE(stalled.back());
        stalled.back()->write(head + piece);
    }
    // Two fit in the address's part; the others are turned away at once: answered 503 with when to try again,
    // what they still send read and let go, so the answer is read, not a reset.
    QList<QByteArray> answers(stalled.size());
    ASSERT_TRUE(waitUntil([&] {
        int refused = 0;
        for (size_t i = 0; i < stalled.size(); ++i) {
            answers[i] += stalled[i]->readAll();
            refused += answers[i].startsWith("HTTP/1.1 503");
        }
        return refused == 3 && server.connectionCount() == 2;
    }));
    for (const QByteArray& answer : answers) {
        if (!answer.isEmpty()) {
            EXPECT_TRUE(answer.startsWith("HTTP/1.1 503")) << answer.left(20).data();
            EXPECT_TRUE(answer.contains("\r\nRetry-After: 1\r\n")) << answer.data();
        }
    }
    EXPECT_LE(server.pooledBytes(), kPart);

    // A small request from the same address and a picture-sized upload from another are served.
    EXPECT_EQ(statusOf("GET /elsewhere HTTP/1.1\r\n\r\n", 1 << 20), "HTTP/1.1 404 Not Found");
    auto upload = open(other);
    ASSERT_TRUE(upload);
    const QByteArray body(1536 * 1024, 'u');
    upload->write("POST /elsewhere HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    ASSERT_TRUE(waitUntil([&] { return upload->bytesAvailable() > 0; }));
    EXPECT_TRUE(upload->readAll().startsWith("HTTP/1.1 404"));

    // The stalled ones are answered 408 and closed after the stall time; their bytes go with them.
    server.clock().advance(HttpServer::kDefaultStallTimeoutMs);
    EXPECT_EQ(server.bufferedBytes(), 0);
    EXPECT_EQ(server.pooledBytes(), 0);
    for (size_t i = 0; i < stalled.size(); ++i) {
        EXPECT_TRUE(waitUntil([&] { return stalled[i]->state() == QAbstractSocket::UnconnectedState; }));
        answers[i] += stalled[i]->readAll();
        EXPECT_TRUE(answers[i].isEmpty() || answers[i].startsWith("HTTP/1.1 408") || answers[i].startsWith("HTTP/1.1 503"))
            << answers[i].left(20).data();
    }
}

// A client that asks for answers without reading them holds about one: the server takes the next request
// only once the answers before are within the connection's share, and sends a stored object from its file as
// the client takes it. A client that reads gets every answer whole; one that takes nothing is dropped after
// the stall time, and what waited for it goes.
TEST_F(HttpServerBounds, AClientThatDoesNotReadHoldsAboutOneAnswer)
{
    devserver::ObjectStore& objects = *server.world()->objects();
    QByteArray object(devserver::ObjectStore::kMaxObjectBytes, '\0');
    for (qsizetype i = 0; i < object.size(); ++i)
        object[i] = char(i * 7 / 5);
    const devserver::ObjectStore::PutResult put = objects.put(objects.issueToken("10006"), "clip.mp4", object);
    ASSERT_EQ(put.status, 200);
    const QByteArray get = "GET /res/" + put.key.toLatin1() + " HTTP/1.1\r\n\r\n";
    constexpr int kAsked = 3;
    // The next answer's head is written once the answers before are within the share, so the connection
    // holds its share and one head at most.
    constexpr qsizetype kMostHeld = HttpServer::kConnectionShareBytes + 1024;

    for (const bool reads : {false, true}) {
        SCOPED_TRACE(reads ? "a client that reads late" : "a client that never reads");
        auto socket = open(QHostAddress::LocalHost, 4096);
        ASSERT_TRUE(socket);
        socket->write(get.repeated(kAsked));
        // The first answer is under way, the other requests wait, and the server holds about its share.
        qsizetype most = 0;
        ASSERT_TRUE(waitUntil([&] {
            most = qMax(most, server.unsentBytes());
            return server.bufferedBytes() == (kAsked - 1) * get.size();
        }));
        EXPECT_LE(most, kMostHeld);
        EXPECT_LE(server.pooledAnswerBytes(), kMostHeld);
        if (!reads) {
            // It took a little after the server last looked (its small buffer's worth): nothing for a whole
            // stall time is seen by the next look.
            server.clock().advance(2 * HttpServer::kDefaultStallTimeoutMs);
            EXPECT_EQ(server.connectionCount(), 0);
            EXPECT_EQ(server.unsentBytes(), 0);
            EXPECT_EQ(server.bufferedBytes(), 0);
            continue;
        }
        socket->setReadBufferSize(0);
        QByteArray answers;
        int whole = 0;
        ASSERT_TRUE(waitUntil([&] {
            most = qMax(most, server.unsentBytes());
            answers += socket->readAll();
            const qsizetype bodyAt = answers.indexOf("\r\n\r\n");
            if (bodyAt >= 0 && answers.size() >= bodyAt + 4 + object.size()) {
                EXPECT_TRUE(answers.startsWith("HTTP/1.1 200 OK\r\n"));
                EXPECT_TRUE(answers.mid(bodyAt + 4, object.size()) == object);
                answers.remove(0, bodyAt + 4 + object.size());
                ++whole;
            }
            return whole == kAsked;
        }, 60000));
        EXPECT_TRUE(answers.isEmpty());
        EXPECT_LE(most, kMostHeld);
        EXPECT_EQ(server.connectionCount(), 1);
    }
}

// A call's enciphered parameters are deciphered only within what the API takes, however they come: a
// multipart call carries its files beside small parameters, and parameters past the bound are refused (413)
// without being deciphered, so no call holds the event loop for long.
TEST_F(HttpServerBounds, CallParametersBeyondWhatTheApiTakesAreNotDeciphered)
{
    const QString token = server.world()->openSession(QStringLiteral("10006"));
    const QByteArray params = KXEncode::encodeParamsValue({{"user_token", token}}, server.paramKey()).toLatin1();
    const struct {
        const char* name;
        QByteArray params;
        qsizetype file;
        QByteArray status;
        int logged;
    } cases[] = {
        {"a picture beside the parameters", params, 2 * 1024 * 1024, "HTTP/1.1 200 OK", 1},
        {"parameters past the bound", QByteArray(1200 * 1024, 'A'), 0, "HTTP/1.1 413 Payload Too Large", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearCalls();
        const QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"params\"\r\n\r\n" + c.params
                                + "\r\n--B\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.jpg\"\r\n\r\n"
                                + QByteArray(c.file, 'j') + "\r\n--B--\r\n";
        EXPECT_EQ(statusOf("POST /ClientApi/user_info HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body, 1 << 20),
                  c.status);
        EXPECT_EQ(server.calls().size(), c.logged);
    }
}

// An answer to a client on a slow link goes on while the client takes it, however long the server has nothing
// to write meanwhile: the system's buffer for the connection, grown as a slow link's grows, drains for many
// seconds, and what counts is what the client acknowledges. A client that takes nothing is still closed, within
// two stall times.
TEST_F(HttpServerBounds, AnAnswerGoesOnWhileTheClientTakesIt)
{
    QTemporaryDir root;
    QByteArray clip(1024 * 1024, '\0');
    for (qsizetype i = 0; i < clip.size(); ++i)
        clip[i] = char(i * 11 / 3);
    ASSERT_TRUE(testsupport::writeFile(QDir(root.path()).filePath("clip.mp4"), clip));
    server.resources().setRoots({root.path()});
    const qint64 stall = HttpServer::kDefaultStallTimeoutMs;
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "a client that takes slowly" : "a client that takes nothing");
        const int before = server.connectionsAccepted();
        int fd = HttpServerBoundsTestDetail::connectFrom("127.0.0.1", server.port(), 4096);
        ASSERT_GE(fd, 0);
        const auto closeClient = qScopeGuard([&fd] {
            if (fd >= 0)
                ::close(std::exchange(fd, -1));
        });
        ASSERT_TRUE(waitUntil([&] { return server.connectionsAccepted() == before + 1; }));
        const int serverEnd = testsupport::serverEndOf(fd, server.port());
        ASSERT_GE(serverEnd, 0);
        const int sendBuffer = 256 * 1024;
        ASSERT_EQ(::setsockopt(serverEnd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer), 0);
        ASSERT_TRUE(HttpServerBoundsTestDetail::sendAll(fd, "GET /res/clip.mp4 HTTP/1.1\r\n\r\n"));
        QByteArray got;
        auto take = [&](qsizetype upTo) {
            return waitUntil([&] {
                char chunk[4096];
                for (ssize_t n; got.size() < upTo && (n = ::recv(fd, chunk, size_t(qMin<qsizetype>(sizeof chunk, upTo - got.size())),
                                                                    MSG_DONTWAIT)) > 0;)
                    got.append(chunk, n);
                return got.size() >= upTo;
            }, 20000);
        };
        ASSERT_TRUE(waitUntil([&] { return HttpServerBoundsTestDetail::readable(fd) > 0; }));
        if (!takes) {
            server.clock().advance(stall);
            server.clock().advance(stall);
            EXPECT_EQ(server.connectionCount(), 0);
            continue;
        }
        // The server's buffer holds far more than its unsent limit: it writes nothing while the client takes
        // a few KB a step, for longer than the stall time.
        for (int step = 1; step <= 5; ++step) {
            ASSERT_TRUE(take(step * 32 * 1024));
            server.clock().advance(stall);
            ASSERT_EQ(server.connectionCount(), 1) << "after " << got.size() << " bytes";
        }
        ASSERT_TRUE(take(got.size() + 1));
        const qsizetype bodyAt = got.indexOf("\r\n\r\n") + 4;
        ASSERT_GT(bodyAt, 4);
        ASSERT_TRUE(take(bodyAt + clip.size()));
        EXPECT_TRUE(got.startsWith("HTTP/1.1 200 OK"));
        EXPECT_TRUE(got.mid(bodyAt) == clip);
        ::close(std::exchange(fd, -1));
        EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
    }
}

// A client that pipelines requests without reading its answers: while its answers wait, the server reads no
// more of its requests. They stay in the system (which holds the client back), not in the server's memory,
// however many turns the server's loop takes meanwhile.
TEST_F(HttpServerBounds, RequestsStayUnreadWhileAnswersWait)
{
    QTemporaryDir root;
    QFile file(QDir(root.path()).filePath("big.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1024 * 1024, 'b'));
    file.close();
    server.resources().setRoots({root.path()});
    const QByteArray get = "GET /res/big.bin HTTP/1.1\r\n\r\n";
    auto socket = open(QHostAddress::LocalHost, 4096);
    ASSERT_TRUE(socket);
    socket->write(get);
    // The answer is under way (the client's small buffer holds what it read of it).
    ASSERT_TRUE(waitUntil([&] { return socket->bytesAvailable() > 0; }));
    const QByteArray pipelined = get.repeated(40000);
    socket->write(pipelined);
    // Another client's requests, one after another: each answer is another turn of the server's loop.
    auto other = open(QHostAddress(QStringLiteral("127.0.0.3")));
    ASSERT_TRUE(other);
    for (int i = 0; i < 40; ++i) {
        other->write("GET /elsewhere HTTP/1.1\r\n\r\n");
        QByteArray answer;
        ASSERT_TRUE(waitUntil([&] {
            answer += other->readAll();
            return answer.contains("not found");
        }));
    }
    EXPECT_LE(server.bufferedBytes(), HttpServer::kConnectionShareBytes);
    EXPECT_LE(server.pooledBytes(), HttpServer::kConnectionShareBytes);
    EXPECT_EQ(server.requestsRefused(), 0);
    EXPECT_EQ(server.connectionCount(), 2);
}

// One address's unsent answers are bounded however many connections it opens: once they fill its part of
// the pool of answers (or the whole pool), its requests wait for its clients to take some. Another address
// is served meanwhile: once the clients have taken nothing for a while, a full pool makes room by closing one
// of theirs. Once the clients read, every request still connected is answered whole.
TEST_F(HttpServerBounds, OneAddressesUnsentAnswersAreBounded)
{
    QTemporaryDir root;
    QFile file(QDir(root.path()).filePath("pic.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray picture(48 * 1024, '\0');
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 13 / 7);
    file.write(picture);
    file.close();
    server.resources().setRoots({root.path()});
    constexpr qsizetype kBound = 256 * 1024;
    const struct {
        const char* name;
        qsizetype pool, part;
        int shed;
    } cases[] = {
        {"the address's part", 32 << 20, kBound, 0},
        {"the pool", kBound, 32 << 20, 1},
    };
    const QByteArray get = "GET /res/pic.png HTTP/1.1\r\n\r\n";
    constexpr int kConnections = 12;
    constexpr int kAsked = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setMaxAnswerBytes(c.pool);
        server.setMaxAnswerBytesPerAddress(c.part);
        const int shedBefore = server.connectionsShed();
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < kConnections; ++i) {
            clients.push_back(open(QHostAddress(QStringLiteral("127.0.0.2")), 4096));
            ASSERT_TRUE(clients.back());
            clients.back()->write(get.repeated(kAsked));
        }
        // Past the bound by one answer at most: a request is taken only while there is room.
        ASSERT_TRUE(waitUntil([&] { return server.requestsWaitingForRoom() > 0; }));
        EXPECT_LE(server.pooledAnswerBytes(), kBound + picture.size() + 1024);
        // Looked at again and again, the clients are seen to take nothing (the first look sees what their receive
        // windows took).
        server.clock().advance(HttpServer::kEarlyLookMs);
        server.clock().advance(DescriptorBudget::kTakenMs);

        auto other = open(QHostAddress(QStringLiteral("127.0.0.3")));
        ASSERT_TRUE(other);
        other->write(get);
        QByteArray answer;
        ASSERT_TRUE(waitUntil([&] {
            answer += other->readAll();
            return answer.endsWith(picture);
        }));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        // Of those that take nothing, as few as make room for the others' requests.
        const int shed = server.connectionsShed() - shedBefore;
        if (c.shed == 0)
            EXPECT_EQ(shed, 0);
        else
            EXPECT_GE(shed, c.shed);

        QList<QByteArray> answers(kConnections);
        for (auto& client : clients)
            client->setReadBufferSize(0);
        int cut = 0;
        ASSERT_TRUE(waitUntil([&] {
            cut = 0;
            for (int i = 0; i < kConnections; ++i) {
                QTcpSocket& client = *clients[size_t(i)];
                answers[i] += client.readAll();
                if (answers[i].count(picture) == kAsked)
                    continue;
                if (client.state() != QAbstractSocket::UnconnectedState)
                    return false;
                ++cut;
            }
            return true;
        }));
        EXPECT_EQ(cut, server.connectionsShed() - shedBefore);
        EXPECT_EQ(server.requestsWaitingForRoom(), 0);
        EXPECT_TRUE(waitUntil([&] { return server.pooledAnswerBytes() == 0; }));
    }
}

// One address holds at most maxConnectionsPerAddress() connections: while all of them move (requests coming),
// one more is answered 503 after its request and closed, and none of it is kept; other addresses are not
// touched, and a closed connection makes room again.
TEST_F(HttpServerBounds, OneAddressHoldsABoundedNumberOfConnections)
{
    server.setMaxConnectionsPerAddress(3);
    const QHostAddress crowded(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(open(crowded));
        ASSERT_TRUE(held.back());
        held.back()->write("GET /elsewhere HTTP/1.1\r\n");
        const qsizetype before = server.bufferedBytes();
        ASSERT_TRUE(waitUntil([&] { return server.bufferedBytes() > before; }));
    }
    const qsizetype begun = server.bufferedBytes();
    QTcpSocket refused;
    ASSERT_TRUE(refused.bind(crowded));
    refused.connectToHost(QHostAddress::LocalHost, server.port());
    refused.write("GET /elsewhere HTTP/1.1\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(waitUntil([&] {
        answer += refused.readAll();
        return refused.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503")) << answer.left(20).data();
    EXPECT_EQ(server.connectionsRefused(), 1);
    EXPECT_EQ(server.connectionCount(), 3);
    EXPECT_EQ(server.bufferedBytes(), begun);

    auto elsewhere = open(QHostAddress(QStringLiteral("127.0.0.3")));
    ASSERT_TRUE(elsewhere);
    held.front()->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 3; }));
    auto again = open(crowded);
    ASSERT_TRUE(again);
    EXPECT_EQ(server.connectionCount(), 4);
    EXPECT_EQ(server.connectionsRefused(), 1);
}

// Every byte of an unfinished request counts in the pool, from the first: many connections from one address,
// each with most of a header and no end to it, hold no more than the address's part together; the one that
// would pass it is answered 503, while another address is served.
TEST_F(HttpServerBounds, EveryByteOfUnfinishedRequestsCountsInThePool)
{
    constexpr qsizetype kPart = 512 * 1024;
    server.setMaxBufferedBytesPerAddress(kPart);
    const QByteArray header = "GET /elsewhere HTTP/1.1\r\nX-Filler: " + QByteArray(60 * 1024, 'f');
    constexpr int kSlow = 12;
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(open(QHostAddress(QStringLiteral("127.0.0.2"))));
        ASSERT_TRUE(slow.back());
        slow.back()->write(header);
    }
    // Each header is held whole or its connection turned away.
    ASSERT_TRUE(waitUntil([&] {
        return server.requestsRefused() > 0
               && server.bufferedBytes() == (kSlow - server.requestsRefused()) * header.size();
    }));
    EXPECT_GE(server.pooledBytes(), server.bufferedBytes());
    EXPECT_LE(server.pooledBytes(), kPart);
    EXPECT_GE(server.requestsRefused(), kSlow - int(kPart / header.size()));
    EXPECT_EQ(statusOf("GET /elsewhere HTTP/1.1\r\n\r\n", 1 << 20), "HTTP/1.1 404 Not Found");

    // Their bytes go with them.
    slow.clear();
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
    EXPECT_EQ(server.pooledBytes(), 0);
}

// A request whose head another reader could frame otherwise (two lengths, a length with a sign, white space
// before a colon, a folded line, a lone line feed or carriage return, a NUL) is answered 400 and its
// connection closed: nothing after it is taken as a request of its own.
TEST_F(HttpServerBounds, RequestsFramedTwoWaysAreRefused)
{
    const QByteArray smuggled = "GET /ClientApi/user_info HTTP/1.1\r\nHost: a\r\n\r\n";
    const struct {
        const char* name;
        QByteArray head;
        QByteArray status;
    } cases[] = {
        {"two lengths", "Content-Length: 46\r\nContent-Length: 0\r\n", "HTTP/1.1 400"},
        {"white space before the colon", "Content-Length : 46\r\n", "HTTP/1.1 400"},
        {"a signed length", "Content-Length: +46\r\n", "HTTP/1.1 400"},
        {"a folded line", "X-Note: a\r\n Content-Length: 46\r\n", "HTTP/1.1 400"},
        {"a lone line feed", "X-Note: a\nContent-Length: 46\r\n", "HTTP/1.1 400"},
        {"a lone carriage return", "X-Note: a\rContent-Length: 46\r\n", "HTTP/1.1 400"},
        {"a NUL in a value", QByteArray("X-Note: a\0\r\nContent-Length: 46\r\n", 32), "HTTP/1.1 400"},
        {"no colon", "Content-Length 46\r\n", "HTTP/1.1 400"},
        {"the same length twice", "Content-Length: 46\r\nContent-Length: 46\r\n", "HTTP/1.1 404"},
        {"a length with leading zeros", "Content-Length: 0046\r\n", "HTTP/1.1 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearCalls();
        auto socket = open();
        ASSERT_TRUE(socket);
        socket->write("POST /elsewhere HTTP/1.1\r\nHost: a\r\n" + c.head + "\r\n" + smuggled);
        QByteArray answer;
        ASSERT_TRUE(waitUntil([&] {
            answer += socket->readAll();
            return answer.contains("\r\n\r\n");
        }));
        EXPECT_TRUE(answer.startsWith(c.status)) << answer.left(40).data();
        if (c.status.endsWith("400")) {
            EXPECT_TRUE(waitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
        }
        EXPECT_TRUE(server.calls().isEmpty());
    }
}

// The call log's budget holds for what it keeps in memory, not only for its own estimate: calls with big
// replies (the lobby's list of every live room) grow the heap by about the budget, however many are made.
TEST_F(HttpServerBounds, CallLogMemoryStaysWithinItsBudget)
{
    constexpr qsizetype kBudget = 4 * 1024 * 1024;
    server.setMaxLoggedBytes(kBudget);
    const QString token = server.world()->openSession(QStringLiteral("10006"));
    const QByteArray params = "params=" + QUrl::toPercentEncoding(
        KXEncode::encodeParamsValue({{"user_token", token}}, server.paramKey()));
    const QByteArray request = "POST /ClientApi/live_game_list HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded"
                               "\r\nContent-Length: " + QByteArray::number(params.size()) + "\r\n\r\n" + params;
    auto socket = open();
    ASSERT_TRUE(socket);
    int logged = 0;
    QObject::connect(&server, &HttpServer::callLogged, &server, [&logged] { ++logged; });
    auto call = [&](int times) {
        for (int i = 0; i < times; ++i) {
            const int before = logged;
            socket->write(request);
            if (!waitUntil([&] { return logged > before && socket->bytesAvailable() > 0; }))
                return false;
            socket->readAll();
        }
        return true;
    };
    ASSERT_TRUE(call(50));
    ASSERT_GT(server.calls().last().reply.text().size(), 4000);
    const size_t heapBefore = mallinfo2().uordblks;
    const qsizetype loggedBefore = server.loggedBytes();
    // Enough calls to fill the budget several times over.
    const int calls = int(3 * kBudget / server.calls().last().reply.text().size());
    ASSERT_TRUE(call(calls));
    EXPECT_LE(server.loggedBytes(), kBudget);
    const qsizetype grown = qsizetype(mallinfo2().uordblks) - qsizetype(heapBefore);
    EXPECT_LT(grown, kBudget - loggedBefore + kBudget / 2) << "the log holds " << grown << " bytes more";
    EXPECT_EQ(server.calls().last().reply.value("code").toInt(), 200);
}

// Connections that never brought a request, from many addresses, fill the process's descriptors beside an
// honest client's kept-alive connections (more than any one of those addresses holds), used a moment ago, and
// one in the middle of a request: near the limit the server closes the idle connections, the longest idle first:
// the attackers' that have sent nothing since they came, the oldest first, so the reserve stays free (but for
// the refused being closed in order) and the honest client's calls and the begun request are all answered.
// Once they have been idle for a while, the attackers' kept-alive connections, idle the longest, go for
// newcomers before the honest client's, used a moment ago. A connection closed for descriptors ends in order:
// its client sees the end, not a reset.
TEST_F(HttpServerBounds, TheDescriptorReserveClosesWhatCostsHonestUsersLeast)
{
    using HttpServerBoundsTestDetail::connectFrom;
    HttpServerBoundsTestDetail::LoweredLimit limit;
    std::vector<int>& attackers = limit.clients;
    std::vector<std::unique_ptr<QTcpSocket>> honest;
    for (int i = 0; i < 10; ++i) {
        honest.push_back(open());
        ASSERT_TRUE(honest.back());
        ASSERT_EQ(HttpServerBoundsTestDetail::ask(*honest.back()), "HTTP/1.1 404 Not Found");
    }
    auto begun = open(QHostAddress(QStringLiteral("127.0.0.9")));
    ASSERT_TRUE(begun);
    begun->write("GET /elsewhere HTTP/1.1\r\nHost: a\r\n");
    ASSERT_TRUE(waitUntil([&] { return server.bufferedBytes() > 0; }));

    // Each connection takes two descriptors of this process (the client's end and the server's), and each one
    // closed gives back the server's: the limit has room for all but kShed of the attackers' connections.
    constexpr int kAddresses = 40, kEach = 6, kShed = 40;
    const qint64 most = DescriptorBudget::countOpen() + 2 * kAddresses * kEach - kShed;
    ASSERT_TRUE(HttpServerBoundsTestDetail::lowerLimit(most));
    auto attack = [&](const QByteArray& prefix, int addresses, int each) {
        const int accepted = server.connectionsAccepted() + server.refusedForDescriptors();
        for (int a = 1; a <= addresses; ++a) {
            for (int i = 0; i < each; ++i) {
                attackers.push_back(connectFrom(prefix + QByteArray::number(a), server.port()));
                if (attackers.back() < 0)
                    return false;
            }
        }
        return waitUntil([&] {
            return server.connectionsAccepted() + server.refusedForDescriptors() == accepted + addresses * each;
        });
    };
    // Half of them come a second before the rest, which find them there unused; the honest client calls
    // meanwhile, and the begun request goes on.
    ASSERT_TRUE(attack("127.0.2.", kAddresses, kEach / 2));
    server.clock().advance(2 * DescriptorBudget::kNewMs);
    for (auto& client : honest)
        ASSERT_EQ(HttpServerBoundsTestDetail::ask(*client), "HTTP/1.1 404 Not Found");
    const qsizetype buffered = server.bufferedBytes();
    begun->write("X-More: b\r\n");
    ASSERT_TRUE(waitUntil([&] { return server.bufferedBytes() > buffered; }));
    ASSERT_TRUE(attack("127.0.2.", kAddresses, kEach - kEach / 2));
    EXPECT_GE(server.connectionsClosedForDescriptors(), kShed / 2);
    EXPECT_EQ(server.refusedForDescriptors(), 0);
    const qint64 withRefusals = most + DescriptorBudget::refusalRoom();
    EXPECT_LE(DescriptorBudget::countOpen(), withRefusals);
    for (auto& client : honest)
        EXPECT_EQ(HttpServerBoundsTestDetail::ask(*client), "HTTP/1.1 404 Not Found");
    begun->write("\r\n");
    EXPECT_EQ(HttpServerBoundsTestDetail::read(*begun), "HTTP/1.1 404 Not Found");
    const int withBegun = server.connectionCount();
    begun.reset();
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == withBegun - 1; }));
    // The attackers' connections that went, went in order (those told 503 once their time to ask is over).
    server.clock().advance(devserver::Refusals::kLingerMs);
    HttpServerBoundsTestDetail::Ends ends;
    EXPECT_TRUE(waitUntil([&] {
        ends.look(attackers);
        return int(ends.of.size()) == server.connectionsClosedForDescriptors();
    }));
    EXPECT_EQ(ends.reset(), 0);

    // The attackers still connected ask once and keep their connections; long after, the honest client asks
    // again, and newcomers come: the attackers' idle connections make room, the honest client's stay.
    const int closedBefore = server.connectionsClosedForDescriptors();
    std::vector<int> kept;
    for (const int fd : attackers) {
        if (!ends.of.count(fd)) {
            ASSERT_TRUE(HttpServerBoundsTestDetail::sendAll(fd, "GET /elsewhere HTTP/1.1\r\n\r\n"));
            kept.push_back(fd);
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(kept.cbegin(), kept.cend(), [](int fd) { return HttpServerBoundsTestDetail::readable(fd) > 0; });
    }));
    for (const int fd : kept) {
        char chunk[4096];
        while (::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
        }
    }
    server.clock().advance(10000);
    for (auto& client : honest)
        ASSERT_EQ(HttpServerBoundsTestDetail::ask(*client), "HTTP/1.1 404 Not Found");
    // Newcomers that ask at once, one after another.
    for (int i = 1; i <= 20; ++i) {
        const int accepted = server.connectionsAccepted();
        attackers.push_back(connectFrom("127.0.3." + QByteArray::number(i), server.port()));
        ASSERT_GE(attackers.back(), 0);
        ASSERT_TRUE(waitUntil([&] { return server.connectionsAccepted() > accepted; }));
        ASSERT_TRUE(HttpServerBoundsTestDetail::sendAll(attackers.back(), "GET /elsewhere HTTP/1.1\r\n\r\n"));
        ASSERT_TRUE(waitUntil([&] { return HttpServerBoundsTestDetail::readable(attackers.back()) > 0; }));
    }
    EXPECT_GE(server.connectionsClosedForDescriptors() - closedBefore, 20);
    EXPECT_LE(DescriptorBudget::countOpen(), withRefusals);
    for (auto& client : honest)
        EXPECT_EQ(HttpServerBoundsTestDetail::ask(*client), "HTTP/1.1 404 Not Found");
    HttpServerBoundsTestDetail::Ends idleEnds;
    EXPECT_TRUE(waitUntil([&] {
        idleEnds.look(kept);
        return int(idleEnds.of.size()) == server.connectionsClosedForDescriptors() - closedBefore;
    }));
    EXPECT_EQ(idleEnds.reset(), 0);
}

// Game links count in the same budget: links that never log in, from a few addresses, fill the descriptors
// beside an honest client's kept-alive HTTP connections. The idle go first (the honest client's, between its
// calls: it calls again on new connections, as a pool does), then new links, the oldest first; once the links
// have sent nothing for a while, they are the idle ones, and make room for the honest client's calls.
TEST_F(HttpServerBounds, GameLinksThatNeverLogInMakeRoomForCalls)
{
    HttpServerBoundsTestDetail::LoweredLimit limit;
    std::vector<int>& links = limit.clients;
    devserver::GameServer game;
    game.clock().setManual(true);
    ASSERT_TRUE(game.start());
    std::vector<std::unique_ptr<QTcpSocket>> honest;
    for (int i = 0; i < 10; ++i) {
        honest.push_back(open());
        ASSERT_TRUE(honest.back());
        ASSERT_EQ(HttpServerBoundsTestDetail::ask(*honest.back()), "HTTP/1.1 404 Not Found");
    }
    constexpr int kAddresses = 4, kEach = 60, kShed = 40;
    const qint64 most = DescriptorBudget::countOpen() + 2 * kAddresses * kEach - kShed;
    ASSERT_TRUE(HttpServerBoundsTestDetail::lowerLimit(most));
    for (int a = 1; a <= kAddresses; ++a) {
        for (int i = 0; i < kEach; ++i) {
            links.push_back(HttpServerBoundsTestDetail::connectFrom("127.0.4." + QByteArray::number(a), game.port()));
            ASSERT_GE(links.back(), 0);
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        return game.connectionCount() + game.linksClosedForDescriptors() + game.linksRefusedForDescriptors()
               == int(links.size());
    }));
    EXPECT_EQ(server.connectionsClosedForDescriptors(), int(honest.size()));
    EXPECT_GE(game.linksClosedForDescriptors() + game.linksRefusedForDescriptors(), kShed / 2 - int(honest.size()));
    EXPECT_LE(DescriptorBudget::countOpen(), most);
    // The links have been there a while: the honest client's new connections go in at their cost.
    game.clock().advance(2 * DescriptorBudget::kNewMs);
    server.clock().advance(2 * DescriptorBudget::kNewMs);
    const int linksClosed = game.linksClosedForDescriptors();
    for (auto& client : honest)
        EXPECT_EQ(askAsAPool(client), "HTTP/1.1 404 Not Found");
    for (auto& client : honest)
        EXPECT_EQ(HttpServerBoundsTestDetail::ask(*client), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(game.linksClosedForDescriptors() - linksClosed, int(honest.size()));
    EXPECT_EQ(server.connectionsClosedForDescriptors(), int(honest.size()));
    EXPECT_EQ(statusOf("GET /elsewhere HTTP/1.1\r\n\r\n", 1 << 20), "HTTP/1.1 404 Not Found");
}

// Game links that never log in come as fast as the server closes others to keep its reserve of descriptors
// (a flood from another thread, each link opened again once it is closed): the listener takes a batch of them
// a turn of the event loop, so the HTTP server's calls are answered while the flood goes on (the honest client's
// idle connection may go first: its call is sent again on a new one, which goes in at a new link's cost).
TEST_F(HttpServerBounds, AFloodOfNewLinksHoldsNoCallBack)
{
    HttpServerBoundsTestDetail::LoweredLimit limit;
    devserver::GameServer game;
    game.clock().setManual(true);
    ASSERT_TRUE(game.start());
    auto honest = open();
    ASSERT_TRUE(honest);
    ASSERT_EQ(HttpServerBoundsTestDetail::ask(*honest), "HTTP/1.1 404 Not Found");
    // Room for 200 more descriptors: the flood's 150 client ends and as many of the server's as fit beside
    // them (the clients are in this process too).
    ASSERT_TRUE(HttpServerBoundsTestDetail::lowerLimit(DescriptorBudget::countOpen() + 200));

    // The flood goes on until the honest call has its answer.
    std::atomic<bool> stop{false};
    std::thread flood([&, port = game.port()] {
        std::vector<int> links(150, -1);
        while (!stop) {
            for (int& fd : links) {
                if (fd < 0) {
                    fd = HttpServerBoundsTestDetail::connectFrom("127.0.5.1", port);
                    continue;
                }
                char byte;
                const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    ::close(std::exchange(fd, -1));
            }
        }
        for (const int fd : links)
            if (fd >= 0)
                ::close(fd);
    });
    const auto joinFlood = qScopeGuard([&] {
        stop = true;
        flood.join();
    });
    ASSERT_TRUE(waitUntil([&] { return game.linksClosedForDescriptors() + game.linksRefusedForDescriptors() > 300; }, 20000));
    EXPECT_EQ(askAsAPool(honest), "HTTP/1.1 404 Not Found");
}

// Slow requests from many addresses, each address within its own part, fill the pool of unfinished requests
// (while they all still move, the next is refused). Once they have stood still for a while, an ordinary
// client's request is read and answered, requests that make no progress making room.
TEST_F(HttpServerBounds, SlowRequestsFromManyAddressesLockNoOneOut)
{
    constexpr qsizetype kPool = 2 * 1024 * 1024;
    server.setMaxBufferedBytes(kPool);
    server.setMaxBufferedBytesPerAddress(kPool / 2);
    const QByteArray header = "GET /elsewhere HTTP/1.1\r\nX-Filler: " + QByteArray(60 * 1024, 'f');
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int a = 0; a < 6; ++a) {
        const QHostAddress from(QStringLiteral("127.0.0.%1").arg(10 + a));
        for (int i = 0; i < 8; ++i) {
            slow.push_back(open(from));
            ASSERT_TRUE(slow.back());
            slow.back()->write(header);
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        return server.requestsRefused() > 0 && server.pooledBytes() > kPool - 64 * 1024;
    }));

    server.clock().advance(DescriptorBudget::kStillMs);
    EXPECT_EQ(statusOf("GET /elsewhere HTTP/1.1\r\nX-Filler: " + QByteArray(8 * 1024, 'f') + "\r\n\r\n", 1024),
              "HTTP/1.1 404 Not Found");
    EXPECT_GT(server.unfinishedRequestsShed(), 0);
    EXPECT_LE(server.pooledBytes(), kPool);
}

// Once many connections with unfinished requests are gone, the memory they held goes back to the system:
// their buffers were small each, but many, and the heap still holds blocks in use above them (as a running
// server always does), so without a trim the freed memory would stay the process's.
TEST_F(HttpServerBounds, MemoryOfManySmallRequestsGoesBackOnceTheyAreGone)
{
    const auto resident = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return qint64(-1);
        return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
    };
    constexpr int kConnections = 128;
    const QByteArray header = "GET /elsewhere HTTP/1.1\r\nX-Filler: " + QByteArray(30 * 1024, 'f');
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < kConnections; ++i) {
        slow.push_back(open(QHostAddress(QStringLiteral("127.0.0.2"))));
        ASSERT_TRUE(slow.back());
        slow.back()->write(header);
    }
    ASSERT_TRUE(waitUntil([&] { return server.bufferedBytes() == kConnections * header.size(); }));
    // A block taken after the buffers, still in use when they are freed.
    std::unique_ptr<char[]> inUse(new char[100 * 1024]);
    std::fill_n(inUse.get(), 100 * 1024, 'x');
    const qint64 held = resident();
    slow.clear();
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 0; }));
    const qint64 given = kConnections * header.size() / 2;
    EXPECT_TRUE(waitUntil([&] { return resident() <= held - given; }, 20000))
        << "resident " << resident() << " bytes, " << held << " while the requests were held";
}

} // namespace HttpServerBoundsTestCases
