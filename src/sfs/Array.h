#pragma once
#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <vector>

namespace sfs {

class Value;
class Object;

// An ordered list of typed values (wire type SFS_ARRAY).
class Array {
public:
    Array();
    Array(std::initializer_list<Value> values);
    Array(const Array& other);
    Array(Array&& other) noexcept;
    Array& operator=(const Array& other);
    Array& operator=(Array&& other) noexcept;
    ~Array();

    qsizetype size() const;
    bool isEmpty() const;
    void reserve(qsizetype n);
    void clear();

    // Element i; the caller keeps i within 0 .. size() - 1.
    const Value& at(qsizetype i) const;
    Value& operator[](qsizetype i);
    // Element i or nullptr when i is out of range.
    const Value* value(qsizetype i) const;

    void append(Value value);

    // Typed reads of element i with the same conversions as Value (0, false or a null string when absent).
    qint64 toLongLong(qsizetype i, qint64 defaultValue = 0) const;
    int toInt(qsizetype i, int defaultValue = 0) const;
    double toDouble(qsizetype i, double defaultValue = 0) const;
    bool toBool(qsizetype i, bool defaultValue = false) const;
    QString toString(qsizetype i) const;
    const Object* object(qsizetype i) const;
    const Array* array(qsizetype i) const;

    std::vector<Value>& items() { return m_items; }
    const std::vector<Value>& items() const { return m_items; }
    std::vector<Value>::const_iterator begin() const;
    std::vector<Value>::const_iterator end() const;

    bool operator==(const Array& other) const;
    bool operator!=(const Array& other) const { return !(*this == other); }

private:
    std::vector<Value> m_items;
};

} // namespace sfs

#include "sfs/Value.h"
