#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sfs {

class Value;
class Array;

// A map from UTF-8 keys to typed values (wire type SFS_OBJECT). Keys are unique; entries keep the
// order in which they were first put, which is the order they are written in.
class Object {
public:
    using Entry = std::pair<std::string, Value>;

    Object();
    Object(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    qsizetype size() const;
    bool isEmpty() const;
    void reserve(qsizetype n);
    void clear();

    bool contains(std::string_view key) const;
    // The value under key, or nullptr.
    const Value* value(std::string_view key) const;
    Value* value(std::string_view key);
    bool remove(std::string_view key);

    // Puts a value, replacing the one under the same key.
    void put(std::string key, Value value);
    void putNull(std::string key);
    void putBool(std::string key, bool v);
    void putByte(std::string key, qint8 v);
    void putShort(std::string key, qint16 v);
    void putInt(std::string key, qint32 v);
    void putLong(std::string key, qint64 v);
    void putFloat(std::string key, float v);
    void putDouble(std::string key, double v);
    void putString(std::string key, const QString& v);
    void putUtf8(std::string key, std::string v);
    void putByteArray(std::string key, QByteArray v);
    void putStringArray(std::string key, const QStringList& v);
    void putArray(std::string key, Array v);
    void putObject(std::string key, Object v);

    // Typed reads: every integer wire type (and FLOAT/DOUBLE, truncated) reads as a number; a missing key
    // reads as the default (0, false, a null string, nullptr).
    qint64 toLongLong(std::string_view key, qint64 defaultValue = 0) const;
    int toInt(std::string_view key, int defaultValue = 0) const;
    double toDouble(std::string_view key, double defaultValue = 0) const;
    // The value under key as a whole number from min to max (Value::toWholeNumber: nothing is cut or
    // rounded); nothing when the key is missing or its value is not a whole number within that range.
    std::optional<qint64> toWholeNumber(std::string_view key, qint64 min = std::numeric_limits<qint64>::min(),
                                        qint64 max = std::numeric_limits<qint64>::max()) const;
    bool toBool(std::string_view key, bool defaultValue = false) const;
    QString toString(std::string_view key) const;
    QStringList toStringList(std::string_view key) const;
    const Object* object(std::string_view key) const;
    const Array* array(std::string_view key) const;

    std::vector<Entry>& entries() { return m_entries; }
    const std::vector<Entry>& entries() const { return m_entries; }

    // Equal when both hold the same keys with equal values, in any order.
    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }

    // A readable one-line form for logs; the values of the keys in redactedKeys (at any depth) print as ***.
    QString toDebugString(const QStringList& redactedKeys = {}) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace sfs

#include "sfs/Value.h"
