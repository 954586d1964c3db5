#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>

// Root of the self-fetching models. `dic` is held for subclasses; the mapping never touches it.
class BaseModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap dic MEMBER dic)
    Q_CLASSINFO("mapping:base", "true")
public:
    Q_INVOKABLE explicit BaseModel(QObject* parent = nullptr);

    QVariantMap dic;

    // Name -> value of the properties declared by the instance's own class; absent values left out.
    QVariantMap objToDictionary() const;
    // The values of those properties as text, joined without separator in declaration order.
    QString getAll() const;
    // Logs "name::value" for each of those properties whose value is empty (absent, or of length 0).
    void showObjInfo() const;
    // Takes one object and gives nothing.
    void objToJson(QObject* object) const;
};
