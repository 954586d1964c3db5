#pragma once
#include "kit/ModelMapping.h"
#include <QObject>
#include <QString>

// One gift of the configuration's gift list.
class ZVGift : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 gift_id MEMBER gift_id)
    Q_PROPERTY(QString gift_name MEMBER gift_name)
    Q_PROPERTY(QString gift_icon MEMBER gift_icon)
    Q_PROPERTY(QString gift_type MEMBER gift_type)
    Q_PROPERTY(qint64 real_points MEMBER real_points)
    Q_PROPERTY(qint64 gift_double MEMBER gift_double)
public:
    Q_INVOKABLE explicit ZVGift(QObject* parent = nullptr) : QObject(parent) {}

    qint64 gift_id = 0;
    QString gift_name;
    QString gift_icon;       // picture path, relative to the session's res_url
    QString gift_type;
    qint64 real_points = 0;  // price in gold coins
    qint64 gift_double = 0;  // 1: may be sent in combos
};
KIT_RECORD(ZVGift)
