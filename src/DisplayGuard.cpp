#include "DisplayGuard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace DisplayGuardDetail {

struct Held {
    QtMsgType type;
    int line;
    QByteArray file;
    QByteArray function;
    QByteArray category;
    QString text;
};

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
    if (type == QtFatalMsg) {
        const QByteArray line = DisplayGuard::refusal() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        std::_Exit(DisplayGuard::kNoDisplay);
    }
    const std::lock_guard<std::mutex> locked(heldLock());
    held().append(Held{type, context.line, QByteArray(context.file), QByteArray(context.function),
                       QByteArray(context.category), text});
}

const char* orNull(const QByteArray& text)
{
    return text.isNull() ? nullptr : text.constData();
}

// How to run the program where there is a display.
constexpr const char* kHowToRun = "set DISPLAY to a running X display, or use ./run.sh, which runs the app "
                                  "under a virtual display when there is none";

} // namespace DisplayGuardDetail

DisplayGuard::DisplayGuard() : m_previous(qInstallMessageHandler(DisplayGuardDetail::hold)) {}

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

QByteArray DisplayGuard::refusal()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray how = DisplayGuardDetail::kHowToRun;
    // The X display, unless another window system is named first.
    if (platform.isEmpty() || platform.startsWith("xcb")) {
        if (display.isEmpty())
            return "app: no display to open the window on (DISPLAY is not set): " + how;
        return "app: no display answers at DISPLAY=" + display + ": " + how;
    }
    return "app: no display: the window system \"" + platform + "\" that QT_QPA_PLATFORM names cannot be opened: " + how;
}
