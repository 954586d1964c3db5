#include "App/ScreenshotMode.h"

#include "App/AppAppearance.h"
#include "App/GuideViewController.h"
#include "App/LaunchRetryView.h"
#include "App/PushToBounceWrapper.h"
#include "App/ScreenshotRecords.h"
#include "App/SceneMap.h"
#include "App/SplashView.h"
#include "Http/KXCache.h"
#include "Utils/Tools.h"
#include "sdk/AppStore.h"

#include "kit/ActivityIndicator.h"
#include "kit/AlertView.h"
#include "kit/ImageCache.h"
#include "kit/Clock.h"
#include "kit/NavigationController.h"
#include "kit/NetworkAccessManager.h"
#include "kit/Reachability.h"
#include "kit/UserDefaults.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGraphicsView>
#include <QImageWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace ScreenshotModeDetail {

// The resource host of the screens' sessions: an address where nothing answers (the process is offline
// anyway); its pictures are in the image cache (preloadResourcePictures).
const QString kResourceHost = QStringLiteral("http://res.screenshot/");

const QStringList kGuidePictures = {QStringLiteral("guide-1"), QStringLiteral("guide-2"), QStringLiteral("guide-3"),
                                    QStringLiteral("guide-4"), QStringLiteral("guide-5")};

QString argumentAfter(const QStringList& arguments, const QString& flag)
{
    const int i = int(arguments.indexOf(flag));
    return i >= 0 && i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
}

kit::ViewController* guideOnPage(kit::Window& window, int page)
{
    auto* guide = qobject_cast<GuideViewController*>(SceneMap::GuideScene());
    if (!guide)
        return nullptr;
    guide->setImageArray(kGuidePictures);
    window.setRootViewController(guide);
    guide->scrollview->setContentOffset(QPointF(page * window.screenSize().width(), 0));
    return guide;
}

struct AddedScreens {
    QStringList names;
    ScreenshotMode::ScreenBuilder build;
    std::function<void()> tearDown;
};

std::vector<AddedScreens>& addedScreens()
{
    static std::vector<AddedScreens> screens;
    return screens;
}

// The added screens that name belongs to, or nullptr.
const AddedScreens* addedScreensOf(const QString& name)
{
    for (auto it = addedScreens().rbegin(); it != addedScreens().rend(); ++it)
        if (it->names.contains(name))
            return &*it;
    return nullptr;
}

// The build's own copy of the resource host's pictures goes into the image cache under the sessions'
// resource address, once: the screens find them there and nothing is fetched.
void preloadResourcePictures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QDir res(QCoreApplication::applicationDirPath() + QStringLiteral("/res"));
    QDirIterator it(res.path(), {QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString path = res.relativeFilePath(file);
        if (path.startsWith(QLatin1String("stream/")))
            continue; // the clips' layers: no screen shows them
        const QImage image(file);
        if (!image.isNull())
            kit::ImageCache::shared().storeImage(QUrl(kResourceHost + path), image);
    }
}

// Dates and times show in one zone while a screen is built and drawn, whatever zone the machine is in: the
// screens' moment is 10:00 on their day, and a record of it reads so everywhere. The caller's zone comes back.
class FixedTimeZone {
public:
    FixedTimeZone() : m_had(qEnvironmentVariableIsSet("TZ")), m_was(qgetenv("TZ"))
    {
        qputenv("TZ", "UTC0");
        tzset();
    }
    ~FixedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_was);
        else
            qunsetenv("TZ");
        tzset();
    }
    FixedTimeZone(const FixedTimeZone&) = delete;
    FixedTimeZone& operator=(const FixedTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_was;
};

void settle()
{
    kit::Clock& clock = kit::Clock::shared();
    for (qint64 done = 0; done < ScreenshotMode::kSettleMs; done += kit::Clock::kFrameMs) {
        QCoreApplication::processEvents();
        clock.advance(kit::Clock::kFrameMs);
    }
    QCoreApplication::processEvents();
}

} // namespace ScreenshotModeDetail

void ScreenshotMode::settle()
{
    ScreenshotModeDetail::settle();
}

void ScreenshotMode::setUserDefault(const QString& key, const QVariant& value)
{
    // Set in the screenshot's scratch session of the store (inspect()): the user's own value comes back.
    kit::UserDefaults::standard().setObject(value, key);
}

QString ScreenshotMode::resourceUrl()
{
    return ScreenshotModeDetail::kResourceHost;
}

void ScreenshotMode::addScreens(const QStringList& names, ScreenBuilder build, std::function<void()> tearDown)
{
    if (build)
        ScreenshotModeDetail::addedScreens().push_back({names, std::move(build), std::move(tearDown)});
}

QStringList ScreenshotMode::screenNames()
{
    QStringList names = builtInScreenNames();
    for (const ScreenshotModeDetail::AddedScreens& added : ScreenshotModeDetail::addedScreens())
        for (const QString& name : added.names)
            if (!names.contains(name))
                names.append(name);
    return names;
}

QStringList ScreenshotMode::builtInScreenNames()
{
    return QStringList{QStringLiteral("splash"),  QStringLiteral("launch-unreachable"), QStringLiteral("guide-1"),
                       QStringLiteral("guide-2"), QStringLiteral("guide-3"),            QStringLiteral("guide-4"),
                       QStringLiteral("guide-5"), QStringLiteral("login")};
}

bool ScreenshotMode::requested(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--screenshot"));
}

std::unique_ptr<QTemporaryDir> ScreenshotMode::useOwnStoredFiles()
{
    auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("zuvin-screenshot-XXXXXX")));
    if (!folder->isValid())
        return nullptr;
    const QDir root(folder->path());
    const char* const variables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    for (const char* variable : variables)
        if (!root.mkpath(QString::fromLatin1(variable).toLower()))
            return nullptr;
    for (const char* variable : variables)
        qputenv(variable, QFile::encodeName(root.filePath(QString::fromLatin1(variable).toLower())));
    return folder;
}

QSizeF ScreenshotMode::parseSize(const QString& text)
{
    static const QRegularExpression kSize(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
    const QRegularExpressionMatch m = kSize.match(text);
    if (!m.hasMatch())
        return {};
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w < 1 || h < 1 || w > 4096 || h > 4096)
        return {};
    return QSizeF(w, h);
}

QImage ScreenshotMode::render(const QString& name, const QSizeF& size)
{
    QImage image;
    inspect(name, size, [&image](kit::Window& window) { image = window.renderToImage(2); });
    return image;
}

bool ScreenshotMode::inspect(const QString& name, const QSizeF& size, const std::function<void(kit::Window&)>& look)
{
    using namespace ScreenshotModeDetail;
    if (!screenNames().contains(name) || size.isEmpty())
        return false;
    kit::Clock::shared().setManual(true);
    // Whatever the screen stores (a sign-in's date, a device id, the defaults a fixture sets) stays in
    // memory and goes once the picture is taken: the user's defaults are left as they were found.
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const bool ownScratch = !defaults.isScratch();
    defaults.beginScratch();
    // So do the stored replies (the login screen ends the session it finds, which removes the stored login
    // reply) and the data centre's session and configuration.
    KXCache& replies = KXCache::shared();
    const bool ownRepliesScratch = !replies.isScratch();
    replies.beginScratch();
    ScreenshotRecords::keep();
    AppAppearance::apply();
    const bool wasOffline = kit::NetworkAccessManager::isOffline();
    kit::NetworkAccessManager::setOffline(true);
    // The network counts as reachable whatever the machine has (no interface up, only loopback, a LAN):
    // no screen shows the banner or the alert of a lost network, so a name draws the same picture everywhere.
    kit::Reachability& reachability = kit::Reachability::shared();
    const std::optional<kit::Reachability::Status> wasForced = reachability.forcedStatus();
    reachability.forceStatus(kit::Reachability::ReachableViaWiFi);
    // Ages and dates count from the screenshots' own moment, not from the day the picture is taken, and show
    // in the screenshots' own time zone.
    const ScreenshotModeDetail::FixedTimeZone timeZone;
    const QDate wasToday = Tools::setToday(recordsDate());
    // The store's purchases waiting on this machine stay out of the picture: a store of its own, nothing
    // charged in it.
    const QTemporaryDir storeFolder;
    auto store = std::make_unique<sdk::AppStore>();
    store->setAppStoreReceiptPath(QDir(storeFolder.path()).filePath(QStringLiteral("receipt")));
    std::unique_ptr<sdk::AppStore> machineStore = sdk::AppStore::setShared(std::move(store));
    preloadResourcePictures();

    auto window = std::make_unique<kit::Window>(size);
    window->setBackgroundColor(Qt::white);
    window->makeKey();

    if (name == QLatin1String("splash")) {
        window->addOverlay(new SplashView(window->bounds()));
    } else if (name == QLatin1String("launch-unreachable")) {
        // A launch whose stored session got no answer from the server: the launch picture says so.
        auto* splash = new SplashView(window->bounds());
        window->addOverlay(splash);
        new LaunchRetryView(splash->bounds().size(), splash);
    } else if (name.startsWith(QLatin1String("guide-"))) {
        guideOnPage(*window, name.mid(6).toInt() - 1);
    } else if (name == QLatin1String("login")) {
        window->setRootViewController(SceneMap::loginScene());
    } else if (const ScreenshotModeDetail::AddedScreens* added = addedScreensOf(name)) {
        added->build(name, *window);
    }
    settle();
    if (look)
        look(*window);

    // Leave nothing behind for a caller that goes on (tests): the alert, the screens, the session.
    if (kit::AlertView* alert = kit::AlertView::visibleAlert())
        alert->dismissWithClickedButtonIndex(0, false);
    window->setRootViewController(nullptr);
    window.reset();
    if (const ScreenshotModeDetail::AddedScreens* added = addedScreensOf(name); added && added->tearDown)
        added->tearDown();
    settle();
    ScreenshotRecords::restore();
    if (ownRepliesScratch)
        replies.endScratch();
    if (ownScratch)
        defaults.endScratch();
    kit::NetworkAccessManager::setOffline(wasOffline);
    if (wasForced)
        reachability.forceStatus(*wasForced);
    else
        reachability.clearForcedStatus();
    Tools::setToday(wasToday);
    sdk::AppStore::setShared(std::move(machineStore));
    return true;
}

kit::NavigationController* ScreenshotMode::showPushed(kit::Window& window, kit::ViewController* screen)
{
    auto* nav = new kit::NavigationController(new kit::ViewController);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
    nav->view();
    screen->view();
    kit::Clock::shared().advance(1);
    return nav;
}

QDate ScreenshotMode::recordsDate()
{
    return QDateTime::fromSecsSinceEpoch(kRecordsNowSecs, Qt::UTC).date();
}

int ScreenshotMode::run(const QStringList& arguments)
{
    const QString file = ScreenshotModeDetail::argumentAfter(arguments, QStringLiteral("--screenshot"));
    const QString name = ScreenshotModeDetail::argumentAfter(arguments, QStringLiteral("--screen"));
    const QString sizeText = arguments.contains(QStringLiteral("--size"))
                                 ? ScreenshotModeDetail::argumentAfter(arguments, QStringLiteral("--size"))
                                 : QStringLiteral("375x667");
    const QSizeF size = parseSize(sizeText);
    if (file.isEmpty() || !screenNames().contains(name) || size.isEmpty()) {
        std::fprintf(stderr, "usage: app --screenshot FILE --screen NAME [--size WxH]\nscreens: %s\n",
                     qPrintable(screenNames().join(QLatin1String(", "))));
        return kUsage;
    }
    // The window is opaque: stored without an alpha channel.
    const QImage image = render(name, size).convertToFormat(QImage::Format_RGB32);
    QImageWriter writer(file, "png");
    if (image.isNull() || !writer.write(image)) {
        std::fprintf(stderr, "app: cannot write %s: %s\n", qPrintable(file), qPrintable(writer.errorString()));
        return kWriteFailed;
    }
    return kOk;
}

void ScreenshotMode::scheduleWindowScreenshot(kit::Window* window, const QStringList& arguments)
{
    const QString file = ScreenshotModeDetail::argumentAfter(arguments, QStringLiteral("--window-screenshot"));
    const bool quits = arguments.contains(QStringLiteral("--quit-after"));
    if (!window || (file.isEmpty() && !quits))
        return;
    bool ok = false;
    double seconds = ScreenshotModeDetail::argumentAfter(arguments, QStringLiteral("--quit-after")).toDouble(&ok);
    if (!ok || seconds < 0)
        seconds = 8;
    if (!window->graphicsView())
        window->show();
    QPointer<kit::Window> target(window);
    QTimer::singleShot(qRound(seconds * 1000), qApp, [target, file, quits] {
        if (target && !file.isEmpty()) {
            QImage image;
            if (QGraphicsView* view = target->graphicsView())
                image = view->grab().toImage();
            if (image.isNull())
                image = target->renderToImage(target->displayScale());
            if (!image.save(file, "png"))
                std::fprintf(stderr, "app: cannot write %s\n", qPrintable(file));
        }
        if (quits || !file.isEmpty())
            QCoreApplication::exit(0);
    });
}
