/*
 * Array keeps its values in a std::vector. It offers unchecked indexed access, plus checked reads
 * that fall back to a default or nullptr.
 */
#include "sfs/Array.h"

namespace sfs {

Array::Array() = default;
Array::Array(std::initializer_list<Value> values) : m_items(values) {}
Array::Array(const Array& other) = default;
Array::Array(Array&& other) noexcept = default;
Array& Array::operator=(const Array& other) = default;
Array& Array::operator=(Array&& other) noexcept = default;
Array::~Array() = default;

void Array::reserve(qsizetype n)
{
    m_items.reserve(std::size_t(n));
}

void Array::clear()
{
    m_items.clear();
}

const Value& Array::at(qsizetype i) const
{
    // There is no bounds check, so an out-of-range i is undefined behaviour; value() is the
    // checked form.
    return m_items[std::size_t(i)];
}

Value& Array::operator[](qsizetype i)
{
    return m_items[std::size_t(i)];
}

const Value* Array::value(qsizetype i) const
{
    // Both ends are checked, so negative indices also give nullptr.
    return i >= 0 && i < size() ? &m_items[std::size_t(i)] : nullptr;
}

void Array::append(Value value)
{
    m_items.push_back(std::move(value));
}

qint64 Array::toLongLong(qsizetype i, qint64 defaultValue) const
{
    const Value* v = value(i);
    return v ? v->toLongLong(defaultValue) : defaultValue;
}

int Array::toInt(qsizetype i, int defaultValue) const
{
    // The value is read as 64-bit and then narrowed by the cast; the default passes through
    // unchanged.
    return int(toLongLong(i, defaultValue));
}

double Array::toDouble(qsizetype i, double defaultValue) const
{
    const Value* v = value(i);
    return v ? v->toDouble(defaultValue) : defaultValue;
}

bool Array::toBool(qsizetype i, bool defaultValue) const
{
    const Value* v = value(i);
    return v ? v->toBool(defaultValue) : defaultValue;
}

QString Array::toString(qsizetype i) const
{
    const Value* v = value(i);
    return v ? v->toString() : QString();
}

const Object* Array::object(qsizetype i) const
{
    const Value* v = value(i);
    // Gives nullptr when i is out of range, and otherwise whatever Value::toObject returns.
    return v ? v->toObject() : nullptr;
}

const Array* Array::array(qsizetype i) const
{
    const Value* v = value(i);
    return v ? v->toArray() : nullptr;
}

std::vector<Value>::const_iterator Array::begin() const
{
    return m_items.begin();
}

std::vector<Value>::const_iterator Array::end() const
{
    return m_items.end();
}

bool Array::operator==(const Array& other) const
{
    // Compares sizes, then each element in turn with Value's operator==.
    return m_items == other.m_items;
}

} // namespace sfs
