/*
 * Maps API reply values into a model's properties through kit::ModelMapping, dispatching on the
 * JSON type. It also exposes the class's key renames and a per-class table of writable properties
 * built once under a lock. It offers helpers that map lists and dictionaries of values into
 * models.
 */
#include "Http/RunTimeClass.h"

#include <QMutex>
#include <QMutexLocker>
#include <unordered_map>

RunTimeClass::RunTimeClass(QObject* parent) : BaseModel(parent) {}

void RunTimeClass::injectJSONData(const QJsonValue& json)
{
    using kit::ModelMapping;
    if (json.isObject()) {
        ModelMapping::fill(this, json.toObject(), ModelMapping::Mode::Replace);
    } else if (json.isArray()) {
        // Only the first writable list property whose element class derives from RunTimeClass
        // receives the array.
        for (const ModelMapping::Property& p : ModelMapping::properties(metaObject())) {
            const bool listOfModels = (p.kind == ModelMapping::Kind::RecordList
                                       || p.kind == ModelMapping::Kind::VariantList)
                && p.recordClass && ModelMapping::inherits(p.recordClass, &RunTimeClass::staticMetaObject);
            if (listOfModels && p.writable) {
                ModelMapping::assign(this, p, json, ModelMapping::Mode::Replace);
                break;
            }
        }
    } else if (json.isBool()) {
        setBizResult(json.toBool());
    }
}

QHash<QString, QString> RunTimeClass::modelKeyJSONKeyMapper() const
{
    QHash<QString, QString> renames;
    for (const kit::ModelMapping::Property& p : kit::ModelMapping::properties(metaObject())) {
        const QString name = QString::fromLatin1(p.name);
        // Only renamed properties appear: idStr with rename "id" gives idStr -> id.
        if (p.jsonKey != name)
            renames.insert(name, p.jsonKey);
    }
    return renames;
}

const QHash<QString, HMFetchModelProperty>& RunTimeClass::cachedProperties() const
{
    // The mutex and map are shared by all instances and keyed by dynamic class, so each subclass
    // builds its table once. Returned references stay valid because unordered_map never moves its
    // elements.
    static QMutex mutex;
    static std::unordered_map<const QMetaObject*, QHash<QString, HMFetchModelProperty>> tables;
    QMutexLocker lock(&mutex);
    auto it = tables.find(metaObject());
    if (it != tables.end())
        return it->second;
    QHash<QString, HMFetchModelProperty> table;
    for (const kit::ModelMapping::Property& p : kit::ModelMapping::properties(metaObject()))
        if (p.writable)
            table.insert(QString::fromLatin1(p.name), HMFetchModelProperty::fromProperty(p));
    return tables.emplace(metaObject(), std::move(table)).first->second;
}

QVariantList RunTimeClass::modelArrayWithClass(const QJsonArray& list, const QMetaObject* modelClass, QObject* parent)
{
    return kit::ModelMapping::mapList(modelClass, list, parent, kit::ModelMapping::Mode::Replace);
}

QVariantMap RunTimeClass::modelDictionaryWithClass(const QJsonObject& dictionary, const QMetaObject* modelClass,
                                                   QObject* parent)
{
    QVariantMap out;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        // Each value is mapped as a one-element array to get list-element treatment; value(0)
        // yields an invalid variant if nothing comes back.
        const QVariantList one = modelArrayWithClass(QJsonArray{it.value()}, modelClass, parent);
        out.insert(it.key(), one.value(0));
    }
    return out;
}
