#pragma once
#include "Http/ExchangeTip.h"
#include "Http/KXSceneModel.h"
#include "Http/PrizeModel.h"
#include "Http/PrizeRecord.h"
#include "kit/Observable.h"

#include <QList>

class ExchangePrizeRequest;
class ExchangeRecordsRequest;
class PrizeListRequest;

// The prize centre's three requests and what they bring: the prizes with the latest exchanges of anyone,
// the exchange of one prize, and the user's own exchange records. None reads or writes the reply cache.
//
// The records of a list belong to the scene model until the next list replaces them. exchangeSucceed is set
// at the end of every exchange: true after a reply with code 200, false after any failure (the request
// holds the message to show).
class PrizeSceneModel : public KXSceneModel {
    Q_OBJECT
public:
    using KXSceneModel::KXSceneModel;
    void loadSceneModel() override;

    PrizeListRequest* prizeListRequest = nullptr;
    ExchangePrizeRequest* exchangeRequest = nullptr;
    ExchangeRecordsRequest* recordsRequest = nullptr;

    kit::Observable<QList<PrizeModel*>> prizeList;
    kit::Observable<QList<ExchangeTip*>> exchangeTipList;
    kit::Observable<bool> exchangeSucceed;
    kit::Observable<QList<PrizeRecord*>> recordList;

private:
    void prizeListArrived();
    void recordsArrived();
};
