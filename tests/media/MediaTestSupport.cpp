/*
 * Helpers shared by the media tests: RTMP servers started on demand, stream descriptions that
 * point at them, and ffprobe and ffmpeg child processes that probe and feed streams. server()
 * creates one server per kind on first request and keeps it in a function-local map. A global
 * gtest environment clears that map after the last test, which destroys the servers. description()
 * and waitForWaitingPlayer() go through server(), so calling either of them also starts the
 * server.
 */
#include "MediaTestSupport.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace mediatest {

namespace MediaTestSupportDetail {

std::map<ServerKind, std::unique_ptr<media::testing::RtmpServer>>& instances()
{
    // A function-local static exists from its first use, whatever order other statics of the
    // binary are initialised in.
    static std::map<ServerKind, std::unique_ptr<media::testing::RtmpServer>> s;
    return s;
}

class ServerEnvironment : public ::testing::Environment {
public:
    // Clearing the map destroys every server, once, after all tests have run.
    void TearDown() override { instances().clear(); }
};

// gtest owns the environment; the pointer is kept only so that registration happens during static
// initialisation.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

} // namespace MediaTestSupportDetail

media::testing::RtmpServer& server(ServerKind kind)
{
    // operator[] inserts an empty pointer for a new kind, so one server object exists per kind
    // even after a failed start, and that start is not tried again.
    auto& s = MediaTestSupportDetail::instances()[kind];
    if (!s) {
        s = std::make_unique<media::testing::RtmpServer>(kind);
        // A failed start is recorded as a test failure, but the server is still returned, so the
        // calling test runs on and fails in its own checks.
        if (!s->start(testsupport::sourcePath(QString())))
            ADD_FAILURE() << s->name().toStdString() << " did not start: " << s->errorString().toStdString();
    }
    return *s;
}

QString description(const QString& name, const QString& app, ServerKind kind)
{
    // %1 fills the id, the title and the key suffix, %2 the hub and %3 the server's RTMP host;
    // name "a" gives title "a" and publishKey "k-a".
    return QStringLiteral(R"({"id":"z1.%1","title":"%1","hub":"%2","publishKey":"k-%1","publishSecurity":"static",)"
                          R"("disabled":false,"hosts":{"publish":{"rtmp":"%3"}}})")
        .arg(name, app, server(kind).rtmpHost());
}

// A server that keeps the last group returns true at once; any other server is polled for up to 20
// s until it reports the stream name.
bool waitForWaitingPlayer(ServerKind kind, const QString& name)
{
    // ffprobe starting up can take seconds on a loaded machine; the wait ends as soon as the server sees it.
    return server(kind).keepsLastGroup() || testsupport::waitUntil([&] { return server(kind).hasStream(name); }, 20000);
}

std::string kindName(ServerKind kind)
{
    return kind == ServerKind::Nginx ? "nginx" : "nms";
}

void startProbe(QProcess& p, const QString& url)
{
    // -rw_timeout is in microseconds, so a read stalled for 10 s ends ffprobe; the output is JSON
    // with only the listed stream fields.
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-rw_timeout"), QStringLiteral("10000000"),
             QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_type,codec_name,profile,level,width,height,r_frame_rate,sample_rate"),
             QStringLiteral("-of"), QStringLiteral("json"), url});
    p.waitForStarted(5000);
}

QJsonObject finishProbe(QProcess& p, int timeoutMs)
{
    // A probe still running after timeoutMs is killed and reaped, and the caller gets an empty
    // object, the same as for output that is not a JSON object.
    testsupport::waitUntil([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

void startFeed(QProcess& process, const QString& url)
{
    // ffmpeg's error output goes straight to the test's own stderr instead of being buffered
    // unread.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -re sends input at real-time speed, and -g 25 at 25 fps puts a key frame once a second.
    process.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                   QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc2=size=320x240:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                   QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=44100"),
                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                   QStringLiteral("ultrafast"), QStringLiteral("-tune"), QStringLiteral("zerolatency"),
                   QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                   QStringLiteral("-f"), QStringLiteral("flv"), url});
    process.waitForStarted(5000);
}

double spread(const QImage& image)
{
    double sum = 0, sq = 0;
    int n = 0;
    // Every 4th pixel in each direction is sampled, so a 320 x 240 picture gives 80 x 60 = 4800
    // samples.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const double g = qGray(image.pixel(x, y));
            sum += g;
            sq += g * g;
            ++n;
        }
    if (n == 0)
        return 0;
    const double mean = sum / n;
    // The max with 0 stops rounding from making the variance negative, which sqrt would turn into
    // NaN.
    return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

} // namespace mediatest
