// The yardstick of the start-up benchmark: the smallest Qt program that shows what the application shows at
// first, a graphics view with one label, in a window of the application's default size. With
// --report-first-frame it prints the same first-frame line as the application (see src/main.cpp), so
// bench_startup measures both the same way, and ends when the window is closed; with --exit-after-first-frame
// it prints the line and ends.
#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

namespace MinimalWindow {

qint64 monotonicNanoseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

qint64 cpuMicroseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Prints the first-frame line once the view's first paint event has been handled.
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(QWidget* viewport, qint64 mainStartNs, qint64 shownNs, bool quit)
        : QObject(viewport), m_mainStartNs(mainStartNs), m_shownNs(shownNs), m_quit(quit)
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
                            static_cast<long long>(m_shownNs), static_cast<long long>(residentKilobytes()),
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
    qint64 m_shownNs;
    bool m_quit;
    bool m_seen = false;
};

} // namespace MinimalWindow

int main(int argc, char** argv)
{
    const qint64 mainStart = MinimalWindow::monotonicNanoseconds();
    bool report = false;
    bool quit = false;
    for (int i = 1; i < argc; ++i) {
        report = report || std::strcmp(argv[i], "--report-first-frame") == 0;
        quit = quit || std::strcmp(argv[i], "--exit-after-first-frame") == 0;
    }

    QApplication app(argc, argv);
    QGraphicsScene scene(0, 0, 375, 667);
    QGraphicsSimpleTextItem* label = scene.addSimpleText(QStringLiteral("minimal window"));
    label->setPos(20, 20);
    QGraphicsView view(&scene);
    view.resize(375, 667);
    view.show();
    const qint64 shown = MinimalWindow::monotonicNanoseconds();
    if (report || quit)
        new MinimalWindow::FirstFrameProbe(view.viewport(), mainStart, shown, quit);
    return app.exec();
}
