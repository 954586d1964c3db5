#pragma once
#include "sdk/CallRecorder.h"
#include "sdk/CrashReporter.h"

namespace sdk {

// Crash reporting on this machine. start() installs handlers for the fatal signals SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE and SIGILL (once per process; they run on an alternate stack, so a stack overflow is
// caught too). On such a signal the handler writes a crash log file into the crash folder, with only
// async-signal-safe calls:
//
//     signal: 11 (SIGSEGV)
//     time: 2024-05-01T12:00:00Z (1714564800)
//     pid: 4242
//     app id: 900012345
//     user: 10086
//     backtrace:
//     <one line per frame>
//
// named "crash-<unix seconds>-<pid>.log" (readable by the user alone), then restores the signal's previous
// action and raises the signal again, so the process still ends as it would have.
// Operations remembered: "start" (appId), "setUserIdentifier" (userId).
class LocalCrashReporter : public CrashReporter, public CallRecorder {
public:
    // directory: where crash logs go; empty means "<application data folder>/crashes".
    explicit LocalCrashReporter(const QString& directory = {});

    void start(const QString& appId) override;
    void setUserIdentifier(const QString& userId) override;

    QString directory() const { return m_directory; }
    QString userIdentifier() const { return m_userId; }
    // True once the signal handlers are installed in this process.
    static bool handlersInstalled();

private:
    QString m_directory;
    QString m_userId;
    QString m_appId;
    bool m_started = false;
};

} // namespace sdk
