#include "common/TestSupport.h"
#include "devserver/DemoStream.h"
#include "rtmp/RtmpServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace DemoStreamTestCases {

using devserver::DemoStream;
using Kind = media::RtmpSender::Kind;
using testsupport::waitUntil;

// An FLV tag: its header, the body and the size of both after them.
QByteArray tag(int type, quint32 ms, const QByteArray& body)
{
    QByteArray t;
    const auto put = [&t](quint32 v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            t.append(char((v >> (8 * i)) & 0xff));
    };
    put(quint32(type), 1);
    put(quint32(body.size()), 3);
    put(ms & 0xffffff, 3);
    put(ms >> 24, 1);
    put(0, 3);
    t.append(body);
    put(quint32(11 + body.size()), 4);
    return t;
}

QByteArray flv(const QList<QByteArray>& tags)
{
    QByteArray file("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13);
    for (const QByteArray& t : tags)
        file += t;
    return file;
}

// The codec set-ups are sent once per start; the sound and the pictures make the loop, which lasts until the
// next frame of its longest track would come; a file that is not whole, or holds no media, is refused.
TEST(DemoStreamClip, SetUpsApartMediaInOrderAndThePassEndsWhereTheNextFrameWouldCome)
{
    const QByteArray meta = tag(18, 0, QByteArray("\x02\x00\x0aonMetaData", 13));
    const QByteArray avcSetUp = tag(9, 0, QByteArray("\x17\x00\x00\x00\x00\x01", 6));
    const QByteArray aacSetUp = tag(8, 0, QByteArray("\xaf\x00\x11\x90", 4));
    QList<QByteArray> tags{meta, avcSetUp, aacSetUp};
    QList<std::pair<qint64, Kind>> expected;
    for (int i = 0; i < 5; ++i) {
        const bool key = i % 4 == 0;
        tags << tag(9, quint32(i * 100), QByteArray(key ? "\x17\x01" : "\x27\x01", 2) + QByteArray(30, 'v'));
        expected.append({i * 100, key ? Kind::VideoKey : Kind::Video});
        for (int a = 0; a < 2; ++a) {
            tags << tag(8, quint32(i * 100 + a * 50), QByteArray("\xaf\x01", 2) + QByteArray(10, 'a'));
            expected.append({i * 100 + a * 50, Kind::Audio});
        }
    }
    // An encoder ends the file with the end of its sequence: the loop goes on past it.
    QString error;
    const DemoStream::Clip clip = DemoStream::readClip(flv(tags + QList<QByteArray>{tag(9, 400, QByteArray("\x17\x02\x00\x00\x00", 5))}),
                                                       &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(clip.headers.size(), 3);
    EXPECT_EQ(clip.headers.at(0).bytes, meta);
    EXPECT_EQ(clip.headers.at(1).bytes, avcSetUp);
    EXPECT_EQ(clip.headers.at(2).bytes, aacSetUp);
    ASSERT_EQ(clip.media.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(clip.media.at(i).ms, expected.at(i).first) << i;
        EXPECT_EQ(clip.media.at(i).kind, expected.at(i).second) << i;
        EXPECT_EQ(clip.media.at(i).bytes, tags.at(3 + i)) << i;
    }
    EXPECT_EQ(clip.loopMs, 500); // pictures every 100 ms, the last at 400; the sound's last ends at 450

    const QByteArray whole = flv(tags);
    for (const QByteArray& bad : {whole.left(whole.size() - 1), whole.left(20), QByteArray("FLX") + whole.mid(3),
                                  flv({meta, avcSetUp})}) {
        error.clear();
        EXPECT_TRUE(DemoStream::readClip(bad, &error).media.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

// A timestamp past 24 bits keeps its top byte in the tag's extension byte; nothing else of the tag changes.
TEST(DemoStreamClip, ARetimedTagCarriesTheWholeTimestamp)
{
    const QByteArray original = tag(9, 40, QByteArray("\x27\x01xyz", 5));
    const QByteArray moved = DemoStream::retimed(original, 0x12345678);
    EXPECT_EQ(moved, tag(9, 0x12345678, QByteArray("\x27\x01xyz", 5)));
    EXPECT_EQ(original, tag(9, 40, QByteArray("\x27\x01xyz", 5)));
}

// A short clip sent to an RTMP server plays on past its end: a player sees the pictures' timestamps rise
// steadily over several passes, without a gap or a step back where a pass starts again. (The clip has
// pictures only: a track that ends before another one waits for it at each seam.)
TEST(DemoStreamSending, AClipPlaysOnSeamlesslyOverSeveralPasses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.flv"));
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("ffmpeg"),
               {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=64x64:rate=10:duration=1",
                "-c:v", "libx264", "-g", "10", "-pix_fmt", "yuv420p", "-f", "flv", clip});
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0) << make.readAll().toStdString();

    media::testing::RtmpServer rtmp;
    ASSERT_TRUE(rtmp.start()) << rtmp.errorString().toStdString();
    DemoStream stream(clip, rtmp.rtmpUrl(QStringLiteral("demo")));
    stream.start();
    ASSERT_TRUE(waitUntil([&] { return stream.isPublishing(); }, 20000));

    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-rw_timeout", "10000000", "-read_intervals", "%+3.5",
                                            "-select_streams", "v", "-show_entries", "packet=dts_time", "-of", "csv=p=0",
                                            rtmp.rtmpUrl(QStringLiteral("demo"))});
    ASSERT_TRUE(waitUntil([&] { return probe.state() == QProcess::NotRunning; }, 60000));
    QList<double> times;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            times.append(line.trimmed().toDouble());
    ASSERT_GE(times.size(), 25) << probe.readAllStandardError().toStdString();
    EXPECT_GE(times.last() - times.first(), 2.5);
    for (qsizetype i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times.at(i) - times.at(i - 1), 0.1, 0.002) << "at " << times.at(i);
    EXPECT_EQ(stream.starts(), 1);
    EXPECT_TRUE(stream.isPublishing());
}

} // namespace DemoStreamTestCases
