/*
 * Reads a model through its Qt meta-properties. Each walker starts at propertyOffset(), so only
 * the properties declared by the instance's most-derived class count; for a subclass, BaseModel's
 * own dic is skipped. objToDictionary collects the readable values into a map, getAll joins their
 * texts, and showObjInfo logs those that isEmptyValue counts as empty.
 */
#include "Http/BaseModel.h"

#include <QMetaProperty>
#include <QtDebug>

namespace BaseModelDetail {

bool isEmptyValue(const QVariant& v)
{
    // Beyond the invalid and null cases, only texts, byte arrays, lists, maps and QObject pointers
    // can be empty; a number such as int 0 falls through to false.
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString().isEmpty();
    case QMetaType::QByteArray: return v.toByteArray().isEmpty();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return v.toList().isEmpty();
    case QMetaType::QVariantMap: return v.toMap().isEmpty();
    default: break;
    }
    // A QObject pointer counts as empty only when it is null.
    if (v.metaType().flags() & QMetaType::PointerToQObject)
        return v.value<QObject*>() == nullptr;
    return false;
}

} // namespace BaseModelDetail

BaseModel::BaseModel(QObject* parent) : QObject(parent) {}

QVariantMap BaseModel::objToDictionary() const
{
    QVariantMap out;
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QVariant v = p.read(this);
        // Values that are set are kept even when they are 0 or "".
        if (v.isValid() && !v.isNull())
            out.insert(QString::fromLatin1(p.name()), v);
    }
    return out;
}

QString BaseModel::getAll() const
{
    QString out;
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        out += meta->property(i).read(this).toString();
    return out;
}

void BaseModel::showObjInfo() const
{
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QVariant v = p.read(this);
        // An empty value prints as "" after toString, so a logged line reads like "name::".
        if (BaseModelDetail::isEmptyValue(v))
            qInfo().noquote() << QStringLiteral("%1::%2").arg(QString::fromLatin1(p.name()), v.toString());
    }
}

void BaseModel::objToJson(QObject*) const {}
