#include "AppInstance.h"
#include "AppOptions.h"
#include "AppWiring.h"
#include "App/AppDelegate.h"
#include "App/ScreenshotMode.h"
#include "Utils/Tools.h"

#include "kit/Application.h"
#include "kit/SingleInstance.h"
#include "kit/Window.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace MainDetail {

const char* const kExitAfterFirstFrameFlag = "--exit-after-first-frame";
const char* const kReportFirstFrameFlag = "--report-first-frame";
// Opens the developer menus instead of the login.
const char* const kDeveloperMenuFlag = "--dev-menu";

qint64 monotonicNanoseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Processor time the process has used so far (all threads, user and system), in microseconds.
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

// Waits for the first frame the desktop view paints, then prints when it was done (CLOCK_MONOTONIC, so a
// parent process can measure from its own spawn time), when main() began and when the launch had made its
// screens, the resident memory and the processor time used so far. Quits then, or keeps running when asked to (a benchmark closes the
// window itself and times the exit).
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(QWidget* viewport, qint64 mainStartNs, qint64 launchedNs, bool quit)
        : QObject(viewport), m_mainStartNs(mainStartNs), m_launchedNs(launchedNs), m_quit(quit)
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
                std::printf("first-frame monotonic_ns=%lld main_monotonic_ns=%lld launched_monotonic_ns=%lld "
                            "rss_kb=%lld cpu_us=%lld\n",
                            static_cast<long long>(now), static_cast<long long>(m_mainStartNs),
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

} // namespace MainDetail

int main(int argc, char** argv)
{
    const qint64 mainStart = MainDetail::monotonicNanoseconds();
    std::signal(SIGPIPE, SIG_IGN);
    // The options are printed before anything starts (no display is needed for them).
    if (AppOptions::helpRequested(argc, argv)) {
        std::fputs(qPrintable(AppOptions::usage()), stdout);
        return AppOptions::kOk;
    }

    bool exitAfterFirstFrame = false;
    bool reportFirstFrame = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], MainDetail::kExitAfterFirstFrameFlag) == 0)
            exitAfterFirstFrame = true;
        else if (qstrcmp(argv[i], MainDetail::kReportFirstFrameFlag) == 0)
            reportFirstFrame = true;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("zuvin"));
    QApplication::setApplicationName(QStringLiteral("zuvin"));
    QApplication::setApplicationVersion(Tools::getVersion());

    AppWiring::install();
    const QStringList arguments = QCoreApplication::arguments();
    if (ScreenshotMode::requested(arguments))
        return ScreenshotMode::run(arguments);

    QString sizeError;
    const QSizeF windowSize = AppOptions::windowSize(arguments, &sizeError);
    if (windowSize.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(sizeError), qPrintable(AppOptions::usage()));
        return AppOptions::kUsage;
    }
    kit::Application::shared().setScreenSize(windowSize);

    // One instance per user: a later one hands its links and notices to the running one and ends.
    const QStringList messages = AppInstance::messagesFromArguments(arguments);
    kit::SingleInstance instance(AppInstance::instanceKey());
    if (!instance.listen()) {
        if (instance.anotherInstanceRuns())
            return instance.send(messages) ? 0 : 1;
        // No safe place for the socket: this instance runs on its own and hears no later one.
        std::fprintf(stderr, "app: links from outside will not reach this instance: %s\n",
                     qPrintable(instance.errorString()));
    }

    AppDelegate delegate;
    QVariantMap launchOptions = AppInstance::launchOptions(messages);
    if (arguments.contains(QLatin1String(MainDetail::kDeveloperMenuFlag)))
        launchOptions.insert(AppDelegate::kDeveloperMenuOption, true);
    delegate.didFinishLaunchingWithOptions(launchOptions);
    AppInstance::deliverLinks(messages, delegate);
    QObject::connect(&instance, &kit::SingleInstance::messagesReceived, &delegate,
                     [&delegate](const QStringList& received) { AppInstance::deliver(received, delegate); });
    const qint64 launched = MainDetail::monotonicNanoseconds();
    ScreenshotMode::scheduleWindowScreenshot(delegate.window(), arguments);

    if (exitAfterFirstFrame || reportFirstFrame) {
        kit::Window* window = delegate.window();
        if (!window->graphicsView())
            window->show();
        new MainDetail::FirstFrameProbe(window->graphicsView()->viewport(), mainStart, launched, exitAfterFirstFrame);
    }
    return app.exec();
}
