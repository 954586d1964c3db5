#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// One recent exchange by anyone, for the prize centre's ticker.
class ExchangeTip : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString prize_name MEMBER prize_name)
    Q_PROPERTY(qint64 time MEMBER time)
public:
    Q_INVOKABLE explicit ExchangeTip(QObject* parent = nullptr) : QObject(parent) {}

    QString nickname;
    QString prize_name;
    qint64 time = 0;
};
KIT_RECORD(ExchangeTip)
