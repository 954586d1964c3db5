/*
 * Checks the command line before launch: refusal() walks the arguments against a table of known
 * options, checks each value, then checks which combinations a screenshot run allows, and returns
 * the first problem as a message or an empty string. helpRequested() works on the raw argv, and
 * windowSize() reads --size by itself and reports a bad value through an optional error string.
 */
#include "AppOptions.h"

#include "App/AppDelegate.h"
#include "App/ScreenshotMode.h"
#include "AppInstance.h"

#include "kit/FirstFrameReport.h"
#include "kit/Window.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cstring>

namespace AppOptionsDetail {

const QString kSizeFlag = QStringLiteral("--size");
const QString kScreenshotFlag = QStringLiteral("--screenshot");
const QString kScreenFlag = QStringLiteral("--screen");
const QString kWindowScreenshotFlag = QStringLiteral("--window-screenshot");
const QString kQuitAfterFlag = QStringLiteral("--quit-after");
const QString kDeveloperMenuFlag = QStringLiteral("--dev-menu");

// An option the program takes: its name, the name of its value (none for a switch), whether it may be given
// more than once, and whether it belongs to a run of the application's window (a screenshot takes none).
struct Option {
    QString name;
    const char* value;
    bool repeatable;
    bool windowRun;
};

// Only --push may repeat; --size, --screenshot and --screen are the only entries that are not
// window-run options, so they are all a screenshot run accepts.
const Option kOptions[] = {
    {kSizeFlag, "WxH", false, false},
    {kDeveloperMenuFlag, nullptr, false, true},
    {AppInstance::kPushFlag, "JSON", true, true},
    {kScreenshotFlag, "FILE", false, false},
    {kScreenFlag, "NAME", false, false},
    {kWindowScreenshotFlag, "FILE", false, true},
    {kQuitAfterFlag, "SECONDS", false, true},
    {QString::fromLatin1(kit::FirstFrameReport::kReportFlag), nullptr, false, true},
    {QString::fromLatin1(kit::FirstFrameReport::kExitFlag), nullptr, false, true},
};

const Option* optionNamed(const QString& name)
{
    // The match is exact and case-sensitive, so a form such as --size=375x667 is unknown.
    for (const Option& option : kOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Why value cannot be the option's value, or empty.
QString valueRefusal(const Option& option, const QString& value)
{
    // Three options get their own checks; any other option with a value only needs a non-empty
    // one, since the caller has already made sure that a value follows.
    if (option.name == kSizeFlag) {
        if (ScreenshotMode::parseSize(value).isEmpty())
            return QStringLiteral("app: --size needs WxH in points (such as 375x667), not \"%1\"").arg(value);
    } else if (option.name == AppInstance::kPushFlag) {
        QJsonParseError error;
        const QJsonDocument notice = QJsonDocument::fromJson(value.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !notice.isObject())
            return QStringLiteral("app: --push needs a push notice as a JSON object, not \"%1\"").arg(value);
    } else if (option.name == kQuitAfterFlag) {
        bool ok = false;
        const double seconds = value.toDouble(&ok);
        // The negated comparison also refuses NaN; the cap is 86400 seconds, so "90" passes while
        // "-1" and "100000" are refused.
        if (!ok || !(seconds >= 0) || seconds > 24 * 3600)
            return QStringLiteral("app: --quit-after needs a number of seconds, not \"%1\"").arg(value);
    } else if (value.isEmpty()) {
        return QStringLiteral("app: %1 needs %2").arg(option.name, QString::fromLatin1(option.value));
    }
    return {};
}

} // namespace AppOptionsDetail

QString AppOptions::usage()
{
    return QStringLiteral(
        "usage: app [OPTION]... [zuvinapp://LINK]...\n"
        "       app --screenshot FILE --screen NAME [--size WxH]\n"
        "\n"
        "  --size WxH                 the phone screen in points (320x480, 320x568, 375x667 by default, 414x736)\n"
        "  --dev-menu                 the developer menus in place of the login\n"
        "  --push JSON                a push notice (to the running application, else as the launch's)\n"
        "  zuvinapp://LINK            a link of the application (to the running application, else opened once launched)\n"
        "  --screenshot FILE --screen NAME [--size WxH]\n"
        "                             draws one named screen offscreen to a PNG and ends (an unknown NAME lists them)\n"
        "  --window-screenshot FILE   saves what the window shows after --quit-after seconds (8 by default), then ends\n"
        "  --quit-after SECONDS       ends the application after that many seconds\n"
        "  --report-first-frame       prints when the window's first frame and the first frame of its real screen\n"
        "                             (past the launch picture) were drawn, and the memory then\n"
        "  --exit-after-first-frame   the same, then ends\n"
        "  -h, --help                 prints these options and ends\n"
        "\n"
        "The application runs until its window is closed.\n");
}

bool AppOptions::helpRequested(int argc, char** argv)
{
    // Every argument is scanned, values included, so "--screen -h" also counts as a help request.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

QStringList AppOptions::argumentList(int argc, char** argv)
{
    QStringList arguments;
    // argv[0] is kept so that index 0 is the program, as refusal and
    // AppInstance::messagesFromArguments expect by starting at 1.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

QString AppOptions::refusal(const QStringList& arguments)
{
    using namespace AppOptionsDetail;
    const QString linkScheme = AppDelegate::kOwnScheme + u':';
    QStringList given;
    QStringList windowRun;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Links have no table entry; they only mark the run as a window run, which a screenshot
        // refuses.
        if (argument.startsWith(linkScheme)) {
            windowRun.append(QStringLiteral("a link"));
            continue;
        }
        const Option* option = optionNamed(argument);
        if (!option) {
            // A leading dash decides the message: "-x" is an unknown option, while "foo" is an
            // unknown argument with a hint about links.
            return argument.startsWith(u'-') ? QStringLiteral("app: unknown option \"%1\"").arg(argument)
                                             : QStringLiteral("app: unknown argument \"%1\" (links begin with %2//)")
                                                   .arg(argument, linkScheme);
        }
        // The check comes before appending, so "--size 320x480 --size 375x667" stops here as given
        // twice.
        if (!option->repeatable && given.contains(option->name))
            return QStringLiteral("app: %1 is given twice").arg(option->name);
        given.append(option->name);
        if (option->windowRun)
            windowRun.append(option->name);
        if (!option->value)
            continue;
        // An option that takes a value is refused when it comes last; otherwise ++i consumes the
        // value, so a value beginning with a dash is never read as an option.
        if (i + 1 >= arguments.size())
            return QStringLiteral("app: %1 needs %2").arg(option->name, QString::fromLatin1(option->value));
        const QString refused = valueRefusal(*option, arguments.at(++i));
        if (!refused.isEmpty())
            return refused;
    }
    // The combination checks run only after the whole line has passed, so a bad value is reported
    // before a missing --screen.
    const bool screenshot = given.contains(kScreenshotFlag);
    if (screenshot && !given.contains(kScreenFlag))
        return QStringLiteral("app: --screenshot needs --screen NAME");
    if (!screenshot && given.contains(kScreenFlag))
        return QStringLiteral("app: --screen names the screen of --screenshot FILE, which is not given");
    // Names the first window-run item: "--screenshot a.png --screen Home --dev-menu" is refused
    // for --dev-menu.
    if (screenshot && !windowRun.isEmpty())
        return QStringLiteral("app: --screenshot draws one screen and ends: it takes --screen and --size only, not %1")
            .arg(windowRun.first());
    return {};
}

QSizeF AppOptions::windowSize(const QStringList& arguments, QString* error)
{
    using AppOptionsDetail::kSizeFlag;
    // indexOf finds the first --size; without one the window defaults to 375x667.
    const int at = int(arguments.indexOf(kSizeFlag));
    if (at < 0)
        return kit::Window::kScreen375x667;
    // arguments.value() avoids reading past the end when --size is the last argument.
    const QString text = arguments.value(at + 1);
    const QSizeF size = ScreenshotMode::parseSize(text);
    // The error is written only when a pointer is given, and the size is returned either way.
    if (size.isEmpty() && error)
        *error = QStringLiteral("app: --size needs WxH in points (such as 375x667), not \"%1\"").arg(text);
    return size;
}
