#pragma once
#include "sfs/Array.h"
#include "sfs/Object.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sfs {

// Wire type codes of typed values.
enum class Type : quint8 {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Short = 3,
    Int = 4,
    Long = 5,
    Float = 6,
    Double = 7,
    UtfString = 8,
    BoolArray = 9,
    ByteArray = 10,
    ShortArray = 11,
    IntArray = 12,
    LongArray = 13,
    FloatArray = 14,
    DoubleArray = 15,
    UtfStringArray = 16,
    SfsArray = 17,
    SfsObject = 18,
    Class = 19,
};

// One typed value. The variant's alternative index equals the wire type code, so type() is free and
// the codec switches on it directly. Strings are kept as their UTF-8 bytes (std::string: no allocation
// for short ones) and converted to QString only when read as such.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, qint8, qint16, qint32, qint64, float, double, std::string,
                                 std::vector<bool>, QByteArray, std::vector<qint16>, std::vector<qint32>,
                                 std::vector<qint64>, std::vector<float>, std::vector<double>,
                                 std::vector<std::string>, Array, Object>;

    Value();
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    // Builds a value of wire type T from its storage type: Value::make<Type::Int>(5).
    template <Type T, typename... A>
    static Value make(A&&... args)
    {
        Value v;
        v.m_data.template emplace<std::size_t(T)>(std::forward<A>(args)...);
        return v;
    }
    static Value null() { return Value(); }
    static Value fromBool(bool v) { return make<Type::Bool>(v); }
    static Value fromByte(qint8 v) { return make<Type::Byte>(v); }
    static Value fromShort(qint16 v) { return make<Type::Short>(v); }
    static Value fromInt(qint32 v) { return make<Type::Int>(v); }
    static Value fromLong(qint64 v) { return make<Type::Long>(v); }
    static Value fromFloat(float v) { return make<Type::Float>(v); }
    static Value fromDouble(double v) { return make<Type::Double>(v); }
    static Value fromString(const QString& v);
    static Value fromUtf8(std::string v) { return make<Type::UtfString>(std::move(v)); }
    static Value fromByteArray(QByteArray v) { return make<Type::ByteArray>(std::move(v)); }
    static Value fromStringList(const QStringList& v);
    static Value fromArray(Array v);
    static Value fromObject(Object v);

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return m_data.index() == 0; }
    // BYTE, SHORT, INT, LONG, FLOAT or DOUBLE.
    bool isNumber() const;

    // Numeric reads whatever the numeric wire type (a BOOL reads as 0 or 1); other types give the default.
    qint64 toLongLong(qint64 defaultValue = 0) const;
    int toInt(int defaultValue = 0) const { return int(toLongLong(defaultValue)); }
    double toDouble(double defaultValue = 0) const;
    // The number as a whole number, never cut or rounded: BYTE, SHORT, INT and LONG as they are, FLOAT and
    // DOUBLE only when they hold a whole number within the 64-bit range; nothing for a fraction, an infinity,
    // NaN and every other type (a BOOL or a text included).
    std::optional<qint64> toWholeNumber() const;
    // A BOOL, or a number that is not 0.
    bool toBool(bool defaultValue = false) const;
    // A UTF_STRING as text; a null QString for every other type.
    QString toString() const;
    QStringList toStringList() const;
    const std::string* utf8() const { return std::get_if<std::string>(&m_data); }
    const Array* toArray() const { return std::get_if<Array>(&m_data); }
    Array* toArray() { return std::get_if<Array>(&m_data); }
    const Object* toObject() const { return std::get_if<Object>(&m_data); }
    Object* toObject() { return std::get_if<Object>(&m_data); }

    // The stored alternative of type X, or nullptr: value.get<std::vector<qint32>>().
    template <typename X>
    const X* get() const { return std::get_if<X>(&m_data); }
    const Storage& storage() const { return m_data; }
    Storage& storage() { return m_data; }

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    QString toDebugString(const QStringList& redactedKeys = {}) const;

private:
    Storage m_data;
};

QString typeName(Type type);

// Defined here, where Value is complete.
inline qsizetype Array::size() const { return qsizetype(m_items.size()); }
inline bool Array::isEmpty() const { return m_items.empty(); }
inline qsizetype Object::size() const { return qsizetype(m_entries.size()); }
inline bool Object::isEmpty() const { return m_entries.empty(); }

} // namespace sfs

#include <QMetaType>
Q_DECLARE_METATYPE(sfs::Value)
Q_DECLARE_METATYPE(sfs::Array)
Q_DECLARE_METATYPE(sfs::Object)
