// Media figures:
//  (a) publishing pipeline cost per 480 x 800 frame (test picture, beauty filter, H.264 encoding) against
//      the ffmpeg command-line tool encoding the same pictures with the same encoder settings; the beauty
//      filter alone;
//  (b) viewer join over RTMP on nginx and on the server that keeps the last group of pictures, with the
//      three-second key-frame interval: open -> first decoded picture, and how far behind live the
//      pictures are from two seconds after opening for a second (or for a second after a later first
//      picture), against the ffmpeg tool with the least probing. Each join is watched until its first
//      picture; one without a picture after kJoinTimeoutMs is counted and printed as a time-out;
//  (c) end-to-end delay on loopback: picture captured -> picture decoded and handed out by our player.
//
//   bench_media [--frames N] [--rounds N] [--joins N] [--seconds N]
#include "media/BeautyFilter.h"
#include "media/FfmpegSupport.h"
#include "media/Player.h"
#include "media/Presets.h"
#include "media/Publisher.h"
#include "media/TestPicture.h"
#include "media/VideoEncoder.h"
#include "rtmp/RtmpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace benchmedia {

// Returns user plus system CPU time of the whole process from getrusage, so the difference between
// two calls also counts work done on helper threads, such as any the encoder runs, not just wall
// time.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are summed separately before they are combined, and the microsecond
    // sum may pass one million: 1 s 700000 us user plus 0 s 600000 us system gives 1 + 1.3 = 2.3
    // s.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Summary of one sample set. Every field stays zero for an empty set, so such a row prints n=0
// with zeros.
struct Stats {
    double median = 0, p95 = 0, mean = 0, min = 0, max = 0;
    int count = 0;
};

// Takes the samples by value, so sorting does not reorder the caller's vector.
Stats stats(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.count = int(v.size());
    // For an even count this is the upper middle element: with 4 samples it is index 2, the third
    // smallest.
    s.median = v[v.size() / 2];
    // The p95 index is floor(n × 0.95), clamped to the last element. For n = 10 it is index 9, the
    // maximum. For n = 100 it is index 95, the 96th smallest.
    s.p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    s.min = v.front();
    s.max = v.back();
    return s;
}

void printStats(const char* what, const Stats& s, const char* unit)
{
    std::printf("  %-44s n=%-3d median %7.1f  mean %7.1f  p95 %7.1f  min %7.1f  max %7.1f %s\n", what, s.count,
                s.median, s.mean, s.p95, s.min, s.max, unit);
}

// Polls pred while pumping the Qt event loop, so queued signals reach their handlers on this
// thread while it waits: player frames, process output and the publisher's connected signal. pred
// is checked before the deadline on each pass, so it gets one last check after the time runs out.
// The short sleep keeps the loop from spinning flat out.
bool waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// The stream name fills the title and the server's host fills the RTMP publish host. Callers then
// view the stream through server.rtmpUrl() with the same name.
QString descriptionFor(const media::testing::RtmpServer& server, const QString& name)
{
    return QStringLiteral(R"({"hub":"live","title":"%1","publishKey":"bench","publishSecurity":"static",)"
                          R"("hosts":{"publish":{"rtmp":"%2"}}})")
        .arg(name, server.rtmpHost());
}

// (a)
struct Cost {
    // CPU time of the whole process per frame. It can exceed wallMs when the work runs on several
    // threads.
    double cpuMs = 0;  // per frame
    double wallMs = 0; // per frame
};

// One pass of our pipeline over `frames` pictures, with a fresh encoder; optionally writes the filtered
// pictures to `raw` (outside the timed part) and collects the per-step times.
Cost runOurs(int frames, QFile* raw, std::vector<double>* renderMs, std::vector<double>* beautyMs,
             std::vector<double>* encodeMs, qint64* bytes)
{
    // runTool uses the same preset 6, so both sides encode with the same frame rate, bit rate and
    // key-frame interval.
    const media::EncodingPreset preset = media::encodingPreset(6);
    media::TestPicture picture(media::kVideoWidth, media::kVideoHeight);
    media::BeautyFilter beauty;
    beauty.setSettings({true, 0.5f, 0.3f, 0.2f});
    media::VideoEncoder encoder;
    QString error;
    // If the encoder fails to open, the pass returns a zero Cost and adds no samples.
    if (!encoder.open(preset, media::kVideoWidth, media::kVideoHeight, &error)) {
        std::printf("  encoder: %s\n", qPrintable(error));
        return {};
    }
    double cpu = 0;
    qint64 wallNs = 0;
    for (int i = 0; i < frames; ++i) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        // encode() is given only the frame index, so rendering and filtering write straight into
        // the picture taken from the encoder before it is encoded.
        media::YuvImage img = encoder.picture();
        picture.render(img, i, uint32_t(i));
        const qint64 rendered = t.nsecsElapsed();
        beauty.apply(img);
        const qint64 filtered = t.nsecsElapsed();
        // The size of each packet produced is added to *bytes, which pipelineCost turns into a bit
        // rate.
        encoder.encode(i, [&](const media::VideoEncoder::Packet& p) { *bytes += p.size; }, &error);
        const qint64 encoded = t.nsecsElapsed();
        // CPU time covers all three steps. Wall time for the frame is the last reading, so the
        // per-step split adds up to it.
        cpu += cpuSeconds() - cpu0;
        wallNs += encoded;
        renderMs->push_back(double(rendered) / 1e6);
        beautyMs->push_back(double(filtered - rendered) / 1e6);
        encodeMs->push_back(double(encoded - filtered) / 1e6);
        // The file is written after both clocks have been read, so disk writes stay out of the
        // measured cost.
        if (raw) {
            // Planes are written row by row, using only the width and skipping the stride padding.
            // This gives the tightly packed planar layout that runTool declares with -pix_fmt
            // yuv420p -s 480x800.
            for (int row = 0; row < img.height; ++row)
                raw->write(reinterpret_cast<const char*>(img.y + row * img.yStride), img.width);
            for (int row = 0; row < img.chromaHeight(); ++row)
                raw->write(reinterpret_cast<const char*>(img.u + row * img.uStride), img.chromaWidth());
            for (int row = 0; row < img.chromaHeight(); ++row)
                raw->write(reinterpret_cast<const char*>(img.v + row * img.vStride), img.chromaWidth());
        }
    }
    // Totals become per-frame averages. For example, 600 frames taking 3.6 s of CPU give 6.0 ms
    // CPU per frame.
    return {cpu * 1000.0 / frames, double(wallNs) / 1e6 / frames};
}

// The ffmpeg tool encoding the same pictures with the same encoder settings.
std::optional<Cost> runTool(int frames, const QString& rawPath)
{
    const media::EncodingPreset preset = media::encodingPreset(6);
    // The raw file is read at the preset's frame rate and encoded with libx264. -benchmark makes
    // the tool print a "bench:" line with its user, system and real times.
    QStringList args = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-benchmark"),
                        QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                        QStringLiteral("yuv420p"), QStringLiteral("-s"), QStringLiteral("480x800"),
                        QStringLiteral("-r"), QString::number(preset.frameRate), QStringLiteral("-i"), rawPath,
                        QStringLiteral("-c:v"), QStringLiteral("libx264")};
    // Each encoder option from the shared support code becomes a "-key value" pair, so the tool
    // gets the same x264 settings.
    for (const auto& [key, value] : media::ffmpegSupport::x264Options())
        args << QStringLiteral("-") + QString::fromLatin1(key) << QString::fromLatin1(value);
    // -maxrate is 1.5 times the target and -bufsize holds one second at the target: 1200000 bit/s
    // gives 1800000 and 1200000. Setting -g and -keyint_min equal fixes the key-frame spacing. -bf
    // 0 turns off B-frames. The null muxer writes no output.
    args << QStringLiteral("-profile:v") << QStringLiteral("baseline") << QStringLiteral("-level")
         << QStringLiteral("3.1") << QStringLiteral("-b:v") << QString::number(preset.bitRate)
         << QStringLiteral("-maxrate") << QString::number(preset.bitRate * 3 / 2) << QStringLiteral("-bufsize")
         << QString::number(preset.bitRate) << QStringLiteral("-g") << QString::number(preset.keyFrameInterval)
         << QStringLiteral("-keyint_min") << QString::number(preset.keyFrameInterval) << QStringLiteral("-bf")
         << QStringLiteral("0") << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    QProcess tool;
    // Channels are merged so the benchmark line, written to stderr, is part of readAll().
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("ffmpeg"), args);
    // Waits up to five minutes for the run to finish, then reads whatever output the tool
    // produced.
    tool.waitForFinished(300000);
    const QString out = QString::fromLocal8Bit(tool.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("bench: utime=([0-9.]+)s stime=([0-9.]+)s rtime=([0-9.]+)s")).match(out);
    if (!m.hasMatch()) {
        std::printf("  ffmpeg tool: no benchmark line\n%s\n", qPrintable(out.right(600)));
        return std::nullopt;
    }
    // CPU is utime plus stime and wall is rtime, each turned into ms per frame. The tool's times
    // therefore include reading the raw file.
    return Cost{(m.captured(1).toDouble() + m.captured(2).toDouble()) * 1000.0 / frames,
                m.captured(3).toDouble() * 1000.0 / frames};
}

void pipelineCost(int frames, int rounds)
{
    std::printf("(a) publishing pipeline per 480x800 frame, encoding preset 6 (30 fps, key frame every 90, 1.2 Mbit/s), "
                "%d frames, %d alternating rounds\n",
                frames, rounds);
    // The temporary directory, and the raw file inside it, are removed when dir goes out of scope
    // at the end of the function.
    QTemporaryDir dir;
    const QString rawPath = dir.filePath(QStringLiteral("frames.yuv"));
    QFile raw(rawPath);
    raw.open(QIODevice::WriteOnly);
    std::vector<double> renderMs, beautyMs, encodeMs;
    qint64 bytes = 0;
    // The first pass writes the pictures the tool will read and warms up caches and the encoder.
    // Its step times are thrown away just below.
    runOurs(frames, &raw, &renderMs, &beautyMs, &encodeMs, &bytes); // also warms up
    raw.close();

    std::vector<double> oursCpu, oursWall, toolCpu, toolWall;
    renderMs.clear();
    beautyMs.clear();
    encodeMs.clear();
    // Each round runs ours and then the tool, so slow changes in machine load fall on both sides.
    for (int round = 0; round < rounds; ++round) {
        // bytes is reset each round, so the bit rate printed below comes from the last round. For
        // example, 3000000 bytes over 600 frames gives 3000000 × 8 × 30 / 600 / 1000 = 1200
        // kbit/s.
        bytes = 0;
        const Cost ours = runOurs(frames, nullptr, &renderMs, &beautyMs, &encodeMs, &bytes);
        oursCpu.push_back(ours.cpuMs);
        oursWall.push_back(ours.wallMs);
        if (const auto tool = runTool(frames, rawPath)) {
            toolCpu.push_back(tool->cpuMs);
            toolWall.push_back(tool->wallMs);
        }
    }
    // The per-step rows pool every frame of every timed round, so n is rounds times frames.
    printStats("test picture (capture stand-in)", stats(renderMs), "ms");
    printStats("beauty filter (0.5 / 0.3 / 0.2)", stats(beautyMs), "ms");
    printStats("H.264 encoding", stats(encodeMs), "ms");
    const Stats oc = stats(oursCpu), ow = stats(oursWall), tc = stats(toolCpu), tw = stats(toolWall);
    std::printf("  ours, picture + beauty + encode:   median of rounds %.2f ms CPU, %.2f ms wall per frame (%.0f kbit/s)\n",
                oc.median, ow.median, double(bytes) * 8.0 * 30 / frames / 1000.0);
    // The tool rows and ratios are printed only if at least one tool run produced a benchmark
    // line.
    if (tc.count == 0)
        return;
    std::printf("  ffmpeg tool, read + encode:        median of rounds %.2f ms CPU, %.2f ms wall per frame\n", tc.median,
                tw.median);
    std::printf("  ratio ours / tool:                 CPU %.2f, wall %.2f   (goal <= 1.3)\n", oc.median / tc.median,
                ow.median / tw.median);
    std::printf("  beauty filter alone:               median %.2f ms, p95 %.2f ms (goal < 3 ms)\n", stats(beautyMs).median,
                stats(beautyMs).p95);
}

// One join: milliseconds from opening to the first picture, how old that picture was (its capture stamp
// against the clock), how old each later picture was that came from two seconds after opening until the
// watch ended, and whether it timed out without a picture.
struct Join {
    // -1 means no picture yet. Times are in ms since the join was opened.
    double firstMs = -1;
    double firstAgeMs = -1;
    // Ages of pictures after the first one that arrived once the join had been open for at least
    // 2000 ms.
    std::vector<double> agesAfter2s;
    bool timedOut = false;
};

// A join is watched until its first picture, then until it has been open for kJoinWatchMs and has shown
// pictures for kAfterFirstMs; one that shows no picture within kJoinTimeoutMs is a time-out.
constexpr int kJoinWatchMs = 3000;
constexpr int kAfterFirstMs = 1000;
constexpr int kJoinTimeoutMs = 15000;

// Pictures without a readable stamp are ignored completely. They count neither as the first
// picture nor among the later ages.
void notePicture(Join& join, const QElapsedTimer& since, const QImage& frame)
{
    const std::optional<uint32_t> stamp = media::TestPicture::readStamp(frame);
    if (!stamp)
        return;
    // The difference is taken in unsigned 32 bits and then read as signed, so a clock wrap still
    // gives a small age. For example, clock 5 against stamp 0xFFFFFFFE gives 7. A stamp ahead of
    // the clock gives a negative age.
    const double age = double(int32_t(media::TestPicture::stampClock() - *stamp));
    // The first readable picture sets only firstMs and firstAgeMs. It is never added to
    // agesAfter2s, even if it arrives after 2 s.
    if (join.firstMs < 0) {
        join.firstMs = double(since.nsecsElapsed()) / 1e6;
        join.firstAgeMs = age;
    } else if (since.elapsed() >= 2000) {
        join.agesAfter2s.push_back(age);
    }
}

bool joinWatched(const Join& join, const QElapsedTimer& since)
{
    const qint64 elapsed = since.elapsed();
    if (join.firstMs < 0)
        return elapsed >= kJoinTimeoutMs;
    // Examples: a first picture at 800 ms ends the watch at max(3000, 1800) = 3000 ms, and one at
    // 2500 ms ends it at 3500 ms. With no picture, the watch ends at 15000 ms.
    return elapsed >= std::max<qint64>(kJoinWatchMs, qint64(join.firstMs) + kAfterFirstMs);
}

// Watches a join until joinWatched(); marks it as a time-out when no picture came.
void watchJoin(Join& join, const QElapsedTimer& since)
{
    // The 17000 ms deadline is later than any end joinWatched can reach. A picture before 15000 ms
    // ends it below 16000 ms, and no picture ends it at 15000 ms, so normally the predicate
    // finishes the wait.
    waitFor([&] { return joinWatched(join, since); }, kJoinTimeoutMs + kAfterFirstMs + 1000);
    // Time-out is judged from whether a picture came, not from what waitFor returned.
    join.timedOut = join.firstMs < 0;
}

// Our player, watched until its picture (or the time-out).
Join joinOurs(const QString& url)
{
    media::Player player;
    player.setUrl(url);
    Join join;
    QElapsedTimer since;
    QObject::connect(&player, &media::Player::frameReady, [&](const QImage& frame) { notePicture(join, since, frame); });
    // The clock starts before start(), so the join time includes connecting and stream setup.
    since.start();
    player.start();
    watchJoin(join, since);
    player.stop();
    return join;
}

// The ffmpeg tool decoding the stream to raw pictures on a pipe as fast as they come, with the least
// probing it takes (our player does not probe at all), watched in the same way.
Join joinTool(const QString& url)
{
    QProcess tool;
    Join join;
    QElapsedTimer since;
    QByteArray pending;
    // One rgb24 picture is width × height × 3 bytes. For 480x800 that is 1152000 bytes.
    const qsizetype frameBytes = qsizetype(media::kVideoWidth) * media::kVideoHeight * 3;
    // Output arrives in chunks of any size. pending gathers it, each whole picture is cut from the
    // front, and a partial tail waits for the next read.
    QObject::connect(&tool, &QProcess::readyReadStandardOutput, [&] {
        pending += tool.readAllStandardOutput();
        while (pending.size() >= frameBytes) {
            // The image points into pending's memory without copying, so it is used only before
            // those bytes are removed.
            const QImage image(reinterpret_cast<const uchar*>(pending.constData()), media::kVideoWidth,
                               media::kVideoHeight, media::kVideoWidth * 3, QImage::Format_RGB888);
            notePicture(join, since, image);
            pending.remove(0, frameBytes);
        }
    });
    since.start();
    // -probesize 32 and -analyzeduration 0 keep stream probing to a minimum. -an drops audio.
    // Decoded pictures go to stdout as raw rgb24, which the handler above splits apart.
    tool.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                QStringLiteral("error"), QStringLiteral("-probesize"), QStringLiteral("32"),
                QStringLiteral("-analyzeduration"), QStringLiteral("0"), QStringLiteral("-i"), url,
                QStringLiteral("-an"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                QStringLiteral("rgb24"), QStringLiteral("-")});
    // The readyRead handler runs during the event pumping inside watchJoin.
    watchJoin(join, since);
    // The process is killed and then waited for, so it has exited before the QProcess object is
    // destroyed.
    tool.kill();
    tool.waitForFinished(3000);
    return join;
}

// Median of three runs in which the tool makes one generated colour picture and discards it. This
// is roughly the cost of starting and exiting the process, printed beside the tool's join times.
double toolStartMs()
{
    std::vector<double> v;
    for (int i = 0; i < 3; ++i) {
        QProcess tool;
        QElapsedTimer t;
        t.start();
        tool.start(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                    QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("color=size=480x800:rate=30"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        tool.waitForFinished(15000);
        v.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return stats(v).median;
}

void printJoins(const char* who, const std::vector<Join>& joins)
{
    std::vector<double> first, firstAge, after, perJoinMedian;
    int timedOut = 0;
    // Joins without a picture are counted only as time-outs and left out of every row.
    for (const Join& j : joins) {
        if (j.timedOut || j.firstMs < 0) {
            ++timedOut;
            continue;
        }
        first.push_back(j.firstMs);
        firstAge.push_back(j.firstAgeMs);
        // The pooled ages give more weight to joins that were watched longer. The per-join medians
        // give each join a single value.
        after.insert(after.end(), j.agesAfter2s.begin(), j.agesAfter2s.end());
        if (!j.agesAfter2s.empty())
            perJoinMedian.push_back(stats(j.agesAfter2s).median);
    }
    std::printf("  %s\n", who);
    printStats("  open -> first picture", stats(first), "ms");
    printStats("  age of the first picture", stats(firstAge), "ms");
    printStats("  behind live, from 2 s after opening", stats(after), "ms");
    printStats("  behind live, median of each join", stats(perJoinMedian), "ms");
    // "with a picture" is the total number of joins minus the time-outs.
    std::printf("    joins: %d, with a picture: %d, timed out (no picture in %d s): %d\n", int(joins.size()),
                int(joins.size()) - timedOut, kJoinTimeoutMs / 1000, timedOut);
}

// Where the server keeps the last group of pictures, a join shows its first picture at once and is at the
// live edge within two seconds: medians of the joins.
void printJoinGoals(const std::vector<Join>& joins)
{
    // Each goal is a median over the joins that had a picture. The behind-live goal uses each
    // join's own median age.
    std::vector<double> first, after;
    for (const Join& j : joins) {
        if (j.firstMs < 0)
            continue;
        first.push_back(j.firstMs);
        if (!j.agesAfter2s.empty())
            after.push_back(stats(j.agesAfter2s).median);
    }
    // Nothing is printed when no join produced a picture.
    if (first.empty())
        return;
    const double firstMs = stats(first).median;
    std::printf("    goal: open -> first picture < 1500 ms: %.0f ms, %s\n", firstMs, firstMs < 1500 ? "met" : "NOT met");
    if (after.empty())
        return;
    const double behindMs = stats(after).median;
    std::printf("    goal: behind live from 2 s after opening < 500 ms (median of each join): %.0f ms, %s\n", behindMs,
                behindMs < 500 ? "met" : "NOT met");
}

// (b)
void joinTime(media::testing::RtmpServer& server, int joins)
{
    // The printed key-frame spacing in seconds is keyFrameInterval / frameRate. For example, 90 /
    // 30 gives 3.0.
    const media::EncodingPreset preset = media::encodingPreset(3);
    std::printf("\n(b) viewer join over RTMP on %s, encoding preset 3 (%d fps, key frame every %d = %.1f s), %d joins "
                "each, each watched until its first picture (time-out %d s), at least %d s and %d s past it\n",
                qPrintable(server.name()), preset.frameRate, preset.keyFrameInterval,
                double(preset.keyFrameInterval) / preset.frameRate, joins, kJoinTimeoutMs / 1000,
                kJoinWatchMs / 1000, kAfterFirstMs / 1000);
    // One publisher feeds all joins on this server, sending test pictures under the stream name
    // "join".
    media::Publisher publisher;
    publisher.setSource(media::Publisher::Source::TestPicture);
    publisher.setEncodingPreset(3);
    publisher.setStreamDescription(descriptionFor(server, QStringLiteral("join")));
    bool connected = false;
    QObject::connect(&publisher, &media::Publisher::connected, [&] { connected = true; });
    publisher.start();
    // If the connected signal does not arrive within 5 s, no joins are made.
    if (!waitFor([&] { return connected; }, 5000)) {
        std::printf("  publisher did not connect\n");
        return;
    }
    const QString url = server.rtmpUrl(QStringLiteral("join"));
    std::vector<Join> ours, tool;
    for (int i = 0; i < joins; ++i) {
        // Joins fall at different points of the key-frame interval.
        QThread::msleep(unsigned(137 * (i % 7)));
        ours.push_back(joinOurs(url));
        QThread::msleep(unsigned(211 * (i % 5)));
        tool.push_back(joinTool(url));
    }
    publisher.stop();
    printJoins("ours (no probing)", ours);
    // The goals are checked only on the server that keeps the last group of pictures, and only for
    // our player.
    if (server.keepsLastGroup())
        printJoinGoals(ours);
    printJoins("ffmpeg tool (-probesize 32 -analyzeduration 0, decoding to a pipe)", tool);
    // This runs after the publisher has stopped, so no stream traffic overlaps it.
    std::printf("  (the tool's process start and exit alone: %.1f ms)\n", toolStartMs());
}

// (c)
void endToEnd(media::testing::RtmpServer& server, int seconds)
{
    std::printf("\n(c) end-to-end delay on loopback, capture -> picture handed out by the player, %d s after 2 s of warm-up\n",
                seconds);
    // Presets 0 and 3 each get their own stream name (e2e0, e2e3), player and publisher, with the
    // beauty filter on.
    for (int presetIndex : {0, 3}) {
        const QString name = QStringLiteral("e2e%1").arg(presetIndex);
        media::Player player;
        player.setUrl(server.rtmpUrl(name));
        std::vector<double> delays;
        int unreadable = 0;
        QElapsedTimer since;
        QObject::connect(&player, &media::Player::frameReady, [&](const QImage& frame) {
            // The clock is read before the stamp is decoded, so the decoding time does not add to
            // the measured delay.
            const uint32_t now = media::TestPicture::stampClock();
            // The warm-up clock starts at the first picture handed out, and every picture in the
            // next 2000 ms is dropped.
            if (!since.isValid())
                since.start();
            if (since.elapsed() < 2000)
                return;
            if (auto stamp = media::TestPicture::readStamp(frame))
                delays.push_back(double(int32_t(now - *stamp)));
            else
                ++unreadable;
        });
        player.start();
        media::Publisher publisher;
        publisher.setSource(media::Publisher::Source::TestPicture);
        publisher.setEncodingPreset(presetIndex);
        publisher.setBeauty({true, 0.5f, 0.3f, 0.2f});
        publisher.setStreamDescription(descriptionFor(server, name));
        publisher.start();
        // The run ends once the first picture is 2 s plus `seconds` in the past. It gives up after
        // 10 s plus `seconds` if pictures come late or never: with seconds = 10, the run normally
        // ends 12 s after the first picture and gives up after 20 s.
        waitFor([&] { return since.isValid() && since.elapsed() > 2000 + seconds * 1000; }, 10000 + seconds * 1000);
        publisher.stop();
        player.stop();
        const media::EncodingPreset preset = media::encodingPreset(presetIndex);
        // The Latin-1 bytes are kept in label so that constData() stays valid while printStats
        // runs.
        const QByteArray label = QStringLiteral("preset %1 (%2 fps)").arg(presetIndex).arg(preset.frameRate).toLatin1();
        printStats(label.constData(), stats(delays), "ms");
        // Pictures without a readable stamp are only counted, not included in the delays.
        if (unreadable)
            std::printf("  (%d pictures without a readable stamp)\n", unreadable);
    }
    std::printf("  goal: under 300 ms steady\n");
}

} // namespace benchmedia

int main(int argc, char** argv)
{
    // Set before the application and any media object are created.
    qputenv("DISABLE_SOUND", "1");
    QCoreApplication app(argc, argv);
    int frames = 600, rounds = 3, joins = 8, seconds = 10;
    const QStringList args = app.arguments();
    // The i + 1 bound ignores a flag given as the last argument with no value. Unknown arguments
    // are skipped, and a value that is not a number becomes 0.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--frames"))
            frames = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--joins"))
            joins = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seconds"))
            seconds = args[i + 1].toInt();
    }
    std::printf("bench_media on %d cores\n\n", QThread::idealThreadCount());
    // Part (a) runs before either server is started, so no server processes compete for CPU.
    benchmedia::pipelineCost(frames, rounds);
    // Flushing keeps each part's results visible in order even when stdout is piped.
    std::fflush(stdout);

    // The default-kind server is reported as nginx on failure. The program exits with 1 if either
    // server fails to start.
    media::testing::RtmpServer server;
    if (!server.start()) {
        std::printf("nginx: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    media::testing::RtmpServer caching(media::testing::RtmpServer::Kind::NodeMedia);
    if (!caching.start()) {
        std::printf("nms: %s\n", qPrintable(caching.errorString()));
        return 1;
    }
    // Joins are measured on the caching server first and then on nginx. The end-to-end delay is
    // measured on nginx only.
    benchmedia::joinTime(caching, joins);
    std::fflush(stdout);
    benchmedia::joinTime(server, joins);
    std::fflush(stdout);
    benchmedia::endToEnd(server, seconds);
    return 0;
}
