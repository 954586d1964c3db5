#include "AppWiring.h"
#include "App/AppDelegate.h"
#include "App/ScreenshotMode.h"
#include "My/MyTabScreenshots.h"
#include "Utils/Tools.h"

#include "kit/Window.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace MainDetail {

const char* const kFirstFrameFlag = "--exit-after-first-frame";

qint64 monotonicNanoseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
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

// Waits for the first frame the desktop view paints, then prints when it was done (CLOCK_MONOTONIC, so a
// parent process can measure from its own spawn time) and the resident memory, and quits.
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(QWidget* viewport, qint64 mainStartNs) : QObject(viewport), m_mainStartNs(mainStartNs)
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Report after the paint event has been handled, that is once the frame is drawn.
            QTimer::singleShot(0, this, [this] {
                const qint64 now = monotonicNanoseconds();
                std::printf("first-frame monotonic_ns=%lld main_monotonic_ns=%lld rss_kb=%lld\n",
                            static_cast<long long>(now), static_cast<long long>(m_mainStartNs),
                            static_cast<long long>(residentKilobytes()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 m_mainStartNs;
    bool m_seen = false;
};

} // namespace MainDetail

int main(int argc, char** argv)
{
    const qint64 mainStart = MainDetail::monotonicNanoseconds();
    std::signal(SIGPIPE, SIG_IGN);

    bool exitAfterFirstFrame = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], MainDetail::kFirstFrameFlag) == 0)
            exitAfterFirstFrame = true;

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("zuvin"));
    QApplication::setApplicationName(QStringLiteral("zuvin"));
    QApplication::setApplicationVersion(Tools::getVersion());

    AppWiring::install();
    const QStringList arguments = QCoreApplication::arguments();
    MyTabScreenshots::registerScreens();
    if (ScreenshotMode::requested(arguments))
        return ScreenshotMode::run(arguments);

    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});
    ScreenshotMode::scheduleWindowScreenshot(delegate.window(), arguments);

    if (exitAfterFirstFrame) {
        kit::Window* window = delegate.window();
        if (!window->graphicsView())
            window->show();
        new MainDetail::FirstFrameProbe(window->graphicsView()->viewport(), mainStart);
    }
    return app.exec();
}
