/*
 * Conversions of one typed value. Constructors from Qt types store UTF-8 copies. Numeric reads
 * move between integer and floating types, either saturating or strictly whole. String reads
 * decode UTF-8 on demand. Equality defers to the variant, and the debug printer recurses through
 * arrays and objects. Type codes map to wire names by their numeric position.
 */
#include "sfs/Value.h"
#include <cmath>
#include <limits>

namespace sfs {

// Defaulted out of line, like Object's, so Array and Object in the variant are complete types
// where these members are generated.
Value::Value() = default;
Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

Value Value::fromString(const QString& v)
{
    return make<Type::UtfString>(v.toStdString());
}

Value Value::fromStringList(const QStringList& v)
{
    std::vector<std::string> items;
    items.reserve(std::size_t(v.size()));
    for (const QString& s : v)
        items.push_back(s.toStdString());
    return make<Type::UtfStringArray>(std::move(items));
}

Value Value::fromArray(Array v)
{
    return make<Type::SfsArray>(std::move(v));
}

Value Value::fromObject(Object v)
{
    return make<Type::SfsObject>(std::move(v));
}

// Relies on BYTE through DOUBLE being the contiguous codes 2 to 7; BOOL (code 1) is excluded, even
// though toLongLong accepts it.
bool Value::isNumber() const
{
    Type t = type();
    return t >= Type::Byte && t <= Type::Double;
}

namespace ValueDetail {

// A floating-point number truncated to a 64-bit integer, clamped to its range; NaN gives the default.
qint64 saturated(double d, qint64 defaultValue)
{
    // NaN cannot be compared or cast, so it yields the caller's default.
    if (std::isnan(d))
        return defaultValue;
    // The literal rounds to 2^63 as a double, so anything from 2^63 up, +infinity included, clamps
    // to max; without this, the cast below would be undefined behaviour.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // The cast truncates toward zero: -2.7 gives -2 and 2.9 gives 2.
    return qint64(d);
}

} // namespace ValueDetail

qint64 Value::toLongLong(qint64 defaultValue) const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_data) ? 1 : 0;
    case Type::Byte: return std::get<qint8>(m_data);
    case Type::Short: return std::get<qint16>(m_data);
    case Type::Int: return std::get<qint32>(m_data);
    case Type::Long: return std::get<qint64>(m_data);
    case Type::Float: return ValueDetail::saturated(std::get<float>(m_data), defaultValue);
    case Type::Double: return ValueDetail::saturated(std::get<double>(m_data), defaultValue);
    default: return defaultValue;
    }
}

double Value::toDouble(double defaultValue) const
{
    switch (type()) {
    case Type::Float: return std::get<float>(m_data);
    case Type::Double: return std::get<double>(m_data);
    case Type::Bool:
    case Type::Byte:
    case Type::Short:
    case Type::Int:
    // Integers pass through toLongLong; a LONG above 2^53 may lose precision as a double.
    case Type::Long: return double(toLongLong());
    default: return defaultValue;
    }
}

std::optional<qint64> Value::toWholeNumber() const
{
    switch (type()) {
    case Type::Byte:
    case Type::Short:
    case Type::Int:
    case Type::Long: return toLongLong();
    case Type::Float:
    case Type::Double: {
        const double d = toDouble();
        // -2^63 is the least qint64 and a double exactly; 2^63 is one past the greatest.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(d);
    }
    default: return std::nullopt;
    }
}

bool Value::toBool(bool defaultValue) const
{
    // BOOL is checked first because isNumber excludes it.
    if (const bool* b = std::get_if<bool>(&m_data))
        return *b;
    // Any number other than 0 reads as true, NaN included, since NaN != 0 holds.
    if (isNumber())
        return toDouble() != 0;
    return defaultValue;
}

QString Value::toString() const
{
    if (const std::string* s = std::get_if<std::string>(&m_data))
        return QString::fromUtf8(s->data(), qsizetype(s->size()));
    return QString();
}

QStringList Value::toStringList() const
{
    QStringList out;
    // Only UTF_STRING_ARRAY stores a vector of strings; every other type yields an empty list.
    if (const auto* list = std::get_if<std::vector<std::string>>(&m_data)) {
        out.reserve(qsizetype(list->size()));
        for (const std::string& s : *list)
            out.append(QString::fromUtf8(s.data(), qsizetype(s.size())));
    }
    return out;
}

bool Value::operator==(const Value& other) const
{
    // Variant equality treats different alternatives as unequal, so INT 1 != LONG 1, and a NaN
    // FLOAT or DOUBLE is unequal to itself. Objects compare with Object::operator==, which ignores
    // order.
    return m_data == other.m_data;
}

namespace ValueDetail {

template <typename T>
QString joinNumbers(const std::vector<T>& v)
{
    QStringList parts;
    for (const auto& x : v)
        parts.append(QString::number(x));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace ValueDetail

QString Value::toDebugString(const QStringList& redactedKeys) const
{
    switch (type()) {
    case Type::Null: return QStringLiteral("null");
    case Type::Bool: return std::get<bool>(m_data) ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Byte:
    case Type::Short:
    case Type::Int:
    case Type::Long: return QString::number(toLongLong());
    case Type::Float:
    case Type::Double: return QString::number(toDouble());
    // The text is quoted without escaping, so embedded quotes or commas are printed as they are.
    case Type::UtfString: return QLatin1Char('"') + toString() + QLatin1Char('"');
    case Type::BoolArray: {
        QStringList parts;
        for (bool b : std::get<std::vector<bool>>(m_data))
            parts.append(b ? QStringLiteral("true") : QStringLiteral("false"));
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    // Only the size is shown, which keeps binary content out of logs.
    case Type::ByteArray: return QStringLiteral("<%1 bytes>").arg(std::get<QByteArray>(m_data).size());
    case Type::ShortArray: return ValueDetail::joinNumbers(std::get<std::vector<qint16>>(m_data));
    case Type::IntArray: return ValueDetail::joinNumbers(std::get<std::vector<qint32>>(m_data));
    case Type::LongArray: return ValueDetail::joinNumbers(std::get<std::vector<qint64>>(m_data));
    case Type::FloatArray: return ValueDetail::joinNumbers(std::get<std::vector<float>>(m_data));
    case Type::DoubleArray: return ValueDetail::joinNumbers(std::get<std::vector<double>>(m_data));
    case Type::UtfStringArray: {
        QStringList parts;
        for (const QString& s : toStringList())
            parts.append(QLatin1Char('"') + s + QLatin1Char('"'));
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case Type::SfsArray: {
        QStringList parts;
        // redactedKeys is passed on so objects inside arrays still hide their redacted keys.
        for (const Value& v : std::get<Array>(m_data))
            parts.append(v.toDebugString(redactedKeys));
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case Type::SfsObject: return std::get<Object>(m_data).toDebugString(redactedKeys);
    // The variant has no alternative for CLASS, so type() never returns it; the case is listed so
    // the switch names every enumerator, and it ends in an empty string.
    case Type::Class: break;
    }
    return QString();
}

QString typeName(Type type)
{
    // Indexed by the type code, so the order must match the Type enum.
    static const char* const names[] = {"NULL", "BOOL", "BYTE", "SHORT", "INT", "LONG", "FLOAT", "DOUBLE",
                                        "UTF_STRING", "BOOL_ARRAY", "BYTE_ARRAY", "SHORT_ARRAY", "INT_ARRAY",
                                        "LONG_ARRAY", "FLOAT_ARRAY", "DOUBLE_ARRAY", "UTF_STRING_ARRAY",
                                        "SFS_ARRAY", "SFS_OBJECT", "CLASS"};
    auto i = std::size_t(type);
    // Codes past the table, such as ones taken from raw bytes, are named by number rather than
    // read out of bounds.
    return i < std::size(names) ? QString::fromLatin1(names[i]) : QStringLiteral("type %1").arg(i);
}

} // namespace sfs
