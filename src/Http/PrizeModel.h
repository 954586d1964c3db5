#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// One prize of the prize centre.
class PrizeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 prizeId MEMBER prizeId)
    Q_CLASSINFO("rename:prizeId", "id")
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString html MEMBER html)
    Q_PROPERTY(QString ios_html MEMBER ios_html)
    Q_PROPERTY(qint64 price MEMBER price)
    Q_PROPERTY(qint64 count MEMBER count)
public:
    Q_INVOKABLE explicit PrizeModel(QObject* parent = nullptr) : QObject(parent) {}

    qint64 prizeId = 0;  // sent as `prize_id` to exchange it
    QString name;
    QString desc;
    QString icon;        // picture address
    QString html;
    QString ios_html;    // detail picture, relative to the session's resource address
    qint64 price = 0;    // lucky keys
    qint64 count = 0;    // left in stock
};
KIT_RECORD(PrizeModel)
