#pragma once
#include <QString>

namespace kit {

// Log flags of the application's log calls.
enum LogFlag : int { LogFlagError = 1, LogFlagWarning = 2, LogFlagInfo = 4, LogFlagDebug = 8, LogFlagVerbose = 16 };

// One console line: "<letter> | <message>\n" for flags below 17 (letter E, W, I, D, V for the flags 1, 2, 4,
// 8, 16, empty for any other flag), "<message>\n" for flags of 17 or more.
QString formatLogLine(int flag, const QString& message);

// Sets up the console logger (idempotent): errors and warnings only; error lines are written synchronously,
// warning lines on a background queue that is flushed when the process exits. Messages are never secrets:
// callers leave tokens, keys and signatures out.
void setupLogging();
void logError(const QString& message);
void logWarning(const QString& message);
// An ordinary event: below the console's level, so it is not written.
void logInfo(const QString& message);
// Asks the logging thread to write out queued warning lines (done in full at exit).
void flushLog();

} // namespace kit
