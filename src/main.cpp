#include "AppInstance.h"
#include "AppOptions.h"
#include "AppWiring.h"
#include "DisplayGuard.h"
#include "App/AppDelegate.h"
#include "App/ScreenshotMode.h"
#include "App/SplashView.h"
#include "Utils/KXLogger.h"
#include "Utils/Tools.h"

#include "kit/Application.h"
#include "kit/FirstFrameReport.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Settings.h"
#include "kit/SingleInstance.h"
#include "kit/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

namespace MainDetail {

// Opens the developer menus instead of the login.
const char* const kDeveloperMenuFlag = "--dev-menu";

// Whether a picture view on the window's screen still waits for its picture (kit::ImageView::setImageNamedLater).
bool picturesAwaited(const kit::Window* window)
{
    const QRectF screen = window->sceneBoundingRect();
    const QList<QGraphicsItem*> items = window->graphicsScene()->items(screen);
    return std::any_of(items.begin(), items.end(), [](QGraphicsItem* item) {
        const auto* picture = qobject_cast<const kit::ImageView*>(item->toGraphicsObject());
        return picture && picture->isVisible() && picture->isWaitingForPicture();
    });
}

// Without a session bus address the desktop bus library looks for a bus by starting dbus-launch, which forks
// this process, when the platform's accessibility bridge first asks for the bus. Where that cannot find one
// (no user bus socket, no dbus-launch) the attempt only costs the fork: the bus is marked absent instead.
void markUnreachableDesktopBus()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus"))))
        return;
    if (!QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// Waits, when it goes, for the work handed to the application's worker threads: some of it (the font list)
// needs the application, which goes right after.
struct WorkersWaitedFor {
    WorkersWaitedFor() = default;
    WorkersWaitedFor(const WorkersWaitedFor&) = delete;
    WorkersWaitedFor& operator=(const WorkersWaitedFor&) = delete;
    ~WorkersWaitedFor() { QThreadPool::globalInstance()->waitForDone(); }
};

} // namespace MainDetail

int main(int argc, char** argv)
{
    const qint64 mainStart = kit::FirstFrameReport::monotonicNanoseconds();
    std::signal(SIGPIPE, SIG_IGN);
    // The options are printed before anything starts (no display is needed for them).
    if (AppOptions::helpRequested(argc, argv)) {
        std::fputs(qPrintable(AppOptions::usage()), stdout);
        return AppOptions::kOk;
    }
    // Every argument is checked before the application exists: a command line that cannot run is refused
    // with the options, also where no display could be opened.
    if (const QString refused = AppOptions::refusal(AppOptions::argumentList(argc, argv)); !refused.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(refused), qPrintable(AppOptions::usage()));
        return AppOptions::kUsage;
    }

    bool exitAfterFirstFrame = false;
    bool reportFirstFrame = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], kit::FirstFrameReport::kExitFlag) == 0)
            exitAfterFirstFrame = true;
        else if (qstrcmp(argv[i], kit::FirstFrameReport::kReportFlag) == 0)
            reportFirstFrame = true;
        // A named screen is drawn offscreen whatever window system the environment names: it needs no display,
        // and is the same picture with or without one.
        else if (qstrcmp(argv[i], "--screenshot") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    MainDetail::markUnreachableDesktopBus();
    // The environment is complete before the first thread starts.
    KXLogger::prepareEnvironment();
    // Made before the application, so it goes after the threads that may still write in it.
    std::unique_ptr<QTemporaryDir> screenshotFiles;
    // A display that cannot be opened, does not answer or has no screen ends the program here, in one line
    // that says what is wrong.
    auto displayGuard = std::make_unique<DisplayGuard>();
    QApplication app(argc, argv);
    displayGuard->requireScreen();
    displayGuard.reset();
    // Before any text is shaped and before the first thread starts: the same glyphs in every locale.
    kit::Font::drawAlikeInEveryLocale();
    // Work handed to worker threads ends before the application goes, whichever way the program ends.
    const MainDetail::WorkersWaitedFor workersWaitedFor;
    // The platform's accessibility bridge asks the desktop's message bus for its address when it is first
    // consulted, which showing the first window does. Without a bus address the bus library forks a helper to
    // find one (markUnreachableDesktopBus), and a fork costs in proportion to the memory the process holds:
    // asked now, before the launch builds its screens, it costs a fraction of what it does once they are built.
    QAccessible::isActive();
    QApplication::setOrganizationName(QStringLiteral("zuvin"));
    QApplication::setApplicationName(QStringLiteral("zuvin"));
    QApplication::setApplicationVersion(Tools::getVersion());
    const QStringList arguments = QCoreApplication::arguments();
    // The font list is read beside the launch; the first texts the screens measure then find it ready. The
    // launch picture, which the first frame shows, decodes on a worker thread from here on, beside the rest
    // of the launch (a first launch decodes it; later ones read its decoded copy).
    if (!ScreenshotMode::requested(arguments)) {
        QThreadPool::globalInstance()->start([] { kit::Font::loadFontList(); });
        if (const QSizeF size = AppOptions::windowSize(arguments, nullptr); !size.isEmpty()) {
            kit::Application::shared().setScreenSize(size);
            SplashView::preloadLaunchImage();
        }
    }
    // Settings that cannot be read stop the program here, naming the file, rather than leaving it to run on
    // other settings (another server's address, no keys).
    if (!kit::Settings::readAtStart("app"))
        return AppOptions::kUnreadableSettings;

    // A screenshot stores what its screens store in folders of its own, which go when it ends: the user's
    // stored files (his session among them) are neither read nor changed.
    if (ScreenshotMode::requested(arguments)) {
        screenshotFiles = ScreenshotMode::useOwnStoredFiles();
        if (!screenshotFiles) {
            std::fprintf(stderr, "app: no folder of its own for the screenshot's stored files in %s\n",
                         qPrintable(QDir::tempPath()));
            return ScreenshotMode::kWriteFailed;
        }
    }

    AppWiring::install();
    if (ScreenshotMode::requested(arguments))
        return ScreenshotMode::run(arguments);

    // The size was checked with the other arguments.
    const QSizeF windowSize = AppOptions::windowSize(arguments);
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
    const qint64 launched = kit::FirstFrameReport::monotonicNanoseconds();
    ScreenshotMode::scheduleWindowScreenshot(delegate.window(), arguments);

    if (exitAfterFirstFrame || reportFirstFrame) {
        kit::Window* window = delegate.window();
        if (!window->graphicsView())
            window->show();
        auto* probe = new kit::FirstFrameReport::Probe(window->graphicsView()->viewport(), mainStart, launched,
                                                       exitAfterFirstFrame);
        // Beneath the launch picture the screen is laid out and drawn once the first frame is painted, in a
        // step the window queues then (kit::Window::setFirstFrameCover): the frames that follow that step draw
        // the real screen, whole once the pictures it decodes meanwhile are in.
        if (window->isBeneathFirstFrameCover(window->rootView())) {
            probe->awaitRealScreen([window] { return !MainDetail::picturesAwaited(window); });
            QObject::connect(window, &kit::Window::firstFramePresented, probe, [probe] { probe->realScreenNext(); },
                             Qt::QueuedConnection);
        }
    }
    return app.exec();
}
