/*
 * Drives the home list. loadSceneModel makes the live-list request and observes its state. Each
 * successful reply goes through pageArrived, which maps the reply's value array to ZVLiveItem
 * objects and updates lists, isEnd and the page counter. The request methods only set parameters
 * and start the request, and loadCache feeds the stored reply through the same path. lists owns
 * its items, which are deleted when the list is replaced or the model is destroyed.
 */
#include "Http/HomeSceneModel.h"

#include "Http/FollowRequest.h"
#include "Http/HomeRequest.h"

#include "kit/ModelMapping.h"

#include <QJsonArray>

HomeSceneModel::~HomeSceneModel()
{
    // lists owns its items, so they are deleted here explicitly.
    qDeleteAll(lists.get());
}

void HomeSceneModel::loadSceneModel()
{
    KXSceneModel::loadSceneModel();
    page_ = 1;
    isEnd = false;
    getDataSucceed = false;
    request = noCacheRequest<HomeRequest>();
    // The observer runs on every state set, but only a success applies the page. getDataSucceed is
    // set after pageArrived, so its observers already see the new lists.
    request->state.observe(this, [this](const QString&) {
        if (request->succeed()) {
            pageArrived();
            getDataSucceed = true;
        }
    });
}

FollowRequest* HomeSceneModel::followRequest()
{
    if (!m_followRequest) {
        m_followRequest = noCacheRequest<FollowRequest>();
    }
    return m_followRequest;
}

void HomeSceneModel::requestDataFromServer()
{
    page_ = 1;
    requestMoreDataFromServer();
}

void HomeSceneModel::requestMoreDataFromServer()
{
    // Only pageArrived advances page_, so two calls before a reply ask for the same page twice.
    request->setPage(page_, gameID_);
    getDataSucceed = false;
    request->startRequest();
}

void HomeSceneModel::requestDatawithLiveId(quint64 liveId)
{
    liveid_ = liveId;
    request->setPage(1, liveId);
    getDataSucceed = false;
    request->startRequest();
}

void HomeSceneModel::requestFollow(bool following, const QString& userId)
{
    followRequest()->setFollow(following, userId);
    followRequest()->startRequest();
}

void HomeSceneModel::loadCache()
{
    request->setPage(page_);
    // When nothing is stored, output is left empty and pageArrived returns without a change.
    request->loadCache();
    pageArrived();
}

void HomeSceneModel::clearLists()
{
    const QList<ZVLiveItem*> old = lists.get();
    // lists is replaced before the old items are deleted, so observers are never handed deleted
    // items.
    lists = QList<ZVLiveItem*>();
    qDeleteAll(old);
}

void HomeSceneModel::pageArrived()
{
    if (!request->output)
        return;
    const QJsonObject reply = *request->output;
    const QJsonValue count = reply.value(QStringLiteral("count"));
    // With a count of 10 and 10 items, isEnd is false and page_ goes up. With 7 items, isEnd is
    // true and page_ stays.
    qint64 pageSize = kDefaultPageSize;
    if (count.isDouble())
        pageSize = count.toInteger();
    else if (count.isString())
        pageSize = count.toString().toLongLong();
    const QJsonValue value = reply.value(QStringLiteral("value"));
    const QList<ZVLiveItem*> items =
        value.isArray() ? kit::ModelMapping::createList<ZVLiveItem>(value.toArray(), this) : QList<ZVLiveItem*>();
    // The clear happens even when the reply has no items, so an empty first page empties the list.
    if (page_ == 1)
        clearLists();
    if (items.size() < pageSize) {
        isEnd = true;
    } else {
        isEnd = false;
        ++page_;
    }
    if (!items.isEmpty())
        lists = lists.get() + items;
}
