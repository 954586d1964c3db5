/*
 * A map from UTF-8 keys to values, kept as a flat vector of key/value pairs that is searched
 * linearly, so lookup, put and remove cost time in proportion to the entry count. Every typed putX
 * builds a Value and goes through put, which keeps keys unique. Every typed read goes through
 * value() and then hands over to the matching Value conversion, falling back to the default when
 * the key is missing. Equality ignores entry order, and the debug form recurses through
 * Value::toDebugString.
 */
#include "sfs/Object.h"

namespace sfs {

// Defaulted here rather than inline, so the member-wise copy, move and destruction of entries that
// hold Value are generated where Value is a complete type.
Object::Object() = default;
Object::Object(const Object& other) = default;
Object::Object(Object&& other) noexcept = default;
Object& Object::operator=(const Object& other) = default;
Object& Object::operator=(Object&& other) noexcept = default;
Object::~Object() = default;

void Object::reserve(qsizetype n)
{
    m_entries.reserve(std::size_t(n));
}

void Object::clear()
{
    m_entries.clear();
}

bool Object::contains(std::string_view key) const
{
    return value(key) != nullptr;
}

// Returns the first entry whose key matches. When entries are added only through put, that is the
// only match; entries() allows direct insertion, and then any later duplicate is shadowed.
const Value* Object::value(std::string_view key) const
{
    for (const Entry& e : m_entries) {
        if (e.first == key)
            return &e.second;
    }
    return nullptr;
}

// The pointer refers into the vector, so a later put of a new key (emplace_back may reallocate) or
// a remove can invalidate it.
Value* Object::value(std::string_view key)
{
    for (Entry& e : m_entries) {
        if (e.first == key)
            return &e.second;
    }
    return nullptr;
}

// Erasing shifts the later entries down, which keeps the insertion order of the rest; an absent
// key leaves everything as it was and returns false.
bool Object::remove(std::string_view key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

// A known key is overwritten in place and keeps its position. For example, put a=1, put b=2, put
// a=3 leaves the order a:3, b:2.
void Object::put(std::string key, Value v)
{
    if (Value* existing = value(key))
        *existing = std::move(v);
    else
        m_entries.emplace_back(std::move(key), std::move(v));
}

// Stores the Null alternative, so contains(key) becomes true even though the value is null.
void Object::putNull(std::string key) { put(std::move(key), Value()); }
void Object::putBool(std::string key, bool v) { put(std::move(key), Value::fromBool(v)); }
void Object::putByte(std::string key, qint8 v) { put(std::move(key), Value::fromByte(v)); }
void Object::putShort(std::string key, qint16 v) { put(std::move(key), Value::fromShort(v)); }
void Object::putInt(std::string key, qint32 v) { put(std::move(key), Value::fromInt(v)); }
void Object::putLong(std::string key, qint64 v) { put(std::move(key), Value::fromLong(v)); }
void Object::putFloat(std::string key, float v) { put(std::move(key), Value::fromFloat(v)); }
void Object::putDouble(std::string key, double v) { put(std::move(key), Value::fromDouble(v)); }
void Object::putString(std::string key, const QString& v) { put(std::move(key), Value::fromString(v)); }
void Object::putUtf8(std::string key, std::string v) { put(std::move(key), Value::fromUtf8(std::move(v))); }
void Object::putByteArray(std::string key, QByteArray v) { put(std::move(key), Value::fromByteArray(std::move(v))); }
void Object::putStringArray(std::string key, const QStringList& v) { put(std::move(key), Value::fromStringList(v)); }
void Object::putArray(std::string key, Array v) { put(std::move(key), Value::fromArray(std::move(v))); }
void Object::putObject(std::string key, Object v) { put(std::move(key), Value::fromObject(std::move(v))); }

// The default also comes back when the key holds a non-numeric type, because Value::toLongLong
// returns it for those types.
qint64 Object::toLongLong(std::string_view key, qint64 defaultValue) const
{
    const Value* v = value(key);
    return v ? v->toLongLong(defaultValue) : defaultValue;
}

int Object::toInt(std::string_view key, int defaultValue) const
{
    // The 64-bit result is narrowed without a range check; use toWholeNumber with bounds when the
    // range matters.
    return int(toLongLong(key, defaultValue));
}

double Object::toDouble(std::string_view key, double defaultValue) const
{
    const Value* v = value(key);
    return v ? v->toDouble(defaultValue) : defaultValue;
}

// For bounds 0..10: a DOUBLE 3.0 gives 3, a DOUBLE 3.5 gives nothing, an INT 12 gives nothing, and
// a missing key gives nothing.
std::optional<qint64> Object::toWholeNumber(std::string_view key, qint64 min, qint64 max) const
{
    const Value* v = value(key);
    const std::optional<qint64> n = v ? v->toWholeNumber() : std::nullopt;
    if (!n || *n < min || *n > max)
        return std::nullopt;
    return n;
}

bool Object::toBool(std::string_view key, bool defaultValue) const
{
    const Value* v = value(key);
    return v ? v->toBool(defaultValue) : defaultValue;
}

// A missing key and a value that is not UTF_STRING both give a null QString; use contains() to
// tell them apart.
QString Object::toString(std::string_view key) const
{
    const Value* v = value(key);
    return v ? v->toString() : QString();
}

QStringList Object::toStringList(std::string_view key) const
{
    const Value* v = value(key);
    return v ? v->toStringList() : QStringList();
}

// Gives nullptr both for a missing key and for a value of another type. The pointer lives inside
// the entry and is invalidated in the same way as value().
const Object* Object::object(std::string_view key) const
{
    const Value* v = value(key);
    return v ? v->toObject() : nullptr;
}

const Array* Object::array(std::string_view key) const
{
    const Value* v = value(key);
    return v ? v->toArray() : nullptr;
}

// Because keys are unique, equal sizes plus every key of this being found in other means both hold
// the same key set. The lookup is linear, so the comparison is quadratic in the entry count.
bool Object::operator==(const Object& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (const Entry& e : m_entries) {
        const Value* v = other.value(e.first);
        if (!v || !(*v == e.second))
            return false;
    }
    return true;
}

// A redacted key hides its whole value, nested objects included. redactedKeys is passed down so
// keys match at any depth: {user:{pw:"x"}} with ["pw"] prints as {user:{pw:***}}.
QString Object::toDebugString(const QStringList& redactedKeys) const
{
    QStringList parts;
    parts.reserve(size());
    for (const Entry& e : m_entries) {
        QString key = QString::fromUtf8(e.first.data(), qsizetype(e.first.size()));
        QString text = redactedKeys.contains(key) ? QStringLiteral("***") : e.second.toDebugString(redactedKeys);
        parts.append(key + QLatin1Char(':') + text);
    }
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace sfs
