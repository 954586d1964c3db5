#pragma once
#include "kit/ModelMapping.h"
#include <QObject>
#include <QString>

// One recharge package of the configuration's item list.
class PayItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString gold MEMBER gold)
    Q_PROPERTY(QString idstr MEMBER idstr)
    Q_CLASSINFO("rename:idstr", "id")
    Q_PROPERTY(QString money MEMBER money)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString ios_key MEMBER ios_key)
public:
    Q_INVOKABLE explicit PayItem(QObject* parent = nullptr) : QObject(parent) {}

    QString gold;    // coins the package credits
    QString idstr;   // package id, sent as item_id
    QString money;   // price in yuan
    QString icon;    // picture path relative to res_url
    QString name;
    QString ios_key; // in-app purchase product
};
KIT_RECORD(PayItem)
