// The devserver's reserve of descriptors, over real sockets with a small budget (DescriptorBudget::setMaxHeld)
// and both servers' clocks in the test's hands: when a newcomer finds the connections' room full, connections
// close by what they make of their descriptor, whoever holds them: those that only wait to close, what makes no
// progress, new ones that brought nothing yet, the idle, the slow; what moves at an honest pace stays, and the
// newcomer is answered 503 instead. Game links count beside the HTTP connections; one address at its bound
// makes room from its own connections; an accept that fails for want of descriptors frees one the same way.
#include "common/CaseNames.h"
#include "common/ServerEnd.h"
#include "common/TestSupport.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/common/Refusals.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/http/HttpServer.h"
#include "sfs/Codec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace DescriptorReserveTestCases {

using devserver::DescriptorBudget;
using testsupport::waitUntil;

const QByteArray kAsk = "GET /elsewhere HTTP/1.1\r\n\r\n";
const QByteArray kNotFound = "HTTP/1.1 404 Not Found";
const QByteArray kBusy = "HTTP/1.1 503 Service Unavailable";
const QByteArray kHeartbeat = "keepconnection";

// A raw client connection from a loopback address (closed with it), with what it read: the first bytes kept,
// all of them counted, and how the connection ended.
class Client {
public:
    Client(const QByteArray& from, quint16 port, int receiveBuffer = 0) : m_from(from)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{}, to{};
        local.sin_family = to.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.constData(), &local.sin_addr);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        to.sin_port = htons(port);
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0
            || ::connect(m_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            ::close(std::exchange(m_fd, -1));
            return;
        }
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        acknowledge();
    }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool isValid() const { return m_fd >= 0; }
    const QByteArray& from() const { return m_from; }
    // Whether the server's end (in this process) has everything it sent acknowledged: the client's system sends
    // its acknowledgement after a delay of its own, in real time, which a stepped clock must not outrun.
    bool acknowledged(quint16 port) const
    {
        int queued = 0;
        const int server = testsupport::serverEndOf(m_fd, port);
        return server >= 0 && ::ioctl(server, SIOCOUTQ, &queued) == 0 && queued == 0;
    }
    // Whether the server's end has sent all its client's receive window takes, and has it acknowledged: what
    // it holds more waits for the client to read.
    bool tookAllItCould(quint16 port) const
    {
        int queued = 0, unsent = 0;
        const int server = testsupport::serverEndOf(m_fd, port);
        return server >= 0 && ::ioctl(server, SIOCOUTQ, &queued) == 0 && ::ioctl(server, SIOCOUTQNSD, &unsent) == 0
               && queued > 0 && queued == unsent;
    }
    // The server's end keeps at most that many bytes of what it sends in its system's buffers, as over a real
    // network (on loopback the system takes megabytes of an answer at once): the server writes an answer as its
    // client reads it.
    bool limitServerSendBuffer(quint16 port, int bytes) const
    {
        const int server = testsupport::serverEndOf(m_fd, port);
        return server >= 0 && ::setsockopt(server, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
    }
    // What it received is acknowledged now, not after the system's delay for acknowledgements (the servers'
    // clocks step faster than that).
    void acknowledge()
    {
        const int quick = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
    }
    // Bytes waiting to be read.
    int readable() const
    {
        int n = 0;
        return ::ioctl(m_fd, FIONREAD, &n) == 0 ? n : -1;
    }
    bool send(const QByteArray& bytes)
    {
        qsizetype at = 0;
        return waitUntil([&] {
            const ssize_t n = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return true;
            at += qMax<ssize_t>(0, n);
            return at == bytes.size();
        }) && at == bytes.size();
    }
    // Reads what has come (`most` bytes at most, when given).
    void take(qint64 most = -1)
    {
        char chunk[65536];
        for (qint64 got = 0; m_end < 0 && (most < 0 || got < most);) {
            const size_t size = most < 0 ? sizeof chunk : size_t(qMin<qint64>(qint64(sizeof chunk), most - got));
            const ssize_t n = ::recv(m_fd, chunk, size, MSG_DONTWAIT);
            if (n > 0) {
                received += n;
                got += n;
                head.append(chunk, qMin<qsizetype>(n, qMax<qsizetype>(0, 4096 - head.size())));
            } else {
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    m_end = n == 0 ? 0 : errno;
                return;
            }
        }
    }
    // Forgets what it read.
    void forget()
    {
        head.clear();
        received = 0;
    }
    // Whether the connection has ended (what came before the end is read), and whether in order.
    bool ended()
    {
        take();
        return m_end >= 0;
    }
    bool endedInOrder() { return waitUntil([&] { return ended(); }) && m_end == 0; }
    // Whether the server has ended the connection, without reading what came before the end.
    bool hungUp() const
    {
        pollfd p{m_fd, POLLRDHUP, 0};
        return m_end >= 0 || (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
    }
    // Whether a reset came after the end (the server closed with what the client sent unread).
    bool resetAfterTheEnd() const
    {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        return error != 0;
    }
    // The status line of what it read first, and whether it tells when to try again.
    QByteArray status() const { return head.left(head.indexOf("\r\n")); }
    bool saysRetryAfter() const { return head.left(head.indexOf("\r\n\r\n") + 2).contains("\r\nRetry-After: 1\r\n"); }
    // Sends what the system takes now of `bytes` (a body its server may refuse on the way): how much.
    qint64 sendSome(const QByteArray& bytes)
    {
        const ssize_t n = ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        return qMax<ssize_t>(0, n);
    }
    // A request and its whole answer (head and Content-Length body) on a kept-alive connection: the answer's
    // status line; empty when the connection ended first.
    QByteArray ask(const QByteArray& request = kAsk)
    {
        head.clear();
        received = 0;
        if (!send(request))
            return {};
        waitUntil([&] {
            take();
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0)
                return m_end >= 0;
            const qsizetype at = head.toLower().indexOf("\r\ncontent-length: ");
            const qint64 length = head.mid(at + 18, head.indexOf("\r\n", at + 2) - at - 18).toLongLong();
            return received >= end + 4 + length || m_end >= 0;
        });
        return head.indexOf("\r\n\r\n") >= 0 ? status() : QByteArray();
    }
    // Whether the server has let go of the connection: a byte sent to it is answered with a reset (a server
    // that still reads what comes takes it).
    bool goneFromTheServer()
    {
        (void)!::send(m_fd, "x", 1, MSG_NOSIGNAL);
        return waitUntil([&] {
            take();
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
            return m_end > 0 || error != 0 || ::send(m_fd, "x", 1, MSG_NOSIGNAL) < 0;
        });
    }

    QByteArray head;        // the first bytes read (since the last ask())
    qint64 received = 0;    // all bytes read (since the last ask())

private:
    QByteArray m_from;
    int m_fd = -1;
    int m_end = -1;         // 0: an orderly end; an error: a reset; -1: open
};

// The descriptor limit under which one descriptor number is left free (the system gives the lowest free number
// and none at or past the limit; the test's own inherited descriptors may leave gaps below it).
int limitWithOneFree()
{
    std::set<int> open;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != ::dirfd(dir))
            open.insert(std::atoi(entry->d_name));
    }
    ::closedir(dir);
    int free = 0;
    for (int n = 0;; ++n) {
        if (!open.count(n) && ++free == 2)
            return n;
    }
}

// A game link's frames: an extension request, a room join, and its first ones (the handshake, and the zone
// login when a user is given).
QByteArray extension(const QString& command)
{
    sfs::Message m;
    m.controller = sfs::Message::kExtensionController;
    m.action = sfs::Message::kCallExtension;
    m.params.putString("c", command);
    m.params.putObject("p", sfs::Object());
    return sfs::Codec::encodeFrame(m);
}
QByteArray join(const QString& room)
{
    sfs::Message m;
    m.action = sfs::Message::kJoinRoom;
    m.params.putString("n", room);
    return sfs::Codec::encodeFrame(m);
}
QByteArray hello(const QString& user = {}, const QString& token = {})
{
    sfs::Message handshake;
    handshake.action = sfs::Message::kHandshake;
    QByteArray bytes = sfs::Codec::encodeFrame(handshake);
    if (!user.isEmpty()) {
        sfs::Message login;
        login.action = sfs::Message::kLogin;
        login.params.putString("zn", QStringLiteral("Games"));
        login.params.putString("un", user);
        login.params.putString("pw", QString());
        sfs::Object credentials;
        credentials.putString("user_token", token);
        login.params.putObject("p", credentials);
        bytes += sfs::Codec::encodeFrame(login);
    }
    return bytes;
}

// A room message of that many characters that do not deflate.
sfs::Object noise(int size)
{
    QString text(size, u' ');
    for (QChar& c : text)
        c = QChar(u'!' + QRandomGenerator::global()->bounded(90));
    sfs::Object push;
    push.putString("s", text);
    return push;
}

class DescriptorReserve : public ::testing::Test {
protected:
    void SetUp() override
    {
        http.clock().setManual(true);
        game.clock().setManual(true);
        ASSERT_TRUE(http.start());
        ASSERT_TRUE(game.start());
        game.openRoom(kRoom);
        // A file big enough to be sent from the file as its client takes it.
        ASSERT_TRUE(root.isValid());
        QFile big(root.filePath(QStringLiteral("big.bin")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(kBigFile, 'b'));
        big.close();
        http.resources().setRoots({root.path()});
    }
    void TearDown() override { DescriptorBudget::process().setMaxHeld(0); }

    // Steps both servers' clocks.
    void advance(qint64 ms)
    {
        http.clock().advance(ms);
        game.clock().advance(ms);
    }
    // The connections' room is what they hold now: the next newcomer makes room for itself, one connection.
    static void fill() { DescriptorBudget::process().setMaxHeld(DescriptorBudget::process().held()); }

    int httpTakenIn() const { return http.connectionsAccepted() + http.refusedForDescriptors() + http.connectionsRefused(); }
    int gameTakenIn() const
    {
        return game.connectionCount() + game.linksClosedForDescriptors() + game.linksRefused()
               + game.linksRefusedForDescriptors() + game.linksClosedAtAddressBound();
    }
    // A connection to the HTTP server that it has taken in (accepted or refused); what it sends `first` waits
    // unread in the system until then.
    std::unique_ptr<Client> open(const QByteArray& from, int receiveBuffer = 0, const QByteArray& first = {})
    {
        const int before = httpTakenIn();
        auto client = std::make_unique<Client>(from, http.port(), receiveBuffer);
        if (!client->isValid() || (!first.isEmpty() && !client->send(first))
            || !waitUntil([&] { return httpTakenIn() == before + 1; }))
            return nullptr;
        return client;
    }
    // A download of the big file through a receive buffer of that size, which its client has not read yet: the
    // server sends it from the file as the client takes it.
    std::unique_ptr<Client> download(const QByteArray& from, int receiveBuffer = 4096)
    {
        auto client = open(from, receiveBuffer);
        if (!client || !client->send("GET /res/big.bin HTTP/1.1\r\n\r\n")
            || !waitUntil([&] { return client->readable() > 0; }))
            return nullptr;
        return client;
    }
    // A game link taken in by the server, that has sent nothing (through a receive buffer of that size).
    std::unique_ptr<Client> rawLink(const QByteArray& from, int receiveBuffer = 0)
    {
        const int before = gameTakenIn();
        auto client = std::make_unique<Client>(from, game.port(), receiveBuffer);
        if (!client->isValid() || !waitUntil([&] { return gameTakenIn() > before; }))
            return nullptr;
        return client;
    }
    // A game link, logged in as the user when one is given.
    std::unique_ptr<Client> link(const QByteArray& from, const QString& user = {}, int receiveBuffer = 0)
    {
        auto client = rawLink(from, receiveBuffer);
        if (!client)
            return nullptr;
        QString token;
        if (!user.isEmpty()) {
            token = QStringLiteral("tok") + user;
            game.memoryWorld()->addUser(user, token, user, QString(), 0);
        }
        // Heard from when the server answers its handshake.
        if (!client->send(hello(user, token)) || !waitUntil([&] { return client->readable() > 0; })
            || (!user.isEmpty() && !waitUntil([&] { return game.isLoggedIn(user); })))
            return nullptr;
        client->take();
        return client;
    }
    // The logged-in link enters the room and reads what it is sent there.
    bool enter(Client& client, const QString& user)
    {
        if (!client.send(join(kRoom)) || !waitUntil([&] { return game.usersInRoom(kRoom).contains(user); }))
            return false;
        waitUntil([&] { return client.readable() > 0; });
        client.take();
        return true;
    }
    // The link sends its heartbeat and reads the answer.
    bool heartbeat(Client& client)
    {
        const qsizetype before = game.requests(QString::fromLatin1(kHeartbeat)).size();
        if (!client.send(extension(QString::fromLatin1(kHeartbeat)))
            || !waitUntil([&] { return game.requests(QString::fromLatin1(kHeartbeat)).size() > before; }))
            return false;
        waitUntil([&] { return client.readable() > 0; });
        client.take();
        return true;
    }
    // A newcomer from its own address: it is let in (making room for itself by one close), asks, is answered
    // and goes.
    ::testing::AssertionResult newcomerAnswered(int n)
    {
        const int closed = DescriptorBudget::process().shedCount();
        auto newcomer = open("127.0.40." + QByteArray::number(n));
        if (!newcomer)
            return ::testing::AssertionFailure() << "newcomer " << n << " not taken in";
        if (DescriptorBudget::process().shedCount() != closed + 1)
            return ::testing::AssertionFailure() << "newcomer " << n << " made room by "
                                                 << DescriptorBudget::process().shedCount() - closed << " closes";
        const QByteArray status = newcomer->ask();
        if (status != kNotFound)
            return ::testing::AssertionFailure() << "newcomer " << n << " answered \"" << status.toStdString() << '"';
        const int before = http.connectionCount();
        newcomer.reset();
        if (!waitUntil([&] { return http.connectionCount() == before - 1; }))
            return ::testing::AssertionFailure() << "newcomer " << n << " still held";
        fill();
        return ::testing::AssertionSuccess();
    }
    // A client refused (or closed in the middle of its request) sends the rest of its request, `rest` (a head's
    // end, a body that the server lets go of): it reads a 503 that tells when to try again, and an orderly end,
    // never a reset.
    static ::testing::AssertionResult refusedInOrder(Client& client, const QByteArray& rest)
    {
        qint64 sent = 0;
        const bool ended = waitUntil([&] {
            if (sent < rest.size())
                sent += client.sendSome(rest.mid(sent));
            return client.ended() && sent == rest.size();
        }, 30000);
        if (!ended)
            return ::testing::AssertionFailure() << "not ended, " << sent << " of " << rest.size() << " bytes sent";
        if (!client.endedInOrder() || client.resetAfterTheEnd())
            return ::testing::AssertionFailure() << "reset";
        if (client.status() != kBusy || !client.saysRetryAfter())
            return ::testing::AssertionFailure() << "answered \"" << client.head.left(200).toStdString() << '"';
        return ::testing::AssertionSuccess();
    }

    static constexpr int kBigFile = 4 * 1024 * 1024;
    static inline const QString kRoom = QStringLiteral("lobby");
    devserver::HttpServer http;
    devserver::GameServer game;
    QTemporaryDir root;
};

// The room is full of connections of every kind, HTTP connections and game links, each from an address of its
// own but for an honest client's download and its idle kept-alive connection, and the clock has run for 26 s.
// Each newcomer is let in, and one connection closes for it, in this order:
//   1. one that has its answer and waits for its client to close;
//   2. the idle, the longest idle first: a kept-alive connection and a logged-in link in no room heard from by
//      its heartbeats only, idle as long as each other (the one whose address holds more goes first), then a
//      link and a connection that have sent nothing since they came;
//   3. what makes no progress, the one still the longest first: an answer whose client stopped taking it, a
//      link in a room whose peer stopped taking what the room sends, a request head that stopped coming, a
//      login that stopped coming;
//   4. the slow: a body coming at 100 bytes a second;
//   5. new ones that have sent nothing yet, the oldest first (an HTTP connection, a game link).
// Those that were asking are answered 503 with Retry-After once their request is in, and read it before an
// orderly end; those between requests close without a word. What moves is never closed: a 64 KB/s download, a
// link in a room that takes what it is sent, a link whose login is a round trip after its handshake (which came
// seconds after the link opened). Once only that is left, the newcomer is answered 503 after its request, its
// 1 MB body read and let go, and closed in order; the download then comes whole, and the login is let in.
TEST_F(DescriptorReserve, ConnectionsGoInTheOrderOfTheirProgress)
{
    const QByteArray honest = "127.0.30.1";
    auto idleHttp = open(honest);
    ASSERT_TRUE(idleHttp);
    ASSERT_EQ(idleHttp->ask(), kNotFound);
    idleHttp->forget();
    auto reader = download(honest, 16 * 1024);
    auto idleLink = link("127.0.30.2", QStringLiteral("501"));
    auto stoppedLink = link("127.0.30.3", QStringLiteral("502"), 4096);
    auto roomLink = link("127.0.30.4", QStringLiteral("503"));
    ASSERT_TRUE(reader && idleLink && stoppedLink && roomLink);
    ASSERT_TRUE(enter(*roomLink, QStringLiteral("503")) && enter(*stoppedLink, QStringLiteral("502")));
    // An answer whose client takes what its receive buffer holds, then nothing more, is given up only after
    // a minute; its stillness counts from when its server last saw it take something (the system's last
    // acknowledgements come late, in real time, to a clock that steps).
    http.setStallTimeout(60000);

    // Each step the reader takes what came and the server sends it more, the room's link reads what the room
    // is sent; the slow body, once begun, brings 50 bytes; every 10 s the idle link and the room's link send
    // their heartbeats.
    std::unique_ptr<Client> slowBody;
    qint64 now = 0;
    auto step = [&](qint64 ms) {
        reader->take();
        roomLink->take();
        ASSERT_TRUE(waitUntil([&] { return reader->readable() > 0; }));
        if (slowBody) {
            const qsizetype before = http.bufferedBytes();
            ASSERT_TRUE(slowBody->send(QByteArray(50, 'b')));
            ASSERT_TRUE(waitUntil([&] { return http.bufferedBytes() > before; }));
        }
        advance(ms);
        now += ms;
        if (now % 10000 == 0) {
            ASSERT_TRUE(heartbeat(*idleLink));
            ASSERT_TRUE(heartbeat(*roomLink));
        }
    };
    auto runTo = [&](qint64 until) {
        while (now < until && !::testing::Test::HasFatalFailure())
            step(500);
    };
    runTo(500);
    auto stalledAnswer = download("127.0.30.9");
    ASSERT_TRUE(stalledAnswer && waitUntil([&] { return stalledAnswer->readable() >= 4096; }));
    stalledAnswer->acknowledge();
    ASSERT_TRUE(waitUntil([&] { return stalledAnswer->tookAllItCould(http.port()); }, 30000));
    runTo(10000);
    // The room is sent more than the stopped link's receive buffer takes; the server sees what it took.
    game.sendExtensionToRoom(kRoom, QStringLiteral("push"), noise(32 * 1024));
    ASSERT_TRUE(waitUntil([&] { return stoppedLink->tookAllItCould(game.port()); }, 30000));
    game.unreadBytes();
    runTo(20000);
    slowBody = open("127.0.30.5");
    ASSERT_TRUE(slowBody && slowBody->send("POST /elsewhere HTTP/1.1\r\nContent-Length: 100000\r\n\r\n"));
    runTo(20500);
    auto neverLink = rawLink("127.0.30.6");
    runTo(21000);
    auto neverHttp = open("127.0.30.7");
    runTo(21500);
    auto stalledHead = open("127.0.30.8");
    ASSERT_TRUE(stalledHead && stalledHead->send("GET /elsewhere HTTP/1.1\r\nX-Under-Way: a"));
    runTo(22000);
    auto stalledLogin = rawLink("127.0.30.13");
    ASSERT_TRUE(stalledLogin && stalledLogin->send(hello()) && waitUntil([&] { return stalledLogin->readable() > 0; }));
    // A link whose handshake comes seconds after it opened (its radio stalled).
    auto loginSoon = rawLink("127.0.30.14");
    ASSERT_TRUE(loginSoon);
    runTo(25000);
    auto closing = open("127.0.30.12");
    ASSERT_TRUE(closing && closing->send("GET /elsewhere HTTP/1.1\r\nConnection: close\r\n\r\n"));
    ASSERT_TRUE(closing->endedInOrder()); // it has the answer and the server's end: the server lingers
    EXPECT_EQ(closing->status(), kNotFound);
    runTo(25500);
    auto newHttp = open("127.0.30.10");
    step(200);
    auto newLink = rawLink("127.0.30.11");
    step(100);
    // Its handshake answered, its login a round trip away.
    ASSERT_TRUE(loginSoon->send(hello()) && waitUntil([&] { return loginSoon->readable() > 0; }));
    step(200);
    ASSERT_TRUE(neverLink && neverHttp && stalledAnswer && newHttp && newLink);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    fill();

    const struct {
        const char* name;
        std::function<::testing::AssertionResult()> gone;
    } order[] = {
        {"the connection waiting to close", [&] { return ::testing::AssertionResult(closing->goneFromTheServer()); }},
        {"the idle connection of the address that holds more",
         [&] { return ::testing::AssertionResult(idleHttp->endedInOrder() && idleHttp->received == 0); }},
        {"the idle link",
         [&] { return ::testing::AssertionResult(idleLink->endedInOrder() && !game.isConnected(QStringLiteral("501"))); }},
        {"the link that never sent a byte", [&] { return ::testing::AssertionResult(neverLink->endedInOrder()); }},
        {"the connection that never sent a byte",
         [&] { return refusedInOrder(*neverHttp, "GET /elsewhere HTTP/1.1\r\n\r\n"); }},
        {"the answer its client stopped taking", [&] {
             return ::testing::AssertionResult(waitUntil([&] {
                 stalledAnswer->take();
                 return stalledAnswer->ended();
             }) && stalledAnswer->endedInOrder() && stalledAnswer->received < kBigFile);
         }},
        {"the link in the room whose peer stopped taking what it is sent",
         [&] { return ::testing::AssertionResult(!game.isConnected(QStringLiteral("502"))); }},
        {"the request head that stopped coming", [&] { return refusedInOrder(*stalledHead, "\r\n\r\n"); }},
        {"the login that stopped coming", [&] { return ::testing::AssertionResult(stalledLogin->endedInOrder()); }},
        {"the slow body", [&] { return refusedInOrder(*slowBody, QByteArray(1024, 'b')); }},
        {"the new connection", [&] { return refusedInOrder(*newHttp, "GET /elsewhere HTTP/1.1\r\n\r\n"); }},
        {"the new link", [&] { return ::testing::AssertionResult(newLink->endedInOrder()); }},
    };
    int n = 0;
    for (const auto& expected : order) {
        SCOPED_TRACE(expected.name);
        ASSERT_TRUE(newcomerAnswered(++n));
        EXPECT_TRUE(expected.gone());
        EXPECT_FALSE(reader->ended());
        EXPECT_FALSE(roomLink->ended());
        EXPECT_FALSE(loginSoon->hungUp());
        EXPECT_TRUE(game.isConnected(QStringLiteral("503")));
    }

    // Only what moves is left: the next newcomer is refused, not let in at its cost.
    const int refused = http.refusedForDescriptors(), shed = DescriptorBudget::process().shedCount();
    auto refusedOne = open("127.0.40.99");
    ASSERT_TRUE(refusedOne);
    EXPECT_EQ(http.refusedForDescriptors(), refused + 1);
    EXPECT_EQ(DescriptorBudget::process().shedCount(), shed);
    EXPECT_TRUE(refusedInOrder(*refusedOne, "POST /elsewhere HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n"
                                                + QByteArray(1024 * 1024, 'u')));
    EXPECT_TRUE(game.isConnected(QStringLiteral("503")));
    game.memoryWorld()->addUser(QStringLiteral("504"), QStringLiteral("tok504"), QStringLiteral("504"), QString(), 0);
    ASSERT_TRUE(loginSoon->send(hello(QStringLiteral("504"), QStringLiteral("tok504")).mid(hello().size())));
    EXPECT_TRUE(waitUntil([&] { return game.isLoggedIn(QStringLiteral("504")); }));
    EXPECT_TRUE(waitUntil([&] {
        reader->take();
        return reader->received >= kBigFile;
    }, 60000));
    EXPECT_FALSE(reader->ended());
}

// One address holds a bounded number of connections (HTTP) and of links (game). A newcomer of an address at its
// bound makes room from that address's own connections, the cheapest first, while they do not all move; once
// they all do (a download read at an honest pace, a request coming, a link in a room), it is refused in order:
// an HTTP newcomer answered 503 after its request, a link closed after its handshake is read. Other addresses
// are taken in as before.
TEST_F(DescriptorReserve, AnAddressAtItsBoundMakesRoomFromItsOwnConnections)
{
    const QByteArray crowded = "127.0.32.1";
    http.setMaxConnectionsPerAddress(2);
    auto reader = download(crowded, 16 * 1024);
    ASSERT_TRUE(reader);
    auto unused = open(crowded);
    ASSERT_TRUE(unused);
    advance(DescriptorBudget::kNewMs);
    reader->take();
    ASSERT_TRUE(waitUntil([&] { return reader->readable() > 0; }));
    auto asking = open(crowded);
    ASSERT_TRUE(asking);
    EXPECT_EQ(http.connectionsClosedAtAddressBound(), 1);
    EXPECT_TRUE(refusedInOrder(*unused, "GET /elsewhere HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(asking->send("GET /elsewhere HTTP/1.1\r\n")); // a request coming
    ASSERT_TRUE(waitUntil([&] { return http.bufferedBytes() > 0; }));
    auto refused = open(crowded);
    ASSERT_TRUE(refused);
    EXPECT_EQ(http.connectionsRefused(), 1);
    EXPECT_TRUE(refusedInOrder(*refused, "GET /elsewhere HTTP/1.1\r\n\r\n"));
    EXPECT_FALSE(reader->ended());
    EXPECT_EQ(asking->ask("\r\n"), kNotFound);
    auto elsewhere = open("127.0.32.2");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->ask(), kNotFound);

    devserver::GameServerOptions options = game.options();
    options.maxLinksPerAddress = 2;
    game.setOptions(options);
    auto member = link(crowded, QStringLiteral("601"));
    auto silent = rawLink(crowded);
    ASSERT_TRUE(member && silent && enter(*member, QStringLiteral("601")));
    advance(DescriptorBudget::kNewMs);
    auto second = link(crowded, QStringLiteral("602"));
    ASSERT_TRUE(second && enter(*second, QStringLiteral("602")));
    EXPECT_EQ(game.linksClosedAtAddressBound(), 1);
    EXPECT_TRUE(silent->endedInOrder());
    const int before = gameTakenIn();
    auto third = std::make_unique<Client>(crowded, game.port());
    ASSERT_TRUE(third->send(hello()));
    ASSERT_TRUE(waitUntil([&] { return gameTakenIn() > before; }));
    EXPECT_EQ(game.linksRefused(), 1);
    EXPECT_TRUE(third->endedInOrder());
    EXPECT_FALSE(third->resetAfterTheEnd());
    EXPECT_TRUE(game.isConnected(QStringLiteral("601")) && game.isConnected(QStringLiteral("602")));
    EXPECT_TRUE(link("127.0.32.2", QStringLiteral("603")));
}

// A download that has just begun, whose client's receive window still takes what it is sent, is given the time
// its client needs to show that it reads: it is not taken for slow at once, and a newcomer who finds only it
// in the room is refused (503) rather than let in at its cost.
TEST_F(DescriptorReserve, AnAnswerJustBegunIsNotTakenForSlow)
{
    auto reader = download("127.0.35.1", 16 * 1024);
    ASSERT_TRUE(reader);
    fill();
    const int refused = http.refusedForDescriptors(), shed = DescriptorBudget::process().shedCount();
    auto newcomer = open("127.0.35.2");
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(http.refusedForDescriptors(), refused + 1);
    EXPECT_EQ(DescriptorBudget::process().shedCount(), shed);
    EXPECT_TRUE(refusedInOrder(*newcomer, "GET /elsewhere HTTP/1.1\r\n\r\n"));
    EXPECT_FALSE(reader->ended());
}

// A download read at 600 bytes a second (60% of an honest pace, through a small receive buffer and a send buffer
// of a real network's size, so the server writes it as its client reads) beside one read at an honest pace:
// what its reader reads counts once (not again as the system takes what the server writes), so it is below the
// pace, and a newcomer is let in at its cost rather than refused; the honest reader reads on.
TEST_F(DescriptorReserve, AReaderBelowAnHonestPaceGoesBeforeANewcomerIsRefused)
{
    http.setStallTimeout(60000);
    auto honest = download("127.0.36.1", 16 * 1024);
    auto slow = open("127.0.36.2", 1024);
    ASSERT_TRUE(honest && slow && slow->limitServerSendBuffer(http.port(), 4096));
    ASSERT_TRUE(slow->send("GET /res/big.bin HTTP/1.1\r\n\r\n") && waitUntil([&] { return slow->readable() > 0; }));
    for (int step = 0; step < 32; ++step) {
        honest->take();
        slow->take(300);
        ASSERT_TRUE(waitUntil([&] { return honest->readable() > 0; }));
        advance(500);
    }
    fill();
    auto newcomer = open("127.0.36.3");
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(newcomer->ask(), kNotFound);
    EXPECT_EQ(http.refusedForDescriptors(), 0);
    EXPECT_TRUE(slow->goneFromTheServer());
    EXPECT_FALSE(honest->ended());
}

// The same of a player in a room: the room sends more than his link's reader takes, 600 bytes a second, so that
// it is below an honest pace though it takes something every few seconds (and sends its heartbeat); a newcomer
// is let in at its cost rather than refused, and a player who reads all the room sends stays.
TEST_F(DescriptorReserve, APlayerBelowAnHonestPaceGoesBeforeANewcomerIsRefused)
{
    auto reader = link("127.0.37.1", QStringLiteral("511"));
    auto slow = link("127.0.37.2", QStringLiteral("512"), 1024);
    ASSERT_TRUE(reader && slow && enter(*reader, QStringLiteral("511")) && enter(*slow, QStringLiteral("512")));
    for (int step = 0; step < 32; ++step) {
        const qint64 before = reader->received;
        game.sendExtensionToRoom(kRoom, QStringLiteral("push"), noise(4 * 1024));
        slow->take(300);
        if (step % 4 == 0) {
            ASSERT_TRUE(slow->send(extension(QString::fromLatin1(kHeartbeat))));
        }
        ASSERT_TRUE(waitUntil([&] {
            reader->take();
            return reader->received > before && reader->acknowledged(game.port());
        }));
        advance(500);
    }
    fill();
    auto newcomer = open("127.0.37.3");
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(newcomer->ask(), kNotFound);
    EXPECT_FALSE(game.isConnected(QStringLiteral("512")));
    EXPECT_TRUE(game.isConnected(QStringLiteral("511")));
}

// A player whose radio stalls for 2.5 s reads nothing meanwhile, while the room sends him more than his buffers
// hold: he still makes progress (his peer took bytes within the last seconds, and he kept up before), so a
// newcomer is let in at the cost of a connection that has sent nothing yet, not at his; once the radio is back
// he reads all the room sent.
TEST_F(DescriptorReserve, APlayerWhoseRadioStallsKeepsHisRoom)
{
    const QByteArray from = "127.0.38.1";
    auto staller = link(from, QStringLiteral("521"), 4096);
    ASSERT_TRUE(staller && enter(*staller, QStringLiteral("521")));
    const auto readAll = [&] {
        return waitUntil([&] {
            staller->take();
            return staller->acknowledged(game.port()) && game.unreadBytesOf(QString::fromLatin1(from)) == 0;
        });
    };
    for (int step = 0; step < 4; ++step) {
        game.sendExtensionToRoom(kRoom, QStringLiteral("push"), noise(1024));
        ASSERT_TRUE(readAll());
        advance(500);
    }
    game.sendExtensionToRoom(kRoom, QStringLiteral("push"), noise(1024));
    ASSERT_TRUE(readAll());
    // The radio stalls as the room sends more.
    game.sendExtensionToRoom(kRoom, QStringLiteral("push"), noise(32 * 1024));
    ASSERT_TRUE(waitUntil([&] { return staller->tookAllItCould(game.port()); }, 30000));
    game.unreadBytes();
    for (int step = 0; step < 5; ++step)
        advance(500);
    auto silent = open("127.0.38.2");
    ASSERT_TRUE(silent);
    fill();
    auto newcomer = open("127.0.38.3");
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(newcomer->ask(), kNotFound);
    EXPECT_TRUE(refusedInOrder(*silent, "GET /elsewhere HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(game.isConnected(QStringLiteral("521")));
    EXPECT_TRUE(readAll());
    EXPECT_TRUE(game.isConnected(QStringLiteral("521")));
}

// The step without a client asking: an accept that fails for want of descriptors frees one, the cheapest by the
// same order: a refused connection being closed in order, then the idle, then what makes no progress; never
// what moves at an honest pace. Asked one by one, then for real at the process's limit, where the newcomer that
// comes through is answered (503, since only what moves is left) rather than left waiting.
TEST_F(DescriptorReserve, AFailedAcceptFreesTheCheapestDescriptor)
{
    DescriptorBudget& budget = DescriptorBudget::process();
    http.setMaxConnectionsPerAddress(1);
    auto reader = download("127.0.33.1", 16 * 1024);
    auto idle = open("127.0.33.2");
    auto stalled = open("127.0.33.3");
    ASSERT_TRUE(reader && idle && stalled);
    ASSERT_EQ(idle->ask(), kNotFound);
    idle->forget();
    ASSERT_TRUE(stalled->send("GET /elsewhere HTTP/1.1\r\n"));
    ASSERT_TRUE(waitUntil([&] { return http.bufferedBytes() > 0; }));
    advance(DescriptorBudget::kStillMs);
    reader->take();
    ASSERT_TRUE(waitUntil([&] { return reader->readable() > 0; }));
    auto refused = open("127.0.33.1"); // past its address's bound, beside a download that moves
    ASSERT_TRUE(refused);
    ASSERT_EQ(http.refusalsClosing(), 1);

    ASSERT_TRUE(budget.shedOne()); // the refusal, answered and closed
    EXPECT_EQ(http.refusalsClosing(), 0);
    EXPECT_TRUE(refused->endedInOrder());
    EXPECT_EQ(refused->status(), kBusy);
    ASSERT_TRUE(budget.shedOne()); // the idle connection
    EXPECT_TRUE(idle->endedInOrder());
    EXPECT_EQ(idle->received, 0);
    EXPECT_FALSE(stalled->ended());
    ASSERT_TRUE(budget.shedOne()); // the stalled request, answered once its head is in
    EXPECT_EQ(http.refusalsClosing(), 1);
    EXPECT_TRUE(refusedInOrder(*stalled, "\r\n\r\n"));
    ASSERT_TRUE(budget.shedOne()); // its refusal
    EXPECT_EQ(http.refusalsClosing(), 0);
    EXPECT_FALSE(budget.shedOne());
    EXPECT_FALSE(reader->ended());

    // For real: a connection that never sent a byte beside the download, and the newcomer's client end takes
    // the process's last descriptor.
    auto unused = open("127.0.33.4");
    ASSERT_TRUE(unused);
    advance(DescriptorBudget::kNewMs);
    reader->take();
    ASSERT_TRUE(waitUntil([&] { return reader->readable() > 0; }));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit lowered = before;
    lowered.rlim_cur = rlim_t(limitWithOneFree());
    ASSERT_TRUE(DescriptorBudget::setLimit(lowered.rlim_cur));
    const int accepts = http.connectionsAccepted() + http.refusedForDescriptors();
    auto newcomer = std::make_unique<Client>("127.0.33.5", http.port());
    const bool taken = newcomer->isValid()
                       && waitUntil([&] { return http.connectionsAccepted() + http.refusedForDescriptors() > accepts; },
                                    30000);
    DescriptorBudget::setLimit(before.rlim_cur);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(unused->endedInOrder());
    EXPECT_EQ(unused->status(), kBusy);
    EXPECT_TRUE(refusedInOrder(*newcomer, "GET /elsewhere HTTP/1.1\r\n\r\n"));
    EXPECT_FALSE(reader->ended());
}

// Refused connections whose clients sent nothing (a flood of silent ones closed to make room) give way to
// the one refusal whose client is still sending its request: it reads its 503 and an orderly end, and what it
// sends meanwhile is taken, not answered with a reset.
TEST(Refusals, ThoseThatSentNothingGiveWayToOneStillSending)
{
    QObject owner;
    base::Clock clock;
    clock.setManual(true);
    devserver::Refusals refusals(&owner, clock);
    auto pair = [] {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
        return std::pair{ends[0], ends[1]};
    };
    // The client began its request; the server read its first bytes and refused it.
    const auto [sending, sendingServer] = pair();
    const auto closeSending = qScopeGuard([fd = sending] { ::close(fd); });
    ASSERT_EQ(::send(sending, "POST /upload HTTP/1.1\r\n", 23, MSG_NOSIGNAL), 23);
    refusals.refuse(sendingServer, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", true);
    // Twice the room of silent ones after it.
    std::vector<int> silent;
    const auto closeSilent = qScopeGuard([&] {
        for (const int fd : silent)
            ::close(fd);
    });
    for (qint64 i = 0; i < 2 * DescriptorBudget::refusalRoom(); ++i) {
        const auto [client, server] = pair();
        silent.push_back(client);
        refusals.refuse(server, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", true);
    }
    EXPECT_LE(refusals.count(), DescriptorBudget::refusalRoom());
    // It is still there: the rest of its request is taken, and its answer comes after the head.
    const QByteArray rest = "Host: a\r\nContent-Length: 4\r\n\r\nbody";
    ASSERT_EQ(::send(sending, rest.constData(), size_t(rest.size()), MSG_NOSIGNAL), rest.size());
    QByteArray answer;
    ASSERT_TRUE(waitUntil([&] {
        char chunk[256];
        for (ssize_t n; (n = ::recv(sending, chunk, sizeof chunk, 0)) > 0;)
            answer.append(chunk, n);
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503 ")) << answer.data();
}

// The process's other descriptors (the world's files, here pipes) count against the connections' room as they
// are when a descriptor is asked for, not as they were last counted: a newcomer that finds the room taken by
// them makes room by closing idle connections, so the reserve stays free. And a file that finds no descriptor
// at all to be opened with is answered 503, to be asked for again, never 404 (it is there) or 500.
TEST_F(DescriptorReserve, EveryDescriptorTheProcessHoldsCountsAgainstTheRoom)
{
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 1; i <= 12; ++i) {
        idle.push_back(open("127.0.34." + QByteArray::number(i)));
        ASSERT_TRUE(idle.back());
        ASSERT_EQ(idle.back()->ask(), kNotFound);
    }
    ASSERT_TRUE(testsupport::writeFile(root.filePath(QStringLiteral("small.txt")), "there"));
    const QByteArray small = "GET /res/small.txt HTTP/1.1\r\n\r\n";
    auto asking = open("127.0.34.100");
    ASSERT_TRUE(asking);
    ASSERT_EQ(asking->ask(small), "HTTP/1.1 200 OK");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    std::vector<int> world;
    const auto restore = qScopeGuard([&] {
        for (const int fd : world)
            ::close(fd);
        DescriptorBudget::setLimit(before.rlim_cur);
    });
    // A limit whose room for connections is what they hold now and two more (the reserve is a quarter of a low
    // limit).
    const qint64 held = DescriptorBudget::countOpen();
    qint64 limit = held + 2;
    while (limit - std::min(DescriptorBudget::kReserve, limit / 4) < held + 2)
        ++limit;
    rlimit lowered = before;
    lowered.rlim_cur = rlim_t(limit);
    ASSERT_TRUE(DescriptorBudget::setLimit(lowered.rlim_cur));
    const qint64 roomBefore = limit - DescriptorBudget::reserve();
    // The world opens six descriptors of its own.
    for (int i = 0; i < 3; ++i) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        world.insert(world.end(), {ends[0], ends[1]});
    }
    const int closed = http.connectionsClosedForDescriptors();
    auto newcomer = open("127.0.34.200");
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(newcomer->ask(), kNotFound);
    EXPECT_GE(http.connectionsClosedForDescriptors() - closed, 4);
    EXPECT_LE(DescriptorBudget::countOpen(), roomBefore + DescriptorBudget::refusalRoom());

    // Every descriptor taken: the file asked for is there, and is answered 503 until one is free.
    for (int fd; (fd = ::dup(0)) >= 0;)
        world.push_back(fd);
    EXPECT_EQ(asking->ask(small), kBusy);
    EXPECT_TRUE(asking->saysRetryAfter());
    EXPECT_TRUE(asking->endedInOrder());
    for (const int fd : world)
        ::close(fd);
    world.clear();
    DescriptorBudget::setLimit(before.rlim_cur);
    auto again = open("127.0.34.101");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ask(small), "HTTP/1.1 200 OK");
}

// Far from their room, the connections take the process's other descriptors as they were last counted, not
// asking the system for each: nearly a reserve of descriptors opened elsewhere in the process meanwhile, at
// numbers that tell nothing of them (the top ones: below them closed connections leave gaps for the next), are
// still seen before the connections pass their room, and newcomers then make room by closing idle connections,
// so the reserve stays free.
TEST_F(DescriptorReserve, DescriptorsOpenedElsewhereAreSeenBeforeTheRoomIsPassed)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    std::vector<int> elsewhere;
    std::vector<std::unique_ptr<Client>> idle;
    const auto restore = qScopeGuard([&] {
        idle.clear();
        for (const int fd : elsewhere)
            ::close(fd);
        DescriptorBudget::setLimit(before.rlim_cur);
    });
    // A limit whose room for connections is a reserve and a few more than they hold now (the reserve is a
    // quarter of a low limit).
    const auto reserveOf = [](qint64 limit) { return std::min(DescriptorBudget::kReserve, limit / 4); };
    const qint64 counted = DescriptorBudget::countOpen();
    qint64 limit = std::max<qint64>(counted, 64);
    while (limit - 2 * reserveOf(limit) - counted < 4)
        ++limit;
    ASSERT_TRUE(DescriptorBudget::setLimit(rlim_t(limit)));
    const qint64 reserve = DescriptorBudget::reserve();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    elsewhere.insert(elsewhere.end(), {ends[0], ends[1]});
    for (qint64 i = 0; i < reserve - 8; ++i) {
        const int fd = ::fcntl(ends[0], F_DUPFD_CLOEXEC, int(limit - reserve + 8));
        ASSERT_GE(fd, 0);
        elsewhere.push_back(fd);
    }
    const int shed = DescriptorBudget::process().shedCount();
    for (int i = 1; DescriptorBudget::process().shedCount() < shed + 4; ++i) {
        ASSERT_LT(i, limit);
        idle.push_back(open("127.0.35." + QByteArray::number(i)));
        ASSERT_TRUE(idle.back());
        EXPECT_EQ(idle.back()->ask(), kNotFound);
        ASSERT_LE(DescriptorBudget::countOpen(), limit - reserve) << "newcomer " << i;
    }
    EXPECT_EQ(http.refusedForDescriptors(), 0);
}

// ---- crowds against attacks ---------------------------------------------------------------------------------

// Honest users, as a row puts them: logged-in players in a room (reading what it is sent, their link moves) or
// in no room (heard from by their heartbeats: idle, their link may go, and they log in again as the application
// does), kept-alive callers and 256 kbit/s downloads, all behind one address (a NAT); a client of its own with a
// few connections (kept-alive calls and a download); a slow steady reader (4 KB/s) of its own; a player whose
// radio stalls for 2.5 s every 8 s (reading nothing meanwhile), of his own; game logins of their own, each sent
// half a second after its handshake (a phone's round trip).
enum class Honest { NatPlayers, NatLobby, NatCallers, NatDownloads, FewConnections, SlowReader, StallingPlayer, SlowLogins };
// Attackers spread over many addresses, each connection opened again as soon as the server closes it:
// connections that never send a byte, request heads dripped a byte every three seconds, readers of a download
// at 100 bytes a second, game links that never log in, downloads read at an honest pace, and kept-alive
// connections that asked once and wait.
enum class Attack { Silent, DrippedHeads, SlowReaders, NeverLogIn, LookHonest, Idle };

struct Crowd {
    const char* name;
    std::vector<Honest> honest;
    Attack attack;
    int addresses;
    int each;
    // What must hold besides "nothing honest that moves is cut, every honest call is answered": a newcomer
    // (one a step, from an address of its own) is let in at the attackers' cost; or, where all moves at an
    // honest pace, answered 503 with Retry-After and closed in order; or either (readers that have just
    // begun, as the attackers who are cut begin again, are taken to move until their receive windows tell).
    enum Newcomers { LetIn, ToldToComeAgain, Either } newcomers;
    // The newcomers of a step connect at once, and each sends its request a round trip later: 5, 20 or 50 ms
    // after the connections (0: one newcomer, asking at once).
    int roundTrips = 0;
    // The room the attack finds, in thirds of it: what is left over comes again as soon as it is closed.
    int roomThirds = 2;
};
using testsupport::PrintTo;

class Crowds : public DescriptorReserve, public ::testing::WithParamInterface<Crowd> {};

// The room is filled by the honest users and the attack; the clocks then run in steps of half a second, each
// step every honest user does what he does and the attackers theirs (opening again what was closed); once the
// attack has run for 6 s (a reader's first bytes, taken into its system's buffer, count as read for the first
// seconds), newcomers ask each step, for 8 s.
TEST_P(Crowds, NothingThatMovesIsCutAndNewcomersAreLetInOrToldToComeAgain)
{
    const Crowd& crowd = GetParam();
    const QByteArray nat = "127.0.50.1", few = "127.0.52.1", stalling = "127.0.55.1";
    auto has = [&](Honest kind) { return std::find(crowd.honest.cbegin(), crowd.honest.cend(), kind) != crowd.honest.cend(); };
    std::vector<std::unique_ptr<Client>> downloads, callers, players, lobby;
    std::unique_ptr<Client> slowReader;
    int users = 700;
    for (int i = 0; has(Honest::NatPlayers) && i < 10; ++i) {
        const QString user = QString::number(++users);
        players.push_back(link(nat, user));
        ASSERT_TRUE(players.back() && enter(*players.back(), user));
    }
    for (int i = 0; has(Honest::NatLobby) && i < 10; ++i) {
        lobby.push_back(link(nat, QString::number(++users)));
        ASSERT_TRUE(lobby.back());
    }
    const int firstLobbyUser = users - int(lobby.size()) + 1;
    const QString staller = QStringLiteral("790");
    std::unique_ptr<Client> stallingPlayer;
    if (has(Honest::StallingPlayer)) {
        stallingPlayer = link(stalling, staller, 4096);
        ASSERT_TRUE(stallingPlayer && enter(*stallingPlayer, staller));
    }
    const auto callFrom = [&](const QByteArray& from, int count) {
        for (int i = 0; i < count; ++i) {
            callers.push_back(open(from));
            ASSERT_TRUE(callers.back());
            ASSERT_EQ(callers.back()->ask(), kNotFound);
        }
    };
    if (has(Honest::NatCallers))
        callFrom(nat, 10);
    for (int i = 0; has(Honest::NatDownloads) && i < 6; ++i) {
        downloads.push_back(download(nat, 16 * 1024));
        ASSERT_TRUE(downloads.back());
    }
    if (has(Honest::FewConnections)) {
        callFrom(few, 4);
        downloads.push_back(download(few, 16 * 1024));
        ASSERT_TRUE(downloads.back());
    }
    if (has(Honest::SlowReader)) {
        slowReader = download("127.0.53.1", 4096);
        ASSERT_TRUE(slowReader);
    }
    const std::vector<std::unique_ptr<Client>>* moving[] = {&downloads, &players};
    const auto movingCut = [&] {
        int cut = (slowReader && slowReader->hungUp()) + (stallingPlayer && stallingPlayer->hungUp());
        for (const auto* group : moving)
            cut += int(std::count_if(group->cbegin(), group->cend(), [](const auto& c) { return c->ended(); }));
        return cut;
    };
    // The room is sent what fills a stalled reader's buffers each step (where a player's radio stalls); the
    // players read it all, the stalling player but while his radio stalls (5 steps of 16).
    constexpr int kStallEvery = 16, kStallSteps = 5;
    const auto stalled = [&](int step) { return step % kStallEvery >= kStallEvery - kStallSteps; };
    const auto playersRead = [&](int step) {
        std::vector<qint64> before;
        for (const auto& p : players)
            before.push_back(p->received);
        if (stallingPlayer)
            game.sendExtensionToRoom(kRoom, QStringLiteral("push"), noise(8 * 1024));
        // What they took shows before the servers' clocks go on (a loaded machine may take seconds to say so).
        waitUntil([&] {
            bool all = true;
            for (size_t i = 0; i < players.size(); ++i) {
                players[i]->take();
                all = all && (!stallingPlayer || players[i]->received > before[i]) && players[i]->acknowledged(game.port());
            }
            if (stallingPlayer && !stalled(step))
                stallingPlayer->take();
            return all
                   && (!stallingPlayer || stalled(step) || stallingPlayer->hungUp()
                       || game.unreadBytesOf(QString::fromLatin1(stalling)) == 0);
        }, 30000);
    };
    // The honest users were there before: a few steps of theirs.
    for (int i = 0; i < 4; ++i) {
        for (const auto& d : downloads)
            d->take();
        if (slowReader)
            slowReader->take(2048);
        playersRead(0);
        // What they took shows before the servers' clocks go on (a loaded machine may take seconds to say so).
        waitUntil([&] {
            return std::all_of(downloads.cbegin(), downloads.cend(), [](const auto& d) { return d->readable() > 0; })
                   && (!slowReader || slowReader->readable() > 0);
        }, 30000);
        advance(500);
    }
    // Room for part of the attack: it makes room for the rest as it comes.
    DescriptorBudget::process().setMaxHeld(DescriptorBudget::process().held()
                                           + crowd.addresses * crowd.each * crowd.roomThirds / 3);

    // The attack fills the room, and more.
    struct Attacker {
        QByteArray from;
        std::unique_ptr<Client> client;
    };
    std::vector<Attacker> attackers;
    const bool links = crowd.attack == Attack::NeverLogIn;
    const bool reads = crowd.attack == Attack::SlowReaders || crowd.attack == Attack::LookHonest;
    const bool asks = reads || crowd.attack == Attack::Idle;
    // Opens the attackers' connections all at once, and once the server has taken them in, each sends what it
    // sends first.
    const auto attack = [&](const std::vector<Attacker*>& batch) {
        const int before = links ? gameTakenIn() : httpTakenIn();
        for (Attacker* a : batch) {
            a->client = std::make_unique<Client>(a->from, links ? game.port() : http.port(),
                                                 crowd.attack == Attack::SlowReaders ? 4096 : 16 * 1024);
            if (!a->client->isValid())
                return false;
        }
        if (!waitUntil([&] { return (links ? gameTakenIn() : httpTakenIn()) >= before + int(batch.size()); }, 30000))
            return false;
        for (Attacker* a : batch) {
            if (crowd.attack == Attack::DrippedHeads)
                a->client->send("GET /elsewhere HTTP/1.1\r\nX-Drip: ");
            else if (reads)
                a->client->send("GET /res/big.bin HTTP/1.1\r\n\r\n");
            else if (crowd.attack == Attack::Idle)
                a->client->send(kAsk);
        }
        return !asks || waitUntil([&] {
            return std::all_of(batch.cbegin(), batch.cend(), [&](const Attacker* a) {
                if (crowd.attack == Attack::Idle)
                    a->client->take();
                return a->client->readable() > 0 || a->client->received > 0 || a->client->hungUp();
            });
        }, 30000);
    };
    for (int n = 0; n < crowd.addresses; ++n) {
        for (int i = 0; i < crowd.each; ++i)
            attackers.push_back({"127.1." + QByteArray::number(n / 200) + '.' + QByteArray::number(n % 200 + 1), nullptr});
    }
    std::vector<Attacker*> all;
    for (Attacker& a : attackers)
        all.push_back(&a);
    ASSERT_TRUE(attack(all));

    int callsFailed = 0, letIn = 0, toldToComeAgain = 0, newcomersFailed = 0, loginsFailed = 0;
    const int shedBefore = DescriptorBudget::process().shedCount();
    constexpr int kAttackOnly = 12, kSteps = 28;
    std::unique_ptr<Client> login;     // a slow login whose handshake came last step
    int logins = 0;
    for (int step = 1; step <= kSteps && !HasFatalFailure(); ++step) {
        // Honest users: downloads read what came (the server sends more), the slow reader 2 KB, callers call
        // every two seconds (a call on a connection closed between calls is sent again on a new one, as a
        // pool does; while the attack has just begun, and its readers' first bytes count as read, that one
        // may be told to come again); a lobby player whose idle link was closed logs in again.
        for (const auto& d : downloads)
            d->take();
        if (slowReader)
            slowReader->take(2048);
        for (auto& c : callers) {
            if (step % 4 != 0 || c->ask() == kNotFound)
                continue;
            auto again = open(c->from());
            const QByteArray status = again ? again->ask() : QByteArray();
            if (status == kNotFound)
                c = std::move(again);
            else if (step > kAttackOnly || !again || !refusedInOrder(*again, {}))
                ++callsFailed;
        }
        for (size_t i = 0; i < lobby.size(); ++i) {
            if (!lobby[i]->ended())
                continue;
            lobby[i] = link(nat, QString::number(firstLobbyUser + int(i)));
            ASSERT_TRUE(lobby[i]) << "a lobby player who logs in again at step " << step;
        }
        // The attackers do theirs, and open again what the server closed.
        std::vector<Attacker*> closed;
        for (Attacker& a : attackers) {
            if (a.client->hungUp()) {
                closed.push_back(&a);
                continue;
            }
            if (crowd.attack == Attack::DrippedHeads && step % 6 == 0)
                a.client->send("d");
            else if (crowd.attack == Attack::SlowReaders)
                a.client->take(50);
            else if (crowd.attack == Attack::LookHonest)
                a.client->take();
        }
        ASSERT_TRUE(attack(closed));
        // The slow login of the last step sends its login, and the next one its handshake.
        if (login) {
            const QString user = QString::number(800 + logins);
            game.memoryWorld()->addUser(user, QStringLiteral("tok") + user, user, QString(), 0);
            if (!login->send(hello(user, QStringLiteral("tok") + user).mid(hello().size()))
                || !waitUntil([&] { return game.isLoggedIn(user) || login->hungUp(); }) || !game.isLoggedIn(user))
                ++loginsFailed;
            // In, the user goes (closed before the next newcomer counts).
            const int before = game.connectionCount();
            const bool open = !login->hungUp();
            login.reset();
            ASSERT_TRUE(!open || waitUntil([&] { return game.connectionCount() < before; }));
        }
        if (has(Honest::SlowLogins)) {
            login = rawLink("127.0.54." + QByteArray::number(++logins));
            ASSERT_TRUE(login && login->send(hello()) && waitUntil([&] { return login->readable() > 0 || login->hungUp(); }));
        }
        // What the downloads took, the server sends them again.
        waitUntil([&] {
            const auto sent = [](const Client& c) { return c.readable() > 0 || c.hungUp(); };
            return std::all_of(downloads.cbegin(), downloads.cend(), [&](const auto& d) { return sent(*d); })
                   && (crowd.attack != Attack::LookHonest
                       || std::all_of(attackers.cbegin(), attackers.cend(), [&](const Attacker& a) { return sent(*a.client); }));
        }, 30000);
        // The newcomers, a moment later: all connect, and each sends its request a round trip later.
        advance(250);
        if (step > kAttackOnly) {
            std::vector<std::unique_ptr<Client>> newcomers;
            for (int i = 0; i < std::max(1, crowd.roundTrips); ++i)
                newcomers.push_back(open("127.0.51." + QByteArray::number(step * 4 + i)));
            if (crowd.roundTrips > 0) {
                const qint64 roundTrip[] = {5, 20, 50};
                advance(roundTrip[step % 3]);
            }
            for (auto& newcomer : newcomers) {
                if (!newcomer) {
                    ++newcomersFailed;
                } else if (newcomer->ask() == kNotFound) {
                    ++letIn;
                } else {
                    newcomer->take();
                    if (newcomer->status() == kBusy && newcomer->saysRetryAfter() && newcomer->endedInOrder()
                        && !newcomer->resetAfterTheEnd())
                        ++toldToComeAgain;
                    else
                        ++newcomersFailed;
                }
            }
        }
        EXPECT_EQ(movingCut(), 0) << "at step " << step;
        playersRead(step);
        advance(250);
    }
    EXPECT_EQ(movingCut(), 0);
    EXPECT_EQ(callsFailed, 0);
    EXPECT_EQ(newcomersFailed, 0);
    EXPECT_EQ(loginsFailed, 0) << "of " << logins;
    const int newcomers = (kSteps - kAttackOnly) * std::max(1, crowd.roundTrips);
    if (crowd.newcomers == Crowd::LetIn) {
        EXPECT_EQ(letIn, newcomers);
    }
    if (crowd.newcomers == Crowd::ToldToComeAgain) {
        EXPECT_EQ(toldToComeAgain, newcomers);
        EXPECT_EQ(DescriptorBudget::process().shedCount(), shedBefore);
    }
    for (const auto& p : players)
        EXPECT_FALSE(p->ended());
    if (stallingPlayer) {
        EXPECT_TRUE(game.isConnected(staller)) << "the player whose radio stalled";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Crowds,
    ::testing::Values(
        Crowd{"players and callers behind one address against silent connections",
              {Honest::NatPlayers, Honest::NatCallers}, Attack::Silent, 300, 1, Crowd::LetIn},
        Crowd{"downloads and callers behind one address against dripped heads",
              {Honest::NatDownloads, Honest::NatCallers}, Attack::DrippedHeads, 200, 2, Crowd::LetIn},
        Crowd{"a client of a few connections and a slow steady reader against slow readers",
              {Honest::FewConnections, Honest::SlowReader}, Attack::SlowReaders, 200, 2, Crowd::Either},
        Crowd{"players in a room and in none behind one address against links that never log in",
              {Honest::NatPlayers, Honest::NatLobby}, Attack::NeverLogIn, 300, 1, Crowd::LetIn},
        Crowd{"downloads, players and a slow reader against attackers that look exactly honest",
              {Honest::NatDownloads, Honest::NatPlayers, Honest::SlowReader}, Attack::LookHonest, 150, 2, Crowd::ToldToComeAgain},
        Crowd{"callers whose requests come a round trip after their connections against idle connections",
              {Honest::NatPlayers}, Attack::Idle, 100, 4, Crowd::LetIn, 3},
        Crowd{"logins half a second after their handshakes against links that never log in",
              {Honest::SlowLogins, Honest::NatPlayers}, Attack::NeverLogIn, 300, 1, Crowd::LetIn, 0, 1},
        Crowd{"a player whose radio stalls beside players against silent connections",
              {Honest::StallingPlayer, Honest::NatPlayers}, Attack::Silent, 300, 1, Crowd::LetIn, 0, 1}),
    testsupport::CaseNames());

// The process's descriptors are counted as the system counts them, without listing them: the figure agrees with
// a listing, also as descriptors open and close.
TEST(DescriptorBudgetCount, TheQuickCountAgreesWithAListing)
{
    if (DescriptorBudget::countOpenQuickly() < 0)
        GTEST_SKIP() << "the system gives no count of a process's descriptors";
    EXPECT_EQ(DescriptorBudget::countOpenQuickly(), DescriptorBudget::listOpen());
    std::vector<int> pipes;
    for (int i = 0; i < 20; ++i) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        pipes.insert(pipes.end(), {ends[0], ends[1]});
    }
    EXPECT_EQ(DescriptorBudget::countOpenQuickly(), DescriptorBudget::listOpen());
    for (const int fd : pipes)
        ::close(fd);
    EXPECT_EQ(DescriptorBudget::countOpenQuickly(), DescriptorBudget::listOpen());
}

} // namespace DescriptorReserveTestCases
