// The application's log calls, dropped: a fuzzer feeds malformed input all the time, and a line for each
// would only slow it down.
#include "kit/Log.h"

namespace kit {

QString formatLogLine(int, const QString& message)
{
    return message;
}

void setupLogging() {}
void logError(const QString&) {}
void logWarning(const QString&) {}
void logInfo(const QString&) {}
void flushLog() {}

} // namespace kit
