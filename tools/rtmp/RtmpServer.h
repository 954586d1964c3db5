#pragma once
// A local RTMP server for tests and benchmarks: loopback ports that the server binds and reports, a private
// run folder, the server as a child process, stopped with the object. Two kinds:
//  - Nginx: nginx with its RTMP module (tools/rtmp/start-nginx): live and record applications, HLS, FLV
//    files over HTTP, a control page that drops clients, a statistics page.
//  - NodeMedia: node-media-server (tools/rtmp/start-nms): keeps each stream's last group of pictures, so a
//    joining player starts at once, and serves every stream as live HTTP-FLV.
// Plain sockets only, so it needs nothing beyond Qt Core and the kit's lookup of the source tree.
#include "kit/SourceTree.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace media::testing {

class RtmpServer {
public:
    enum class Kind { Nginx, NodeMedia };

    explicit RtmpServer(Kind kind = Kind::Nginx) : m_kind(kind) {}
    ~RtmpServer() { stop(); }
    RtmpServer(const RtmpServer&) = delete;
    RtmpServer& operator=(const RtmpServer&) = delete;

    // Starts the server from the source tree's tools/rtmp and waits until it reports the ports it listens on
    // (free ports that the system picked as the server bound them). Returns false (with errorString(): the
    // server's own words) when it did not start.
    bool start(const QString& sourceDir = kit::sourceTree())
    {
        const QString script = QDir(sourceDir).filePath(m_kind == Kind::Nginx ? QStringLiteral("tools/rtmp/start-nginx")
                                                                              : QStringLiteral("tools/rtmp/start-nms"));
        if (!QFile::exists(script)) {
            m_error = QStringLiteral("missing ") + script;
            return false;
        }
        // The ports file appears whole once both ports listen (an earlier start's is gone first).
        const QString portsFile = QDir(m_dir.path()).filePath(QStringLiteral("ports"));
        QFile::remove(portsFile);
        m_rtmpPort = m_httpPort = 0;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(script, {m_dir.path()});
        if (!m_process.waitForStarted(kStartMs)) {
            m_error = QStringLiteral("cannot run ") + script;
            return false;
        }
        QDeadlineTimer deadline(kStartMs);
        while (m_process.state() == QProcess::Running && !readPorts(portsFile)) {
            if (deadline.hasExpired()) {
                m_error = QStringLiteral("%1 did not report its ports within %2 s: %3")
                              .arg(name())
                              .arg(kStartMs / 1000)
                              .arg(QString::fromLocal8Bit(m_process.readAll()));
                stop();
                return false;
            }
            m_process.waitForFinished(20);
        }
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("%1 did not start: %2").arg(name(), QString::fromLocal8Bit(m_process.readAll()));
            return false;
        }
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate(); // nginx: fast shutdown
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    Kind kind() const { return m_kind; }
    QString name() const { return m_kind == Kind::Nginx ? QStringLiteral("nginx") : QStringLiteral("nms"); }
    // A player that joins a running stream gets the last group of pictures at once (NodeMedia).
    bool keepsLastGroup() const { return m_kind == Kind::NodeMedia; }
    QString errorString() const { return m_error; }
    QString runDir() const { return m_dir.path(); }
    quint16 rtmpPort() const { return m_rtmpPort; }
    quint16 httpPort() const { return m_httpPort; }
    QString rtmpHost() const { return QStringLiteral("127.0.0.1:%1").arg(m_rtmpPort); }
    // rtmp://127.0.0.1:PORT/APP/NAME
    QString rtmpUrl(const QString& name, const QString& app = QStringLiteral("live")) const
    {
        return QStringLiteral("rtmp://%1/%2/%3").arg(rtmpHost(), app, name);
    }
    // Live HTTP-FLV of a stream (NodeMedia): http://127.0.0.1:HTTP/APP/NAME.flv
    QString flvUrl(const QString& name, const QString& app = QStringLiteral("live")) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2/%3.flv").arg(m_httpPort).arg(app, name);
    }
    // HLS, record folder, control and statistics pages: Nginx only.
    QString hlsUrl(const QString& name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/hls/%2.m3u8").arg(m_httpPort).arg(name);
    }
    QString hlsPlaylistPath(const QString& name) const { return QDir(m_dir.path()).filePath(QStringLiteral("hls/%1.m3u8").arg(name)); }
    // Files under the run folder's record/ are served at http://127.0.0.1:HTTP/record/.
    QString recordDir() const { return QDir(m_dir.path()).filePath(QStringLiteral("record")); }
    QString recordUrl(const QString& file) const
    {
        return QStringLiteral("http://127.0.0.1:%1/record/%2").arg(m_httpPort).arg(file);
    }

    // Drops the publisher or the players of a stream through the control page; true when the page
    // answered (its body is the number of dropped clients).
    bool dropPublisher(const QString& name, const QString& app = QStringLiteral("live"), int* dropped = nullptr)
    {
        return control(QStringLiteral("drop/publisher"), app, name, dropped);
    }
    bool dropPlayers(const QString& name, const QString& app = QStringLiteral("live"), int* dropped = nullptr)
    {
        return control(QStringLiteral("drop/subscriber"), app, name, dropped);
    }

    // The statistics page (XML).
    QByteArray statistics() { return httpGet("/stat").value_or(QByteArray()); }
    // True when nginx knows the stream: it has a publisher or a waiting player.
    bool hasStream(const QString& name)
    {
        return statistics().contains("<name>" + name.toUtf8() + "</name>");
    }

    // A plain HTTP/1.0 GET on the HTTP port: the body of a "200" answer, nothing otherwise.
    std::optional<QByteArray> httpGet(const QByteArray& pathAndQuery)
    {
        const QByteArray request = "GET " + pathAndQuery + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        sockaddr_in addr;
        const int fd = loopbackSocket(m_httpPort, &addr);
        if (fd < 0)
            return std::nullopt;
        QByteArray answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
            && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
            // node takes a while to load the server.
            QDeadlineTimer deadline(m_kind == Kind::Nginx ? 5000 : 20000);
            char buf[4096];
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                    break;
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                answer.append(buf, qsizetype(n));
            }
        }
        ::close(fd);
        const qsizetype body = answer.indexOf("\r\n\r\n");
        if (body < 0 || !(answer.startsWith("HTTP/1.1 200") || answer.startsWith("HTTP/1.0 200")))
            return std::nullopt;
        return answer.mid(body + 4);
    }

private:
    static int loopbackSocket(quint16 port, sockaddr_in* addr)
    {
        *addr = {};
        addr->sin_family = AF_INET;
        addr->sin_port = htons(port);
        addr->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }

    // Reads "rtmp=PORT" and "http=PORT" from the server's ports file; true once both are there.
    bool readPorts(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("rtmp="))
                m_rtmpPort = quint16(line.mid(5).toUInt());
            else if (line.startsWith("http="))
                m_httpPort = quint16(line.mid(5).toUInt());
        }
        return m_rtmpPort != 0 && m_httpPort != 0;
    }

    bool control(const QString& what, const QString& app, const QString& name, int* dropped)
    {
        const std::optional<QByteArray> body = httpGet("/control/" + what.toLatin1() + "?app="
                                                       + QUrl::toPercentEncoding(app) + "&name="
                                                       + QUrl::toPercentEncoding(name));
        if (body && dropped)
            *dropped = body->trimmed().toInt();
        return body.has_value();
    }

    // Far above what a start takes (node loads the server's packages in a second or two) on a loaded machine.
    static constexpr int kStartMs = 120000;

    Kind m_kind;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_rtmpPort = 0;
    quint16 m_httpPort = 0;
    QString m_error;
};

} // namespace media::testing
