/*
 * Maps between QObject records and JSON through Qt's meta-object system. properties() collects a
 * class's Q_PROPERTYs below its mapping base, gives each a Kind from its type, and caches the list
 * per (class, base) in a mutex-guarded registry. The same registry holds the registered
 * record-list types and record classes. fill() and assign() write JSON into writable properties,
 * converting loosely between text, numbers and booleans and creating nested records as children of
 * their holder. toJsonObject() walks the same properties back out, with a depth cap. A property's
 * kind is fixed when its list is first cached, so list types must be registered before then.
 */
#include "kit/ModelMapping.h"

#include <QJsonDocument>
#include <QMetaClassInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace kit {

namespace ModelMappingDetail {

// Caps nesting when writing JSON: values past it become null or empty objects, so a record that
// reaches itself through its properties stops instead of recursing.
constexpr int kMaxDepth = 32;

// One mutex guards all three tables. Lookups return pointers and references into node-based maps,
// which stay valid after the lock is released because entries are never erased here.
struct Registry {
    QMutex mutex;
    std::unordered_map<int, ModelMapping::ListType> lists;          // QList<T*> meta type id -> entry
    QHash<QByteArray, const QMetaObject*> classes;                   // class name -> meta object
    // (class, base) -> mapped properties; node-based so references stay valid as it grows.
    std::unordered_map<const QMetaObject*, std::unordered_map<const QMetaObject*, QList<ModelMapping::Property>>>
        properties;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Empty when neither the class nor a base declares the key; indexOfClassInfo also finds inherited
// infos, so a base's rename: applies to subclasses.
QByteArray classInfo(const QMetaObject* meta, const QByteArray& key)
{
    const int i = meta->indexOfClassInfo(key.constData());
    return i >= 0 ? QByteArray(meta->classInfo(i).value()) : QByteArray();
}

// Plain types map by id; a pointer to a QObject subclass is a Record, and a registered QList type
// is a RecordList. QVariantList counts as Json here and becomes VariantList only in properties(),
// when an element: class info names its class.
ModelMapping::Kind kindOf(const QMetaType& type)
{
    using K = ModelMapping::Kind;
    switch (type.id()) {
    case QMetaType::QString: return K::Text;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar: return K::Int;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar: return K::UInt;
    case QMetaType::LongLong:
    case QMetaType::Long: return K::Int64;
    case QMetaType::ULongLong:
    case QMetaType::ULong: return K::UInt64;
    case QMetaType::Double: return K::Double;
    case QMetaType::Float: return K::Float;
    case QMetaType::Bool: return K::Bool;
    case QMetaType::QStringList: return K::StringList;
    case QMetaType::QVariant:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray: return K::Json;
    default: break;
    }
    if ((type.flags() & QMetaType::PointerToQObject) && type.metaObject())
        return K::Record;
    if (ModelMapping::listType(type))
        return K::RecordList;
    return K::Unsupported;
}

// Integer limits of a kind.
void limits(ModelMapping::Kind kind, const QMetaType& type, long double& lo, long double& hi)
{
    using K = ModelMapping::Kind;
    // Short and char types are narrowed by their own id first, because kindOf folds them into Int
    // or UInt. A ushort therefore gets 0..65535 rather than uint's range. Non-integer kinds fall
    // to the quint64 range.
    switch (type.id()) {
    case QMetaType::Short: lo = std::numeric_limits<short>::min(); hi = std::numeric_limits<short>::max(); return;
    case QMetaType::SChar: lo = std::numeric_limits<signed char>::min(); hi = std::numeric_limits<signed char>::max(); return;
    case QMetaType::UShort: lo = 0; hi = std::numeric_limits<unsigned short>::max(); return;
    case QMetaType::UChar: lo = 0; hi = std::numeric_limits<unsigned char>::max(); return;
    default: break;
    }
    switch (kind) {
    case K::Int: lo = std::numeric_limits<int>::min(); hi = std::numeric_limits<int>::max(); return;
    case K::UInt: lo = 0; hi = std::numeric_limits<uint>::max(); return;
    case K::Int64: lo = std::numeric_limits<qint64>::min(); hi = std::numeric_limits<qint64>::max(); return;
    default: lo = 0; hi = std::numeric_limits<quint64>::max(); return;
    }
}

// A JSON number as text: integers without a fraction ("12"), others in their shortest form ("1.5").
QString numberText(const QJsonValue& v)
{
    // toInteger returns the given default when the value is not an exact qint64, so the minimum
    // serves as a sentinel.
    const double d = v.toDouble();
    const qint64 i = v.toInteger(std::numeric_limits<qint64>::min());
    // A genuine minimum is told apart from the sentinel by comparing the double.
    if (i != std::numeric_limits<qint64>::min() || d == double(std::numeric_limits<qint64>::min()))
        return QString::number(i);
    // Whole doubles beyond qint64 print without an exponent (1e20 gives "100000000000000000000").
    // From 1e21 up, the shortest form with an exponent is used.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e21)
        return QString::number(d, 'f', 0);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// The leading integer of a text after white space (optional sign and digits), held at the limits; 0 when
// there are no digits.
long double leadingInteger(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        negative = s.at(i++) == u'-';
    long double value = 0;
    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
        value = value * 10 + (s.at(i).unicode() - u'0');
        // Capping keeps a long digit run from growing toward infinity while staying above every
        // limit. "99999999999999999999" still clamps to the type's maximum.
        if (value > 1e30L)
            value = 1e30L; // far beyond every limit; the caller clamps
        ++i;
    }
    // Parsing stops at the first non-digit: "  -12px" gives -12, and "abc" or "-" give 0.
    return negative ? -value : value;
}

// The leading decimal number of a text after white space; 0 when there is none.
double leadingDouble(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s.at(i).isSpace())
        ++i;
    // The number is only measured here and parsed once at the end. " 1.5e3kg" takes "1.5e3" and
    // gives 1500, while "2e" or "2e+" keep just "2", because an exponent needs a digit.
    const qsizetype start = i;
    auto digit = [&](qsizetype k) { return k < n && s.at(k) >= u'0' && s.at(k) <= u'9'; };
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    bool any = false;
    while (digit(i)) { ++i; any = true; }
    if (i < n && s.at(i) == u'.') {
        ++i;
        while (digit(i)) { ++i; any = true; }
    }
    // A sign or dot with no digit, such as "-." or ".", is not a number and gives 0.
    if (!any)
        return 0;
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s.at(j) == u'+' || s.at(j) == u'-'))
            ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double d = s.mid(start, i - start).toDouble(&ok);
    return ok ? d : 0;
}

// True when the text begins, after white space, an optional sign and leading zeros, with Y, y, T, t or 1-9.
bool textBool(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s.at(i).isSpace())
        ++i;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    // With zeros skipped, "007" is true, while "000", "-0" and "0.5" are false ('.' is not
    // accepted). "yes", "true" and "1" are true; "no" and "" are false.
    while (i < n && s.at(i) == u'0')
        ++i;
    if (i >= n)
        return false;
    const QChar c = s.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

bool isIntegerKind(ModelMapping::Kind k)
{
    using K = ModelMapping::Kind;
    return k == K::Int || k == K::UInt || k == K::Int64 || k == K::UInt64;
}

QVariant integerVariant(ModelMapping::Kind kind, long double v)
{
    using K = ModelMapping::Kind;
    switch (kind) {
    case K::Int: return QVariant::fromValue(int(v));
    case K::UInt: return QVariant::fromValue(uint(v));
    case K::Int64: return QVariant::fromValue(qint64(v));
    default: return QVariant::fromValue(quint64(v));
    }
}

// An integer from a JSON number, cut toward zero and held at the type's limits.
QVariant integerFromNumber(const ModelMapping::Property& p, const QJsonValue& v)
{
    long double lo, hi;
    limits(p.kind, p.property.metaType(), lo, hi);
    long double x;
    // An exact integer is taken whole, so a large qint64 keeps every digit. Otherwise the double
    // is cut toward zero: 2.9 gives 2, -2.9 gives -2, and 3e10 into an int gives INT_MAX.
    const qint64 i = v.toInteger(std::numeric_limits<qint64>::min());
    if (i != std::numeric_limits<qint64>::min())
        x = i;
    else
        x = std::trunc((long double)v.toDouble());
    return integerVariant(p.kind, std::clamp(x, lo, hi));
}

QVariant integerFromText(const ModelMapping::Property& p, const QString& text, ModelMapping::Mode mode)
{
    long double lo, hi;
    limits(p.kind, p.property.metaType(), lo, hi);
    // Replace reads the leading integer, so "12abc" gives 12 and "1e3" gives 1. Other modes need
    // the whole trimmed text to parse: first as signed, then as unsigned (for values above
    // qint64), then as a double cut toward zero ("1e3" gives 1000, "2.7" gives 2). Anything else
    // gives an invalid result.
    if (mode == ModelMapping::Mode::Replace)
        return integerVariant(p.kind, std::clamp(leadingInteger(text), lo, hi));
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok)
        return integerVariant(p.kind, std::clamp((long double)i, lo, hi));
    const qulonglong u = t.toULongLong(&ok);
    if (ok)
        return integerVariant(p.kind, std::clamp((long double)u, lo, hi));
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d))
        return integerVariant(p.kind, std::clamp(std::trunc((long double)d), lo, hi));
    return {};
}

QVariant doubleFromText(const QString& text, ModelMapping::Mode mode)
{
    // Replace takes the leading number ("3.5kg" gives 3.5, "kg" gives 0). Other modes need the
    // whole trimmed text to be a number, or give an invalid result.
    if (mode == ModelMapping::Mode::Replace)
        return leadingDouble(text);
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

QList<QObject*> readRecordList(const QObject* record, const ModelMapping::Property& p)
{
    const ModelMapping::ListType* lt = ModelMapping::listType(p.property.metaType());
    return lt ? lt->read(p.property.read(record)) : QList<QObject*>();
}

// Only old records parented to the owner and not in kept are deleted, so records carried into the
// new value or owned elsewhere survive. Deletion waits for the event loop.
void dropOwned(QObject* owner, const QList<QObject*>& old, const QList<QObject*>& kept)
{
    for (QObject* o : old)
        if (o && o->parent() == owner && !kept.contains(o))
            o->deleteLater();
}

// Collects QObject pointers from the list and from lists nested in it at any depth, skipping all
// other values.
QList<QObject*> objectsIn(const QVariantList& list)
{
    QList<QObject*> out;
    for (const QVariant& v : list) {
        if (QObject* o = v.value<QObject*>())
            out.append(o);
        else if (v.metaType().id() == QMetaType::QVariantList)
            out.append(objectsIn(v.toList()));
    }
    return out;
}

QJsonValue toJsonValue(const QVariant& v, int depth);

QJsonArray variantListToJson(const QVariantList& list, int depth)
{
    QJsonArray a;
    for (const QVariant& e : list)
        a.append(toJsonValue(e, depth + 1));
    return a;
}

QJsonObject recordToJson(const QObject* record, const QMetaObject* base, int depth);

// A QObject becomes an object of its mapped properties, a QVariantList becomes an array converted
// element by element, and anything else goes through QJsonValue::fromVariant.
QJsonValue toJsonValue(const QVariant& v, int depth)
{
    if (depth > kMaxDepth)
        return QJsonValue::Null;
    if (QObject* o = v.value<QObject*>())
        return recordToJson(o, nullptr, depth + 1);
    if (v.metaType().id() == QMetaType::QVariantList)
        return variantListToJson(v.toList(), depth);
    return QJsonValue::fromVariant(v);
}

QJsonObject recordToJson(const QObject* record, const QMetaObject* base, int depth)
{
    QJsonObject out;
    if (!record || depth > kMaxDepth)
        return out;
    using K = ModelMapping::Kind;
    for (const ModelMapping::Property& p : ModelMapping::properties(record->metaObject(), base)) {
        if (!p.property.isReadable() || p.kind == K::Unsupported)
            continue;
        const QVariant v = p.property.read(record);
        QJsonValue j;
        switch (p.kind) {
        case K::Text: j = v.toString(); break;
        case K::Int:
        case K::UInt:
        case K::Int64: j = QJsonValue(v.toLongLong()); break;
        case K::UInt64: {
            // Values above qint64's maximum go out as doubles, so 2^64-1 loses its low digits
            // instead of turning negative.
            const quint64 u = v.toULongLong();
            j = u <= quint64(std::numeric_limits<qint64>::max()) ? QJsonValue(qint64(u)) : QJsonValue(double(u));
            break;
        }
        case K::Double:
        case K::Float: j = v.toDouble(); break;
        case K::Bool: j = v.toBool(); break;
        case K::StringList: j = QJsonArray::fromStringList(v.toStringList()); break;
        case K::Record: {
            QObject* o = v.value<QObject*>();
            j = o ? QJsonValue(recordToJson(o, nullptr, depth + 1)) : QJsonValue(QJsonValue::Null);
            break;
        }
        case K::RecordList: {
            QJsonArray a;
            // Elements past the depth cap become null but keep their place; a null element becomes
            // an empty object.
            for (QObject* o : readRecordList(record, p))
                a.append(depth + 1 > kMaxDepth ? QJsonValue(QJsonValue::Null)
                                               : QJsonValue(recordToJson(o, nullptr, depth + 1)));
            j = a;
            break;
        }
        case K::VariantList: j = variantListToJson(v.toList(), depth); break;
        case K::Json: j = toJsonValue(v, depth); break;
        case K::Unsupported: break;
        }
        // The key honours rename:, so output uses the same JSON names that fill() reads.
        out.insert(p.jsonKey, j);
    }
    return out;
}

} // namespace ModelMappingDetail

bool ModelMapping::registerRecord(const ListType& type)
{
    auto& r = ModelMappingDetail::registry();
    QMutexLocker lock(&r.mutex);
    // A second registration for the same list type replaces the first. The element class becomes
    // findable by name for element: class infos.
    r.lists[type.listType.id()] = type;
    r.classes.insert(QByteArray(type.elementClass->className()), type.elementClass);
    return true;
}

const ModelMapping::ListType* ModelMapping::listType(QMetaType listType)
{
    if (!listType.isValid())
        return nullptr;
    auto& r = ModelMappingDetail::registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.lists.find(listType.id());
    return it == r.lists.end() ? nullptr : &it->second;
}

const QMetaObject* ModelMapping::recordClass(const QByteArray& className)
{
    auto& r = ModelMappingDetail::registry();
    QMutexLocker lock(&r.mutex);
    return r.classes.value(className, nullptr);
}

bool ModelMapping::inherits(const QMetaObject* meta, const QMetaObject* ancestor)
{
    for (const QMetaObject* m = meta; m; m = m->superClass())
        if (m == ancestor)
            return true;
    return false;
}

const QMetaObject* ModelMapping::mappingBase(const QMetaObject* meta)
{
    // Only each class's own infos are checked (from classInfoOffset), so the nearest class
    // declaring mapping:base wins, and QObject is used when none does.
    for (const QMetaObject* m = meta; m; m = m->superClass())
        for (int i = m->classInfoOffset(); i < m->classInfoCount(); ++i)
            if (qstrcmp(m->classInfo(i).name(), "mapping:base") == 0)
                return m;
    return &QObject::staticMetaObject;
}

qint64 ModelMapping::leadingInteger(const QString& text)
{
    // Same parse as the helper, clamped to qint64: "99999999999999999999" gives qint64's maximum.
    const long double v = ModelMappingDetail::leadingInteger(text);
    return qint64(std::clamp(v, (long double)std::numeric_limits<qint64>::min(),
                             (long double)std::numeric_limits<qint64>::max()));
}

const QList<ModelMapping::Property>& ModelMapping::properties(const QMetaObject* meta, const QMetaObject* base)
{
    // Without a base, mapping starts below the nearest class that declares mapping:base, or below
    // QObject.
    if (!base)
        base = mappingBase(meta);
    auto& r = ModelMappingDetail::registry();
    {
        // A cached list is returned by reference into the node-based map, which stays valid as the
        // map grows.
        QMutexLocker lock(&r.mutex);
        auto& perBase = r.properties[meta];
        auto it = perBase.find(base);
        if (it != perBase.end())
            return it->second;
    }
    // Build outside the lock (kindOf consults the registry).
    QList<Property> list;
    // Properties of base and its ancestors are skipped. When meta does not derive from base, only
    // QObject's are skipped, so objectName is never mapped.
    const int first = inherits(meta, base) ? base->propertyCount() : QObject::staticMetaObject.propertyCount();
    for (int i = first; i < meta->propertyCount(); ++i) {
        Property p;
        p.property = meta->property(i);
        p.name = p.property.name();
        // Q_CLASSINFO("rename:userId", "user_id") maps the property userId to the key "user_id".
        const QByteArray rename = ModelMappingDetail::classInfo(meta, "rename:" + p.name);
        p.jsonKey = QString::fromUtf8(rename.isEmpty() ? p.name : rename);
        p.writable = p.property.isWritable();
        const QMetaType type = p.property.metaType();
        p.kind = ModelMappingDetail::kindOf(type);
        if (p.kind == Kind::Record) {
            p.recordClass = type.metaObject();
        } else if (p.kind == Kind::RecordList) {
            // Never null here: kindOf gives RecordList only for a registered list type.
            p.recordClass = listType(type)->elementClass;
        } else if (type.id() == QMetaType::QVariantList) {
            // The class is looked up among registered records. When it is unregistered,
            // recordClass stays null and assign keeps the elements as plain variants.
            p.elementClassName = ModelMappingDetail::classInfo(meta, "element:" + p.name);
            if (!p.elementClassName.isEmpty()) {
                p.kind = Kind::VariantList;
                p.recordClass = recordClass(p.elementClassName);
            }
        }
        list.append(p);
    }
    // Another thread may have built the same list in the meantime, so the first non-empty list
    // stored is kept. An empty list is never stored, so a class without mapped properties is
    // rebuilt on each call.
    QMutexLocker lock(&r.mutex);
    auto& slot = r.properties[meta][base];
    if (slot.isEmpty() && !list.isEmpty())
        slot = std::move(list);
    return slot;
}

void ModelMapping::fill(QObject* record, const QJsonObject& json, Mode mode, const QMetaObject* base)
{
    if (!record)
        return;
    for (const Property& p : properties(record->metaObject(), base)) {
        if (!p.writable || p.kind == Kind::Unsupported)
            continue;
        auto it = json.constFind(p.jsonKey);
        // A missing key clears the property in Replace mode, because assign writes the type's
        // default. Fill leaves the property as it is.
        if (it == json.constEnd()) {
            if (mode == Mode::Replace)
                assign(record, p, QJsonValue(QJsonValue::Undefined), mode);
            continue;
        }
        // A null or wrongly typed value leaves out invalid in assign: Fill then keeps the old
        // value, and Replace clears it.
        assign(record, p, it.value(), mode);
    }
}

void ModelMapping::fill(QObject* record, const QVariantMap& map, Mode mode, const QMetaObject* base)
{
    fill(record, QJsonObject::fromVariantMap(map), mode, base);
}

bool ModelMapping::assign(QObject* record, const Property& p, const QJsonValue& value, Mode mode)
{
    namespace D = ModelMappingDetail;
    if (!record || !p.writable)
        return false;
    QVariant out;
    QList<QObject*> oldObjects;   // owned records that the new value replaces
    QList<QObject*> newObjects;
    switch (p.kind) {
    case Kind::Text:
        // Numbers arrive as numberText gives them (12 as "12", 1.5 as "1.5") and booleans as "1"
        // or "0". Arrays and objects leave the text unset.
        if (value.isString())
            out = value.toString();
        else if (value.isDouble())
            out = D::numberText(value);
        else if (value.isBool())
            out = QString(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case Kind::Int:
    case Kind::UInt:
    case Kind::Int64:
    case Kind::UInt64:
        if (value.isDouble())
            out = D::integerFromNumber(p, value);
        else if (value.isString())
            out = D::integerFromText(p, value.toString(), mode);
        else if (value.isBool())
            out = D::integerVariant(p.kind, value.toBool() ? 1 : 0);
        break;
    case Kind::Double:
    case Kind::Float:
        if (value.isDouble())
            out = value.toDouble();
        else if (value.isString())
            out = D::doubleFromText(value.toString(), mode);
        else if (value.isBool())
            out = value.toBool() ? 1.0 : 0.0;
        break;
    case Kind::Bool:
        if (value.isBool())
            out = value.toBool();
        else if (value.isDouble())
            out = value.toDouble() != 0;
        else if (value.isString())
            out = D::textBool(value.toString());
        break;
    case Kind::StringList:
        if (value.isArray()) {
            QStringList list;
            for (const QJsonValue& e : value.toArray()) {
                if (e.isString())
                    list.append(e.toString());
                else if (e.isDouble())
                    list.append(D::numberText(e));
                else if (e.isBool())
                    list.append(e.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            }
            out = list;
        }
        break;
    case Kind::Json:
        // Map, list and JSON container types take only a matching JSON shape. QVariant and
        // QJsonValue take anything but null or undefined.
        switch (p.property.metaType().id()) {
        case QMetaType::QVariant:
            if (!value.isNull() && !value.isUndefined())
                out = QVariant::fromValue(value.toVariant());
            break;
        case QMetaType::QVariantMap:
            if (value.isObject())
                out = value.toObject().toVariantMap();
            break;
        case QMetaType::QVariantList:
            if (value.isArray())
                out = value.toArray().toVariantList();
            break;
        case QMetaType::QJsonValue:
            if (!value.isNull() && !value.isUndefined())
                out = QVariant::fromValue(value);
            break;
        case QMetaType::QJsonObject:
            if (value.isObject())
                out = value.toObject();
            break;
        case QMetaType::QJsonArray:
            if (value.isArray())
                out = value.toArray();
            break;
        default: break;
        }
        break;
    case Kind::Record:
        // Replace marks the old child even when the new value is missing or not an object, so it
        // is released once the cleared property is written. Fill keeps it unless a new object
        // replaces it.
        if (value.isObject() || mode == Mode::Replace) {
            if (QObject* old = p.property.read(record).value<QObject*>())
                oldObjects.append(old);
        }
        if (value.isObject()) {
            // Created as a child of the record and filled in the same mode, so the holder owns its
            // nested records.
            QObject* o = create(p.recordClass, value.toObject(), record, mode);
            if (o) {
                newObjects.append(o);
                // A QVariant of the property's own pointer type, so write() accepts it.
                QVariant v = QVariant::fromValue(o);
                if (v.convert(p.property.metaType()))
                    out = v;
            }
        }
        break;
    case Kind::RecordList:
        if (value.isArray() || mode == Mode::Replace)
            oldObjects = D::readRecordList(record, p);
        if (value.isArray()) {
            // Non-object elements are skipped, so [{…}, 3, {…}] gives a list of two records.
            for (const QJsonValue& e : value.toArray())
                if (e.isObject())
                    if (QObject* o = create(p.recordClass, e.toObject(), record, mode))
                        newObjects.append(o);
            out = listType(p.property.metaType())->make(newObjects);
        }
        break;
    case Kind::VariantList:
        if (value.isArray() || mode == Mode::Replace)
            oldObjects = D::objectsIn(p.property.read(record).toList());
        if (value.isArray()) {
            // Without an element class, the array becomes plain variants holding no records, so
            // newObjects stays empty.
            const QVariantList list = p.recordClass ? mapList(p.recordClass, value.toArray(), record, mode)
                                                    : value.toArray().toVariantList();
            newObjects = D::objectsIn(list);
            out = list;
        }
        break;
    case Kind::Unsupported:
        return false;
    }

    bool assigned = out.isValid();
    if (!assigned) {
        if (mode == Mode::Fill) {
            // Records made for a value that could not be used (such as a failed pointer
            // conversion) are deleted, and the old value stays.
            D::dropOwned(record, newObjects, {});
            return false;
        }
        out = QVariant(); // write() turns it into the type's default: empty text, 0, false, no record, empty list
    }
    // On a failed write, only the new records are dropped, and the old ones stay in place.
    if (!p.property.write(record, out)) {
        D::dropOwned(record, newObjects, {});
        return false;
    }
    // Old children are deleted only after a successful write, and only when the new value does not
    // also hold them.
    D::dropOwned(record, oldObjects, newObjects);
    return assigned;
}

QObject* ModelMapping::create(const QMetaObject* meta, const QJsonObject& json, QObject* parent, Mode mode)
{
    if (!meta)
        return nullptr;
    // Tries a Q_INVOKABLE constructor taking a QObject* parent first, then a no-argument one that
    // is parented afterwards. A class with neither gives nullptr, and nothing is filled.
    QObject* o = meta->newInstance(Q_ARG(QObject*, parent));
    if (!o) {
        o = meta->newInstance();
        if (o && parent)
            o->setParent(parent);
    }
    if (o)
        fill(o, json, mode);
    return o;
}

QVariantList ModelMapping::mapList(const QMetaObject* meta, const QJsonArray& json, QObject* parent, Mode mode)
{
    QVariantList out;
    out.reserve(json.size());
    // Objects become records, nested arrays become nested lists of the same class, and scalars
    // become plain variants, so [{…}, [{…}], 5] keeps its shape. A failed create appends a variant
    // holding a null QObject*.
    for (const QJsonValue& v : json) {
        if (v.isObject())
            out.append(QVariant::fromValue(create(meta, v.toObject(), parent, mode)));
        else if (v.isArray())
            out.append(QVariant(mapList(meta, v.toArray(), parent, mode)));
        else
            out.append(v.toVariant());
    }
    return out;
}

QJsonObject ModelMapping::toJsonObject(const QObject* record, const QMetaObject* base)
{
    return ModelMappingDetail::recordToJson(record, base, 0);
}

QByteArray ModelMapping::toJson(const QObject* record, const QMetaObject* base)
{
    return QJsonDocument(toJsonObject(record, base)).toJson(QJsonDocument::Compact);
}

} // namespace kit
