/*
 * Builds the prize centre's three requests, each sent without the reply cache, and turns their
 * successful replies into observable lists or the exchange flag. Each list reply replaces the
 * previous list. The old records are scheduled for deletion only after the new list is published,
 * so observers switch away first.
 */
#include "Http/PrizeSceneModel.h"

#include "Http/ExchangePrizeRequest.h"
#include "Http/ExchangeRecordsRequest.h"
#include "Http/PrizeListModel.h"
#include "Http/PrizeListRequest.h"

#include "kit/ModelMapping.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace PrizeSceneModelDetail {

// deleteLater rather than delete, since observers notified in this turn may still touch the old
// records.
template <class T> void deleteLater(const QList<T*>& records)
{
    for (T* record : records)
        record->deleteLater();
}

} // namespace PrizeSceneModelDetail

void PrizeSceneModel::loadSceneModel()
{
    KXSceneModel::loadSceneModel();
    // The send block checks a guarded pointer, so a send after the scene model is destroyed does
    // nothing.
    QPointer<PrizeSceneModel> self(this);
    auto sendNoCache = [self](KXBaseRequest* request) {
        if (self)
            self->SEND_NO_CACHE_ACTION(request);
    };
    prizeListRequest = KXBaseRequest::RequestWithBlock<PrizeListRequest>(sendNoCache, this);
    exchangeRequest = KXBaseRequest::RequestWithBlock<ExchangePrizeRequest>(sendNoCache, this);
    recordsRequest = KXBaseRequest::RequestWithBlock<ExchangeRecordsRequest>(sendNoCache, this);

    prizeListRequest->state.observe(this, [this](const QString&) {
        if (prizeListRequest->succeed())
            prizeListArrived();
    });
    // Intermediate states leave exchangeSucceed untouched; only success or failure writes it.
    exchangeRequest->state.observe(this, [this](const QString&) {
        if (exchangeRequest->succeed())
            exchangeSucceed = true;
        else if (exchangeRequest->failed())
            exchangeSucceed = false;
    });
    recordsRequest->state.observe(this, [this](const QString&) {
        if (recordsRequest->succeed())
            recordsArrived();
    });
}

void PrizeSceneModel::prizeListArrived()
{
    const QJsonValue value = prizeListRequest->getContent();
    // A reply whose value is not a dictionary leaves both lists as they were.
    if (!value.isObject())
        return;
    PrizeListModel list;
    kit::ModelMapping::fill(&list, value.toObject());
    // The records move to the scene model; the ones shown before go once nobody holds them in this turn.
    for (PrizeModel* prize : list.prize_list)
        prize->setParent(this);
    for (ExchangeTip* tip : list.history_list)
        tip->setParent(this);
    const QList<PrizeModel*> oldPrizes = prizeList.get();
    const QList<ExchangeTip*> oldTips = exchangeTipList.get();
    prizeList = list.prize_list;
    exchangeTipList = list.history_list;
    PrizeSceneModelDetail::deleteLater(oldPrizes);
    PrizeSceneModelDetail::deleteLater(oldTips);
}

void PrizeSceneModel::recordsArrived()
{
    QJsonValue value = recordsRequest->getContent();
    // The records may arrive as JSON text holding an array; it is parsed, and anything other than
    // an array is dropped.
    if (value.isString()) {
        const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
        value = document.isArray() ? QJsonValue(document.array()) : QJsonValue();
    }
    if (!value.isArray())
        return;
    const QList<PrizeRecord*> old = recordList.get();
    recordList = kit::ModelMapping::createList<PrizeRecord>(value.toArray(), this);
    PrizeSceneModelDetail::deleteLater(old);
}
