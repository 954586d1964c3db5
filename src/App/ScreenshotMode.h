#pragma once
#include <QDate>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace kit {
class NavigationController;
class ViewController;
class Window;
}

// Renders one named screen offscreen to a PNG, for people to look at a screen without running the
// application:
//
//     app --screenshot FILE --screen NAME [--size WxH]
//
// The screen is built in a window of WxH points (375x667 by default) that is never shown, the clock runs
// until the entrance animations are over, and the window is drawn at two pixels per point (750 x 1334 for
// the default size). Names: see screenNames(). While a screen is built and drawn the process is offline
// (kit::NetworkAccessManager): a request a screen makes fails at once and reaches no server, so the picture
// is the same whether or not a server listens at the configured addresses. The network counts as reachable
// meanwhile (kit::Reachability), whatever interfaces the machine has up, so no screen shows a lost network.
//
// Also the desktop run's screenshot: `--window-screenshot FILE` saves what the shown window displays and
// `--quit-after SECONDS` quits, both after that many seconds (8 when only the screenshot is asked for).
class ScreenshotMode {
public:
    // Process exit codes of run().
    static constexpr int kOk = 0;
    static constexpr int kWriteFailed = 1;
    static constexpr int kUsage = 2;
    static constexpr qint64 kSettleMs = 2000;
    // The moment the screens' dated records are counted back from (2026-06-12 10:00 UTC), so a record shows
    // the same date in every run. While a screen is built and drawn, local time is UTC (whatever the
    // machine's zone), so a record's time of day reads the same everywhere too.
    static constexpr qint64 kRecordsNowSecs = 1781258400;
    // The day of that moment: while a screen is built and drawn it is Tools::today(), which ages and the
    // latest pickable birthday count from.
    static QDate recordsDate();

    static QStringList screenNames();
    // Screens of the folders above this one, installed at launch: build makes the named screen in the window,
    // tearDown (optional) puts back what build changed once the picture is taken. A later name replaces an
    // earlier one.
    using ScreenBuilder = std::function<void(const QString& name, kit::Window& window)>;
    static void addScreens(const QStringList& names, ScreenBuilder build, std::function<void()> tearDown = {});
    // Runs the shared clock and the event loop until entrance animations are over (kSettleMs), for builders
    // that tap their way to a screen.
    static void settle();
    // Shows a screen as a user meets it after a push: on a navigation stack, over a screen below it, so its
    // bar has the back button. Returns the stack, the window's root.
    static kit::NavigationController* showPushed(kit::Window& window, kit::ViewController* screen);
    // Sets a user default for the screen being built. The whole store is a scratch copy while a screen is
    // built and drawn (kit::UserDefaults::beginScratch): the file is not written, and every value, this one
    // and whatever the screen itself stores, is as before once the picture is taken.
    static void setUserDefault(const QString& key, const QVariant& value);
    // The resource host of the screens' sessions (ending in "/"): nothing answers there, but the build's own
    // copy of its pictures beside the program is in the image cache under it, so a screen shows the real
    // pictures with no server.
    static QString resourceUrl();

    // True when the arguments ask for an offscreen screenshot (--screenshot).
    static bool requested(const QStringList& arguments);
    // For the screenshot program, before anything reads or writes a stored file: the user's folders of
    // settings, data, cache and state become empty folders of the process's own (XDG_CONFIG_HOME,
    // XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME), removed with what the screens stored there when the
    // returned folder goes. A picture then neither reads nor changes any stored file of the user (defaults,
    // stored replies and the session they hold, pictures kept decoded, private files), whatever a screen
    // does while it is built. Null, and nothing changed, when no such folder can be made.
    static std::unique_ptr<QTemporaryDir> useOwnStoredFiles();
    // The offscreen screenshot mode; returns the process exit code. Needs the QApplication.
    static int run(const QStringList& arguments);

    // Builds screen `name` in a new window of that size (made key), steps the clock and renders it at
    // scale 2. A null image for an unknown name.
    static QImage render(const QString& name, const QSizeF& size);
    // Builds the screen as render() does and hands look the window before anything is taken down (tests
    // read the view tree of a screen). False for an unknown name.
    static bool inspect(const QString& name, const QSizeF& size, const std::function<void(kit::Window&)>& look);
    // "375x667" -> 375 x 667 points; an empty size for anything else (sides 1 to 4096).
    static QSizeF parseSize(const QString& text);

    // The desktop run: honours --window-screenshot FILE and --quit-after SECONDS for the shown window.
    static void scheduleWindowScreenshot(kit::Window* window, const QStringList& arguments);

private:
    static QStringList builtInScreenNames();
};
