#pragma once
#include "kit/ModelMapping.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The description of one mapped property of a self-fetching model: its name, type code, class name and
// element class names, read from a declaration text such as T@"QList<LiveRecordModel>",R.
class HMFetchModelProperty {
public:
    HMFetchModelProperty() = default;
    HMFetchModelProperty(const QString& name, const QString& typeString);
    // The descriptor of a mapped Qt property (its declaration text composed from the property's type).
    static HMFetchModelProperty fromProperty(const kit::ModelMapping::Property& property);
    // The declaration text of a mapped Qt property: "T" and the type letter (T@"Class" for objects, the
    // element class in angle brackets for lists of records), ",R" when it is read-only.
    static QString typeString(const kit::ModelMapping::Property& property);

    // Type letter -> type code (one shared table).
    static const QHash<QChar, quint64>& encodedTypesMap();

    QString name;
    quint64 valueType = 0;
    QString typeName;                          // object properties: the declared class name
    const QMetaObject* objectClass = nullptr;  // the record class of that name, when there is one
    QStringList objectProtocols;               // element class names, in declaration order
    bool isReadonly = false;
};
