#pragma once
#include "Http/BaseModel.h"
#include "Http/HMFetchModelProperty.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// Base of the models that are filled from an API reply's `value`, in place, as often as replies come.
//
// A subclass declares its mapped properties as Q_PROPERTYs (kit/ModelMapping.h) and its key renames with
// Q_CLASSINFO("rename:<property>", "<JSON key>"). Injecting
//   - a dictionary writes every mapped property: the entry under its JSON key, converted, or, when the key
//     is missing, null or does not convert, the cleared value (empty text, 0, no record, empty list);
//   - a list fills only the model's list property (the one whose element class is a model class) with the
//     list mapped element by element; the other properties keep their values;
//   - a JSON boolean sets `bizResult`; any other value changes nothing.
// Properties of this class and of its bases are never mapped. A class at the root of a family of models
// adds Q_CLASSINFO("mapping:base", "true") to keep its own properties out too.
class RunTimeClass : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(bool bizResult READ bizResult WRITE setBizResult)
    Q_CLASSINFO("mapping:base", "true")
public:
    Q_INVOKABLE explicit RunTimeClass(QObject* parent = nullptr);

    // A new model of class T filled from `json` (any JSON value).
    template <class T>
    static T* initWithJSONDict(const QJsonValue& json, QObject* parent = nullptr)
    {
        T* model = new T(parent);
        model->injectJSONData(json);
        return model;
    }

    void injectJSONData(const QJsonValue& json);

    // The renames of the model's class: property name -> JSON key.
    QHash<QString, QString> modelKeyJSONKeyMapper() const;
    // The writable mapped properties of the model's class, by name (built once per class).
    const QHash<QString, HMFetchModelProperty>& cachedProperties() const;

    bool bizResult() const { return m_bizResult; }
    void setBizResult(bool value) { m_bizResult = value; }

    // A list mapped with a model class: dictionaries become models (parented to `parent`), lists are mapped
    // the same way, other elements stay as they came.
    static QVariantList modelArrayWithClass(const QJsonArray& list, const QMetaObject* modelClass,
                                            QObject* parent = nullptr);
    // A dictionary with the same keys, each value mapped as one list element above.
    static QVariantMap modelDictionaryWithClass(const QJsonObject& dictionary, const QMetaObject* modelClass,
                                                QObject* parent = nullptr);

private:
    bool m_bizResult = false;
};
