#include "Utils/KXLogger.h"
#include "kit/Log.h"
#include <QtGlobal>

void KXLogger::setup()
{
    if (qEnvironmentVariableIsEmpty("XcodeColors"))
        qputenv("XcodeColors", "YES");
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
