#include "DisplayGuard.h"
#include "XDisplayProbe.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DisplayGuardDetail {

struct Held {
    QtMsgType type;
    int line;
    QByteArray file;
    QByteArray function;
    QByteArray category;
    QString text;
};

// How long an X display has to answer a connection. A server on this machine answers in milliseconds, one
// across a network in a round trip.
constexpr std::chrono::milliseconds kAnswerLimit{5000};

// The VNC window system's port when QT_QPA_PLATFORM names none.
constexpr quint16 kVncPort = 5900;

// The framebuffer device the linuxfb window system opens when QT_QPA_PLATFORM names none.
constexpr const char* kFramebuffer = "/dev/fb0";

// How to run the program where there is a display.
constexpr const char* kHowToRun = "set DISPLAY to a running X display, or use ./run.sh, which runs the app "
                                  "under a virtual display when there is none";

// Whether Qt has a window system for Wayland compositors among its plugins.
bool waylandPluginInstalled()
{
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (QString& folder : folders)
        folder += QStringLiteral("/platforms");
    folders += qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    return std::any_of(folders.cbegin(), folders.cend(), [](const QString& folder) {
        return !QDir(folder).entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty();
    });
}

// The window systems Qt tries, in its order, as QT_QPA_PLATFORM names them ("linuxfb:fb=/dev/fb1"): those it
// names, or where it names none, a Wayland compositor in a Wayland session (where Qt has the plugin for it) and
// then the X display.
QByteArrayList platformsTried()
{
    const QByteArray named = qgetenv("QT_QPA_PLATFORM").trimmed();
    if (!named.isEmpty())
        return named.split(';');
    if ((qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        && waylandPluginInstalled())
        return {"wayland", "xcb"};
    return {"xcb"};
}

// The name of a window system without its options.
QByteArray platformName(const QByteArray& platform)
{
    const qsizetype options = platform.indexOf(':');
    return (options < 0 ? platform : platform.left(options)).trimmed();
}

// An option of a window system ("fb" of "linuxfb:fb=/dev/fb1"); empty where it has none.
QByteArray platformOption(const QByteArray& platform, const QByteArray& key)
{
    const QByteArrayList parts = platform.split(':');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].startsWith(key + '='))
            return parts[i].mid(key.size() + 1);
    }
    return {};
}

// The window system whose failure ends the application's making: the last one Qt tries.
QByteArray lastPlatformTried()
{
    return platformName(platformsTried().constLast());
}

// The window system a line is about, and how it was chosen.
QByteArray windowSystem(const QByteArray& name)
{
    const QByteArray system = "the window system \"" + name + '"';
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? system : system + " that QT_QPA_PLATFORM names";
}

// How to run the program instead, after a line about a window system that is not the X display: one that
// QT_QPA_PLATFORM names goes first.
QByteArray howToRunInstead()
{
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? QByteArray(kHowToRun)
                                                           : "unset QT_QPA_PLATFORM, then " + QByteArray(kHowToRun);
}

// The line for an X display that cannot be used, from what it answered a connection.
QByteArray xDisplayRefusal(XDisplayProbe::Answer answer, const QByteArray& reason)
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray how = kHowToRun;
    if (display.isEmpty())
        return "app: no display to open the window on (DISPLAY is not set): " + how;
    switch (answer) {
    case XDisplayProbe::Answer::Refused: {
        QByteArray keys = qgetenv("XAUTHORITY");
        keys = keys.isEmpty() ? "$HOME/.Xauthority" : "XAUTHORITY=" + keys;
        return "app: no display: the X server at DISPLAY=" + display + " refuses the connection: " + reason
               + " (the keys to X displays are read from " + keys
               + "): set XAUTHORITY to the file that holds the server's key, or use ./run.sh, which runs the app "
                 "under a virtual display when there is none";
    }
    case XDisplayProbe::Answer::Silent:
        return "app: no display: the display at DISPLAY=" + display + " does not answer (no reply to the connection in "
               + QByteArray::number(kAnswerLimit.count() / 1000) + " s): " + how;
    case XDisplayProbe::Answer::Unreachable:
    case XDisplayProbe::Answer::Accepted:
        break;
    }
    return "app: no display answers at DISPLAY=" + display + ": " + how;
}

// The line said when the application could not be made: the window system Qt tried last is not there, or
// could not be opened (fatal: Qt's last words, which list the window systems there are where one is missing).
QByteArray refusal(const QString& fatal)
{
    const QByteArray platform = lastPlatformTried();
    if (platform == "xcb")
        return xDisplayRefusal(XDisplayProbe::Answer::Unreachable, {});
    const QString listed = QStringLiteral("Available platform plugins are: ");
    if (const qsizetype at = fatal.indexOf(listed); at >= 0) {
        QString there = fatal.mid(at + listed.size()).section(u'\n', 0, 0).trimmed();
        if (there.endsWith(u'.'))
            there.chop(1);
        if (!there.split(QStringLiteral(", ")).contains(QString::fromUtf8(platform)))
            return "app: no display: there is no window system \"" + platform + "\" here, which QT_QPA_PLATFORM names "
                   "(there are " + there.toUtf8() + "): " + howToRunInstead();
    }
    // Qt's own words, where they are more than that no window system could be opened.
    const QByteArray said = fatal.section(u'\n', 0, 0).simplified().toUtf8();
    const QByteArray why = said.isEmpty() || said.startsWith("This application failed to start") ? QByteArray()
                                                                                                : " (" + said + ')';
    return "app: no display: " + windowSystem(platform) + " cannot be opened" + why + ": " + howToRunInstead();
}

// The line for a VNC window system whose port another program holds; empty where it can listen.
QByteArray vncRefusal(const QByteArray& platform)
{
    bool ok = false;
    const QByteArray named = platformOption(platform, "port");
    const quint16 port = named.isEmpty() ? kVncPort : named.toUShort(&ok);
    if (!named.isEmpty() && !ok)
        return {};
    // Where the VNC server listens: every address, both families where there are both.
    int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int result = -1;
    if (listener >= 0) {
        const int one = 1;
        const int zero = 0;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_any;
        result = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } else {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return {};
        const int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        result = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    const int error = errno;
    ::close(listener);
    if (result == 0 || error != EADDRINUSE)
        return {};
    return "app: no display: " + windowSystem("vnc") + " cannot serve on port " + QByteArray::number(port)
           + ", which another program holds: name a free one (QT_QPA_PLATFORM=vnc:port=N), or "
           + howToRunInstead();
}

// The line for a window system that opened without a screen.
QByteArray noScreenRefusal(const QByteArray& name)
{
    QByteArray where;
    const QByteArray platform = platformsTried().constFirst();
    if (name == "linuxfb" && platformName(platform) == "linuxfb" && qEnvironmentVariableIsEmpty("QT_QPA_FB_DRM")) {
        QByteArray device = platformOption(platform, "fb");
        if (device.isEmpty())
            device = kFramebuffer;
        where = QFileInfo::exists(QString::fromLocal8Bit(device)) ? " (the framebuffer " + device + " cannot be used)"
                                                                   : " (there is no framebuffer " + device + ')';
    }
    return "app: no display: " + windowSystem(name) + " found no screen to show the window on" + where + ": "
           + howToRunInstead();
}

[[noreturn]] void refuse(const QByteArray& line)
{
    const QByteArray said = line + '\n';
    std::fwrite(said.constData(), 1, size_t(said.size()), stderr);
    std::fflush(stderr);
    std::_Exit(DisplayGuard::kNoDisplay);
}

// Messages written while the application is made, for the handler that was there before.
std::mutex& heldLock()
{
    static std::mutex lock;
    return lock;
}

QList<Held>& held()
{
    static QList<Held> messages;
    return messages;
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg)
        refuse(refusal(text));
    const std::lock_guard<std::mutex> locked(heldLock());
    held().append(Held{type, context.line, QByteArray(context.file), QByteArray(context.function),
                       QByteArray(context.category), text});
}

const char* orNull(const QByteArray& text)
{
    return text.isNull() ? nullptr : text.constData();
}

} // namespace DisplayGuardDetail

DisplayGuard::DisplayGuard()
{
    const QByteArrayList tried = DisplayGuardDetail::platformsTried();
    const QByteArray first = tried.constFirst();
    const QByteArray name = DisplayGuardDetail::platformName(first);
    if (name == "xcb") {
        // An X display that cannot be used ends the program where no other window system comes after it; one
        // that does not answer ends it in any case, as Qt would wait for it without end.
        const bool alone = tried.size() == 1;
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            if (alone)
                DisplayGuardDetail::refuse(DisplayGuardDetail::xDisplayRefusal(XDisplayProbe::Answer::Unreachable, {}));
        } else {
            m_probe = std::make_unique<XDisplayProbe>(qgetenv("DISPLAY"), DisplayGuardDetail::kAnswerLimit);
            const XDisplayProbe::Answer answer = m_probe->answer();
            if (answer == XDisplayProbe::Answer::Silent || (alone && answer != XDisplayProbe::Answer::Accepted))
                DisplayGuardDetail::refuse(DisplayGuardDetail::xDisplayRefusal(answer, m_probe->reason()));
        }
    } else if (name == "vnc") {
        if (const QByteArray line = DisplayGuardDetail::vncRefusal(first); !line.isEmpty())
            DisplayGuardDetail::refuse(line);
    }
    m_previous = qInstallMessageHandler(DisplayGuardDetail::hold);
}

DisplayGuard::~DisplayGuard()
{
    qInstallMessageHandler(m_previous);
    QList<DisplayGuardDetail::Held> messages;
    {
        const std::lock_guard<std::mutex> locked(DisplayGuardDetail::heldLock());
        messages.swap(DisplayGuardDetail::held());
    }
    for (const DisplayGuardDetail::Held& message : messages) {
        const QMessageLogContext context(DisplayGuardDetail::orNull(message.file), message.line,
                                         DisplayGuardDetail::orNull(message.function),
                                         DisplayGuardDetail::orNull(message.category));
        qt_message_output(message.type, context, message.text);
    }
}

void DisplayGuard::requireScreen()
{
    const QByteArray name = QGuiApplication::platformName().toUtf8();
    if (QGuiApplication::screens().isEmpty())
        DisplayGuardDetail::refuse(DisplayGuardDetail::noScreenRefusal(name));
    // It makes windows for Vulkan's drawing only: this program's window would not show.
    if (name == "vkkhrdisplay")
        DisplayGuardDetail::refuse("app: no display: " + DisplayGuardDetail::windowSystem(name)
                                   + " shows only windows that Vulkan draws, not this program's: "
                                   + DisplayGuardDetail::howToRunInstead());
}
