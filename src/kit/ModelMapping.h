#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaProperty>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// Records mapped from JSON by key name, on Qt's meta-object system.
//
// A record is a QObject with Q_PROPERTYs named like the JSON keys and a Q_INVOKABLE constructor that takes
// the parent. Declare it like this (header), and put KIT_RECORD(Class) after the class at the namespace
// scope of the class (unqualified name):
//
//     class ZVGift : public QObject {
//         Q_OBJECT
//         Q_PROPERTY(QString ID MEMBER ID)                     // filled from the JSON key "id"
//         Q_CLASSINFO("rename:ID", "id")
//         Q_PROPERTY(QString name MEMBER name)
//         Q_PROPERTY(qint64 price MEMBER price)
//         Q_PROPERTY(UserInfo* userInfo MEMBER userInfo)       // nested record, from "user_info"
//         Q_CLASSINFO("rename:userInfo", "user_info")
//         Q_PROPERTY(QList<GiftFrame*> frames MEMBER frames)   // list of records: element class from the type
//         Q_PROPERTY(qint64 member_gold READ member_gold WRITE setMember_gold NOTIFY member_goldChanged)
//     public:
//         Q_INVOKABLE explicit ZVGift(QObject* parent = nullptr) : QObject(parent) {}
//         QString ID, name;
//         qint64 price = 0;
//         UserInfo* userInfo = nullptr;
//         QList<GiftFrame*> frames;
//         ...
//     };
//     KIT_RECORD(ZVGift)   // registers the class by name and makes QList<ZVGift*> properties writable
//
// Property types understood: QString, int, uint, qint64, quint64, double, float, bool, QStringList,
// QVariant / QVariantMap / QVariantList / QJsonValue / QJsonObject / QJsonArray (the JSON value as it came),
// a pointer to a record class (a new instance, parented to the owner), QList<Record*> of a KIT_RECORD class
// (new instances parented to the owner), and QVariantList with Q_CLASSINFO("element:<property>", "<Class>")
// (dictionaries become records of that class as QVariant<QObject*>, nested lists are mapped again, other
// elements stay as they came).
//
// Conversions: numbers into text fields ("12", "1.5", true -> "1"), numeric text into number fields, numbers
// and text into bool fields (true when the text starts, after white space, sign and zeros, with Y/y/T/t or a
// digit 1-9). A fraction assigned to an integer field is cut toward zero; values out of range are held at the
// type's limits.
//
// Every write goes through QMetaProperty::write, so a property with a WRITE setter runs that setter (a record
// that must be observed on every set gives its property a setter that always emits its NOTIFY signal).
// Replaced nested records and list elements that the owner parented are deleted with deleteLater().
// Only properties declared below a base class take part. The base is, unless a call names one, the nearest
// class of the record's ancestry (itself included) that declares Q_CLASSINFO("mapping:base", "true") in its own
// body, else QObject (so objectName is never mapped): a model root declares it to keep its own bookkeeping
// properties out of the mapping.
//
// All mapping runs on the thread that owns the records (the main thread in the application).

namespace kit {

class ModelMapping {
public:
    enum class Mode {
        // Records of the request paths: keys that are missing or null, and values of a wrong type, leave the
        // property as it was. Number fields accept text only when the whole (trimmed) text is a number.
        Fill,
        // Self-fetching models: every mapped property is written. A missing key, a null, or a value that does
        // not convert clears the property (empty text, 0, false, no record, empty list). Number fields read
        // the leading number of a text ("15abc" -> 15, "abc" -> 0).
        Replace,
    };

    // How one property is mapped, built once per class and reused.
    enum class Kind { Text, Int, UInt, Int64, UInt64, Double, Float, Bool, StringList, Json, Record, RecordList,
                      VariantList, Unsupported };
    struct Property {
        QMetaProperty property;
        QByteArray name;                              // property name
        QString jsonKey;                              // JSON key (the rename, or the name)
        Kind kind = Kind::Unsupported;
        const QMetaObject* recordClass = nullptr;     // Record: its class; RecordList / VariantList: element
        QByteArray elementClassName;                  // VariantList: declared element class name (may be unknown)
        bool writable = false;
    };

    // The mapped properties of a class (declared below `base`, in declaration order, ancestors first).
    // A null base is the class's own (see the top of this file).
    static const QList<Property>& properties(const QMetaObject* meta,
                                             const QMetaObject* base = nullptr);

    // Fills `record` from a JSON object or a variant map (key by key).
    static void fill(QObject* record, const QJsonObject& json, Mode mode = Mode::Fill,
                     const QMetaObject* base = nullptr);
    static void fill(QObject* record, const QVariantMap& map, Mode mode = Mode::Fill,
                     const QMetaObject* base = nullptr);

    // Writes one JSON value into one property, converting it. A value that does not convert (or a null or
    // undefined one) leaves the property (Fill) or clears it (Replace). Returns whether a value was assigned.
    static bool assign(QObject* record, const Property& property, const QJsonValue& value, Mode mode = Mode::Fill);

    // A new record of `meta` made with its Q_INVOKABLE (QObject* parent) constructor and filled; null when
    // the class has no such constructor.
    static QObject* create(const QMetaObject* meta, const QJsonObject& json, QObject* parent = nullptr,
                           Mode mode = Mode::Fill);
    template <class T>
    static T* create(const QJsonObject& json, QObject* parent = nullptr, Mode mode = Mode::Fill)
    {
        return static_cast<T*>(create(&T::staticMetaObject, json, parent, mode));
    }
    template <class T>
    static QList<T*> createList(const QJsonArray& json, QObject* parent = nullptr, Mode mode = Mode::Fill)
    {
        QList<T*> out;
        for (const QJsonValue& v : json)
            if (v.isObject())
                out.append(create<T>(v.toObject(), parent, mode));
        return out;
    }

    // A list mapped element by element with `meta`: a dictionary becomes a record (QVariant holding QObject*),
    // a list is mapped the same way (QVariantList), anything else stays as it came.
    static QVariantList mapList(const QMetaObject* meta, const QJsonArray& json, QObject* parent,
                                Mode mode = Mode::Fill);

    // A record written back as JSON under its JSON keys (nested records and lists included); compact text.
    static QJsonObject toJsonObject(const QObject* record, const QMetaObject* base = nullptr);
    static QByteArray toJson(const QObject* record, const QMetaObject* base = nullptr);

    // The leading integer of a text, read the lenient way: white space skipped, an optional sign, the digits
    // up to the first other character; 0 when there are none; held at the limits of qint64.
    static qint64 leadingInteger(const QString& text);

    // Registered record classes (KIT_RECORD).
    static const QMetaObject* recordClass(const QByteArray& className);
    // The class whose properties, with its ancestors', are not mapped for records of `meta`.
    static const QMetaObject* mappingBase(const QMetaObject* meta);
    // Whether `meta` is `ancestor` or derives from it.
    static bool inherits(const QMetaObject* meta, const QMetaObject* ancestor);

    // Registration behind KIT_RECORD: one entry per record class.
    struct ListType {
        const QMetaObject* elementClass = nullptr;
        QMetaType listType;                                         // QList<T*>
        std::function<QVariant(const QList<QObject*>&)> make;       // QList<QObject*> -> QVariant(QList<T*>)
        std::function<QList<QObject*>(const QVariant&)> read;       // QVariant(QList<T*>) -> QList<QObject*>
    };
    static bool registerRecord(const ListType& type);
    static const ListType* listType(QMetaType listType);
};

template <class T>
bool registerRecord()
{
    ModelMapping::ListType t;
    t.elementClass = &T::staticMetaObject;
    t.listType = QMetaType::fromType<QList<T*>>();
    t.make = [](const QList<QObject*>& objects) {
        QList<T*> list;
        list.reserve(objects.size());
        for (QObject* o : objects)
            list.append(static_cast<T*>(o));
        return QVariant::fromValue(list);
    };
    t.read = [](const QVariant& v) {
        QList<QObject*> out;
        const QList<T*> list = v.value<QList<T*>>();
        out.reserve(list.size());
        for (T* o : list)
            out.append(o);
        return out;
    };
    return ModelMapping::registerRecord(t);
}

} // namespace kit

// Registers a record class (see the top of this file). Use at the namespace scope of the class, after it.
#define KIT_RECORD(Class) \
    inline const bool kit_record_registered_##Class = ::kit::registerRecord<Class>();
