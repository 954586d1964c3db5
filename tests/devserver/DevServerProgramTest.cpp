// The devserver program as it is run, tried from outside: what it prints, where a restart on its state
// folder listens, and how its listening sockets take a storm of connections while it is busy.
#include "common/TestSupport.h"
#include "devserver/ProgramRun.h"
#include "devserver/http/SeedData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

using devservertest::ProgramRun;
using testsupport::waitUntil;

namespace DevServerProgramTestDetail {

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

} // namespace DevServerProgramTestDetail
