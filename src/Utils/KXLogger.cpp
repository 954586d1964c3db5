/*
 * Sets up logging through kit and forwards error, warning and info messages to kit's functions.
 */
#include "Utils/KXLogger.h"
#include "kit/Log.h"
#include <QtGlobal>

void KXLogger::prepareEnvironment()
{
    // A value that is already set, even one other than YES, is left as it is.
    if (qEnvironmentVariableIsEmpty("XcodeColors"))
        qputenv("XcodeColors", "YES");
}

void KXLogger::setup()
{
    prepareEnvironment();
    kit::setupLogging();
}

void KXLogger::error(const QString& message)
{
    kit::logError(message);
}

void KXLogger::warn(const QString& message)
{
    kit::logWarning(message);
}

void KXLogger::info(const QString& message)
{
    kit::logInfo(message);
}
