#include "devserver/DemoStream.h"

#include <QLoggingCategory>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDemoStream, "devserver.stream", QtWarningMsg)

namespace devserver {

DemoStream::DemoStream(const QString& clip, const QString& url, const QString& ffmpeg, QObject* parent)
    : QObject(parent), m_clip(clip), m_url(url), m_ffmpeg(ffmpeg)
{
    m_restart.setSingleShot(true);
    m_restart.setInterval(kRestartMs);
    connect(&m_restart, &QTimer::timeout, this, &DemoStream::launch);
    // ffmpeg reports its progress on standard output ("progress=continue" after each block); its errors
    // go to the log when it ends.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The program ends with the server, however the server ends: killed, since a stream that is only asked
    // to end writes out what it holds first, and waits for good on an RTMP server that stopped taking it.
    // A server that ended before the program took note of it is seen as a new parent.
    m_process.setChildProcessModifier([server = ::getpid()] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != server)
            ::_exit(127);
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &DemoStream::onOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        m_errors = (m_errors + m_process.readAllStandardError()).right(kErrorTail);
    });
    connect(&m_process, &QProcess::finished, this, &DemoStream::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFinished();
    });
}

DemoStream::~DemoStream()
{
    stop();
}

void DemoStream::start()
{
    if (m_wanted)
        return;
    m_wanted = true;
    launch();
}

void DemoStream::stop()
{
    m_wanted = false;
    m_restart.stop();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    m_publishing = false;
}

void DemoStream::launch()
{
    if (!m_wanted || m_process.state() != QProcess::NotRunning)
        return;
    m_publishing = false;
    m_pending.clear();
    m_errors.clear();
    ++m_starts;
    m_process.start(m_ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
                               QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
                               QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"), m_clip,
                               QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("flv"),
                               QStringLiteral("-progress"), QStringLiteral("pipe:1"), m_url});
}

void DemoStream::onOutput()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (line.startsWith("progress=") && !m_publishing) {
            m_publishing = true;
            Q_EMIT publishing();
        }
    }
}

void DemoStream::onFinished()
{
    m_publishing = false;
    if (!m_wanted)
        return;
    m_errors = (m_errors + m_process.readAllStandardError()).right(kErrorTail);
    qCWarning(lcDemoStream).noquote() << "stream to" << m_url << "ended; starting again."
                                      << QString::fromLocal8Bit(m_errors.trimmed());
    m_restart.start();
}

} // namespace devserver
