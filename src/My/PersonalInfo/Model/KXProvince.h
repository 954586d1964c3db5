#pragma once
#include "My/PersonalInfo/Model/KXCity.h"

#include <QList>

// A province of the province and city list, with its cities in the order of the picker's second column
// (the JSON key is spelled "citys").
class KXProvince : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString province MEMBER province)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QList<KXCity*> citys MEMBER citys)
public:
    Q_INVOKABLE explicit KXProvince(QObject* parent = nullptr) : QObject(parent) {}
    QString province;   // the name shown and stored
    QString code;
    QList<KXCity*> citys;
};
KIT_RECORD(KXProvince)
