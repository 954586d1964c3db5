#pragma once
// The lines a program prints for the start-up benchmark (--report-first-frame) about its first frames, and the
// clocks they are read from. Header-only and on Qt Core alone, so the benchmark and its minimal windows print
// the same lines without linking the kit.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace kit::FirstFrameReport {

// Print the line and keep running / print it and end.
inline constexpr const char* kReportFlag = "--report-first-frame";
inline constexpr const char* kExitFlag = "--exit-after-first-frame";

// CLOCK_MONOTONIC, so a parent process can measure from its own spawn time.
inline qint64 monotonicNanoseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Processor time the process has used so far (all threads, user and system), in microseconds.
inline qint64 cpuMicroseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
}

inline qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Watches the paint events of `viewport` and, once each of these frames has been handled (drawn), prints a
// line with when that was, the resident memory and the processor time used so far:
//   first-frame  the first frame (also when main() began and when the launch was done);
//   real-frame   the first frame that draws the program's real screen: the first frame, unless the program
//                called awaitRealScreen() before it; then the first frame painted after realScreenNext() at
//                which the screen is ready (its pictures in).
// With `quit` the program ends after the real frame; else it keeps running (the benchmark closes the window
// itself and times the exit).
class Probe : public QObject {
public:
    Probe(QObject* viewport, qint64 mainStartNs, qint64 launchedNs, bool quit)
        : QObject(viewport), m_mainStartNs(mainStartNs), m_launchedNs(launchedNs), m_quit(quit)
    {
        viewport->installEventFilter(this);
    }

    // The first frame shows something else (a launch picture) over the real screen, which is not drawn yet;
    // `ready` tells whether a frame painted now would show all of the real screen.
    void awaitRealScreen(std::function<bool()> ready)
    {
        m_awaitReal = true;
        m_ready = std::move(ready);
    }
    // The frames painted from now on draw the real screen: the first one at which it is ready is the real frame.
    void realScreenNext() { m_realNext = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_realSeen) {
            if (!m_firstSeen) {
                m_firstSeen = true;
                m_realSeen = !m_awaitReal;
                QTimer::singleShot(0, this, [this, real = m_realSeen] {
                    std::printf("first-frame monotonic_ns=%lld main_monotonic_ns=%lld launched_monotonic_ns=%lld "
                                "rss_kb=%lld cpu_us=%lld\n",
                                static_cast<long long>(monotonicNanoseconds()), static_cast<long long>(m_mainStartNs),
                                static_cast<long long>(m_launchedNs), static_cast<long long>(residentKilobytes()),
                                static_cast<long long>(cpuMicroseconds()));
                    if (real)
                        reportRealFrame();
                    std::fflush(stdout);
                });
            } else if (m_realNext && (!m_ready || m_ready())) {
                m_realSeen = true;
                QTimer::singleShot(0, this, [this] { reportRealFrame(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void reportRealFrame()
    {
        std::printf("real-frame monotonic_ns=%lld rss_kb=%lld cpu_us=%lld\n",
                    static_cast<long long>(monotonicNanoseconds()), static_cast<long long>(residentKilobytes()),
                    static_cast<long long>(cpuMicroseconds()));
        std::fflush(stdout);
        if (m_quit)
            QCoreApplication::exit(0);
    }

    qint64 m_mainStartNs;
    qint64 m_launchedNs;
    bool m_quit;
    std::function<bool()> m_ready;
    bool m_awaitReal = false;
    bool m_realNext = false;
    bool m_firstSeen = false;
    bool m_realSeen = false;
};

} // namespace kit::FirstFrameReport
