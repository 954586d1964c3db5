// The local RTMP servers take their ports by binding them and report what they bound: every start beside a
// process that holds many loopback ports (listening ones, and connected ones in the system's range for
// outgoing connections) listens on the ports it reports, and a port asked for that is taken is refused with
// the reason.
#include "MediaTestSupport.h"
#include "common/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RtmpServerStartTestCases {

using mediatest::ServerKind;

// Loopback ports that this object holds while it lives: listeners on ports that the system picks, and
// connected pairs whose client ends take ports from the system's range for outgoing connections. Both come
// from the range that the servers' own ports are picked from.
class HeldPorts {
public:
    HeldPorts(int listeners, int connections)
    {
        // Enough descriptors for all of them (restored afterwards).
        ::getrlimit(RLIMIT_NOFILE, &m_limit);
        rlimit raised = m_limit;
        raised.rlim_cur = std::min<rlim_t>(m_limit.rlim_max, 16384);
        ::setrlimit(RLIMIT_NOFILE, &raised);

        for (int i = 0; i < listeners; ++i) {
            const int fd = listenOn(0);
            if (fd < 0)
                break;
            m_fds.push_back(fd);
            ++m_listeners;
        }
        const int server = listenOn(0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (server < 0 || ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_fds.push_back(server);
        for (int i = 0; i < connections; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (client < 0)
                break;
            m_fds.push_back(client);
            if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                break;
            const int accepted = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted < 0)
                break;
            m_fds.push_back(accepted);
            ++m_connections;
        }
    }
    ~HeldPorts()
    {
        for (const int fd : m_fds)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    HeldPorts(const HeldPorts&) = delete;
    HeldPorts& operator=(const HeldPorts&) = delete;

    int listeners() const { return m_listeners; }
    int connections() const { return m_connections; }

private:
    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }
    static int listenOn(quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(port);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && ::listen(fd, 128) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    rlimit m_limit {};
    std::vector<int> m_fds;
    int m_listeners = 0;
    int m_connections = 0;
};

constexpr int kWaitMs = 30000;

// An RTMP server answers the handshake's first bytes (C0 and C1) with S0: version 3.
bool answersRtmp(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(QByteArray(1, '\x03') + QByteArray(1536, '\0'));
    return socket.waitForReadyRead(kWaitMs) && socket.read(1) == QByteArray(1, '\x03');
}

// An HTTP server answers a request with a status line, whatever the status.
bool answersHttp(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write("GET /stat HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    while (answer.size() < 9 && socket.waitForReadyRead(kWaitMs))
        answer += socket.readAll();
    return answer.startsWith("HTTP/1.");
}

class RtmpServerStart : public ::testing::TestWithParam<ServerKind> {};

TEST_P(RtmpServerStart, EveryStartBesideHeldPortsListensOnThePortsItReports)
{
    const HeldPorts held(500, 1500);
    ASSERT_EQ(held.listeners(), 500);
    ASSERT_GE(held.connections(), 1000);
    for (int start = 0; start < 4; ++start) {
        media::testing::RtmpServer server(GetParam());
        ASSERT_TRUE(server.start(testsupport::sourcePath(QString()))) << "start " << start << ": " << qPrintable(server.errorString());
        EXPECT_NE(server.rtmpPort(), server.httpPort());
        EXPECT_TRUE(answersRtmp(server.rtmpPort())) << "start " << start << ", port " << server.rtmpPort();
        EXPECT_TRUE(answersHttp(server.httpPort())) << "start " << start << ", port " << server.httpPort();
    }
}

TEST_P(RtmpServerStart, APortAskedForThatIsTakenIsRefusedWithTheReason)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(taken.serverPort());
    QTemporaryDir dir;
    const QString script = testsupport::sourcePath(GetParam() == ServerKind::Nginx ? QStringLiteral("tools/rtmp/start-nginx")
                                                                                  : QStringLiteral("tools/rtmp/start-nms"));
    for (const QStringList& ports : {QStringList {port, QStringLiteral("0")}, QStringList {QStringLiteral("0"), port}}) {
        QProcess process;
        process.start(script, QStringList {dir.path()} + ports);
        ASSERT_TRUE(process.waitForFinished(120000)) << "still running with " << ports.join(u' ').toStdString();
        EXPECT_EQ(process.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(said.contains(QStringLiteral("127.0.0.1:") + port + QStringLiteral(": the port is in use"))) << qPrintable(said);
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("ports"))));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RtmpServerStart, ::testing::Values(ServerKind::Nginx, ServerKind::NodeMedia),
                         [](const ::testing::TestParamInfo<ServerKind>& info) { return mediatest::kindName(info.param); });

} // namespace RtmpServerStartTestCases
