#pragma once
// The first-frame line a program prints for the start-up benchmark (--report-first-frame), and the clocks it
// is read from. Header-only and on Qt Core alone, so the benchmark and its minimal window use the same line
// without linking the kit.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <ctime>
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

// Waits for the first paint event of `viewport` and, once it has been handled (the frame is drawn), prints
// when that was, when main() began and when the launch was done, the resident memory and the processor time
// used so far. Quits then, or keeps running when asked to (the benchmark closes the window itself and times
// the exit).
class Probe : public QObject {
public:
    Probe(QObject* viewport, qint64 mainStartNs, qint64 launchedNs, bool quit)
        : QObject(viewport), m_mainStartNs(mainStartNs), m_launchedNs(launchedNs), m_quit(quit)
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("first-frame monotonic_ns=%lld main_monotonic_ns=%lld launched_monotonic_ns=%lld "
                            "rss_kb=%lld cpu_us=%lld\n",
                            static_cast<long long>(monotonicNanoseconds()), static_cast<long long>(m_mainStartNs),
                            static_cast<long long>(m_launchedNs), static_cast<long long>(residentKilobytes()),
                            static_cast<long long>(cpuMicroseconds()));
                std::fflush(stdout);
                if (m_quit)
                    QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 m_mainStartNs;
    qint64 m_launchedNs;
    bool m_quit;
    bool m_seen = false;
};

} // namespace kit::FirstFrameReport
