/*
 * Sends requests for a scene model and reports how they ended. send passes the request the cache
 * choice and this model's storing flag, with a completion that reaches handleActionMsg only while
 * the model still exists. handleActionMsg logs a failed or error end and posts a notification for
 * it. sharedInstanceSlot keeps the first shared model created.
 */
#include "Http/KXSceneModel.h"

#include "Http/HTTPResponseManager.h"
#include "Http/KXBaseRequest.h"
#include "Utils/KXLogger.h"

#include "kit/NotificationCenter.h"

namespace KXSceneModelDetail {

KXSceneModel* g_shared = nullptr;

} // namespace KXSceneModelDetail

KXSceneModel::KXSceneModel(QObject* parent) : QObject(parent) {}

KXSceneModel::~KXSceneModel() = default;

KXSceneModel* KXSceneModel::sharedInstanceSlot(KXSceneModel* candidate)
{
    // The first candidate wins; a later, different one is deleted, so every call returns the
    // first.
    if (!KXSceneModelDetail::g_shared)
        KXSceneModelDetail::g_shared = candidate;
    else if (candidate != KXSceneModelDetail::g_shared)
        delete candidate;
    return KXSceneModelDetail::g_shared;
}

void KXSceneModel::loadSceneModel()
{
    HTTPResponseManager::manager();
}

void KXSceneModel::SEND_NO_CACHE_ACTION(KXBaseRequest* request)
{
    send(request, false);
}

void KXSceneModel::SEND_CACHE_ACTION(KXBaseRequest* request)
{
    send(request, true);
}

void KXSceneModel::send(KXBaseRequest* request, bool takeStoredCopy)
{
    if (!request)
        return;
    // The model may be deleted before the reply arrives; the guard then drops the report.
    QPointer<KXSceneModel> self(this);
    request->send(takeStoredCopy, m_cacheEnable, [self](KXBaseRequest* r) {
        if (self)
            self->handleActionMsg(r);
    });
}

void KXSceneModel::handleActionMsg(KXBaseRequest* request)
{
    // Only a request that has ended without succeeding is reported.
    if (!request || request->sending() || request->succeed())
        return;
    const QString path = request->url.path();
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    const QString& state = request->state.get();
    if (state == KXBaseRequest::RequestDidFailed) {
        KXLogger::error(QStringLiteral("HTTP | request failed | url: %1 | error: %2").arg(path, request->error.description));
        center.post(HTTPRequestFailedMessage, QVariant::fromValue<QObject*>(request));
    } else if (state == KXBaseRequest::RequestDidError) {
        // "Not modified" is an ordinary answer: the held copy is current.
        if (requestNotModified(request))
            KXLogger::info(QStringLiteral("HTTP | request succeed | url: %1 | code 201: %2")
                               .arg(path, QStringLiteral("response not modified")));
        else
            KXLogger::error(QStringLiteral("HTTP | request error | url: %1 | error: %2").arg(path, request->message));
        center.post(HTTPRequestErrorMessage, QVariant::fromValue<QObject*>(request));
    }
}

bool KXSceneModel::requestNotModified(const KXBaseRequest* request)
{
    // A codeKey of 201 gives true; 200, or a code that is not a number, gives false.
    return request && request->codeKey.isDouble() && request->codeKey.toDouble() == 201;
}
