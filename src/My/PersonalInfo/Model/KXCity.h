#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// A city of the province and city list ("cities.json").
class KXCity : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString city MEMBER city)
public:
    Q_INVOKABLE explicit KXCity(QObject* parent = nullptr) : QObject(parent) {}
    QString code;
    QString city;   // the name shown and stored
};
KIT_RECORD(KXCity)
