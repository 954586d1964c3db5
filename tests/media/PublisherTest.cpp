/*
 * Integration tests of media::Publisher against the test RTMP servers. The preset tests first
 * start an ffprobe player on the stream and wait until the server holds it. They then publish the
 * test picture and compare the probed codec, profile, level, size and frame rate with the preset.
 * The order test reads back packet timestamps and checks that they never decrease. The remaining
 * tests cover a refused description, a server dropping the publisher followed by a restart, and an
 * unreachable host, each judged by the connected, disconnected and failed signals and by the final
 * state.
 */
#include "MediaTestSupport.h"
#include "common/TestSupport.h"
#include "media/Publisher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace PublisherTestCases {

using media::Publisher;
using testsupport::waitUntil;

// Returns the first entry of the probe's streams array whose codec_type matches, or an empty
// object; a missing stream then makes the value checks fail instead of crashing.
QJsonObject streamOfType(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& s : probe.value(QLatin1String("streams")).toArray())
        if (s.toObject().value(QLatin1String("codec_type")).toString() == type)
            return s.toObject();
    return {};
}

struct PresetCase {
    // Which of the two test servers the stream is published to.
    mediatest::ServerKind server;
    // Index passed to setEncodingPreset.
    int preset;
    // The expected r_frame_rate exactly as ffprobe prints it, a fraction such as 15/1.
    const char* frameRate;
};

// Lets gtest print a parameter readably, for example "nginx preset 0".
void PrintTo(const PresetCase& c, std::ostream* os)
{
    *os << mediatest::kindName(c.server) << " preset " << c.preset;
}

class PublisherPresets : public ::testing::TestWithParam<PresetCase> {};

// What reaches the server is what a third-party player expects of the preset.
TEST_P(PublisherPresets, PublishesBaseline480x800AtThePresetRateWithAac)
{
    const PresetCase c = GetParam();
    // Each preset gets its own stream name, such as preset6.
    const QString name = QStringLiteral("preset%1").arg(c.preset);
    media::testing::RtmpServer& server = mediatest::server(c.server);
    Publisher publisher;
    publisher.setSource(Publisher::Source::TestPicture);
    publisher.setEncodingPreset(c.preset);
    // Beauty is switched on with non-zero strengths, so the filter runs in the published pipeline
    // while the output format is checked.
    publisher.setBeauty({true, 0.5f, 0.3f, 0.2f});
    publisher.setStreamDescription(mediatest::description(name, QStringLiteral("live"), c.server));
    // Both spies are set up before start(), so no signal can be missed.
    QSignalSpy connected(&publisher, &Publisher::connected);
    QSignalSpy disconnected(&publisher, &Publisher::disconnected);
    // The probe waits on the stream first, so it starts with the first key frame.
    QProcess probing;
    // The probe is started before the publisher; startProbe waits up to 5 s for the process to
    // launch.
    mediatest::startProbe(probing, server.rtmpUrl(name));
    ASSERT_TRUE(mediatest::waitForWaitingPlayer(c.server, name));
    ASSERT_TRUE(publisher.start());
    // The connected signal is awaited with waitUntil's default timeout.
    ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));
    EXPECT_EQ(publisher.state(), Publisher::State::Connected);

    // Blocks for up to 15 s by default; a probe that times out gives an empty object, and every
    // field check below then fails.
    const QJsonObject probe = mediatest::finishProbe(probing);
    const QJsonObject video = streamOfType(probe, QStringLiteral("video"));
    const QJsonObject audio = streamOfType(probe, QStringLiteral("audio"));
    // On a mismatch the whole probe result is printed as JSON to show what arrived.
    EXPECT_EQ(video.value(QLatin1String("codec_name")).toString(), QStringLiteral("h264")) << qPrintable(QJsonDocument(probe).toJson());
    // endsWith accepts any profile name that ffprobe reports ending in Baseline.
    EXPECT_TRUE(video.value(QLatin1String("profile")).toString().endsWith(QLatin1String("Baseline")));
    // ffprobe reports the H.264 level as ten times its value, so 31 is level 3.1.
    EXPECT_EQ(video.value(QLatin1String("level")).toInt(), 31);
    EXPECT_EQ(video.value(QLatin1String("width")).toInt(), 480);
    EXPECT_EQ(video.value(QLatin1String("height")).toInt(), 800);
    // Preset 0 must arrive at 15 fps and preset 6 at 30 fps, as the instantiation lists.
    EXPECT_EQ(video.value(QLatin1String("r_frame_rate")).toString(), QLatin1String(c.frameRate));
    EXPECT_EQ(audio.value(QLatin1String("codec_name")).toString(), QStringLiteral("aac"));
    // The publisher must stay connected for the whole probe.
    EXPECT_EQ(disconnected.count(), 0);

    publisher.stop();
    // Checked right after stop() without waiting, so stop() has to reach Idle before it returns.
    EXPECT_EQ(publisher.state(), Publisher::State::Idle);
}

INSTANTIATE_TEST_SUITE_P(Encoding, PublisherPresets,
                         ::testing::Values(PresetCase{mediatest::ServerKind::Nginx, 0, "15/1"},
                                           PresetCase{mediatest::ServerKind::Nginx, 6, "30/1"},
                                           PresetCase{mediatest::ServerKind::NodeMedia, 0, "15/1"},
                                           PresetCase{mediatest::ServerKind::NodeMedia, 6, "30/1"}),
                         [](const ::testing::TestParamInfo<PresetCase>& info) {
                             // Gives case names such as nginx_preset0 and nms_preset6.
                             return mediatest::kindName(info.param.server) + "_preset" + std::to_string(info.param.preset);
                         });

class PublisherServers : public ::testing::TestWithParam<mediatest::ServerKind> {};

// Sound and pictures leave in one timestamp order, as a muxer writes them: read back from the server,
// no packet is older than the one before it, in either stream or across both. (A server that keeps the
// last group of pictures stops serving a stream that steps back.)
TEST_P(PublisherServers, PublishedStreamKeepsOneTimestampOrder)
{
    const mediatest::ServerKind kind = GetParam();
    const QString name = QStringLiteral("ordered");
    Publisher publisher;
    publisher.setSource(Publisher::Source::TestPicture);
    // Preset 6 is the one the preset test expects to run at 30 fps.
    publisher.setEncodingPreset(6);
    publisher.setStreamDescription(mediatest::description(name, QStringLiteral("live"), kind));
    QProcess probing;
    // -read_intervals %+4 reads the first four seconds, and csv=p=0 prints each packet as a bare
    // codec_type,dts line.
    probing.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-rw_timeout"), QStringLiteral("10000000"),
                   QStringLiteral("-read_intervals"), QStringLiteral("%+4"), QStringLiteral("-show_entries"),
                   QStringLiteral("packet=codec_type,dts"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                   mediatest::server(kind).rtmpUrl(name)});
    ASSERT_TRUE(probing.waitForStarted(5000));
    ASSERT_TRUE(mediatest::waitForWaitingPlayer(kind, name));
    ASSERT_TRUE(publisher.start());
    // Up to 40 s, because the probe first waits for the publisher and then reads its four seconds.
    ASSERT_TRUE(waitUntil([&] { return probing.state() == QProcess::NotRunning; }, 40000));

    // last holds the newest dts per stream type, while previous holds the largest dts seen over
    // both streams together.
    QMap<QString, qint64> last;
    QMap<QString, int> count;
    qint64 previous = -1;
    int stepsBack = 0;
    qint64 largestStep = 0;
    for (const QByteArray& line : probing.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // Blank lines and packets without a decoding timestamp are skipped.
        if (fields.size() < 2 || fields.at(1) == "N/A")
            continue;
        const QString type = QString::fromLatin1(fields.at(0));
        const qint64 dts = fields.at(1).toLongLong();
        // For the first packet of a type the baseline is 0, so a negative first dts fails here
        // too.
        EXPECT_GE(dts, last.value(type, 0)) << type.toStdString() << " steps back";
        last[type] = dts;
        ++count[type];
        // A packet older than one already seen in either stream counts as a step back, and
        // largestStep keeps the widest such gap.
        if (dts < previous) {
            ++stepsBack;
            largestStep = std::max(largestStep, previous - dts);
        }
        // Keeping the maximum means one late packet counts once, not every packet after it.
        previous = std::max(previous, dts);
    }
    // Floors on the number of packets, so a probe that read almost nothing cannot pass the
    // ordering checks.
    EXPECT_GE(count.value(QStringLiteral("video")), 60);
    EXPECT_GE(count.value(QStringLiteral("audio")), 80);
    EXPECT_EQ(stepsBack, 0) << "largest step back " << largestStep << " ms";
}

INSTANTIATE_TEST_SUITE_P(Servers, PublisherServers,
                         ::testing::Values(mediatest::ServerKind::Nginx, mediatest::ServerKind::NodeMedia),
                         [](const auto& info) { return mediatest::kindName(info.param); });

// An unusable description publishes nothing and reports a failure, never a connection.
TEST(Publisher, RefusedDescriptionFailsWithoutPublishing)
{
    // An empty string, text that is not JSON, and JSON with hub and title but no key, security or
    // host.
    for (const QString& description :
         {QString(), QStringLiteral("not json"), QStringLiteral(R"({"hub":"live","title":"x"})")}) {
        Publisher publisher;
        QSignalSpy failed(&publisher, &Publisher::failed);
        QSignalSpy states(&publisher, &Publisher::stateChanged);
        publisher.setStreamDescription(description);
        // start() refuses at once, but failed may arrive during the call or afterwards, so the spy
        // is waited on.
        EXPECT_FALSE(publisher.start());
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
        EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
        // No state change at all, meaning the publisher never left Idle.
        EXPECT_EQ(states.count(), 0);
        EXPECT_EQ(publisher.state(), Publisher::State::Idle);
    }
}

// Also: the automatic source publishes on a machine without a camera (the test picture then).
TEST(Publisher, ServerDroppingThePublisherIsADisconnectionWithAnError)
{
    const QString name = QStringLiteral("dropme");
    Publisher publisher;
    // No source is set, so the default automatic source is used.
    publisher.setStreamDescription(mediatest::description(name));
    QSignalSpy connected(&publisher, &Publisher::connected);
    QSignalSpy disconnected(&publisher, &Publisher::disconnected);
    ASSERT_TRUE(publisher.start());
    ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));

    int dropped = 0;
    // dropped receives the number of publishers the server cut off; exactly one is expected.
    ASSERT_TRUE(mediatest::server().dropPublisher(name, QStringLiteral("live"), &dropped));
    EXPECT_EQ(dropped, 1);
    // The drop can take a while to reach the publisher, hence the longer 15 s wait.
    ASSERT_TRUE(waitUntil([&] { return disconnected.count() == 1; }, 15000));
    EXPECT_FALSE(disconnected.at(0).at(0).toString().isEmpty());
    // A disconnection also returns the publisher to Idle, from where it can start again.
    EXPECT_EQ(publisher.state(), Publisher::State::Idle);

    // start() again publishes again.
    ASSERT_TRUE(publisher.start());
    // A second connected signal shows that the same object publishes again after a drop.
    ASSERT_TRUE(waitUntil([&] { return connected.count() == 2; }));
}

TEST(Publisher, NoServerIsADisconnectionWithAnError)
{
    Publisher publisher;
    publisher.setSource(Publisher::Source::TestPicture);
    // The loopback port that the test binary holds closed (the server's own HTTP port does not speak RTMP either).
    publisher.setStreamDescription(
        QStringLiteral(R"({"hub":"live","title":"x","publishKey":"k","publishSecurity":"static",)"
                       R"("hosts":{"publish":{"rtmp":"%1"}}})").arg(testsupport::closedHost()));
    QSignalSpy connected(&publisher, &Publisher::connected);
    QSignalSpy disconnected(&publisher, &Publisher::disconnected);
    // start() succeeds because the description is valid; the failure to reach the server shows
    // only as a disconnection.
    ASSERT_TRUE(publisher.start());
    ASSERT_TRUE(waitUntil([&] { return disconnected.count() == 1; }));
    // The publisher must never report a connection to a closed port.
    EXPECT_EQ(connected.count(), 0);
    EXPECT_FALSE(disconnected.at(0).at(0).toString().isEmpty());
    // The reason text must not leak the key query parameter of the publish URL.
    EXPECT_FALSE(disconnected.at(0).at(0).toString().contains(QLatin1String("key=")));
}

} // namespace PublisherTestCases
