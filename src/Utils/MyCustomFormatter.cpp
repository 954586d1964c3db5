/*
 * Formats one console log line by passing the flag and message to kit::formatLogLine.
 */
#include "Utils/MyCustomFormatter.h"
#include "kit/Log.h"

QString MyCustomFormatter::formatLogMessage(int flag, const QString& message)
{
    return kit::formatLogLine(flag, message);
}
