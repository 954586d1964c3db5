#pragma once
#include "Http/ExchangeTip.h"
#include "Http/PrizeModel.h"
#include "kit/ModelMapping.h"

#include <QList>
#include <QObject>

// The value of a "prize_list" reply: the prizes and the latest exchanges of anyone.
class PrizeListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<PrizeModel*> prize_list MEMBER prize_list)
    Q_PROPERTY(QList<ExchangeTip*> history_list MEMBER history_list)
public:
    Q_INVOKABLE explicit PrizeListModel(QObject* parent = nullptr) : QObject(parent) {}

    QList<PrizeModel*> prize_list;
    QList<ExchangeTip*> history_list;
};
KIT_RECORD(PrizeListModel)
