#pragma once
// What ffprobe reads of a stream's video ("h264,432,768"), or its error output. The probe runs while the
// test waits on other things; done() tells when it has ended.
//
//     testsupport::StreamProbe probe(url);
//     ASSERT_TRUE(testsupport::waitUntil([&] { return probe.done(); }, 30000));
//     EXPECT_EQ(probe.result(), "h264,432,768");
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct StreamProbe {
    QProcess process;
    // rwTimeoutMs: how long ffprobe waits for data before it gives up.
    explicit StreamProbe(const QString& url, int rwTimeoutMs = 8000)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("ffprobe"),
                      {"-v", "error", "-rw_timeout", QString::number(qint64(rwTimeoutMs) * 1000), "-analyzeduration",
                       "1000000", "-select_streams", "v", "-show_entries", "stream=codec_name,width,height", "-of",
                       "csv=p=0", url});
    }
    bool done() const { return process.state() == QProcess::NotRunning; }
    QString result() const { return QString::fromLocal8Bit(const_cast<QProcess&>(process).readAll()).trimmed(); }
};

} // namespace testsupport
