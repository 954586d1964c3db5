// A crowded room on the devserver program: N viewers log in over HTTP, join one live room on the game port
// and each says one chat line there (spread over a few seconds), while a separate thread makes a plain API
// call ("user_info" of another user, a new connection each time) every 10 ms. Prints, for each crowd, the
// latency of those calls while the room chats (p50, p99, max), the time until every viewer has every line,
// and the server's CPU time over the chat. Loopback only; the devserver runs as its own process, so the
// viewers' side never slows the server's loop.
//
//   bench_crowd [--devserver PATH] [--viewers 800,1000] [--spread-ms 3000]
//
// PATH defaults to the devserver beside this program. Each crowd gets a fresh devserver (no bots, no
// streams).
#include "Http/KXEncode.h"
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include "sfs/Message.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace CrowdBench {

const QString kRoom = QStringLiteral("live_10001"); // a demo anchor's room, live from the start

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

double cpuSeconds(qint64 pid)
{
    FILE* f = std::fopen(QStringLiteral("/proc/%1/stat").arg(pid).toLocal8Bit().constData(), "r");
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

// One blocking HTTP exchange on a new loopback connection: the reply's body ("" on failure).
QByteArray httpPost(quint16 port, const QByteArray& path, const QByteArray& body)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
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

// One viewer on the game port: handshake, zone login, join, then one chat line; counts the frames that
// reach him afterwards without decoding them.
class Viewer : public QObject {
public:
    enum class State { Connecting, Handshaking, LoggingIn, Joining, Ready };

    Viewer(QString id, QString token, quint16 port) : m_id(std::move(id)), m_token(std::move(token))
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            sfs::Message m;
            m.action = sfs::Message::kHandshake;
            m.params.putString("api", QStringLiteral("1.7.0"));
            m.params.putString("cl", QStringLiteral("bench"));
            send(m);
            m_state = State::Handshaking;
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    State state() const { return m_state; }
    qint64 framesSinceReady() const { return m_frames; }
    bool failed() const { return m_failed; }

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
    void send(const sfs::Message& m) { m_socket.write(sfs::Codec::encodeFrame(m)); }

    void read()
    {
        m_reader.append(m_socket.readAll());
        for (;;) {
            const sfs::FrameReader::Result r = m_reader.next();
            if (r == sfs::FrameReader::Result::NeedMore)
                return;
            if (r != sfs::FrameReader::Result::Frame) {
                m_failed = true;
                return;
            }
            if (m_state == State::Ready) {
                ++m_frames;
                continue;
            }
            sfs::Message m;
            if (!sfs::Codec::decodeMessage(m_reader.payload(), m))
                continue;
            if (m.controller != sfs::Message::kSystemController)
                continue;
            if (m.action == sfs::Message::kHandshake && m_state == State::Handshaking) {
                sfs::Message login;
                login.action = sfs::Message::kLogin;
                login.params.putString("zn", QStringLiteral("Games"));
                login.params.putString("un", m_id);
                login.params.putString("pw", QString());
                sfs::Object p;
                p.putString("user_token", m_token);
                login.params.putObject("p", p);
                send(login);
                m_state = State::LoggingIn;
            } else if (m.action == sfs::Message::kLogin && m_state == State::LoggingIn) {
                if (m.params.contains("ec")) {
                    m_failed = true;
                    return;
                }
                m_userId = m.params.toInt("id");
                sfs::Message join;
                join.action = sfs::Message::kJoinRoom;
                join.params.putString("n", kRoom);
                send(join);
                m_state = State::Joining;
            } else if (m.action == sfs::Message::kJoinRoom && m_state == State::Joining) {
                const sfs::Array* room = m.params.array("r");
                if (!room) {
                    m_failed = true;
                    return;
                }
                m_roomId = room->toInt(0);
                m_state = State::Ready;
            }
        }
    }

    QString m_id;
    QString m_token;
    QTcpSocket m_socket;
    sfs::FrameReader m_reader;
    State m_state = State::Connecting;
    int m_userId = -1;
    int m_roomId = -1;
    qint64 m_frames = 0;
    bool m_failed = false;
};

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

int runCrowd(const QString& devserver, int viewers, int spreadMs)
{
    QProcess server;
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start(devserver, {QStringLiteral("--no-world")});
    quint16 httpPort = 0, gamePort = 0;
    QString sms;
    waitFor([&] {
        server.waitForReadyRead(50);
        const QString out = QString::fromUtf8(server.peek(1 << 16));
        httpPort = quint16(QRegularExpression(QStringLiteral("HTTP API on http://127.0.0.1:(\\d+)/")).match(out).captured(1).toUInt());
        gamePort = quint16(QRegularExpression(QStringLiteral("game server on 127.0.0.1:(\\d+)")).match(out).captured(1).toUInt());
        sms = QRegularExpression(QStringLiteral("SMS code (\\d+)")).match(out).captured(1);
        return (httpPort && gamePort && !sms.isEmpty()) || server.state() == QProcess::NotRunning;
    }, 20000);
    if (!httpPort || !gamePort) {
        std::fprintf(stderr, "bench_crowd: the devserver did not start\n");
        return 1;
    }

    // Accounts by phone login, and one more whose plain calls are timed.
    QElapsedTimer setup;
    setup.start();
    auto login = [&](int i) {
        const QJsonObject v = apiCall(httpPort, QStringLiteral("user_login"),
                                      {{QStringLiteral("type"), 4},
                                       {QStringLiteral("mobilephone"), QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))},
                                       {QStringLiteral("sms_code"), sms}})
                                  .value(QStringLiteral("value")).toObject();
        return std::make_pair(v.value(QStringLiteral("id")).toString(), v.value(QStringLiteral("token")).toString());
    };
    const auto probe = login(99999999);
    std::vector<std::unique_ptr<Viewer>> crowd;
    for (int i = 0; i < viewers; ++i) {
        const auto [id, token] = login(i);
        if (id.isEmpty()) {
            std::fprintf(stderr, "bench_crowd: login %d failed\n", i);
            return 1;
        }
        crowd.push_back(std::make_unique<Viewer>(id, token, gamePort));
    }
    const bool joined = waitFor([&] {
        return std::all_of(crowd.begin(), crowd.end(), [](const auto& v) {
            return v->failed() || v->state() == Viewer::State::Ready;
        });
    }, 600000);
    const auto failed = std::count_if(crowd.begin(), crowd.end(), [](const auto& v) { return v->failed(); });
    if (!joined || failed > 0) {
        std::fprintf(stderr, "bench_crowd: %lld of %d viewers did not get into the room\n", (long long)failed, viewers);
        return 1;
    }
    // What the joins sent is through before the chat starts.
    waitFor([] { return false; }, 1000);
    const double setupSeconds = double(setup.elapsed()) / 1000.0;

    std::atomic<bool> probing{true};
    std::vector<double> latencies;
    const QByteArray probeBody = apiBody({{QStringLiteral("user_token"), probe.second}});
    std::thread prober([&] {
        while (probing.load()) {
            const auto t0 = std::chrono::steady_clock::now();
            const QByteArray reply = httpPost(httpPort, "/ClientApi/user_info", probeBody);
            const auto t1 = std::chrono::steady_clock::now();
            if (reply.contains("\"code\":200"))
                latencies.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    const double cpu0 = cpuSeconds(server.processId());
    QElapsedTimer chat;
    chat.start();
    std::vector<qint64> baseline;
    for (const auto& v : crowd)
        baseline.push_back(v->framesSinceReady());
    for (size_t i = 0; i < crowd.size(); ++i) {
        Viewer* v = crowd[i].get();
        const int at = spreadMs > 0 ? int(QRandomGenerator::global()->bounded(spreadMs)) : 0;
        QTimer::singleShot(at, v, [v, i] {
            v->say(QStringLiteral(R"({"chat_type":"1","chat_msg":"第%1句：主播好，来了来了"})").arg(i));
        });
    }
    const bool delivered = waitFor([&] {
        for (size_t i = 0; i < crowd.size(); ++i) {
            if (crowd[i]->framesSinceReady() - baseline[i] < viewers)
                return false;
        }
        return true;
    }, 600000);
    const double deliverSeconds = double(chat.elapsed()) / 1000.0;
    // Calls keep being timed until the chat's spread is over, also when the lines came sooner.
    waitFor([&] { return chat.elapsed() >= spreadMs + 500; }, spreadMs + 1000);
    probing = false;
    prober.join();
    const double cpu = cpuSeconds(server.processId()) - cpu0;

    std::printf("%d viewers, lines spread over %d ms: plain call p50 %.1f ms, p99 %.1f ms, max %.1f ms (%zu calls); "
                "%s after %.2f s; server CPU %.2f s; set-up %.1f s\n",
                viewers, spreadMs, percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0),
                latencies.size(), delivered ? "every line reached every viewer" : "NOT every line arrived", deliverSeconds,
                cpu, setupSeconds);
    std::fflush(stdout);
    crowd.clear();
    server.terminate();
    server.waitForFinished(10000);
    return 0;
}

} // namespace CrowdBench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption devserver(QStringLiteral("devserver"), QStringLiteral("The devserver program."),
                                 QStringLiteral("path"), QCoreApplication::applicationDirPath() + QStringLiteral("/devserver"));
    QCommandLineOption viewers(QStringLiteral("viewers"), QStringLiteral("Crowd sizes, comma-separated."),
                               QStringLiteral("list"), QStringLiteral("800,1000"));
    QCommandLineOption spread(QStringLiteral("spread-ms"), QStringLiteral("The lines are said within this time."),
                              QStringLiteral("ms"), QStringLiteral("3000"));
    parser.addOptions({devserver, viewers, spread});
    parser.addHelpOption();
    parser.process(app);
    for (const QString& n : parser.value(viewers).split(u',', Qt::SkipEmptyParts)) {
        if (const int rc = CrowdBench::runCrowd(parser.value(devserver), n.toInt(), parser.value(spread).toInt()))
            return rc;
    }
    return 0;
}
