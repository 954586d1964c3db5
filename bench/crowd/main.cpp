// Crowds on the devserver program, over loopback; the devserver runs as its own process (no bots, no
// streams), a fresh one for each crowd, and the viewers live on a few threads of this program, so neither
// side's work slows the other's loop.
//
// Chat (the default): N viewers log in over HTTP, join one live room on the game port and each says one chat
// line there (spread over a few seconds), while a separate thread makes a plain API call ("user_info" of
// another user, a new connection each time) every 10 ms. Prints, for each crowd, the latency of those calls
// while the room chats (p50, p99, max), the time until every viewer has every line, and the server's CPU time
// over the chat.
//
// Join storm (--join-storm): N viewers, logged in over HTTP beforehand, open their game links at the same
// moment and each does what the application does on entering a room: handshake, zone login with the HTTP
// session, "playgame" for the room's anchor. Prints, for each crowd, the time from the start until each
// viewer's zone login was answered and until his "playgame" reply came (p50, p90, p99, max), a plain call's
// latency meanwhile, and the server's CPU time.
//
// Unread (--stalled M): N viewers (150 by default) each say a line of 500 random letters every second for
// --chat-s seconds in one room, while M more members of the room (from three loopback addresses,
// 127.0.0.2-4) stop reading once in. Prints the server's resident memory before, at its peak and at the
// end, the most that the system's send queues of the game links held together (sampled every 0.2 s) and
// the machine's TCP memory, how many of the members who do not read the server dropped, and whether every
// line reached every viewer who reads.
//
//   bench_crowd [--devserver PATH] [--viewers 800,1000] [--spread-ms 3000]
//   bench_crowd --join-storm [--viewers 250,500] [--devserver PATH]
//   bench_crowd --stalled 300 [--viewers 150] [--chat-s 30] [--devserver PATH]
//   common: [--threads 4] [--limit-s 120]
//
// PATH defaults to the devserver beside this program. Every stage has a limit (--limit-s): a crowd that is
// not in, or lines that do not all arrive, in time end the run with what is missing and why, and progress is
// printed every few seconds meanwhile. A viewer whose link the server closes (say, for leaving too much
// unread) counts as failed at once, with the reason.
#include "../Figures.h"
#include "../ResidentMemory.h"
#include "Http/KXEncode.h"
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include "sfs/Message.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace CrowdBench {

const QString kAnchor = QStringLiteral("10001"); // a demo anchor, live from the start
const QString kRoom = QStringLiteral("live_") + kAnchor;

using SteadyClock = std::chrono::steady_clock;

using benchfigures::msSince;
using benchfigures::percentile;

double cpuSecondsOf(const QString& statFile)
{
    FILE* f = std::fopen(statFile.toLocal8Bit().constData(), "r");
    if (!f)
        return 0;
    char buf[4096] = {};
    const size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
    std::fclose(f);
    const QList<QByteArray> fields = QByteArray(buf, qsizetype(n)).split(')').last().trimmed().split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double ownCpuSeconds()
{
    return cpuSecondsOf(QStringLiteral("/proc/self/stat"));
}

double cpuSeconds(qint64 pid)
{
    return cpuSecondsOf(QStringLiteral("/proc/%1/stat").arg(pid));
}

using benchfigures::residentMb;

// The system's send queues of the sockets on a local port (the server's side of its links), in MB: bytes the
// server handed the system that its peers have not taken (tx_queue of /proc/net/tcp).
double sendQueueMb(quint16 localPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    qint64 total = 0;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // "  12: 0100007F:1F90 0200007F:C350 01 00001000:00000000 ..."
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 5 || fields.at(1).split(':').value(1).toUInt(nullptr, 16) != localPort)
            continue;
        total += fields.at(4).split(':').value(0).toLongLong(nullptr, 16);
    }
    return double(total) / (1024.0 * 1024.0);
}

// The memory of the machine's TCP buffers in MB (the "mem" pages of /proc/net/sockstat).
double tcpMemoryMb()
{
    QFile stat(QStringLiteral("/proc/net/sockstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : stat.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype at = fields.indexOf("mem");
        if (fields.value(0) == "TCP:" && at > 0 && at + 1 < fields.size())
            return fields.at(at + 1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    }
    return 0;
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// One blocking HTTP exchange on a new loopback connection: the reply's body ("" on failure or after 30 s).
QByteArray httpPost(quint16 port, const QByteArray& path, const QByteArray& body)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout)); // also bounds connect()
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        const QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                   "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                                   + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
            char buf[65536];
            ssize_t got;
            while ((got = ::recv(fd, buf, sizeof(buf), 0)) > 0)
                answer.append(buf, qsizetype(got));
        }
    }
    ::close(fd);
    const qsizetype split = answer.indexOf("\r\n\r\n");
    return split < 0 ? QByteArray() : answer.mid(split + 4);
}

QByteArray apiBody(const QVariantMap& params)
{
    return "params=" + QUrl::toPercentEncoding(KXEncode::encodeParamsValue(params, KXEncode::paramKey()));
}

QJsonObject apiCall(quint16 port, const QString& method, const QVariantMap& params)
{
    return QJsonDocument::fromJson(httpPost(port, "/ClientApi/" + method.toLatin1(), apiBody(params))).object();
}

// Polls done() while this thread's events are handled, printing progress() every few seconds; false once
// limitMs has passed.
bool waitFor(const std::function<bool()>& done, qint64 limitMs, const std::function<QString()>& progress = {})
{
    QElapsedTimer t;
    t.start();
    qint64 lastReport = 0;
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        if (progress && t.elapsed() - lastReport >= 5000) {
            lastReport = t.elapsed();
            std::fprintf(stderr, "bench_crowd: %s (%.0f s)\n", progress().toLocal8Bit().constData(),
                         double(t.elapsed()) / 1000.0);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The devserver program on free ports: its HTTP and game ports and the SMS code it accepts.
struct Server {
    QProcess process;
    quint16 httpPort = 0;
    quint16 gamePort = 0;
    QString sms;

    bool start(const QString& program)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, {QStringLiteral("--no-world")});
        waitFor([&] {
            process.waitForReadyRead(50);
            const QString out = QString::fromUtf8(process.peek(1 << 16));
            httpPort = quint16(QRegularExpression(QStringLiteral("HTTP API on http://127.0.0.1:(\\d+)/")).match(out).captured(1).toUInt());
            gamePort = quint16(QRegularExpression(QStringLiteral("game server on 127.0.0.1:(\\d+)")).match(out).captured(1).toUInt());
            sms = QRegularExpression(QStringLiteral("SMS code (\\d+)")).match(out).captured(1);
            return (httpPort && gamePort && !sms.isEmpty()) || process.state() == QProcess::NotRunning;
        }, 20000);
        if (httpPort && gamePort && !sms.isEmpty())
            return true;
        std::fprintf(stderr, "bench_crowd: the devserver did not start: %s\n",
                     process.readAllStandardError().right(2000).constData());
        return false;
    }
    bool running() const { return process.state() == QProcess::Running; }
    // Why the server is no help any more, or "" while it runs.
    QString gone() const
    {
        return running() ? QString()
                         : QStringLiteral("the devserver exited (code %1)").arg(process.exitCode());
    }
    ~Server()
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }
};

struct Account {
    QString id;
    QString token;
};

// Phone logins of accounts 139xxxxxxxx (from `first`, `count` of them) on a few threads at once.
std::vector<Account> logIn(const Server& server, int first, int count, QString* error)
{
    std::vector<Account> accounts(static_cast<size_t>(count));
    std::atomic<int> next{0};
    std::atomic<int> failed{-1};
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&] {
            for (int i = next++; i < count && failed.load() < 0; i = next++) {
                const QJsonObject v = apiCall(server.httpPort, QStringLiteral("user_login"),
                                              {{QStringLiteral("type"), 4},
                                               {QStringLiteral("mobilephone"), QStringLiteral("139%1").arg(first + i, 8, 10, QLatin1Char('0'))},
                                               {QStringLiteral("sms_code"), server.sms}})
                                          .value(QStringLiteral("value")).toObject();
                accounts[size_t(i)] = {v.value(QStringLiteral("id")).toString(), v.value(QStringLiteral("token")).toString()};
                if (accounts[size_t(i)].id.isEmpty())
                    failed = i;
            }
        });
    }
    for (std::thread& t : workers)
        t.join();
    if (failed.load() >= 0) {
        *error = QStringLiteral("the phone login of account %1 failed").arg(first + failed.load());
        return {};
    }
    return accounts;
}

// What one viewer went through, written by his thread and read once the crowd is done (or given up).
struct Outcome {
    std::atomic<int> stage{0}; // Viewer::Stage
    SteadyClock::time_point loggedIn;
    SteadyClock::time_point joined;
    std::atomic<qint64> framesSinceReady{0};
    std::atomic<qint64> lines{0};        // public messages since ready (viewers that count them)
    std::atomic<bool> closedByServer{false};
    QString failure; // set before stage becomes Failed
};

// How a viewer behaves once in the room: reads (and counts the lines), or stops reading; from which address.
struct ViewerHabit {
    QString from;
    bool stall = false;
    bool countLines = false;
};

// One viewer on the game port: handshake, zone login, then into the room (by its name, or by "playgame" as
// the application enters a room); afterwards counts the frames that reach him without decoding them.
class Viewer : public QObject {
public:
    enum Stage { Connecting, Handshaking, LoggingIn, Joining, Ready, Failed };
    enum class Entry { JoinRoom, PlayGame };

    using Habit = ViewerHabit;

    Viewer(Account account, quint16 port, Entry entry, Outcome& outcome, Habit habit = {})
        : m_account(std::move(account)), m_port(port), m_entry(entry), m_outcome(outcome), m_habit(std::move(habit)),
          m_socket(this)
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            sfs::Message m;
            m.action = sfs::Message::kHandshake;
            m.params.putString("api", QStringLiteral("1.7.0"));
            m.params.putString("cl", QStringLiteral("bench"));
            send(m);
            setStage(Handshaking);
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
            fail(QStringLiteral("link closed at stage %1: %2").arg(stage()).arg(m_socket.errorString()));
        });
    }
    void start()
    {
        if (!m_habit.from.isEmpty())
            m_socket.bind(QHostAddress(m_habit.from), 0);
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    }
    // Whether the server has closed the link (seen from the system's state of the socket, unread bytes and all).
    void checkClosed()
    {
        tcp_info info{};
        socklen_t size = sizeof info;
        const bool known = m_socket.socketDescriptor() >= 0
                           && ::getsockopt(int(m_socket.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &size) == 0;
        m_outcome.closedByServer = !known || info.tcpi_state != TCP_ESTABLISHED;
    }

    void say(const QString& text)
    {
        sfs::Message m;
        m.action = sfs::Message::kGenericMessage;
        m.params.putByte("t", sfs::Message::kPublicMessageType);
        m.params.putInt("r", m_roomId);
        m.params.putInt("u", m_userId);
        m.params.putString("m", text);
        send(m);
    }

private:
    int stage() const { return m_outcome.stage.load(std::memory_order_relaxed); }
    void setStage(Stage s) { m_outcome.stage.store(s, std::memory_order_release); }
    void fail(const QString& why)
    {
        if (stage() == Failed)
            return;
        m_outcome.failure = why;
        setStage(Failed);
    }
    void send(const sfs::Message& m) { m_socket.write(sfs::Codec::encodeFrame(m)); }

    void read()
    {
        if (stage() == Ready && m_habit.stall)
            return; // what comes waits unread in the system's buffers, then in the server's
        if (stage() == Ready && m_entry == Entry::PlayGame) {
            // A join storm's viewer in the room only drains what reaches him: the bench's own work stays
            // small beside the server's.
            m_socket.skip(m_socket.bytesAvailable());
            return;
        }
        m_reader.append(m_socket.readAll());
        for (;;) {
            const sfs::FrameReader::Result r = m_reader.next();
            if (r == sfs::FrameReader::Result::NeedMore)
                return;
            if (r != sfs::FrameReader::Result::Frame)
                return fail(QStringLiteral("unreadable frame: %1").arg(m_reader.errorString()));
            if (stage() == Ready) {
                m_outcome.framesSinceReady.fetch_add(1, std::memory_order_relaxed);
                sfs::Message m;
                if (m_habit.countLines && sfs::Codec::decodeMessage(m_reader.payload(), m)
                    && m.action == sfs::Message::kGenericMessage)
                    m_outcome.lines.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            sfs::Message m;
            if (!sfs::Codec::decodeMessage(m_reader.payload(), m))
                continue;
            handle(m);
            if (stage() == Failed)
                return;
        }
    }

    void handle(const sfs::Message& m)
    {
        if (m.controller == sfs::Message::kExtensionController) {
            const QString command = m.params.toString("c");
            if (stage() == Joining && m_entry == Entry::PlayGame && command == QLatin1String("playgame"))
                ready();
            else if (stage() == Joining && command == QLatin1String("error"))
                fail(QStringLiteral("refused: %1").arg(m.params.object("p") ? m.params.object("p")->toString("m") : QString()));
            return;
        }
        if (m.action == sfs::Message::kHandshake && stage() == Handshaking) {
            sfs::Message login;
            login.action = sfs::Message::kLogin;
            login.params.putString("zn", QStringLiteral("Games"));
            login.params.putString("un", m_account.id);
            login.params.putString("pw", QString());
            sfs::Object p;
            p.putString("user_token", m_account.token);
            login.params.putObject("p", p);
            send(login);
            setStage(LoggingIn);
        } else if (m.action == sfs::Message::kLogin && stage() == LoggingIn) {
            if (m.params.contains("ec"))
                return fail(QStringLiteral("zone login refused (%1)").arg(m.params.toInt("ec")));
            m_outcome.loggedIn = SteadyClock::now();
            m_userId = m.params.toInt("id");
            if (m_entry == Entry::PlayGame) {
                sfs::Message play;
                play.controller = sfs::Message::kExtensionController;
                play.action = sfs::Message::kCallExtension;
                play.params.putString("c", QStringLiteral("playgame"));
                sfs::Object p;
                p.putLong("user_id", kAnchor.toLongLong());
                play.params.putObject("p", p);
                play.params.putInt("r", -1);
                send(play);
            } else {
                sfs::Message join;
                join.action = sfs::Message::kJoinRoom;
                join.params.putString("n", kRoom);
                send(join);
            }
            setStage(Joining);
        } else if (m.action == sfs::Message::kJoinRoom && stage() == Joining) {
            const sfs::Array* room = m.params.array("r");
            if (!room)
                return fail(QStringLiteral("join refused (%1)").arg(m.params.toInt("ec")));
            m_roomId = room->toInt(0);
            if (m_entry == Entry::JoinRoom)
                ready();
        } else if (m.action == sfs::Message::kClientDisconnection) {
            fail(QStringLiteral("disconnected by the server (reason %1)").arg(m.params.toInt("dr")));
        }
    }

    void ready()
    {
        m_outcome.joined = SteadyClock::now();
        setStage(Ready);
        if (m_habit.stall)
            m_socket.setReadBufferSize(1);
    }

    Account m_account;
    quint16 m_port;
    Entry m_entry;
    Outcome& m_outcome;
    Habit m_habit;
    QTcpSocket m_socket; // a child, so it moves to the viewer's thread with him
    sfs::FrameReader m_reader;
    int m_userId = -1;
    int m_roomId = -1;
};

// The viewers, spread over a few threads with an event loop each.
class Crowd {
public:
    Crowd(const std::vector<Account>& accounts, quint16 port, Viewer::Entry entry, int threads,
          const std::function<Viewer::Habit(size_t)>& habit = {})
        : m_outcomes(accounts.size())
    {
        m_viewers.resize(accounts.size());
        for (int t = 0; t < qMax(1, threads); ++t) {
            auto thread = std::make_unique<QThread>();
            thread->start();
            m_threads.push_back(std::move(thread));
        }
        for (size_t i = 0; i < accounts.size(); ++i) {
            QThread* thread = m_threads[i % m_threads.size()].get();
            auto* v = new Viewer(accounts[i], port, entry, m_outcomes[i], habit ? habit(i) : Viewer::Habit());
            v->moveToThread(thread);
            m_viewers[i] = v;
        }
    }
    ~Crowd()
    {
        for (size_t i = 0; i < m_viewers.size(); ++i)
            QMetaObject::invokeMethod(m_viewers[i], [v = m_viewers[i]] { delete v; }, Qt::BlockingQueuedConnection);
        for (auto& t : m_threads) {
            t->quit();
            t->wait();
        }
    }
    size_t size() const { return m_outcomes.size(); }
    Outcome& outcome(size_t i) { return m_outcomes[i]; }

    // Every viewer opens his link now, each on his own thread.
    void start()
    {
        for (Viewer* v : m_viewers)
            QMetaObject::invokeMethod(v, [v] { v->start(); }, Qt::QueuedConnection);
    }
    void after(size_t i, int ms, std::function<void(Viewer*)> action)
    {
        Viewer* v = m_viewers[i];
        QMetaObject::invokeMethod(v, [v, ms, action = std::move(action)] {
            QTimer::singleShot(ms, v, [v, action] { action(v); });
        }, Qt::QueuedConnection);
    }

    // Runs an action on each viewer's thread and waits for it.
    void each(const std::function<void(Viewer*)>& action)
    {
        for (Viewer* v : m_viewers)
            QMetaObject::invokeMethod(v, [v, action] { action(v); }, Qt::BlockingQueuedConnection);
    }

    int count(int stage) const
    {
        return int(std::count_if(m_outcomes.begin(), m_outcomes.end(),
                                 [stage](const Outcome& o) { return o.stage.load(std::memory_order_acquire) == stage; }));
    }
    bool allSettled() const { return count(Viewer::Ready) + count(Viewer::Failed) == int(size()); }
    QString firstFailure() const
    {
        for (size_t i = 0; i < m_outcomes.size(); ++i) {
            if (m_outcomes[i].stage.load(std::memory_order_acquire) == Viewer::Failed)
                return QStringLiteral("viewer %1: %2").arg(i).arg(m_outcomes[i].failure);
        }
        return {};
    }
    QString progress() const
    {
        return QStringLiteral("%1 viewers: %2 connecting, %3 in the handshake, %4 logging in, %5 joining, %6 in, %7 failed")
            .arg(size()).arg(count(Viewer::Connecting)).arg(count(Viewer::Handshaking)).arg(count(Viewer::LoggingIn))
            .arg(count(Viewer::Joining)).arg(count(Viewer::Ready)).arg(count(Viewer::Failed));
    }

private:
    std::vector<Outcome> m_outcomes;
    std::vector<Viewer*> m_viewers;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

// A plain API call every 10 ms on its own thread, timed while it runs.
class Prober {
public:
    Prober(quint16 port, const QString& token)
        : m_thread([this, port, body = apiBody({{QStringLiteral("user_token"), token}})] {
              while (m_running.load()) {
                  const auto t0 = SteadyClock::now();
                  const QByteArray reply = httpPost(port, "/ClientApi/user_info", body);
                  const auto t1 = SteadyClock::now();
                  if (reply.contains("\"code\":200"))
                      m_latencies.push_back(msSince(t0, t1));
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~Prober() { stop(); }
    const std::vector<double>& stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        return m_latencies;
    }

private:
    std::atomic<bool> m_running{true};
    std::vector<double> m_latencies;
    std::thread m_thread;
};

QString summary(const std::vector<double>& v)
{
    return QStringLiteral("p50 %1 ms, p99 %2 ms, max %3 ms")
        .arg(percentile(v, 0.5), 0, 'f', 1).arg(percentile(v, 0.99), 0, 'f', 1).arg(percentile(v, 1.0), 0, 'f', 1);
}

int giveUp(const QString& why)
{
    std::fprintf(stderr, "bench_crowd: %s\n", why.toLocal8Bit().constData());
    std::fflush(stdout);
    return 1;
}

// Lets the crowd into the room; on failure returns why.
QString letIn(Crowd& crowd, const Server& server, qint64 limitMs)
{
    crowd.start();
    const bool settled = waitFor([&] { return crowd.allSettled() || !server.running(); }, limitMs,
                                 [&] { return crowd.progress(); });
    if (!server.gone().isEmpty())
        return server.gone() + QStringLiteral("; ") + crowd.progress();
    if (!settled)
        return QStringLiteral("not every viewer got into the room within %1 s: %2").arg(limitMs / 1000).arg(crowd.progress());
    if (crowd.count(Viewer::Failed) > 0)
        return QStringLiteral("%1 of %2 viewers did not get into the room; %3")
            .arg(crowd.count(Viewer::Failed)).arg(crowd.size()).arg(crowd.firstFailure());
    return {};
}

struct Options {
    QString devserver;
    int spreadMs = 3000;
    int stalled = 0;
    int chatSeconds = 30;
    int threads = 4;
    qint64 limitMs = 120000;
};

int runChat(const Options& o, int viewers)
{
    Server server;
    if (!server.start(o.devserver))
        return 1;
    QElapsedTimer setup;
    setup.start();
    QString error;
    const std::vector<Account> probe = logIn(server, 99999999, 1, &error);
    const std::vector<Account> accounts = error.isEmpty() ? logIn(server, 0, viewers, &error) : std::vector<Account>{};
    if (!error.isEmpty())
        return giveUp(error);
    Crowd crowd(accounts, server.gamePort, Viewer::Entry::JoinRoom, o.threads);
    if (const QString why = letIn(crowd, server, o.limitMs); !why.isEmpty())
        return giveUp(why);
    // What the joins sent is through before the chat starts.
    waitFor([] { return false; }, 1000);
    const double setupSeconds = double(setup.elapsed()) / 1000.0;

    Prober prober(server.httpPort, probe.front().token);
    const double cpu0 = cpuSeconds(server.process.processId());
    QElapsedTimer chat;
    chat.start();
    std::vector<qint64> baseline;
    for (size_t i = 0; i < crowd.size(); ++i)
        baseline.push_back(crowd.outcome(i).framesSinceReady.load());
    for (size_t i = 0; i < crowd.size(); ++i) {
        const int at = o.spreadMs > 0 ? int(QRandomGenerator::global()->bounded(o.spreadMs)) : 0;
        crowd.after(i, at, [i](Viewer* v) {
            v->say(QStringLiteral(R"({"chat_type":"1","chat_msg":"第%1句：主播好，来了来了"})").arg(i));
        });
    }
    auto missing = [&] {
        int short_ = 0;
        for (size_t i = 0; i < crowd.size(); ++i)
            short_ += crowd.outcome(i).framesSinceReady.load() - baseline[i] < viewers ? 1 : 0;
        return short_;
    };
    const bool delivered = waitFor([&] { return missing() == 0 || crowd.count(Viewer::Failed) > 0 || !server.running(); },
                                   o.limitMs, [&] { return QStringLiteral("%1 of %2 viewers still miss lines").arg(missing()).arg(viewers); });
    const double deliverSeconds = double(chat.elapsed()) / 1000.0;
    if (!server.gone().isEmpty())
        return giveUp(server.gone() + QStringLiteral(" during the chat"));
    if (crowd.count(Viewer::Failed) > 0)
        return giveUp(QStringLiteral("a viewer's link ended during the chat: %1").arg(crowd.firstFailure()));
    // Calls keep being timed until the chat's spread is over, also when the lines came sooner.
    waitFor([&] { return chat.elapsed() >= o.spreadMs + 500; }, o.spreadMs + 1000);
    const std::vector<double> latencies = prober.stop();
    const double cpu = cpuSeconds(server.process.processId()) - cpu0;

    std::printf("%d viewers, lines spread over %d ms: plain call %s (%zu calls); %s after %.2f s; server CPU %.2f s; "
                "set-up %.1f s\n",
                viewers, o.spreadMs, summary(latencies).toLocal8Bit().constData(), latencies.size(),
                delivered ? "every line reached every viewer" : "NOT every line arrived", deliverSeconds, cpu, setupSeconds);
    std::fflush(stdout);
    return delivered ? 0 : giveUp(QStringLiteral("%1 of %2 viewers did not get every line within %3 s")
                                      .arg(missing()).arg(viewers).arg(o.limitMs / 1000));
}

int runJoinStorm(const Options& o, int viewers)
{
    Server server;
    if (!server.start(o.devserver))
        return 1;
    QString error;
    const std::vector<Account> probe = logIn(server, 99999999, 1, &error);
    const std::vector<Account> accounts = error.isEmpty() ? logIn(server, 0, viewers, &error) : std::vector<Account>{};
    if (!error.isEmpty())
        return giveUp(error);
    Crowd crowd(accounts, server.gamePort, Viewer::Entry::PlayGame, o.threads);
    Prober prober(server.httpPort, probe.front().token);
    const double cpu0 = cpuSeconds(server.process.processId());
    const double ownCpu0 = ownCpuSeconds();
    const auto t0 = SteadyClock::now();
    const QString why = letIn(crowd, server, o.limitMs);
    const std::vector<double> latencies = prober.stop();
    const double cpu = cpuSeconds(server.process.processId()) - cpu0;
    const double ownCpu = ownCpuSeconds() - ownCpu0;
    if (!why.isEmpty())
        return giveUp(why);
    std::vector<double> login;
    std::vector<double> joined;
    for (size_t i = 0; i < crowd.size(); ++i) {
        login.push_back(msSince(t0, crowd.outcome(i).loggedIn));
        joined.push_back(msSince(t0, crowd.outcome(i).joined));
    }
    auto line = [](const std::vector<double>& v) {
        return QStringLiteral("p50 %1, p90 %2, p99 %3, max %4 ms")
            .arg(percentile(v, 0.5), 0, 'f', 0).arg(percentile(v, 0.9), 0, 'f', 0)
            .arg(percentile(v, 0.99), 0, 'f', 0).arg(percentile(v, 1.0), 0, 'f', 0);
    };
    std::printf("%d viewers entering at once: zone login answered %s; in the room (\"playgame\" answered) %s; "
                "plain call meanwhile %s (%zu calls); server CPU %.2f s, the viewers' CPU %.2f s; load %.1f\n",
                viewers, line(login).toLocal8Bit().constData(), line(joined).toLocal8Bit().constData(),
                summary(latencies).toLocal8Bit().constData(), latencies.size(), cpu, ownCpu, loadAverage());
    std::fflush(stdout);
    return 0;
}

int runUnread(const Options& o, int viewers)
{
    Server server;
    if (!server.start(o.devserver))
        return 1;
    const qint64 pid = server.process.processId();
    QString error;
    const std::vector<Account> readerAccounts = logIn(server, 0, viewers, &error);
    const std::vector<Account> stalledAccounts = error.isEmpty() ? logIn(server, 10000000, o.stalled, &error)
                                                                 : std::vector<Account>{};
    if (!error.isEmpty())
        return giveUp(error);
    Crowd readers(readerAccounts, server.gamePort, Viewer::Entry::JoinRoom, o.threads,
                  [](size_t) { return Viewer::Habit{QString(), false, true}; });
    if (const QString why = letIn(readers, server, o.limitMs); !why.isEmpty())
        return giveUp(why);
    const QStringList addresses{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.4")};
    Crowd stalled(stalledAccounts, server.gamePort, Viewer::Entry::JoinRoom, o.threads,
                  [&](size_t i) { return Viewer::Habit{addresses.at(int(i % 3)), true, false}; });
    if (const QString why = letIn(stalled, server, o.limitMs); !why.isEmpty())
        return giveUp(why);
    waitFor([] { return false; }, 1000);
    const double before = residentMb(pid);
    double peak = before;
    const double tcpBefore = tcpMemoryMb();
    double queuePeak = sendQueueMb(server.gamePort);
    double tcpPeak = tcpBefore;
    std::vector<qint64> baseline;
    for (size_t i = 0; i < readers.size(); ++i)
        baseline.push_back(readers.outcome(i).lines.load());
    for (int second = 0; second < o.chatSeconds; ++second) {
        for (size_t i = 0; i < readers.size(); ++i) {
            QString text(500, u' ');
            for (QChar& c : text)
                c = QChar(u'a' + QRandomGenerator::global()->bounded(26));
            const QString line = QStringLiteral(R"({"chat_type":"1","chat_msg":"%1"})").arg(text);
            readers.after(i, second * 1000 + int(QRandomGenerator::global()->bounded(1000)),
                          [line](Viewer* v) { v->say(line); });
        }
    }
    // Every reader gets every line the server relays (the sender's own too): the lines said, less any the
    // server's rate limit turned away when a sender's lines came in a bunch.
    const qint64 said = qint64(o.chatSeconds) * viewers;
    auto got = [&](size_t i) { return readers.outcome(i).lines.load() - baseline[i]; };
    auto fewestAndMost = [&] {
        std::pair<qint64, qint64> range{said, 0};
        for (size_t i = 0; i < readers.size(); ++i)
            range = {std::min(range.first, got(i)), std::max(range.second, got(i))};
        return range;
    };
    QElapsedTimer chat;
    chat.start();
    qint64 lastTotal = -1;
    QElapsedTimer still;
    still.start();
    QElapsedTimer sampled;
    sampled.start();
    waitFor([&] {
        peak = std::max(peak, residentMb(pid));
        if (sampled.elapsed() >= 200) {
            sampled.restart();
            queuePeak = std::max(queuePeak, sendQueueMb(server.gamePort));
            tcpPeak = std::max(tcpPeak, tcpMemoryMb());
        }
        qint64 total = 0;
        for (size_t i = 0; i < readers.size(); ++i)
            total += got(i);
        if (total != lastTotal) {
            lastTotal = total;
            still.restart();
        }
        // Done once the chat is over and nothing more comes for 3 s (or every line came).
        return (chat.elapsed() >= o.chatSeconds * 1000LL && (fewestAndMost().first == said || still.elapsed() > 3000))
               || readers.count(Viewer::Failed) > 0 || !server.running();
    }, o.chatSeconds * 1000LL + o.limitMs, [&] {
        return QStringLiteral("the readers got %1 to %2 of %3 lines").arg(fewestAndMost().first).arg(fewestAndMost().second).arg(said);
    });
    if (!server.gone().isEmpty())
        return giveUp(server.gone() + QStringLiteral(" during the chat"));
    waitFor([] { return false; }, 2000);
    const double after = residentMb(pid);
    stalled.each([](Viewer* v) { v->checkClosed(); });
    int dropped = 0;
    for (size_t i = 0; i < stalled.size(); ++i)
        dropped += stalled.outcome(i).closedByServer.load() ? 1 : 0;
    const auto [fewest, most] = fewestAndMost();
    const bool everyLine = fewest == most && readers.count(Viewer::Failed) == 0;
    std::printf("%d readers say a 500-letter line a second for %d s while %d members from 3 addresses do not read "
                "(load %.1f): server resident %.0f MB before, peak %.0f MB, %.0f MB at the end; the game links' "
                "send queues in the system at most %.1f MB together; the machine's TCP memory %.0f MB before, peak "
                "%.0f MB; %d of %d who do not read dropped; each reader got %lld to %lld of the %lld lines said (%s); "
                "%d readers dropped\n",
                viewers, o.chatSeconds, o.stalled, loadAverage(), before, peak, after, queuePeak, tcpBefore, tcpPeak,
                dropped, o.stalled,
                qlonglong(fewest), qlonglong(most), qlonglong(said),
                everyLine ? "every line relayed reached every reader" : "NOT every line relayed reached every reader",
                readers.count(Viewer::Failed));
    std::fflush(stdout);
    return everyLine ? 0 : giveUp(readers.firstFailure());
}

} // namespace CrowdBench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption devserver(QStringLiteral("devserver"), QStringLiteral("The devserver program."),
                                 QStringLiteral("path"), QCoreApplication::applicationDirPath() + QStringLiteral("/devserver"));
    QCommandLineOption viewers(QStringLiteral("viewers"), QStringLiteral("Crowd sizes, comma-separated (chat: 800,1000; join storm: 250,500)."),
                               QStringLiteral("list"));
    QCommandLineOption spread(QStringLiteral("spread-ms"), QStringLiteral("The lines are said within this time."),
                              QStringLiteral("ms"), QStringLiteral("3000"));
    QCommandLineOption storm(QStringLiteral("join-storm"), QStringLiteral("Every viewer enters the room at the same moment."));
    QCommandLineOption threads(QStringLiteral("threads"), QStringLiteral("Threads the viewers are spread over."),
                               QStringLiteral("n"), QStringLiteral("4"));
    QCommandLineOption limit(QStringLiteral("limit-s"), QStringLiteral("Longest wait of any stage before the run gives up."),
                             QStringLiteral("s"), QStringLiteral("120"));
    QCommandLineOption stalled(QStringLiteral("stalled"), QStringLiteral("Members of the room who stop reading while the viewers chat."),
                               QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption chatSeconds(QStringLiteral("chat-s"), QStringLiteral("Seconds the viewers chat beside those who do not read."),
                                   QStringLiteral("s"), QStringLiteral("30"));
    parser.addOptions({devserver, viewers, spread, storm, threads, limit, stalled, chatSeconds});
    parser.addHelpOption();
    parser.process(app);
    CrowdBench::Options o;
    o.devserver = parser.value(devserver);
    o.spreadMs = parser.value(spread).toInt();
    o.threads = qMax(1, parser.value(threads).toInt());
    o.limitMs = qMax(1, parser.value(limit).toInt()) * qint64(1000);
    o.stalled = qMax(0, parser.value(stalled).toInt());
    o.chatSeconds = qMax(1, parser.value(chatSeconds).toInt());
    const bool joinStorm = parser.isSet(storm);
    const QString sizes = parser.isSet(viewers) ? parser.value(viewers)
                          : joinStorm                ? QStringLiteral("250,500")
                          : o.stalled > 0            ? QStringLiteral("150")
                                                     : QStringLiteral("800,1000");
    for (const QString& n : sizes.split(u',', Qt::SkipEmptyParts)) {
        const int rc = joinStorm      ? CrowdBench::runJoinStorm(o, n.toInt())
                       : o.stalled > 0 ? CrowdBench::runUnread(o, n.toInt())
                                       : CrowdBench::runChat(o, n.toInt());
        if (rc)
            return rc;
    }
    return 0;
}
