/*
 * Adds a state observer that logs the failure text whenever the request has failed; an empty text
 * adds no observer.
 */
#include "Http/LoggedRequestSceneModel.h"

#include "Utils/KXLogger.h"

void LoggedRequestSceneModel::logFailures(KXBaseRequest* request, const QString& failureText)
{
    if (failureText.isEmpty())
        return;
    request->state.observe(this, [request, failureText](const QString&) {
        if (request->failed())
            KXLogger::error(failureText);
    });
}
