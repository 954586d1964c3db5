// The devserver program's HTTP side over loopback, beside nginx (one worker) serving the same resource files, and
// what an ordinary client meets while others attack it. Each server runs as its own process: the devserver on
// the port it binds and reports, nginx on a socket bound here (port 0) and handed to it.
//
// static (the default): for the devserver, the devserver programs --compare names (earlier builds, say) and
// nginx, one after the other, --rounds times in turns, on the picture --path:
//   kept-alive    --connections clients, each asking again as soon as it has its answer, for --seconds;
//   new each      the same number of clients, each request on a new connection ("Connection: close");
//   one           a single kept-alive client asking one request after another;
//   prints answers a second (and latency p50/p99 for the single client), each devserver's share of nginx's,
//   the processor time each server spent per answer, and with --syscalls its system calls per answer (strace
//   attached to every thread for a further run of each kind); each figure is the median of the rounds.
// slow-headers: --slow-connections (15000) connections from --slow-addresses (1) addresses (127.0.0.2, or
//   127.0.2.x for several), each sends a 60 KB header without its end and then a byte every 3 s (a connection
//   the server closes is opened again), for --attack-seconds.
// idle-connections: --idle-per-address (400) connections from each of --idle-addresses (3) addresses (127.0.3.x)
//   that send nothing (one the server closes is opened again at the next second), for --attack-seconds.
// client: the application's road, Qt Network (one QNetworkAccessManager, its kept-alive connections): the
//   picture and an API call ("user_info", a POST as the application makes it), one after another, for
//   --seconds each; latency p50/p99 and answers a second, against the devserver and (the picture) nginx.
// pipelining: --pipelining-connections (2000) connections from --pipelining-addresses (50) addresses
//   (127.0.1.x) send pipelined requests for the picture and never read (a small receive buffer), for
//   --attack-seconds; a connection the server closes is opened again.
//   For each attack: the devserver's resident memory (before, peak, and --settle-seconds (10) after the
//   attackers closed their connections), the attackers' connections open at the end and how many the server
//   closed or refused, and an ordinary client on 127.0.0.1 meanwhile: an API call and the picture, each on a
//   new connection every 100 ms (latency p50, p99, max, and calls that failed, by status).
// --descriptor-limit N starts the devserver with a soft limit of N descriptors (--hard-limit: the hard limit
//   too, which the devserver cannot raise).
//
//   bench_http [static] [client] [slow-headers] [idle-connections] [pipelining] [--devserver PATH] [--res DIR]
//              [--compare PATH ...] [--rounds 1] [--syscalls]
//              [--path /res/avatar/10002.png] [--seconds 10] [--connections 200] [--threads 2]
//              [--attack-seconds 40] [--settle-seconds 10] [--slow-connections 15000] [--slow-addresses 1]
//              [--idle-addresses 3] [--idle-per-address 400] [--pipelining-connections 2000]
//              [--pipelining-addresses 50] [--descriptor-limit N [--hard-limit]]
//
// PATH defaults to the devserver beside this program, DIR to the "res" folder beside it. Figures depend on the
// machine's load: each line prints the load average, and the two servers run in turns within one run.
#include "../Figures.h"
#include "../ResidentMemory.h"
#include "Http/KXEncode.h"
#include "kit/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace HttpBench {

using SteadyClock = std::chrono::steady_clock;

using benchfigures::msSince;
using benchfigures::percentile;

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

using benchfigures::residentMb;

sockaddr_in loopback(quint16 port, const char* address = "127.0.0.1")
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    return addr;
}

// A non-blocking TCP socket from `from` (port chosen by the system), connecting to `to`; -1 on failure.
int connectFrom(const sockaddr_in& from, const sockaddr_in& to, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The system may give every address the same port list: let it reuse a port to another destination.
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0
        || (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One blocking exchange on a new connection from 127.0.0.1: the status code (0 when none came within 30 s) and
// the body.
struct Exchange {
    int status = 0;
    QByteArray body;
    double connectMs = 0; // until the connection was accepted
};
Exchange exchange(quint16 port, const QByteArray& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Exchange out;
    if (fd < 0)
        return out;
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const sockaddr_in to = loopback(port);
    QByteArray answer;
    const auto t0 = SteadyClock::now();
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    out.connectMs = msSince(t0);
    if (connected && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char buf[65536];
        ssize_t got;
        while ((got = ::recv(fd, buf, sizeof buf, 0)) > 0)
            answer.append(buf, qsizetype(got));
    }
    ::close(fd);
    const qsizetype split = answer.indexOf("\r\n\r\n");
    if (!answer.startsWith("HTTP/1.1 ") || split < 0)
        return out;
    out.status = answer.mid(9, 3).toInt();
    out.body = answer.mid(split + 4);
    return out;
}

QByteArray apiRequest(const QString& method, const QVariantMap& params)
{
    const QByteArray body = "params=" + QUrl::toPercentEncoding(KXEncode::encodeParamsValue(params, KXEncode::paramKey()));
    return "POST /ClientApi/" + method.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\n\r\n" + body;
}

// The processor time a process has spent, user and system, in microseconds.
double processorUs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's name (which may hold spaces), from the state on: utime and stime are
    // the 12th and 13th of them.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1e6 / double(sysconf(_SC_CLK_TCK));
}

// nginx's worker: the master's child.
qint64 workerOf(qint64 master)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(master));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return children.readAll().trimmed().split(' ').first().toLongLong();
}

// ---------------------------------------------------------------------------------------------------------------
// Servers

// The devserver program without its live world, in a home of its own; with a limit on its descriptors when
// `descriptors` is set (`hard`: the hard limit too).
class Devserver {
public:
    bool start(const QString& program, rlim_t descriptors = 0, bool hard = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        if (descriptors > 0) {
            m_process.setChildProcessModifier([descriptors, hard] {
                rlimit files{};
                ::getrlimit(RLIMIT_NOFILE, &files);
                files.rlim_cur = descriptors;
                if (hard)
                    files.rlim_max = descriptors;
                ::setrlimit(RLIMIT_NOFILE, &files);
            });
        }
        m_process.start(program, {QStringLiteral("--no-world")});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            const QString out = QString::fromUtf8(m_process.peek(1 << 16));
            port = quint16(QRegularExpression(QStringLiteral("HTTP API on http://127.0.0.1:(\\d+)/")).match(out).captured(1).toUInt());
            sms = QRegularExpression(QStringLiteral("SMS code (\\d+)")).match(out).captured(1);
            if (port && !sms.isEmpty())
                return true;
        }
        std::fprintf(stderr, "bench_http: the devserver did not start: %s\n", m_process.readAllStandardError().right(2000).constData());
        return false;
    }
    ~Devserver()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // "soft/hard", as the system tells the process's limit on descriptors.
    QByteArray descriptorLimit() const
    {
        QFile limits(QStringLiteral("/proc/%1/limits").arg(pid()));
        if (!limits.open(QIODevice::ReadOnly))
            return "?";
        for (const QByteArray& line : limits.readAll().split('\n'))
            if (line.startsWith("Max open files"))
                return line.mid(26).simplified().split(' ').mid(0, 2).join('/');
        return "?";
    }

    quint16 port = 0;
    QString sms;

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

// nginx with one worker process, from a private prefix, serving `res` under "/res/" on a socket bound here.
class Nginx {
public:
    bool start(const QString& res)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0); // no close-on-exec: nginx takes it over
        const sockaddr_in any = loopback(0);
        socklen_t len = sizeof(sockaddr_in);
        sockaddr_in bound{};
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 || ::listen(fd, 1024) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) != 0) {
            std::fprintf(stderr, "bench_http: no socket for nginx: %s\n", std::strerror(errno));
            return false;
        }
        port = ntohs(bound.sin_port);
        const QString dir = m_prefix.path();
        QDir(dir).mkpath(QStringLiteral("temp"));
        // As nginx's packaged defaults, but with one worker, no access log, and no limit on a kept-alive
        // connection's requests (the clients keep theirs for the whole run).
        const QString conf = QStringLiteral(
            "worker_processes 1;\ndaemon off;\n%1pid %2/nginx.pid;\nerror_log %2/error.log;\nworker_rlimit_nofile 65536;\n"
            "events { worker_connections 30000; }\n"
            "http {\n  include /etc/nginx/mime.types;\n  default_type application/octet-stream;\n  sendfile on;\n"
            "  tcp_nopush on;\n  access_log off;\n  keepalive_requests 100000000;\n"
            "  client_body_temp_path %2/temp;\n  proxy_temp_path %2/temp;\n  fastcgi_temp_path %2/temp;\n"
            "  uwsgi_temp_path %2/temp;\n  scgi_temp_path %2/temp;\n"
            "  server {\n    listen 127.0.0.1:%3;\n    location /res/ { alias %4/; }\n  }\n}\n")
            .arg(getuid() == 0 ? QStringLiteral("user root root;\n") : QString(), dir, QString::number(port),
                 QDir(res).absolutePath());
        QFile f(QDir(dir).filePath(QStringLiteral("nginx.conf")));
        if (!f.open(QIODevice::WriteOnly) || f.write(conf.toUtf8()) < 0)
            return false;
        f.close();
        const QByteArray prefix = dir.toLocal8Bit(), confPath = f.fileName().toLocal8Bit(),
                         errorLog = QDir(dir).filePath(QStringLiteral("error.log")).toLocal8Bit();
        const QByteArray inherit = "NGINX=" + QByteArray::number(fd) + ';';
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(const_cast<char*>(inherit.constData()));
        env.push_back(nullptr);
        const char* argv[] = {"nginx", "-p", prefix.constData(), "-c", confPath.constData(), "-e", errorLog.constData(), nullptr};
        const char* binary = QFile::exists(QStringLiteral("/usr/sbin/nginx")) ? "/usr/sbin/nginx" : "nginx";
        const int spawned = ::posix_spawnp(&m_pid, binary, nullptr, nullptr, const_cast<char* const*>(argv), env.data());
        ::close(fd);
        if (spawned != 0) {
            std::fprintf(stderr, "bench_http: nginx did not start: %s\n", std::strerror(spawned));
            m_pid = 0;
            return false;
        }
        // Ready once it answers.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (exchange(port, "GET /res/ HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n").status != 0)
                return true;
            QThread::msleep(50);
        }
        std::fprintf(stderr, "bench_http: nginx does not answer\n");
        return false;
    }
    ~Nginx()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    quint16 port = 0;
    qint64 worker() const { return workerOf(m_pid); }

private:
    QTemporaryDir m_prefix;
    pid_t m_pid = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// Load

enum class Mode { KeepAlive, NewConnection };

struct LoadResult {
    long answers = 0;
    long failures = 0;
    double seconds = 0;
    std::vector<double> latencyMs;
    double rate() const { return seconds > 0 ? double(answers) / seconds : 0; }
};

// `clients` clients on `threads` threads, each with one request at a time, for `seconds`: every answer must be
// a whole 200.
LoadResult load(quint16 port, const QByteArray& path, Mode mode, int clients, int threads, double seconds,
                bool latencies)
{
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               + (mode == Mode::NewConnection ? "Connection: close\r\n" : "") + "\r\n";
    std::mutex merge;
    LoadResult total;
    std::vector<std::thread> workers;
    const auto start = SteadyClock::now();
    const auto end = start + std::chrono::milliseconds(qint64(seconds * 1000));
    for (int t = 0; t < threads; ++t) {
        const int mine = clients / threads + (t < clients % threads ? 1 : 0);
        workers.emplace_back([&, mine] {
            struct Client {
                int fd = -1;
                std::string in;
                qsizetype sent = 0;
                qsizetype need = -1; // the whole answer's length, once its head is in
                bool done = false;   // a new-connection client waits for the server's close
                SteadyClock::time_point asked;
            };
            LoadResult mineResult;
            std::vector<Client> cs(static_cast<size_t>(mine));
            const int ep = ::epoll_create1(EPOLL_CLOEXEC);
            const sockaddr_in from = loopback(0), to = loopback(port);
            auto open = [&](size_t i) {
                Client& c = cs[i];
                c = Client();
                c.fd = connectFrom(from, to);
                c.asked = SteadyClock::now();
                epoll_event ev{};
                ev.events = EPOLLIN | EPOLLOUT;
                ev.data.u64 = i;
                if (c.fd < 0 || ::epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev) != 0)
                    ++mineResult.failures;
            };
            auto close = [&](Client& c) {
                if (c.fd >= 0)
                    ::close(c.fd);
                c.fd = -1;
            };
            auto send = [&](size_t i) {
                Client& c = cs[i];
                while (c.sent < request.size()) {
                    const ssize_t n = ::send(c.fd, request.constData() + c.sent, size_t(request.size() - c.sent), MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    c.sent += n;
                }
                epoll_event ev{};
                ev.events = EPOLLIN | (c.sent < request.size() ? quint32(EPOLLOUT) : 0u);
                ev.data.u64 = i;
                ::epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &ev);
            };
            for (size_t i = 0; i < cs.size(); ++i)
                open(i);
            epoll_event events[256];
            while (SteadyClock::now() < end) {
                const int n = ::epoll_wait(ep, events, 256, 20);
                for (int e = 0; e < n; ++e) {
                    const size_t i = size_t(events[e].data.u64);
                    Client& c = cs[i];
                    if (c.fd < 0)
                        continue;
                    if ((events[e].events & EPOLLOUT) && c.sent < request.size() && !c.done)
                        send(i);
                    if (!(events[e].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                        continue;
                    char buf[65536];
                    bool closed = false;
                    for (;;) {
                        const ssize_t got = ::recv(c.fd, buf, sizeof buf, 0);
                        if (got > 0) {
                            c.in.append(buf, size_t(got));
                            continue;
                        }
                        closed = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                        break;
                    }
                    if (c.done) {
                        if (closed) {
                            close(c);
                            open(i);
                        }
                        continue;
                    }
                    if (c.need < 0) {
                        const size_t headEnd = c.in.find("\r\n\r\n");
                        if (headEnd != std::string::npos) {
                            if (c.in.compare(0, 12, "HTTP/1.1 200") != 0) {
                                ++mineResult.failures;
                                close(c);
                                open(i);
                                continue;
                            }
                            std::string head = c.in.substr(0, headEnd);
                            std::transform(head.begin(), head.end(), head.begin(), ::tolower);
                            const size_t at = head.find("content-length:");
                            c.need = qsizetype(headEnd + 4)
                                     + (at == std::string::npos ? 0 : std::atoll(head.c_str() + at + 15));
                        }
                    }
                    if (c.need >= 0 && qsizetype(c.in.size()) >= c.need) {
                        ++mineResult.answers;
                        if (latencies)
                            mineResult.latencyMs.push_back(msSince(c.asked));
                        c.in.erase(0, size_t(c.need));
                        c.need = -1;
                        if (mode == Mode::NewConnection) {
                            c.done = true; // the server closes: this end closes after it (no wait on this side)
                            if (closed) {
                                close(c);
                                open(i);
                            }
                            continue;
                        }
                        c.sent = 0;
                        c.asked = SteadyClock::now();
                        send(i);
                        continue;
                    }
                    if (closed) {
                        ++mineResult.failures;
                        close(c);
                        open(i);
                    }
                }
            }
            for (Client& c : cs)
                close(c);
            ::close(ep);
            std::lock_guard<std::mutex> lock(merge);
            total.answers += mineResult.answers;
            total.failures += mineResult.failures;
            total.latencyMs.insert(total.latencyMs.end(), mineResult.latencyMs.begin(), mineResult.latencyMs.end());
        });
    }
    for (std::thread& w : workers)
        w.join();
    total.seconds = msSince(start) / 1000.0;
    return total;
}

// ---------------------------------------------------------------------------------------------------------------
// Attacks

// An ordinary client on 127.0.0.1 while an attack runs: an API call and the picture, each on a new connection,
// every 100 ms.
class OrdinaryClient {
public:
    OrdinaryClient(quint16 port, const QByteArray& call, const QByteArray& path) : m_port(port), m_call(call),
        m_picture("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                for (const QByteArray* request : {&m_call, &m_picture}) {
                    const auto t0 = SteadyClock::now();
                    const Exchange e = exchange(m_port, *request);
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (e.status == 200) {
                        m_ms.push_back(msSince(t0));
                        m_connectMs.push_back(e.connectMs);
                    } else {
                        ++m_failed;
                        ++m_failedBy[e.status];
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    // "p50 X ms, p99 Y ms, max Z ms over N calls, F failed [status: count ...] (of which connecting: p50 ...,
    // max ...)"; a status 0 is a call that got no answer.
    QString stop()
    {
        m_stop = true;
        m_thread.join();
        QString failures;
        for (const auto& [status, count] : m_failedBy)
            failures += QStringLiteral(" %1: %2").arg(status).arg(count);
        return QStringLiteral("p50 %1 ms, p99 %2 ms, max %3 ms over %4 calls, %5 failed%9 (of which connecting: "
                              "p50 %6 ms, p99 %7 ms, max %8 ms)")
            .arg(percentile(m_ms, 0.5), 0, 'f', 1)
            .arg(percentile(m_ms, 0.99), 0, 'f', 1)
            .arg(m_ms.empty() ? 0 : *std::max_element(m_ms.begin(), m_ms.end()), 0, 'f', 1)
            .arg(m_ms.size())
            .arg(m_failed)
            .arg(percentile(m_connectMs, 0.5), 0, 'f', 1)
            .arg(percentile(m_connectMs, 0.99), 0, 'f', 1)
            .arg(m_connectMs.empty() ? 0 : *std::max_element(m_connectMs.begin(), m_connectMs.end()), 0, 'f', 1)
            .arg(failures.isEmpty() ? QString() : QStringLiteral(" [status%1]").arg(failures));
    }

private:
    quint16 m_port;
    QByteArray m_call, m_picture;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<double> m_ms;
    std::vector<double> m_connectMs;
    int m_failed = 0;
    std::map<int, int> m_failedBy;
};

// Samples a process's resident memory every 100 ms.
class MemorySampler {
public:
    explicit MemorySampler(qint64 pid) : m_pid(pid)
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                m_peak = std::max(m_peak.load(), residentMb(m_pid));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    double stop()
    {
        m_stop = true;
        m_thread.join();
        return m_peak;
    }

private:
    qint64 m_pid;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::thread m_thread;
};

// A set of attacking connections, kept at `count`: each sends bytesToSend(i, true) once connected, and
// bytesToSend(i, false) whenever it has sent all before and can write, and again every `tickMs`; a connection
// the server closed is opened again at the next tick.
struct AttackFigures {
    int open = 0;
    long closedByServer = 0;
    long failedConnects = 0;
};
AttackFigures attack(quint16 port, int count, const std::vector<QByteArray>& addresses, double seconds, int receiveBuffer,
                     const std::function<QByteArray(int connection, bool first)>& bytesToSend, qint64 tickMs,
                     bool continuous)
{
    struct Conn {
        int fd = -1;
        QByteArray pending;
        bool connected = false;
    };
    std::vector<Conn> conns(static_cast<size_t>(count));
    AttackFigures figures;
    const int ep = ::epoll_create1(EPOLL_CLOEXEC);
    const sockaddr_in to = loopback(port);
    auto arm = [&](size_t i) {
        epoll_event ev{};
        ev.events = EPOLLRDHUP | (conns[i].pending.isEmpty() && conns[i].connected && !continuous ? 0u : quint32(EPOLLOUT));
        ev.data.u64 = i;
        ::epoll_ctl(ep, EPOLL_CTL_MOD, conns[i].fd, &ev);
    };
    auto open = [&](size_t i) {
        Conn& c = conns[i];
        c = Conn();
        c.fd = connectFrom(loopback(0, addresses[i % addresses.size()].constData()), to, receiveBuffer);
        if (c.fd < 0) {
            ++figures.failedConnects;
            return;
        }
        c.pending = bytesToSend(int(i), true);
        epoll_event ev{};
        ev.events = EPOLLOUT | EPOLLRDHUP; // answers are never read: only a close is watched for
        ev.data.u64 = i;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev);
    };
    // A closed connection is opened again at the next tick.
    auto drop = [&](size_t i) {
        ::close(conns[i].fd);
        conns[i].fd = -1;
    };
    auto flush = [&](size_t i) {
        Conn& c = conns[i];
        while (!c.pending.isEmpty()) {
            const ssize_t n = ::send(c.fd, c.pending.constData(), size_t(c.pending.size()), MSG_NOSIGNAL);
            if (n <= 0)
                return n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
            c.pending.remove(0, n);
        }
        return true;
    };
    const auto start = SteadyClock::now();
    auto nextTick = start + std::chrono::milliseconds(tickMs);
    size_t opened = 0;
    epoll_event events[512];
    while (msSince(start) < seconds * 1000) {
        // Connections open in bursts of a few hundred, as fast as the server takes them.
        for (int burst = 0; burst < 200 && opened < conns.size(); ++burst)
            open(opened++);
        const int n = ::epoll_wait(ep, events, 512, 10);
        for (int e = 0; e < n; ++e) {
            const size_t i = size_t(events[e].data.u64);
            Conn& c = conns[i];
            if (c.fd < 0)
                continue;
            if (events[e].events & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) {
                if (c.connected)
                    ++figures.closedByServer;
                else
                    ++figures.failedConnects;
                drop(i);
                continue;
            }
            if (events[e].events & EPOLLOUT) {
                c.connected = true;
                if (c.pending.isEmpty())
                    c.pending = bytesToSend(int(i), false);
                if (!flush(i)) {
                    ++figures.closedByServer;
                    drop(i);
                    continue;
                }
                arm(i);
            }
        }
        if (SteadyClock::now() >= nextTick) {
            nextTick += std::chrono::milliseconds(tickMs);
            for (size_t i = 0; i < opened; ++i) {
                if (conns[i].fd < 0) {
                    open(i);
                    continue;
                }
                if (!conns[i].connected || !conns[i].pending.isEmpty())
                    continue;
                conns[i].pending = bytesToSend(int(i), false);
                if (!flush(i)) {
                    ++figures.closedByServer;
                    drop(i);
                    continue;
                }
                arm(i);
            }
        }
    }
    for (Conn& c : conns) {
        if (c.fd >= 0) {
            ++figures.open;
            ::close(c.fd);
        }
    }
    ::close(ep);
    return figures;
}

// ---------------------------------------------------------------------------------------------------------------

struct Options {
    QString devserver, res;
    QStringList compare;
    int rounds = 1;
    bool syscalls = false;
    QByteArray path;
    double seconds = 10;
    int connections = 200;
    int threads = 2;
    double attackSeconds = 40;
    double settleSeconds = 10;
    int slowConnections = 15000;
    int slowAddresses = 1;
    int idleAddresses = 3;
    int idlePerAddress = 400;
    rlim_t descriptorLimit = 0;
    bool hardLimit = false;
    int pipeliningConnections = 2000;
    int pipeliningAddresses = 50;
};

// The system calls a process (every thread of it) makes while `work` runs, counted by strace; -1 without strace.
long systemCalls(qint64 pid, const std::function<void()>& work)
{
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath(QStringLiteral("calls"));
    QProcess strace;
    strace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    strace.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("-o"), out,
                                            QStringLiteral("-p"), QString::number(pid)});
    if (!strace.waitForStarted(5000))
        return -1;
    QThread::msleep(1000); // until every thread is attached
    work();
    ::kill(pid_t(strace.processId()), SIGINT);
    strace.waitForFinished(30000);
    QFile table(out);
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // "100.00    0.123456           1    123456      789 total": the calls are the fourth column.
    for (const QByteArray& line : table.readAll().split('\n'))
        if (line.trimmed().endsWith(" total")) {
            const QList<QByteArray> columns = line.simplified().split(' ');
            return columns.size() >= 5 ? columns[3].toLong() : -1;
        }
    return -1;
}

void runStatic(const Options& o)
{
    struct Figures {
        double keptAlive = 0, newEach = 0, one = 0, oneP50 = 0, oneP99 = 0;
        // The server's processor time per kept-alive answer and per answer on a new connection.
        double usPerAnswer = 0, usPerNewAnswer = 0;
        // Its system calls per answer, kept alive and on a new connection (--syscalls; -1 when not counted).
        double callsPerAnswer = -1, callsPerNewAnswer = -1;
        long failures = 0;
    };
    auto measure = [&](quint16 port, qint64 pid) {
        Figures f;
        load(port, o.path, Mode::KeepAlive, o.connections, o.threads, 1, false); // warm up
        double before = processorUs(pid);
        LoadResult r = load(port, o.path, Mode::KeepAlive, o.connections, o.threads, o.seconds, false);
        f.usPerAnswer = r.answers > 0 ? (processorUs(pid) - before) / double(r.answers) : 0;
        f.keptAlive = r.rate();
        f.failures += r.failures;
        before = processorUs(pid);
        r = load(port, o.path, Mode::NewConnection, o.connections, o.threads, o.seconds, false);
        f.usPerNewAnswer = r.answers > 0 ? (processorUs(pid) - before) / double(r.answers) : 0;
        f.newEach = r.rate();
        f.failures += r.failures;
        r = load(port, o.path, Mode::KeepAlive, 1, 1, o.seconds, true);
        f.one = r.rate();
        f.oneP50 = percentile(r.latencyMs, 0.5);
        f.oneP99 = percentile(r.latencyMs, 0.99);
        f.failures += r.failures;
        if (o.syscalls) {
            for (const Mode mode : {Mode::KeepAlive, Mode::NewConnection}) {
                long answers = 0;
                const long calls = systemCalls(pid, [&] {
                    answers = load(port, o.path, mode, o.connections, o.threads, std::min(o.seconds, 3.0), false).answers;
                });
                (mode == Mode::KeepAlive ? f.callsPerAnswer : f.callsPerNewAnswer)
                    = calls >= 0 && answers > 0 ? double(calls) / double(answers) : -1;
            }
        }
        return f;
    };
    // The servers, measured in turns within each round: the devserver, the one compared with it, nginx.
    struct Server {
        QString name;
        std::function<bool(Figures&)> run;
        std::vector<Figures> rounds;
    };
    std::vector<Server> servers;
    auto devserver = [&](const QString& program) {
        return [&o, program, &measure](Figures& f) {
            Devserver server;
            if (!server.start(program))
                return false;
            f = measure(server.port, server.pid());
            return true;
        };
    };
    servers.push_back({QStringLiteral("devserver"), devserver(o.devserver), {}});
    for (qsizetype i = 0; i < o.compare.size(); ++i)
        servers.push_back({o.compare.size() == 1 ? QStringLiteral("compared") : QStringLiteral("compared %1").arg(i + 1),
                           devserver(o.compare.at(i)), {}});
    servers.push_back({QStringLiteral("nginx"), [&](Figures& f) {
        Nginx server;
        if (!server.start(o.res))
            return false;
        f = measure(server.port, server.worker());
        return true;
    }, {}});
    const double loadBefore = loadAverage();
    for (int round = 0; round < o.rounds; ++round) {
        for (Server& s : servers) {
            Figures f;
            if (!s.run(f))
                std::exit(1);
            s.rounds.push_back(f);
        }
    }
    // Each figure is the median of its rounds.
    auto median = [&](const Server& s, double Figures::*field) {
        std::vector<double> values;
        for (const Figures& f : s.rounds)
            values.push_back(f.*field);
        return percentile(values, 0.5);
    };
    const QFileInfo picture(QDir(o.res).filePath(QString::fromUtf8(o.path.mid(5))));
    std::printf("static: GET %s (%lld bytes), %d s each, %d round(s) in turns (medians), load average %.1f before, "
                "%.1f after\n", o.path.constData(), picture.size(), int(o.seconds), o.rounds, loadBefore, loadAverage());
    for (qsizetype i = 0; i < o.compare.size(); ++i)
        std::printf("  compared%s: %s\n", o.compare.size() == 1 ? "" : QStringLiteral(" %1").arg(i + 1).toUtf8().constData(),
                    o.compare.at(i).toUtf8().constData());
    std::printf("  %-34s", "");
    for (const Server& s : servers)
        std::printf(" %12s", s.name.toUtf8().constData());
    std::printf("   share of nginx\n");
    const Server& ngx = servers.back();
    auto row = [&](const QString& name, double Figures::*field, const char* unit, int decimals) {
        std::printf("  %-34s", name.toUtf8().constData());
        for (const Server& s : servers)
            std::printf(" %9.*f %s", decimals, median(s, field), unit);
        std::printf("  ");
        for (size_t i = 0; i + 1 < servers.size(); ++i) {
            const double n = median(ngx, field);
            std::printf(" %6.2fx", n > 0 ? median(servers[i], field) / n : 0);
        }
        std::printf("\n");
    };
    row(QStringLiteral("kept-alive, %1 connections").arg(o.connections), &Figures::keptAlive, "/s", 0);
    row(QStringLiteral("new connection each, %1 at once").arg(o.connections), &Figures::newEach, "/s", 0);
    row(QStringLiteral("one kept-alive connection"), &Figures::one, "/s", 0);
    row(QStringLiteral("  its latency p50"), &Figures::oneP50, "ms", 2);
    row(QStringLiteral("  its latency p99"), &Figures::oneP99, "ms", 2);
    row(QStringLiteral("processor per kept-alive answer"), &Figures::usPerAnswer, "us", 1);
    row(QStringLiteral("processor per new-connection answer"), &Figures::usPerNewAnswer, "us", 1);
    if (o.syscalls) {
        row(QStringLiteral("system calls per kept-alive answer"), &Figures::callsPerAnswer, "  ", 2);
        row(QStringLiteral("system calls per new-connection answer"), &Figures::callsPerNewAnswer, "  ", 2);
    }
    std::printf("  %-34s", "failed requests");
    for (const Server& s : servers) {
        long failed = 0;
        for (const Figures& f : s.rounds)
            failed += f.failures;
        std::printf(" %12ld", failed);
    }
    std::printf("\n");
}

// Requests through Qt Network one after another for `seconds`: latencies in ms (a failed one ends the run).
std::vector<double> qtRequests(const std::function<QNetworkReply*()>& ask, double seconds)
{
    std::vector<double> ms;
    const auto end = SteadyClock::now() + std::chrono::milliseconds(qint64(seconds * 1000));
    while (SteadyClock::now() < end) {
        const auto t0 = SteadyClock::now();
        QNetworkReply* reply = ask();
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
        reply->deleteLater();
        if (!ok) {
            std::fprintf(stderr, "bench_http: %s\n", reply->errorString().toUtf8().constData());
            break;
        }
        ms.push_back(msSince(t0));
    }
    return ms;
}

// A user's session token from the devserver (a phone login with its SMS code); ends the program without one.
QString logIn(const Devserver& server)
{
    const Exchange login = exchange(server.port, apiRequest(QStringLiteral("user_login"),
        {{QStringLiteral("type"), 4}, {QStringLiteral("mobilephone"), QStringLiteral("13700000001")},
         {QStringLiteral("sms_code"), server.sms}}));
    const QString token = QJsonDocument::fromJson(login.body).object().value(QStringLiteral("value")).toObject()
                              .value(QStringLiteral("token")).toString();
    if (token.isEmpty()) {
        std::fprintf(stderr, "bench_http: no login: %s\n", login.body.left(300).constData());
        std::exit(1);
    }
    return token;
}

void runClient(const Options& o)
{
    auto line = [&](const char* what, const std::vector<double>& ms) {
        const double total = std::accumulate(ms.begin(), ms.end(), 0.0);
        std::printf("  %-44s p50 %7.2f ms  p99 %7.2f ms  %7.0f /s\n", what, percentile(ms, 0.5), percentile(ms, 0.99),
                    total > 0 ? double(ms.size()) * 1000.0 / total : 0);
    };
    std::printf("client: Qt Network, one request after another, %d s each (load average %.1f)\n", int(o.seconds),
                loadAverage());
    {
        Devserver server;
        if (!server.start(o.devserver))
            std::exit(1);
        const QString token = logIn(server);
        QNetworkAccessManager nam;
        const QUrl picture(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port).arg(QString::fromUtf8(o.path)));
        line("devserver: the picture (GET)", qtRequests([&] { return nam.get(QNetworkRequest(picture)); }, o.seconds));
        const QUrl api(QStringLiteral("http://127.0.0.1:%1/ClientApi/user_info").arg(server.port));
        const QByteArray form = "params=" + QUrl::toPercentEncoding(KXEncode::encodeParamsValue(
            {{QStringLiteral("user_token"), token}}, KXEncode::paramKey()));
        line("devserver: user_info (POST, form)", qtRequests([&] {
            QNetworkRequest request(api);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            return nam.post(request, form);
        }, o.seconds));
        const QUrl list(QStringLiteral("http://127.0.0.1:%1/ClientApi/live_game_list").arg(server.port));
        line("devserver: live_game_list (POST, form)", qtRequests([&] {
            QNetworkRequest request(list);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            return nam.post(request, form);
        }, o.seconds));
    }
    {
        Nginx server;
        if (!server.start(o.res))
            std::exit(1);
        QNetworkAccessManager nam;
        const QUrl picture(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port).arg(QString::fromUtf8(o.path)));
        line("nginx: the picture (GET)", qtRequests([&] { return nam.get(QNetworkRequest(picture)); }, o.seconds));
    }
}

void runAttack(const Options& o, const QString& kind)
{
    Devserver server;
    if (!server.start(o.devserver, o.descriptorLimit, o.hardLimit))
        std::exit(1);
    const QString token = logIn(server);
    const QByteArray call = apiRequest(QStringLiteral("user_info"), {{QStringLiteral("user_token"), token}});
    QThread::msleep(500);
    const double before = residentMb(server.pid());
    MemorySampler memory(server.pid());
    OrdinaryClient ordinary(server.port, call, o.path);
    AttackFigures f;
    QString what;
    if (kind == QLatin1String("slow-headers")) {
        const QByteArray head = "GET /res/avatar/1.png HTTP/1.1\r\nHost: a\r\nX-Filler: " + QByteArray(60 * 1024, 'f');
        std::vector<QByteArray> addresses;
        for (int a = 0; a < o.slowAddresses; ++a)
            addresses.push_back(o.slowAddresses == 1 ? QByteArray("127.0.0.2") : "127.0.2." + QByteArray::number(a + 1));
        f = attack(server.port, o.slowConnections, addresses, o.attackSeconds, 0,
                   [&](int, bool first) { return first ? head : QByteArray("f"); }, 3000, false);
        what = QStringLiteral("%1 connections from %2 address(es), 60 KB of header each, then a byte every 3 s")
                   .arg(o.slowConnections)
                   .arg(o.slowAddresses);
    } else if (kind == QLatin1String("idle-connections")) {
        std::vector<QByteArray> addresses;
        for (int a = 0; a < o.idleAddresses; ++a)
            addresses.push_back("127.0.3." + QByteArray::number(a + 1));
        f = attack(server.port, o.idleAddresses * o.idlePerAddress, addresses, o.attackSeconds, 0,
                   [](int, bool) { return QByteArray(); }, 1000, false);
        what = QStringLiteral("%1 idle connections from each of %2 addresses, devserver's descriptors %3")
                   .arg(o.idlePerAddress)
                   .arg(o.idleAddresses)
                   .arg(QString::fromLatin1(server.descriptorLimit()));
    } else {
        std::vector<QByteArray> addresses;
        for (int a = 0; a < o.pipeliningAddresses; ++a)
            addresses.push_back("127.0.1." + QByteArray::number(a + 1));
        const QByteArray requests = QByteArray("GET " + o.path + " HTTP/1.1\r\nHost: a\r\n\r\n").repeated(64);
        f = attack(server.port, o.pipeliningConnections, addresses, o.attackSeconds, 4096,
                   [&](int, bool) { return requests; }, 1000, true);
        what = QStringLiteral("%1 connections from %2 addresses pipelining requests for the picture, never reading")
                   .arg(o.pipeliningConnections)
                   .arg(o.pipeliningAddresses);
    }
    const QString calls = ordinary.stop();
    const double peak = memory.stop();
    // The attackers are gone: what the idle server keeps.
    QThread::msleep(qint64(o.settleSeconds * 1000));
    const double after = residentMb(server.pid());
    std::printf("%s: %s, %d s (load average %.1f)\n", kind.toUtf8().constData(), what.toUtf8().constData(),
                int(o.attackSeconds), loadAverage());
    std::printf("  devserver resident %.0f MB before, peak %.0f MB, %.0f MB %d s after; %s\n", before, peak, after,
                int(o.settleSeconds), server.running() ? "still running" : "EXITED");
    std::printf("  attackers: %d connections open at the end, %ld closed by the server, %ld connects failed\n", f.open,
                f.closedByServer, f.failedConnects);
    std::printf("  an ordinary client on 127.0.0.1 meanwhile: %s\n", calls.toUtf8().constData());
}

} // namespace HttpBench

int main(int argc, char** argv)
{
    using namespace HttpBench;
    QCoreApplication app(argc, argv);
    if (!kit::Settings::readAtStart("bench_http"))
        return 1;
    std::signal(SIGPIPE, SIG_IGN);
    // Room for the attacks' connections.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("what"),
                                 QStringLiteral("static, client, slow-headers, idle-connections, pipelining"));
    const QCommandLineOption devserver(QStringLiteral("devserver"), QStringLiteral("The devserver program."),
                                       QStringLiteral("path"), QDir(app.applicationDirPath()).filePath(QStringLiteral("devserver")));
    const QCommandLineOption res(QStringLiteral("res"), QStringLiteral("The resource folder."), QStringLiteral("dir"),
                                 QDir(app.applicationDirPath()).filePath(QStringLiteral("res")));
    const QCommandLineOption path(QStringLiteral("path"), QStringLiteral("The picture asked for."), QStringLiteral("path"),
                                  QStringLiteral("/res/avatar/10002.png"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Seconds per static figure."),
                                     QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption connections(QStringLiteral("connections"), QStringLiteral("Clients at once."),
                                         QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption threads(QStringLiteral("threads"), QStringLiteral("Client threads."), QStringLiteral("n"),
                                     QStringLiteral("2"));
    const QCommandLineOption attackSeconds(QStringLiteral("attack-seconds"), QStringLiteral("Seconds per attack."),
                                           QStringLiteral("s"), QStringLiteral("40"));
    const QCommandLineOption slow(QStringLiteral("slow-connections"), QStringLiteral("Slow-header connections."),
                                  QStringLiteral("n"), QStringLiteral("15000"));
    const QCommandLineOption pipelining(QStringLiteral("pipelining-connections"),
                                        QStringLiteral("Pipelining connections."), QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption pipeliningAddresses(QStringLiteral("pipelining-addresses"),
                                                 QStringLiteral("Their addresses."), QStringLiteral("n"), QStringLiteral("50"));
    const QCommandLineOption settleSeconds(QStringLiteral("settle-seconds"),
                                           QStringLiteral("Seconds after an attack before the memory is read."),
                                           QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption slowAddresses(QStringLiteral("slow-addresses"), QStringLiteral("The slow headers' addresses."),
                                           QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption idleAddresses(QStringLiteral("idle-addresses"), QStringLiteral("Addresses of idle connections."),
                                           QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption idlePerAddress(QStringLiteral("idle-per-address"),
                                            QStringLiteral("Idle connections of each address."), QStringLiteral("n"),
                                            QStringLiteral("400"));
    const QCommandLineOption descriptorLimit(QStringLiteral("descriptor-limit"),
                                             QStringLiteral("The devserver's soft limit on descriptors."),
                                             QStringLiteral("n"));
    const QCommandLineOption hardLimit(QStringLiteral("hard-limit"),
                                       QStringLiteral("The descriptor limit is the devserver's hard limit too."));
    const QCommandLineOption compare(QStringLiteral("compare"),
                                     QStringLiteral("static: another devserver program measured in turns beside "
                                                    "(an earlier build, say); may be given more than once."),
                                     QStringLiteral("path"));
    const QCommandLineOption rounds(QStringLiteral("rounds"),
                                    QStringLiteral("static: rounds of the servers in turns (each figure their median)."),
                                    QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption syscalls(QStringLiteral("syscalls"),
                                      QStringLiteral("static: count each server's system calls per answer (strace)."));
    parser.addOptions({devserver, compare, rounds, syscalls, res, path, seconds, connections, threads, attackSeconds, settleSeconds, slow,
                       slowAddresses, idleAddresses, idlePerAddress, pipelining, pipeliningAddresses, descriptorLimit,
                       hardLimit});
    parser.process(app);
    Options o;
    o.devserver = parser.value(devserver);
    o.compare = parser.values(compare);
    o.rounds = std::max(1, parser.value(rounds).toInt());
    o.syscalls = parser.isSet(syscalls);
    o.res = parser.value(res);
    o.path = parser.value(path).toUtf8();
    o.seconds = parser.value(seconds).toDouble();
    o.connections = parser.value(connections).toInt();
    o.threads = std::max(1, parser.value(threads).toInt());
    o.attackSeconds = parser.value(attackSeconds).toDouble();
    o.settleSeconds = parser.value(settleSeconds).toDouble();
    o.slowConnections = parser.value(slow).toInt();
    o.slowAddresses = std::max(1, parser.value(slowAddresses).toInt());
    o.idleAddresses = std::max(1, parser.value(idleAddresses).toInt());
    o.idlePerAddress = parser.value(idlePerAddress).toInt();
    o.descriptorLimit = rlim_t(parser.value(descriptorLimit).toULongLong());
    o.hardLimit = parser.isSet(hardLimit);
    o.pipeliningConnections = parser.value(pipelining).toInt();
    o.pipeliningAddresses = std::max(1, parser.value(pipeliningAddresses).toInt());
    QStringList what = parser.positionalArguments();
    if (what.isEmpty())
        what = {QStringLiteral("static")};
    for (const QString& w : what) {
        if (w == QLatin1String("static"))
            runStatic(o);
        else if (w == QLatin1String("client"))
            runClient(o);
        else if (w == QLatin1String("slow-headers") || w == QLatin1String("idle-connections")
                 || w == QLatin1String("pipelining"))
            runAttack(o, w);
        else {
            std::fprintf(stderr, "bench_http: unknown '%s'\n", w.toUtf8().constData());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
