// The devserver's reserve of descriptors, over real sockets with a small budget (DescriptorBudget::setMaxHeld):
// when a newcomer finds the connections' room full, what costs its client nothing goes first, whatever its
// address; then the idle connections of addresses past their share; then what looks busy gives way from the
// address that holds the most, in the order of what its loss costs there, while a client past its own share is
// refused with a 503. Honest clients that hold a few (a pool idle for long, a slow download) keep theirs
// throughout. Game links count beside the HTTP connections, and one address holds a bounded number of them.
#include "common/TestSupport.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/http/HttpServer.h"
#include "sfs/Codec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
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

// A raw client connection from a loopback address (closed with it), with what it read: the first bytes kept,
// all of them counted, and how the connection ended.
class Client {
public:
    Client(const QByteArray& from, quint16 port, int receiveBuffer = 0)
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
    }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool isValid() const { return m_fd >= 0; }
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
    // Reads what has come.
    void take()
    {
        char chunk[65536];
        while (m_end < 0) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                received += n;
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
    // Whether a reset came after the end (the server closed with what the client sent unread).
    bool resetAfterTheEnd() const
    {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        return error != 0;
    }
    // The status line of what it read first.
    QByteArray status() const { return head.left(head.indexOf("\r\n")); }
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
    int m_fd = -1;
    int m_end = -1;         // 0: an orderly end; an error: a reset; -1: open
};

// A game link's first frames: the handshake, and the zone login when a user is given.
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

class DescriptorReserve : public ::testing::Test {
protected:
    void SetUp() override
    {
        http.clock().setManual(true);
        game.clock().setManual(true);
        ASSERT_TRUE(http.start());
        ASSERT_TRUE(game.start());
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
               + game.linksRefusedForDescriptors();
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
    // A download of the big file that its client does not read: the server sends it from the file.
    std::unique_ptr<Client> download(const QByteArray& from)
    {
        auto client = open(from, 4096);
        if (!client || !client->send("GET /res/big.bin HTTP/1.1\r\n\r\n")
            || !waitUntil([&] { return client->readable() > 0; }))
            return nullptr;
        return client;
    }
    // A game link, logged in as the user when one is given.
    std::unique_ptr<Client> link(const QByteArray& from, const QString& user = {})
    {
        const int before = gameTakenIn();
        auto client = std::make_unique<Client>(from, game.port());
        if (!client->isValid() || !waitUntil([&] { return gameTakenIn() > before; }))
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
        return client;
    }
    // A newcomer from its own address: it is let in (making room for itself), asks, is answered and goes.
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

    static constexpr int kBigFile = 4 * 1024 * 1024;
    devserver::HttpServer http;
    devserver::GameServer game;
    QTemporaryDir root;
};


// The room is full of connections of every kind, most from one address (A), some from a second address past its
// share (E), and an honest pool idle for long (B) and an honest slow download (D), each within its share (a
// download's file counts with its connection). Each
// newcomer from an address of its own is let in, and one connection closes for it, in this order: one that
// only waits for its client to close, one that never brought a request in a second (both whatever their
// address), the idle one of an address past its share (E's, not B's that has been idle longer), then of the
// address that holds the most: a new one that has not asked yet, one between requests, one in the middle of a
// request, one in the middle of an answer. Those that were asking are told so (503); those between requests
// close without a word. A newcomer from the heaviest address is refused with a 503; one from E, past its share
// but lighter, is let in at A's cost. B's pool and D's download go on.
TEST_F(DescriptorReserve, WhenEverythingLooksBusyTheHeaviestAddressGivesWayInOrder)
{
    const QByteArray a = "127.0.30.1", b = "127.0.30.2", d = "127.0.30.4", e = "127.0.30.5";
    auto bIdle = open(b);
    ASSERT_TRUE(bIdle);
    ASSERT_EQ(bIdle->ask(), kNotFound);
    advance(1000); // B's pool has been idle longer than E's connection
    auto eIdle = open(e);
    ASSERT_TRUE(eIdle);
    ASSERT_EQ(eIdle->ask(), kNotFound);
    eIdle->forget();
    advance(DescriptorBudget::kRecentUseMs);
    auto aUnused = open(a);
    ASSERT_TRUE(aUnused);
    advance(DescriptorBudget::kNewMs);
    auto aNew = open(a);
    auto aBetween = open(a);
    ASSERT_TRUE(aNew && aBetween);
    ASSERT_EQ(aBetween->ask(), kNotFound);
    aBetween->forget();
    std::vector<std::unique_ptr<Client>> eInUse;
    for (int i = 0; i < 5; ++i) {
        eInUse.push_back(open(e));
        ASSERT_TRUE(eInUse.back());
        ASSERT_EQ(eInUse.back()->ask(), kNotFound);
    }
    auto aAsking = open(a);
    ASSERT_TRUE(aAsking && aAsking->send("GET /elsewhere HTTP/1.1\r\nX-Under-Way: a"));
    ASSERT_TRUE(waitUntil([&] { return http.bufferedBytes() > 0; }));
    std::vector<std::unique_ptr<Client>> aAnswered;
    for (int i = 0; i < 5; ++i) {
        aAnswered.push_back(download(a));
        ASSERT_TRUE(aAnswered.back());
    }
    auto dSlow = download(d);
    ASSERT_TRUE(dSlow);
    auto aClosing = open(a);
    ASSERT_TRUE(aClosing && aClosing->send("GET /elsewhere HTTP/1.1\r\nConnection: close\r\n\r\n"));
    ASSERT_TRUE(aClosing->endedInOrder()); // it has the answer and the server's end: the server lingers
    EXPECT_EQ(aClosing->status(), kNotFound);
    fill();

    ASSERT_TRUE(newcomerAnswered(1));
    EXPECT_TRUE(aClosing->goneFromTheServer());
    ASSERT_TRUE(newcomerAnswered(2));
    EXPECT_TRUE(aUnused->endedInOrder());
    EXPECT_EQ(aUnused->status(), kBusy);
    ASSERT_TRUE(newcomerAnswered(3));
    EXPECT_TRUE(eIdle->endedInOrder());
    EXPECT_EQ(eIdle->received, 0); // between requests: no word
    EXPECT_FALSE(bIdle->ended());
    ASSERT_TRUE(newcomerAnswered(4));
    EXPECT_TRUE(aNew->endedInOrder());
    EXPECT_EQ(aNew->status(), kBusy);
    ASSERT_TRUE(newcomerAnswered(5));
    EXPECT_TRUE(aBetween->endedInOrder());
    EXPECT_EQ(aBetween->received, 0);
    ASSERT_TRUE(newcomerAnswered(6));
    EXPECT_TRUE(aAsking->endedInOrder());
    EXPECT_EQ(aAsking->status(), kBusy);
    const int answering = http.connectionCount();
    ASSERT_TRUE(newcomerAnswered(7));
    EXPECT_EQ(http.connectionCount(), answering - 1);
    EXPECT_FALSE(bIdle->ended());
    for (const auto& client : eInUse)
        EXPECT_FALSE(client->ended());

    // The heaviest address asks for more, its request sent before the server takes the connection in: refused
    // with a 503, what it sent read first (an orderly end, not a reset), nothing of the others closed for it.
    const int refused = http.refusedForDescriptors(), shed = DescriptorBudget::process().shedCount();
    auto aMore = open(a, 0, kAsk);
    ASSERT_TRUE(aMore);
    EXPECT_EQ(http.refusedForDescriptors(), refused + 1);
    EXPECT_EQ(DescriptorBudget::process().shedCount(), shed);
    EXPECT_TRUE(aMore->endedInOrder());
    EXPECT_FALSE(aMore->resetAfterTheEnd());
    EXPECT_EQ(aMore->status(), kBusy);

    // E, past its share but holding fewer than A (a crowd behind one address, say), asks for more: let in, and
    // A gives way for it (another of its downloads).
    auto eMore = open(e);
    ASSERT_TRUE(eMore);
    EXPECT_EQ(http.refusedForDescriptors(), refused + 1);
    EXPECT_EQ(DescriptorBudget::process().shedCount(), shed + 1);
    EXPECT_EQ(eMore->ask(), kNotFound);
    for (const auto& client : eInUse)
        EXPECT_FALSE(client->ended());

    // The honest clients never lost theirs: the slow download comes whole, the pool's next call is answered;
    // of A's downloads, the two closed for the newcomer and for E end short.
    EXPECT_TRUE(waitUntil([&] {
        dSlow->take();
        return dSlow->received >= kBigFile;
    }, 60000));
    EXPECT_FALSE(dSlow->ended());
    EXPECT_EQ(dSlow->status(), "HTTP/1.1 200 OK");
    EXPECT_EQ(bIdle->ask(), kNotFound);
    int cut = 0;
    for (const auto& client : aAnswered) {
        ASSERT_TRUE(waitUntil([&] {
            client->take();
            return client->received >= kBigFile || client->ended();
        }, 60000));
        cut += client->received < kBigFile;
    }
    EXPECT_EQ(cut, 2);
}

// Game links count beside the HTTP connections, for their addresses. A newcomer's link makes room the same way:
// a link that never logged in within a second, then the logged-in link not heard from for long of an address
// past its share (not the honest one within its share, though quieter), then of the address that holds the
// most (its HTTP connection counted with its links) a link that has not logged in yet, then the logged-in link
// heard from the longest ago. The heaviest address's next link is refused; an honest user's link stays.
TEST_F(DescriptorReserve, GameLinksGiveWayInTheSameOrder)
{
    const QByteArray a = "127.0.31.1", b = "127.0.31.2";
    auto bIdle = link(b, QStringLiteral("501"));
    ASSERT_TRUE(bIdle);
    advance(1000);
    auto aIdle = link(a, QStringLiteral("601"));
    ASSERT_TRUE(aIdle);
    advance(DescriptorBudget::kRecentUseMs);
    auto aNotLoggedIn = link(a);
    ASSERT_TRUE(aNotLoggedIn);
    advance(DescriptorBudget::kNewMs);
    auto aNew = link(a);
    auto aQuiet = link(a, QStringLiteral("602"));
    ASSERT_TRUE(aNew && aQuiet);
    advance(100);
    auto aHeard = link(a, QStringLiteral("603"));
    auto aHttp = open(a);
    ASSERT_TRUE(aHeard && aHttp);
    ASSERT_EQ(aHttp->ask(), kNotFound);
    fill();

    const struct {
        const char* name;
        Client* link;
    } order[] = {
        {"the link that never logged in", aNotLoggedIn.get()},
        {"the idle link of the address past its share", aIdle.get()},
        {"the heaviest address's new link", aNew.get()},
        {"the heaviest address's link heard from the longest ago", aQuiet.get()},
    };
    int n = 0;
    for (const auto& step : order) {
        SCOPED_TRACE(step.name);
        const int closed = game.linksClosedForDescriptors();
        const int before = gameTakenIn();
        auto newcomer = std::make_unique<Client>("127.0.41." + QByteArray::number(++n), game.port());
        ASSERT_TRUE(waitUntil([&] { return gameTakenIn() > before; }));
        EXPECT_EQ(game.linksClosedForDescriptors(), closed + 1);
        EXPECT_TRUE(step.link->endedInOrder());
        EXPECT_FALSE(bIdle->ended());
        EXPECT_FALSE(aHeard->ended());
        const int links = game.connectionCount();
        newcomer.reset();
        ASSERT_TRUE(waitUntil([&] { return game.connectionCount() == links - 1; }));
        fill();
    }
    const int refused = game.linksRefusedForDescriptors();
    const int before = gameTakenIn();
    // Its handshake sent before the server takes the link in: read and let go, so the close is in order.
    auto aMore = std::make_unique<Client>(a, game.port());
    ASSERT_TRUE(aMore->send(hello()));
    ASSERT_TRUE(waitUntil([&] { return gameTakenIn() > before; }));
    EXPECT_EQ(game.linksRefusedForDescriptors(), refused + 1);
    EXPECT_TRUE(aMore->endedInOrder());
    EXPECT_FALSE(bIdle->ended());
    EXPECT_TRUE(game.isConnected(QStringLiteral("501")));
    EXPECT_EQ(aHttp->ask(), kNotFound);
}

// One address holds at most maxLinksPerAddress game links: one more is closed at once, in order, and other
// addresses' links are taken as before.
TEST_F(DescriptorReserve, OneAddressHoldsABoundedNumberOfGameLinks)
{
    devserver::GameServerOptions options = game.options();
    options.maxLinksPerAddress = 3;
    game.setOptions(options);
    std::vector<std::unique_ptr<Client>> links;
    for (int i = 0; i < 3; ++i) {
        links.push_back(link("127.0.32.1"));
        ASSERT_TRUE(links.back());
    }
    auto more = std::make_unique<Client>("127.0.32.1", game.port());
    ASSERT_TRUE(waitUntil([&] { return game.linksRefused() == 1; }));
    EXPECT_TRUE(more->endedInOrder());
    auto other = link("127.0.32.2");
    ASSERT_TRUE(other);
    EXPECT_EQ(game.connectionCount(), 4);
    for (const auto& l : links)
        EXPECT_FALSE(l->ended());
}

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
