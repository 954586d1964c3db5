/*
 * Sends a GET request through the process-wide scene model to check the reply cache. Each row
 * makes a fresh request to the address held in the developer settings. The save rows differ in
 * whether caching is switched on first. The read rows differ in whether the stored copy is read
 * before sending.
 */
#include "My/Test/TestHttpViewController.h"

#include "Http/KXBaseRequest.h"
#include "Http/KXCache.h"
#include "Http/KXSceneModel.h"
#include "My/Test/DevSettings.h"

TestHttpViewController::TestHttpViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestHttpViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("主菜单"));
    addSection();
    addRow<TestHttpViewController>(QStringLiteral("请求结果不缓存"),
                                   [](TestHttpViewController* menu) { menu->checkHTTPSaveToCache(false); });
    addRow<TestHttpViewController>(QStringLiteral("请求结果缓存"),
                                   [](TestHttpViewController* menu) { menu->checkHTTPSaveToCache(true); });
    addRow<TestHttpViewController>(QStringLiteral("请求前不读缓存"),
                                   [](TestHttpViewController* menu) { menu->checkHTTPReadCache(false); });
    addRow<TestHttpViewController>(QStringLiteral("请求前先读缓存"),
                                   [](TestHttpViewController* menu) { menu->checkHTTPReadCache(true); });
}

KXBaseRequest* TestHttpViewController::newTestRequest()
{
    // The request is sent by the calls below, not through its trigger.
    auto* request = KXBaseRequest::RequestWithBlock<KXBaseRequest>({}, this);
    // HOST carries the whole setting, including host, path and query, so no separate path is set.
    request->HOST = DevSettings::string(QStringLiteral("http.publicAddress"));
    request->METHOD = QStringLiteral("Get");
    // The request is parented to this screen, so this raw pointer goes stale only when the screen
    // itself is destroyed.
    m_lastRequest = request;
    return request;
}

void TestHttpViewController::checkHTTPSaveToCache(bool save)
{
    KXSceneModel* shared = KXSceneModel::sharedInstance<KXSceneModel>();
    // The cache is switched on for the shared model and is never switched off here, so later sends
    // from any screen see it on.
    if (save)
        shared->useCache();
    KXBaseRequest* request = newTestRequest();
    shared->SEND_NO_CACHE_ACTION(request);
    // Removing the key right after sending means no stored copy is left behind for this request's
    // key.
    KXCache::shared().removeObjectForKey(request->cacheKey());
}

void TestHttpViewController::checkHTTPReadCache(bool read)
{
    KXSceneModel* shared = KXSceneModel::sharedInstance<KXSceneModel>();
    KXBaseRequest* request = newTestRequest();
    // The cache-reading send serves a stored copy first, if one exists, and then goes to the
    // network. The other send skips the stored copy.
    if (read)
        shared->SEND_CACHE_ACTION(request);
    else
        shared->SEND_NO_CACHE_ACTION(request);
}
