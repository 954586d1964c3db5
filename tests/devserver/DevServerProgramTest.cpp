// The devserver program as it is run, tried from outside: what it prints, where a restart on its state
// folder listens, and how its listening sockets take a storm of connections while it is busy.
#include "common/TestSupport.h"
#include "devserver/ProgramRun.h"
#include "devserver/http/SeedData.h"
#include "rtmp/RtmpServer.h"
#include "sfs/Codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace DevServerProgramTestCases {

using devservertest::ProgramRun;
using testsupport::waitUntil;

// The printout names the game of each demo anchor, as his room plays it.
TEST(DevServerProgram, ThePrintoutNamesEachDemoAnchorsGame)
{
    ProgramRun server({"--no-world"});
    ASSERT_TRUE(server.http && server.game) << server.process.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(server.process.peek(1 << 16));
    for (const devserver::seed::AnchorRow& anchor : devserver::seed::kDemoAnchors) {
        const QString expected = QStringLiteral("devserver: user %1 phone %2 (%3, anchor, game %4 %5)\n")
                                     .arg(QString::fromLatin1(anchor.id), QString::fromLatin1(anchor.phone),
                                          QString::fromUtf8(anchor.nickname))
                                     .arg(anchor.gameId)
                                     .arg(QString::fromUtf8(devserver::seed::gameRow(anchor.gameId)->name));
        EXPECT_TRUE(out.contains(expected)) << expected.toStdString();
    }
}

// The program holds a descriptor for each client, so it raises its soft limit on them to the hard limit at its
// start: started with a low soft limit, the running program's own limits show it raised.
TEST(DevServerProgram, RaisesItsSoftDescriptorLimitToTheHardLimit)
{
    rlimit inherited{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &inherited), 0);
    if (inherited.rlim_max != RLIM_INFINITY && inherited.rlim_max <= 512)
        GTEST_SKIP() << "the hard limit leaves no soft limit to raise";
    ProgramRun server({"--no-world"}, [] {
        rlimit low{};
        ::getrlimit(RLIMIT_NOFILE, &low);
        low.rlim_cur = 256;
        ::setrlimit(RLIMIT_NOFILE, &low);
    });
    ASSERT_TRUE(server.http && server.game) << server.process.readAllStandardError().toStdString();
    QFile limits(QStringLiteral("/proc/%1/limits").arg(server.process.processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch files =
        QRegularExpression(QStringLiteral("^Max open files +(\\S+) +(\\S+)"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(limits.readAll()));
    ASSERT_TRUE(files.hasMatch());
    const QString hard = inherited.rlim_max == RLIM_INFINITY ? QStringLiteral("unlimited")
                                                             : QString::number(quint64(inherited.rlim_max));
    EXPECT_EQ(files.captured(2), hard);
    EXPECT_EQ(files.captured(1), hard);
}

// A restart on the state folder listens on the ports of the last run, so an application still holding the
// addresses of the written settings reaches the new servers; a port taken meanwhile gives way to a free one.
TEST(DevServerProgram, ARestartOnItsStateFolderTakesTheLastPortsWhenFree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("world"));
    const QString config = dir.filePath(QStringLiteral("app-config.json"));
    const QStringList arguments{"--no-world", "--state", state, "--write-config", config};
    quint16 http = 0, game = 0;
    {
        ProgramRun first(arguments);
        ASSERT_TRUE(first.http && first.game) << first.process.readAllStandardError().toStdString();
        http = first.http;
        game = first.game;
    }
    {
        ProgramRun again(arguments);
        EXPECT_EQ(again.http, http);
        EXPECT_EQ(again.game, game);
        QFile written(config);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QJsonObject settings = QJsonDocument::fromJson(written.readAll()).object();
        EXPECT_EQ(settings.value("http").toObject().value("productionHost").toString(), QStringLiteral("127.0.0.1:%1").arg(http));
    }

    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, game));
    ProgramRun third(arguments);
    EXPECT_EQ(third.http, http);
    EXPECT_NE(third.game, 0);
    EXPECT_NE(third.game, game);
}

// Opens `count` connections to the port without waiting; how many are connected once every one is, or
// when `ms` have passed.
int connectStorm(quint16 port, int count, int ms)
{
    std::vector<int> fds;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        fds.push_back(fd);
    }
    std::vector<bool> connected(fds.size(), false);
    int done = 0;
    waitUntil([&] {
        std::vector<pollfd> waiting;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!connected[i])
                waiting.push_back({fds[i], POLLOUT, 0});
        }
        ::poll(waiting.data(), waiting.size(), 10);
        for (const pollfd& p : waiting) {
            int error = 0;
            socklen_t size = sizeof(error);
            if ((p.revents & POLLOUT) && ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
                const size_t i = size_t(std::find(fds.begin(), fds.end(), p.fd) - fds.begin());
                connected[i] = true;
                ++done;
            }
        }
        return done == int(fds.size());
    }, ms);
    for (int fd : fds)
        ::close(fd);
    return done;
}

// While the program is busy (here: stopped), a storm of clients joining at once waits in the listening
// sockets' queues, every one connected at once; none has its attempt dropped, to be sent again a second
// or more later.
TEST(DevServerProgram, AStormOfJoiningClientsWaitsInTheListeningQueue)
{
    ProgramRun server({"--no-world"});
    ASSERT_TRUE(server.http && server.game) << server.process.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(server.process.processId()), SIGSTOP), 0);
    constexpr int kStorm = 300;
    EXPECT_EQ(connectStorm(server.game, kStorm, 3000), kStorm);
    EXPECT_EQ(connectStorm(server.http, kStorm, 3000), kStorm);
    server.stop();
}

// A connection from a loopback address to a port of this machine, connected; -1 when none can be made.
int connectFrom(const QByteArray& from, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{}, to{};
    local.sin_family = to.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.constData(), &local.sin_addr);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// What a connection reads until `enough` holds of it or the connection ends (a reset leaves what came before).
QByteArray readUntil(int fd, const std::function<bool(const QByteArray&)>& enough)
{
    QByteArray got;
    waitUntil([&] {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                got.append(chunk, n);
                continue;
            }
            return enough(got) || n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }, 20000);
    return got;
}

// At a low limit of descriptors, connections that look busy (requests whose heads keep coming a byte a second,
// far below an honest pace, from a few addresses) fill the program's room for connections: a newcomer is still
// let in at their cost and answered, from another address or from theirs, as is a game link's handshake.
TEST(DevServerProgram, ConnectionsThatLookBusyLockNoNewcomerOut)
{
    ProgramRun server({"--no-world"}, [] {
        const rlimit files{256, 256};
        ::setrlimit(RLIMIT_NOFILE, &files);
    });
    ASSERT_TRUE(server.http && server.game) << server.process.readAllStandardError().toStdString();
    // Four addresses hold more begun requests than the room has (256 descriptors less the reserve of 64 and
    // the program's own); a thread brings each a byte a second, so none of them stalls.
    std::vector<int> slow;
    const auto closeSlow = qScopeGuard([&] {
        for (const int fd : slow)
            ::close(fd);
    });
    for (int a = 1; a <= 4; ++a) {
        for (int i = 0; i < 60; ++i) {
            slow.push_back(connectFrom("127.0.50." + QByteArray::number(a), server.http));
            ASSERT_GE(slow.back(), 0);
            const QByteArray begun = "GET /elsewhere HTTP/1.1\r\nX-Slow: ";
            ASSERT_EQ(::send(slow.back(), begun.constData(), size_t(begun.size()), MSG_NOSIGNAL), begun.size());
        }
    }
    std::atomic<bool> stop{false};
    std::thread drip([&] {
        while (!stop) {
            for (const int fd : slow)
                (void)!::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            for (int i = 0; i < 10 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const auto joinDrip = qScopeGuard([&] {
        stop = true;
        drip.join();
    });
    // The room is full once the program turns some of them away.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(slow.cbegin(), slow.cend(), [](int fd) {
            char byte;
            return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        });
    }, 20000));

    // A newcomer may find the heads still at an honest pace for their first moments: told to come again (503),
    // it does, as a client does.
    auto answered = [&](const QByteArray& from, quint16 port, const QByteArray& ask) {
        QByteArray got;
        waitUntil([&] {
            const int fd = connectFrom(from, port);
            if (fd < 0)
                return false;
            const auto closeFd = qScopeGuard([fd] { ::close(fd); });
            if (::send(fd, ask.constData(), size_t(ask.size()), MSG_NOSIGNAL) != ask.size())
                return false;
            got = readUntil(fd, [](const QByteArray& bytes) { return bytes.contains("\r\n") || bytes.size() > 4; });
            return !got.isEmpty() && !got.startsWith("HTTP/1.1 503");
        }, 20000);
        return got;
    };
    const QByteArray ask = "GET /elsewhere HTTP/1.1\r\nConnection: close\r\n\r\n";
    EXPECT_TRUE(answered("127.0.0.1", server.http, ask).startsWith("HTTP/1.1 404 Not Found"));
    sfs::Message handshake;
    handshake.action = sfs::Message::kHandshake;
    EXPECT_FALSE(answered("127.0.0.1", server.game, sfs::Codec::encodeFrame(handshake)).isEmpty());
    EXPECT_TRUE(answered("127.0.50.1", server.http, ask).startsWith("HTTP/1.1 404 Not Found"));
}

// The processes whose parent is `pid`.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 id = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            children.append(id);
    }
    return children;
}

// A relay in front of an RTMP server that can stop taking what the publishers send: their streams then
// stand still in the middle, as behind a server that hangs.
class StallingRelay : public QObject {
public:
    bool listen(quint16 upstream)
    {
        m_upstream = upstream;
        // The publishers' connections get little room in the system, and small segments (the system sizes a
        // sender's buffer by its segments, 64 KB each on loopback): a stall closes their window at once and
        // fills their send buffers within a second or so.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096, segment = 536;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small) != 0
            || ::setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment) != 0
            || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(fd, 16) != 0
            || !m_server.setSocketDescriptor(fd)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* down = m_server.nextPendingConnection()) {
                down->setReadBufferSize(small);
                auto* up = new QTcpSocket(down);
                up->connectToHost(QHostAddress::LocalHost, m_upstream);
                auto relay = [this, down, up] {
                    if (!m_stalled) {
                        const QByteArray bytes = down->readAll();
                        m_relayed[down] += bytes.size();
                        up->write(bytes);
                    }
                };
                QObject::connect(down, &QTcpSocket::readyRead, this, relay);
                QObject::connect(up, &QTcpSocket::readyRead, down, [down, up] { down->write(up->readAll()); });
                m_relayed.insert(down, 0);
            }
        });
        return true;
    }
    quint16 port() const { return m_server.serverPort(); }
    void stall() { m_stalled = true; }
    // Stalled, and every publisher's bytes stand in the system's queue: its sender waits on its next write.
    bool full() const
    {
        return m_stalled && std::all_of(m_relayed.keyBegin(), m_relayed.keyEnd(), [](QTcpSocket* down) {
                   int queued = 0;
                   return down->bytesAvailable() >= down->readBufferSize()
                          && ::ioctl(int(down->socketDescriptor()), FIONREAD, &queued) == 0 && queued > 0;
               });
    }
    // The publishers that sent at least `bytes` each.
    int sent(qint64 bytes) const
    {
        return int(std::count_if(m_relayed.cbegin(), m_relayed.cend(), [bytes](qint64 n) { return n >= bytes; }));
    }

private:
    QTcpServer m_server;
    quint16 m_upstream = 0;
    bool m_stalled = false;
    QHash<QTcpSocket*, qint64> m_relayed;
};

// The demo streams are the program's own: it starts no process for them. Behind an RTMP server that stopped
// taking them (where a stream waits for good on its next write), they hold up neither a stop nor anything after
// it: asked to end, the program ends.
TEST(DevServerProgram, StreamsStandingStillHoldUpNeitherItsEndNorAnythingAfter)
{
    media::testing::RtmpServer rtmp;
    ASSERT_TRUE(rtmp.start()) << rtmp.errorString().toStdString();
    StallingRelay relay;
    ASSERT_TRUE(relay.listen(rtmp.rtmpPort()));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ports = dir.filePath(QStringLiteral("ports"));
    ASSERT_TRUE(testsupport::writeFile(ports, QByteArray("rtmp=") + QByteArray::number(relay.port()) + '\n'));
    ProgramRun server({"--bots", "0", "--rtmp-ports", ports});
    ASSERT_TRUE(server.http && server.game) << server.process.readAllStandardError().toStdString();
    const qint64 pid = server.process.processId();
    const int streams = int(std::size(devserver::seed::kDemoAnchors));
    // Every stream under way, then standing still: the relay stops taking their bytes and the system's
    // buffers fill.
    ASSERT_TRUE(waitUntil([&] { return relay.sent(32 * 1024) == streams; }, 60000)) << relay.sent(32 * 1024);
    EXPECT_EQ(childrenOf(pid), QList<qint64>());
    relay.stall();
    ASSERT_TRUE(waitUntil([&] { return relay.full(); }, 30000));

    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    ASSERT_TRUE(server.process.waitForFinished(30000)) << "the program runs on";
    EXPECT_EQ(server.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.process.exitCode(), 0);
}

} // namespace DevServerProgramTestCases
