#pragma once
#include "My/PersonalInfo/Model/KXProvince.h"

#include <QByteArray>
#include <QList>

// The province and city list of the city picker: the resource "cities.json", an object whose "provinces"
// hold each province's name ("province"), "code" and cities ("citys": "city", "code").
//
// The list is taken only when it keeps the picker's invariants: at least one province; every province
// with at least one city; no empty name and no "-" in a name (the stored text joins province and city with
// "-"); names unique among the provinces and among each province's cities.
class KXLocation : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<KXProvince*> provinces MEMBER provinces)
public:
    static inline const QString kResourceName = QStringLiteral("cities.json");

    Q_INVOKABLE explicit KXLocation(QObject* parent = nullptr) : QObject(parent) {}
    QList<KXProvince*> provinces;

    // The list read from JSON text; nullptr, with the reason in *error, when it cannot be read or breaks an
    // invariant.
    static KXLocation* fromJson(const QByteArray& json, QString* error, QObject* parent = nullptr);
    // The application's resource "cities.json" (nullptr with the reason logged when it is missing or bad).
    static KXLocation* load(QObject* parent = nullptr);

    // The first broken invariant, or an empty text.
    QString validate() const;
};
KIT_RECORD(KXLocation)
