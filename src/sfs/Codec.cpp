/*
 * Converts between Value, Object and Array trees and a typed big-endian binary form, and wraps a
 * Message into a length-prefixed frame. Encoding runs in two passes: valueSize, objectSize and
 * arraySize measure the output and enforce the count, length, depth and type limits by throwing
 * EncodeError, then a Writer fills a buffer of exactly that size with no checks of its own.
 * Decoding uses a Reader that checks bounds before each read and throws DecodeError with a path
 * built up as it unwinds. decodeWhole turns that into error text and a fatal flag, and rejects
 * trailing bytes. Frames start with a flag byte and a 2- or 4-byte length, and messages above the
 * compression threshold are deflated by a per-thread stream. decompress inflates within a
 * caller-given limit.
 */
#include "sfs/Codec.h"
#include "sfs/Value.h"
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <cstring>
#include <string_view>
#include <zlib.h>

namespace sfs {

namespace CodecDetail {

// ---- encoding ------------------------------------------------------------------------------------

struct EncodeError {
    // Rethrown up the nesting, each level prefixes its position, giving for example "key "a":
    // element 2: …".
    QString message;
};

template <typename T>
qsizetype countOf(const std::vector<T>& v)
{
    // Containers carry a 16-bit count, so every count is checked against the limit in the
    // measuring pass.
    if (v.size() > std::size_t(Codec::kMaxCount))
        throw EncodeError{QStringLiteral("%1 elements exceed the limit of %2").arg(v.size()).arg(Codec::kMaxCount)};
    return qsizetype(v.size());
}

qsizetype shortLength(std::size_t n, const char* what)
{
    // Strings and keys carry a 16-bit length prefix. Longer ones cannot be encoded.
    if (n > std::size_t(Codec::kMaxShortLength))
        throw EncodeError{QStringLiteral("%1 of %2 bytes is longer than %3").arg(QLatin1String(what)).arg(n).arg(
            Codec::kMaxShortLength)};
    return qsizetype(n);
}

qsizetype objectSize(const Object& object, int depth);
qsizetype arraySize(const Array& array, int depth);

// Encoded size of a value: type byte plus encoding.
qsizetype valueSize(const Value& value, int depth)
{
    const Value::Storage& s = value.storage();
    switch (value.type()) {
    case Type::Null: return 1;
    case Type::Bool:
    case Type::Byte: return 2;
    case Type::Short: return 3;
    case Type::Int:
    case Type::Float: return 5;
    case Type::Long:
    case Type::Double: return 9;
    // Type byte, 2-byte length, then the bytes: "abc" takes 6.
    case Type::UtfString: return 3 + shortLength(std::get<std::string>(s).size(), "a string");
    case Type::BoolArray: return 3 + countOf(std::get<std::vector<bool>>(s));
    // A byte array has a 4-byte length and no count limit.
    case Type::ByteArray: return 5 + std::get<QByteArray>(s).size();
    case Type::ShortArray: return 3 + 2 * countOf(std::get<std::vector<qint16>>(s));
    case Type::IntArray: return 3 + 4 * countOf(std::get<std::vector<qint32>>(s));
    case Type::LongArray: return 3 + 8 * countOf(std::get<std::vector<qint64>>(s));
    case Type::FloatArray: return 3 + 4 * countOf(std::get<std::vector<float>>(s));
    case Type::DoubleArray: return 3 + 8 * countOf(std::get<std::vector<double>>(s));
    case Type::UtfStringArray: {
        const auto& v = std::get<std::vector<std::string>>(s);
        qsizetype n = 3;
        // Called only for its limit check. The size comes from the loop.
        countOf(v);
        for (const std::string& str : v)
            n += 2 + shortLength(str.size(), "a string");
        return n;
    }
    // Nested containers are one level deeper.
    case Type::SfsArray: return arraySize(std::get<Array>(s), depth + 1);
    case Type::SfsObject: return objectSize(std::get<Object>(s), depth + 1);
    case Type::Class: break;
    }
    throw EncodeError{QStringLiteral("values of type CLASS are not supported")};
}

void checkDepth(int depth)
{
    if (depth > Codec::kMaxDepth)
        throw EncodeError{QStringLiteral("nesting deeper than %1 levels").arg(Codec::kMaxDepth)};
}

qsizetype objectSize(const Object& object, int depth)
{
    checkDepth(depth);
    countOf(object.entries());
    // Type byte plus 2-byte count. An object {"a": Int} measures 3 + (2 + 1 + 5) = 11.
    qsizetype n = 3;
    for (const Object::Entry& e : object.entries()) {
        try {
            n += 2 + shortLength(e.first.size(), "a key") + valueSize(e.second, depth);
        } catch (EncodeError& err) {
            // The key is prepended to the message, so the error names the entry.
            err.message = QStringLiteral("key \"%1\": %2").arg(QString::fromStdString(e.first), err.message);
            throw;
        }
    }
    return n;
}

qsizetype arraySize(const Array& array, int depth)
{
    checkDepth(depth);
    countOf(array.items());
    qsizetype n = 3;
    qsizetype i = 0;
    for (const Value& v : array) {
        try {
            n += valueSize(v, depth);
        } catch (EncodeError& err) {
            err.message = QStringLiteral("element %1: %2").arg(i).arg(err.message);
            throw;
        }
        ++i;
    }
    return n;
}

// Writes into a buffer already sized by the measuring pass.
struct Writer {
    // Write cursor with no end pointer. Every write must stay inside the size the measuring pass
    // computed, and the Writer code must match the size code field for field.
    uchar* p;

    void u8(quint8 v) { *p++ = v; }
    void u16(quint16 v)
    {
        // All multi-byte numbers go out big-endian.
        qToBigEndian(v, p);
        p += 2;
    }
    void u32(quint32 v)
    {
        qToBigEndian(v, p);
        p += 4;
    }
    void u64(quint64 v)
    {
        qToBigEndian(v, p);
        p += 8;
    }
    void f32(float f)
    {
        quint32 bits;
        // Copies the IEEE bit pattern without conversion. f64 does the same with 8 bytes.
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    void f64(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        u64(bits);
    }
    void bytes(const void* data, std::size_t n)
    {
        if (n)
            std::memcpy(p, data, n);
        p += n;
    }
    void shortString(const std::string& s)
    {
        // The cast cannot truncate: shortLength() already refused longer strings.
        u16(quint16(s.size()));
        bytes(s.data(), s.size());
    }

    void object(const Object& object);
    void array(const Array& array);
    void value(const Value& value);
};

void Writer::object(const Object& o)
{
    u8(quint8(Type::SfsObject));
    // The count limit was checked by objectSize(), so the cast keeps the value.
    u16(quint16(o.size()));
    for (const Object::Entry& e : o.entries()) {
        shortString(e.first);
        value(e.second);
    }
}

void Writer::array(const Array& a)
{
    u8(quint8(Type::SfsArray));
    u16(quint16(a.size()));
    for (const Value& v : a)
        value(v);
}

void Writer::value(const Value& v)
{
    const Value::Storage& s = v.storage();
    switch (v.type()) {
    // Null is the type byte alone, matching the 1 that valueSize() gives.
    case Type::Null: u8(0); return;
    case Type::Bool:
        u8(quint8(Type::Bool));
        u8(std::get<bool>(s) ? 1 : 0);
        return;
    case Type::Byte:
        u8(quint8(Type::Byte));
        u8(quint8(std::get<qint8>(s)));
        return;
    case Type::Short:
        u8(quint8(Type::Short));
        u16(quint16(std::get<qint16>(s)));
        return;
    case Type::Int:
        u8(quint8(Type::Int));
        u32(quint32(std::get<qint32>(s)));
        return;
    case Type::Long:
        u8(quint8(Type::Long));
        u64(quint64(std::get<qint64>(s)));
        return;
    case Type::Float:
        u8(quint8(Type::Float));
        f32(std::get<float>(s));
        return;
    case Type::Double:
        u8(quint8(Type::Double));
        f64(std::get<double>(s));
        return;
    case Type::UtfString:
        u8(quint8(Type::UtfString));
        shortString(std::get<std::string>(s));
        return;
    case Type::BoolArray: {
        const auto& a = std::get<std::vector<bool>>(s);
        u8(quint8(Type::BoolArray));
        u16(quint16(a.size()));
        for (bool b : a)
            u8(b ? 1 : 0);
        return;
    }
    case Type::ByteArray: {
        const QByteArray& a = std::get<QByteArray>(s);
        u8(quint8(Type::ByteArray));
        u32(quint32(a.size()));
        bytes(a.constData(), std::size_t(a.size()));
        return;
    }
    case Type::ShortArray: {
        const auto& a = std::get<std::vector<qint16>>(s);
        u8(quint8(Type::ShortArray));
        u16(quint16(a.size()));
        for (qint16 x : a)
            u16(quint16(x));
        return;
    }
    case Type::IntArray: {
        const auto& a = std::get<std::vector<qint32>>(s);
        u8(quint8(Type::IntArray));
        u16(quint16(a.size()));
        for (qint32 x : a)
            u32(quint32(x));
        return;
    }
    case Type::LongArray: {
        const auto& a = std::get<std::vector<qint64>>(s);
        u8(quint8(Type::LongArray));
        u16(quint16(a.size()));
        for (qint64 x : a)
            u64(quint64(x));
        return;
    }
    case Type::FloatArray: {
        const auto& a = std::get<std::vector<float>>(s);
        u8(quint8(Type::FloatArray));
        u16(quint16(a.size()));
        for (float x : a)
            f32(x);
        return;
    }
    case Type::DoubleArray: {
        const auto& a = std::get<std::vector<double>>(s);
        u8(quint8(Type::DoubleArray));
        u16(quint16(a.size()));
        for (double x : a)
            f64(x);
        return;
    }
    case Type::UtfStringArray: {
        const auto& a = std::get<std::vector<std::string>>(s);
        u8(quint8(Type::UtfStringArray));
        u16(quint16(a.size()));
        for (const std::string& x : a)
            shortString(x);
        return;
    }
    case Type::SfsArray: array(std::get<Array>(s)); return;
    case Type::SfsObject: object(std::get<Object>(s)); return;
    case Type::Class: return; // refused by the measuring pass
    }
}

// Envelope {c: BYTE, a: SHORT, p: SFS_OBJECT} around already measured parameters.
constexpr qsizetype kEnvelopeOverhead = 3 + 5 + 6 + 3;

// Field by field, the fixed bytes are 3 for the outer type and count, 5 for "c" (2-byte key
// length, key, type, byte), 6 for "a" (2 + 1 + 1 + 2) and 3 for the "p" key. That is the 17 of
// kEnvelopeOverhead, and the params object measures its own type byte and count.
void writeEnvelope(Writer& w, const Message& m)
{
    w.u8(quint8(Type::SfsObject));
    w.u16(3);
    w.u16(1);
    w.u8('c');
    w.u8(quint8(Type::Byte));
    w.u8(m.controller);
    w.u16(1);
    w.u8('a');
    w.u8(quint8(Type::Short));
    w.u16(quint16(m.action));
    w.u16(1);
    w.u8('p');
    w.object(m.params);
}

template <typename Measure, typename Write>
bool appendEncoded(QByteArray& out, QString* error, Measure measure, Write write)
{
    qsizetype size;
    try {
        // Measured first, so a value that cannot be encoded leaves out untouched.
        size = measure();
    } catch (const EncodeError& e) {
        if (error)
            *error = QStringLiteral("Cannot encode: %1").arg(e.message);
        return false;
    }
    qsizetype old = out.size();
    // Appends after whatever out already holds. It never replaces it.
    out.resize(old + size);
    Writer w{reinterpret_cast<uchar*>(out.data()) + old};
    write(w);
    return true;
}

// ---- decoding ------------------------------------------------------------------------------------

struct DecodeError {
    QString message;
    bool fatal;
};

struct Reader {
    // The current read position and one past the last byte. Reads advance p and never pass end.
    const uchar* p;
    const uchar* end;

    [[noreturn]] void truncated(qsizetype need) const
    {
        // Running out of input is not fatal: the connection can skip the message and go on.
        throw DecodeError{QStringLiteral("needs %1 bytes, %2 left").arg(need).arg(end - p), false};
    }
    void need(qsizetype n) const
    {
        if (end - p < n)
            truncated(n);
    }
    quint8 u8()
    {
        need(1);
        return *p++;
    }
    quint16 u16()
    {
        need(2);
        quint16 v = qFromBigEndian<quint16>(p);
        p += 2;
        return v;
    }
    quint32 u32()
    {
        need(4);
        quint32 v = qFromBigEndian<quint32>(p);
        p += 4;
        return v;
    }
    quint64 u64()
    {
        need(8);
        quint64 v = qFromBigEndian<quint64>(p);
        p += 8;
        return v;
    }
    float f32()
    {
        quint32 bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double f64()
    {
        quint64 bits = u64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    bool boolean()
    {
        quint8 b = u8();
        if (b > 1)
            throw DecodeError{QStringLiteral("invalid BOOL byte %1").arg(b), false};
        return b == 1;
    }
    qsizetype count()
    {
        // Read as signed, so a count with the top bit set, such as 0x8000 (-32768), is refused.
        // Valid counts are 0 to 32767.
        qint16 n = qint16(u16());
        if (n < 0)
            throw DecodeError{QStringLiteral("negative count %1").arg(n), false};
        return n;
    }
    std::string shortString()
    {
        quint16 n = u16();
        // Checked before the string is built, so a forged length cannot read past the input.
        need(n);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
    template <typename T, typename F>
    std::vector<T> numbers(int width, F read)
    {
        qsizetype n = count();
        // Checked before reserving, so a forged count cannot make the vector reserve more than the
        // input could fill. With counts of at most 32767 and widths up to 8, the product cannot
        // overflow.
        need(n * width);
        std::vector<T> v;
        v.reserve(std::size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            v.push_back(T(read()));
        return v;
    }

    void enter(int depth) const
    {
        // Too deep nesting is the one decoding error marked fatal.
        if (depth > Codec::kMaxDepth)
            throw DecodeError{QStringLiteral("nesting deeper than %1 levels").arg(Codec::kMaxDepth), true};
    }
    void value(Value& out, int depth);
    void objectBody(Object& out, int depth);
    void arrayBody(Array& out, int depth);
};

void Reader::objectBody(Object& out, int depth)
{
    enter(depth);
    qsizetype n = count();
    auto& entries = out.entries();
    // An entry needs at least 3 bytes (key length and type byte): never reserve more than the input holds.
    entries.reserve(std::size_t(std::min<qsizetype>(n, (end - p) / 3)));
    for (qsizetype i = 0; i < n; ++i) {
        std::string key;
        try {
            key = shortString();
        } catch (DecodeError& e) {
            e.message = QStringLiteral("key of entry %1: %2").arg(i).arg(e.message);
            throw;
        }
        // The entry is added before its value is decoded, so an error in the value can still name
        // its key.
        entries.emplace_back(std::move(key), Value());
        try {
            value(entries.back().second, depth);
        } catch (DecodeError& e) {
            e.message = QStringLiteral("key \"%1\": %2").arg(QString::fromStdString(entries.back().first), e.message);
            throw;
        }
    }
    // Keys are unique.
    if (n > 1) {
        auto duplicate = [](const std::string& k) {
            return DecodeError{QStringLiteral("duplicate key \"%1\"").arg(QString::fromStdString(k)), false};
        };
        // Sixteen or fewer keys are compared pairwise, at most 120 comparisons. Larger objects use
        // the hash table.
        if (n <= 16) {
            for (qsizetype i = 1; i < n; ++i)
                for (qsizetype j = 0; j < i; ++j)
                    if (entries[std::size_t(i)].first == entries[std::size_t(j)].first)
                        throw duplicate(entries[std::size_t(i)].first);
        } else {
            // Open addressing over the key hashes: linear in the entry count.
            std::size_t tableSize = 64;
            // The table is a power of two, at least 64 and at least twice the entry count: 40 keys
            // give 128. It is never more than half full, so each probe finds a free slot.
            while (tableSize < std::size_t(n) * 2)
                tableSize *= 2;
            std::vector<qint32> table(tableSize, -1);
            std::hash<std::string_view> hash;
            for (qsizetype i = 0; i < n; ++i) {
                const std::string& key = entries[std::size_t(i)].first;
                std::size_t at = hash(key) & (tableSize - 1);
                while (table[at] >= 0) {
                    if (entries[std::size_t(table[at])].first == key)
                        throw duplicate(key);
                    at = (at + 1) & (tableSize - 1);
                }
                // Stores the entry's index, not the key, so a collision compares against the
                // stored entry.
                table[at] = qint32(i);
            }
        }
    }
}

void Reader::arrayBody(Array& out, int depth)
{
    enter(depth);
    qsizetype n = count();
    auto& items = out.items();
    // Every value takes at least one byte, its type, which bounds the reserve.
    items.reserve(std::size_t(std::min<qsizetype>(n, end - p)));
    for (qsizetype i = 0; i < n; ++i) {
        items.emplace_back();
        try {
            value(items.back(), depth);
        } catch (DecodeError& e) {
            e.message = QStringLiteral("element %1: %2").arg(i).arg(e.message);
            throw;
        }
    }
}

void Reader::value(Value& out, int depth)
{
    quint8 code = u8();
    Value::Storage& s = out.storage();
    // Any byte is cast. A code without a matching case, and CLASS, leave the switch and end in the
    // "unsupported type" error below.
    switch (Type(code)) {
    case Type::Null: s.emplace<std::monostate>(); return;
    case Type::Bool: s.emplace<bool>(boolean()); return;
    case Type::Byte: s.emplace<qint8>(qint8(u8())); return;
    case Type::Short: s.emplace<qint16>(qint16(u16())); return;
    case Type::Int: s.emplace<qint32>(qint32(u32())); return;
    case Type::Long: s.emplace<qint64>(qint64(u64())); return;
    case Type::Float: s.emplace<float>(f32()); return;
    case Type::Double: s.emplace<double>(f64()); return;
    case Type::UtfString: s.emplace<std::string>(shortString()); return;
    case Type::BoolArray: {
        qsizetype n = count();
        // A bool takes one byte, so n bytes must remain. boolean() then refuses any byte above 1.
        need(n);
        std::vector<bool> v(static_cast<std::size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            v[std::size_t(i)] = boolean();
        s.emplace<std::vector<bool>>(std::move(v));
        return;
    }
    case Type::ByteArray: {
        // The 4-byte length is read as signed. A value with the top bit set comes out negative and
        // is refused.
        qint32 n = qint32(u32());
        if (n < 0)
            throw DecodeError{QStringLiteral("negative length %1").arg(n), false};
        need(n);
        s.emplace<QByteArray>(reinterpret_cast<const char*>(p), qsizetype(n));
        p += n;
        return;
    }
    case Type::ShortArray: s.emplace<std::vector<qint16>>(numbers<qint16>(2, [this] { return u16(); })); return;
    case Type::IntArray: s.emplace<std::vector<qint32>>(numbers<qint32>(4, [this] { return u32(); })); return;
    case Type::LongArray: s.emplace<std::vector<qint64>>(numbers<qint64>(8, [this] { return u64(); })); return;
    case Type::FloatArray: s.emplace<std::vector<float>>(numbers<float>(4, [this] { return f32(); })); return;
    case Type::DoubleArray: s.emplace<std::vector<double>>(numbers<double>(8, [this] { return f64(); })); return;
    case Type::UtfStringArray: {
        qsizetype n = count();
        // Each string needs at least its 2-byte length prefix, so n strings need 2n bytes.
        need(n * 2);
        std::vector<std::string> v;
        v.reserve(std::size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            v.push_back(shortString());
        s.emplace<std::vector<std::string>>(std::move(v));
        return;
    }
    // emplace returns the new container, which the body decoder fills in place.
    case Type::SfsArray: arrayBody(s.emplace<Array>(), depth + 1); return;
    case Type::SfsObject: objectBody(s.emplace<Object>(), depth + 1); return;
    case Type::Class: break;
    }
    throw DecodeError{QStringLiteral("unsupported type %1").arg(code), false};
}

template <typename F>
bool decodeWhole(QByteArrayView data, QString* error, bool* fatal, F body)
{
    // Cleared first, so a successful decode, or one that fails without a fatal error, reports
    // false.
    if (fatal)
        *fatal = false;
    Reader r{reinterpret_cast<const uchar*>(data.data()), reinterpret_cast<const uchar*>(data.data()) + data.size()};
    try {
        body(r);
        // The whole input must be one value. Leftover bytes fail the decode.
        if (r.p != r.end)
            throw DecodeError{QStringLiteral("%1 trailing bytes").arg(r.end - r.p), false};
    } catch (const DecodeError& e) {
        if (error)
            *error = QStringLiteral("Decoding error in %1 bytes: %2").arg(data.size()).arg(e.message);
        if (fatal)
            *fatal = e.fatal;
        return false;
    }
    return true;
}

// The top level of a payload: at least type byte and count, of the expected container type.
void container(Reader& r, Type expected, qsizetype size)
{
    // The length check ensures the type byte peeked below lies inside the input.
    if (size < 3)
        throw DecodeError{QStringLiteral("too short for %1").arg(typeName(expected)), false};
    quint8 code = *r.p;
    if (code != quint8(expected))
        throw DecodeError{QStringLiteral("expected %1, got type %2").arg(typeName(expected)).arg(code), false};
    ++r.p;
}

} // namespace CodecDetail

bool Codec::encodeValue(const Value& value, QByteArray& out, QString* error)
{
    // A single value is top level at depth 0. Objects and arrays start at depth 1, the same as
    // decodeObject() and decodeArray().
    return CodecDetail::appendEncoded(
        out, error, [&] { return CodecDetail::valueSize(value, 0); }, [&](CodecDetail::Writer& w) { w.value(value); });
}

bool Codec::encodeObject(const Object& object, QByteArray& out, QString* error)
{
    return CodecDetail::appendEncoded(
        out, error, [&] { return CodecDetail::objectSize(object, 1); },
        [&](CodecDetail::Writer& w) { w.object(object); });
}

bool Codec::encodeArray(const Array& array, QByteArray& out, QString* error)
{
    return CodecDetail::appendEncoded(
        out, error, [&] { return CodecDetail::arraySize(array, 1); }, [&](CodecDetail::Writer& w) { w.array(array); });
}

QByteArray Codec::encodeObject(const Object& object)
{
    // Convenience form: the error text is discarded, and an unencodable object gives an empty
    // array.
    QByteArray out;
    encodeObject(object, out);
    return out;
}

bool Codec::decodeValue(QByteArrayView data, Value& out, QString* error, bool* fatal)
{
    // Accepts any type at the top, unlike decodeObject() and decodeArray().
    return CodecDetail::decodeWhole(data, error, fatal, [&](CodecDetail::Reader& r) { r.value(out, 0); });
}

bool Codec::decodeObject(QByteArrayView data, Object& out, QString* error, bool* fatal)
{
    // Cleared so a successful decode holds only this payload's entries.
    out.clear();
    return CodecDetail::decodeWhole(data, error, fatal, [&](CodecDetail::Reader& r) {
        CodecDetail::container(r, Type::SfsObject, data.size());
        r.objectBody(out, 1);
    });
}

bool Codec::decodeArray(QByteArrayView data, Array& out, QString* error, bool* fatal)
{
    out.clear();
    return CodecDetail::decodeWhole(data, error, fatal, [&](CodecDetail::Reader& r) {
        CodecDetail::container(r, Type::SfsArray, data.size());
        r.arrayBody(out, 1);
    });
}

// The params sit inside the envelope, so they are measured at depth 2. The threshold is compared
// with the uncompressed size, while the size limit is checked against whatever is actually sent,
// raw or packed.
bool Codec::appendFrame(QByteArray& out, const Message& message, const FrameOptions& options, QString* error)
{
    qsizetype size;
    try {
        size = CodecDetail::kEnvelopeOverhead + CodecDetail::objectSize(message.params, 2);
    } catch (const CodecDetail::EncodeError& e) {
        if (error)
            *error = QStringLiteral("Cannot encode: %1").arg(e.message);
        return false;
    }

    auto tooBig = [&](qsizetype n) {
        if (error)
            *error = QStringLiteral("Outgoing message too big: %1, Server limit is: %2").arg(n).arg(options.maxMessageSize);
        return false;
    };

    if (size <= options.compressionThreshold) {
        if (size > options.maxMessageSize)
            return tooBig(size);
        // Payloads above 65535 bytes need the 4-byte length. For example, 70000 bytes get a 5-byte
        // header with the big-size bit, and 500 bytes get a 3-byte one.
        bool big = size > 0xFFFF;
        qsizetype old = out.size();
        out.resize(old + (big ? 5 : 3) + size);
        CodecDetail::Writer w{reinterpret_cast<uchar*>(out.data()) + old};
        if (big) {
            w.u8(kBinaryBit | kBigSizedBit);
            w.u32(quint32(size));
        } else {
            w.u8(kBinaryBit);
            w.u16(quint16(size));
        }
        CodecDetail::writeEnvelope(w, message);
        return true;
    }

    // The compressed path encodes into a separate buffer first, because the frame length is known
    // only after compression.
    QByteArray raw(size, Qt::Uninitialized);
    CodecDetail::Writer w{reinterpret_cast<uchar*>(raw.data())};
    CodecDetail::writeEnvelope(w, message);
    QByteArray packed = compress(raw);
    // An empty result is the only failure signal from compress().
    if (packed.isEmpty()) {
        if (error)
            *error = QStringLiteral("Compression of a %1-byte message failed").arg(size);
        return false;
    }
    if (packed.size() > options.maxMessageSize)
        return tooBig(packed.size());
    bool big = packed.size() > 0xFFFF;
    qsizetype old = out.size();
    // out grows only after every check has passed, so a failed frame appends nothing.
    out.resize(old + (big ? 5 : 3));
    CodecDetail::Writer h{reinterpret_cast<uchar*>(out.data()) + old};
    if (big) {
        h.u8(kBinaryBit | kCompressedBit | kBigSizedBit);
        h.u32(quint32(packed.size()));
    } else {
        h.u8(kBinaryBit | kCompressedBit);
        h.u16(quint16(packed.size()));
    }
    out.append(packed);
    return true;
}

QByteArray Codec::encodeFrame(const Message& message, const FrameOptions& options, QString* error)
{
    // Empty on failure, since out starts empty and appendFrame() appends nothing then.
    QByteArray out;
    appendFrame(out, message, options, error);
    return out;
}

bool Codec::decodeMessage(QByteArrayView payload, Message& out, QString* error, bool* fatal)
{
    Object envelope;
    // Envelope decoding errors pass their fatal flag through. The rejections below leave it false.
    if (!decodeObject(payload, envelope, error, fatal))
        return false;
    auto reject = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const Value* c = envelope.value("c");
    if (!c || !c->isNumber())
        return reject(QStringLiteral("Request rejected: No Controller ID in request!"));
    const Value* a = envelope.value("a");
    if (!a || !a->isNumber())
        return reject(QStringLiteral("Request rejected: No Action ID in request!"));
    qint64 controller = c->toLongLong();
    // Only the system and extension controllers are accepted. Any other id rejects the message.
    if (controller != Message::kSystemController && controller != Message::kExtensionController)
        return reject(QStringLiteral("Cannot handle server response. Unknown controller, id: %1").arg(controller));
    out.controller = quint8(controller);
    // The action is cut to 16 bits, the width it has in the envelope.
    out.action = qint16(a->toLongLong());
    out.params.clear();
    // A missing "p" leaves the params empty. A "p" of another type rejects the message.
    if (Value* p = envelope.value("p")) {
        Object* params = p->toObject();
        if (!params)
            return reject(QStringLiteral("Request rejected: parameters of type %1 are not an object").arg(typeName(p->type())));
        out.params = std::move(*params);
    }
    return true;
}

namespace CodecDetail {

// One deflate stream per thread, reset for each message: starting a stream allocates about 256 KB, and
// freeing that again shrinks the heap, so a fresh stream per frame (compress2) costs a server that sends
// many mid-sized frames far more than the compression itself. The fastest level: frames are compressed
// as they are sent (a room's member list for every newcomer), and on these short, repetitive payloads it
// packs nearly as tight as the default at a third of the time.
class Deflater {
public:
    // When initialisation fails, m_ok stays false and every compress() returns an empty array.
    Deflater() { m_ok = deflateInit(&m_zs, Z_BEST_SPEED) == Z_OK; }
    ~Deflater()
    {
        if (m_ok)
            deflateEnd(&m_zs);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray compress(QByteArrayView data)
    {
        if (!m_ok || deflateReset(&m_zs) != Z_OK)
            return QByteArray();
        // deflateBound() sizes the buffer so a single Z_FINISH call can finish the stream.
        // Anything short of Z_STREAM_END is treated as failure.
        QByteArray out(qsizetype(deflateBound(&m_zs, uLong(data.size()))), Qt::Uninitialized);
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        m_zs.avail_in = uInt(data.size());
        m_zs.next_out = reinterpret_cast<Bytef*>(out.data());
        m_zs.avail_out = uInt(out.size());
        if (deflate(&m_zs, Z_FINISH) != Z_STREAM_END)
            return QByteArray();
        // Trimmed to the bytes deflate actually wrote.
        out.resize(out.size() - qsizetype(m_zs.avail_out));
        return out;
    }

private:
    z_stream m_zs{};
    bool m_ok = false;
};

} // namespace CodecDetail

QByteArray Codec::compress(QByteArrayView data)
{
    // One stream per thread, created on first use and freed when the thread ends. Threads never
    // share one.
    thread_local CodecDetail::Deflater deflater;
    return deflater.compress(data);
}

bool Codec::decompress(QByteArrayView data, QByteArray& out, qsizetype limit, QString* error, bool* overLimit)
{
    if (overLimit)
        *overLimit = false;
    // Each call starts its own inflate stream. Unlike compression, nothing is kept between calls.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        if (error)
            *error = QStringLiteral("Cannot start decompression");
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    // Start at four times the input and grow by doubling, never past the limit (plus one byte to tell
    // "exactly the limit" from "more than the limit").
    qsizetype capacity = std::min<qsizetype>(std::max<qsizetype>(data.size() * 4, 4096), limit + 1);
    // For example, a 1000-byte input with a limit of 100000 starts at 4096 and doubles to 65536.
    // The next step is capped at 100001, and filling even that stops with "over the limit".
    out.resize(capacity);
    qsizetype produced = 0;
    int rc = Z_OK;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + produced;
        zs.avail_out = uInt(capacity - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = capacity - qsizetype(zs.avail_out);
        if (rc == Z_STREAM_END)
            break;
        // Any inflate error other than a full output buffer ends the loop as corrupt data.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;
        if (zs.avail_out == 0) {
            if (capacity > limit)
                break; // more than the limit
            capacity = std::min<qsizetype>(capacity * 2, limit + 1);
            out.resize(capacity);
            continue;
        }
        // Output space is left but no progress was made, or the input ran out, so the stream is
        // truncated.
        if (rc == Z_BUF_ERROR || zs.avail_in == 0)
            break; // input ended before the stream did
    }
    inflateEnd(&zs);
    // Success needs both the stream's end and no more than limit bytes.
    if (rc == Z_STREAM_END && produced <= limit) {
        out.resize(produced);
        return true;
    }
    // Telling the two failures apart lets callers treat an oversized payload differently from a
    // corrupt one.
    bool over = produced > limit;
    if (overLimit)
        *overLimit = over;
    if (error)
        *error = over ? QStringLiteral("Decompressed payload exceeds %1 bytes").arg(limit)
                      : QStringLiteral("Corrupt compressed payload of %1 bytes").arg(data.size());
    out.clear();
    return false;
}

} // namespace sfs
