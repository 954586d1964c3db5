/*
 * Writes QVariant trees as compact UTF-8 JSON and reads JSON text back. writeValue dispatches on
 * the variant's type, writing scalars directly and recursing through writeMap and writeList under
 * a depth limit. parse wraps the text in brackets so a single root value of any kind can be read.
 * The public helpers log failures and return an empty value instead of reporting them;
 * to_json_data accepts only container roots.
 */
#include "Http/VQJson.h"

#include "kit/Log.h"
#include "kit/ModelMapping.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>

namespace VQJsonDetail {

// Counts container levels: containers at depths 0 to 31 write, so the 33rd nested map or list
// fails.
constexpr int kMaxDepth = 32;

// Appends `text` as a JSON string in UTF-8: quotes, backslashes and control characters escaped, everything
// else as it is. Written straight into the buffer (worst case 6 bytes per UTF-16 unit).
void writeString(QByteArray& out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const qsizetype start = out.size();
    out.resize(start + text.size() * 6 + 2);
    char* d = out.data() + start;
    *d++ = '"';
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            if (c >= 0x20 && c != '"' && c != '\\') {
                *d++ = char(c);
                continue;
            }
            *d++ = '\\';
            switch (c) {
            case '"': *d++ = '"'; break;
            case '\\': *d++ = '\\'; break;
            case '\b': *d++ = 'b'; break;
            case '\f': *d++ = 'f'; break;
            case '\n': *d++ = 'n'; break;
            case '\r': *d++ = 'r'; break;
            case '\t': *d++ = 't'; break;
            default:
                *d++ = 'u';
                *d++ = '0';
                *d++ = '0';
                *d++ = hex[c >> 4];
                *d++ = hex[c & 15];
            }
        } else if (c < 0x800) {
            *d++ = char(0xc0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            // Multi-byte forms: é (U+00E9) takes two bytes C3 A9, and a valid pair such as U+1F600
            // becomes one 4-byte sequence F0 9F 98 80, consuming the low surrogate.
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *d++ = char(0xf0 | (u >> 18));
            *d++ = char(0x80 | ((u >> 12) & 0x3f));
            *d++ = char(0x80 | ((u >> 6) & 0x3f));
            *d++ = char(0x80 | (u & 0x3f));
        } else {
            // Other units take three bytes; an unpaired surrogate becomes U+FFFD (EF BF BD),
            // keeping the output valid UTF-8.
            const char16_t u = QChar::isSurrogate(c) ? char16_t(0xfffd) : c;   // a lone surrogate
            *d++ = char(0xe0 | (u >> 12));
            *d++ = char(0x80 | ((u >> 6) & 0x3f));
            *d++ = char(0x80 | (u & 0x3f));
        }
    }
    *d++ = '"';
    out.truncate(d - out.constData());
}

void writeBytes(QByteArray& out, const QByteArray& utf8)
{
    // QString::fromUtf8 replaces invalid sequences with U+FFFD before escaping, so bytes that are
    // not UTF-8 come out altered.
    writeString(out, QString::fromUtf8(utf8));
}

template <class T>
void writeInteger(QByteArray& out, T value)
{
    // 24 bytes hold any 64-bit integer in decimal, at most 20 characters with the sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr - buf);
}

bool writeValue(QByteArray& out, const QVariant& v, int depth, QString* error);

// A QVariantMap or a QVariantHash as an object.
template <class Map>
bool writeMap(QByteArray& out, const Map& map, int depth, QString* error)
{
    out.append('{');
    bool first = true;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        writeString(out, it.key());
        out.append(':');
        // Members go out in the map's iteration order, sorted for QVariantMap and unspecified for
        // QVariantHash; the first failing member stops the write, leaving partial text in out.
        if (!writeValue(out, it.value(), depth, error))
            return false;
    }
    out.append('}');
    return true;
}

template <class List>
bool writeList(QByteArray& out, const List& list, int depth, QString* error)
{
    out.append('[');
    bool first = true;
    for (const auto& e : list) {
        if (!first)
            out.append(',');
        first = false;
        // Each element is wrapped in a QVariant, so a QStringList writes as strings.
        if (!writeValue(out, QVariant(e), depth, error))
            return false;
    }
    out.append(']');
    return true;
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

bool writeValue(QByteArray& out, const QVariant& v, int depth, QString* error)
{
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        out.append("null", 4);
        return true;
    case QMetaType::Bool:
        out.append(v.toBool() ? "true" : "false");
        return true;
    case QMetaType::Int:
        // Int is read straight from storage; the other signed types widen to long long, unsigned
        // ones to unsigned long long.
        writeInteger(out, *static_cast<const int*>(v.constData()));
        return true;
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        writeInteger(out, v.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        writeInteger(out, v.toULongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // JSON has no NaN or infinity, so either fails the whole write.
        if (!std::isfinite(d))
            return fail(error, QStringLiteral("Number is not valid JSON (NaN or infinity)"));
        char buf[32];
        // Shortest round-trip text: 0.1 writes 0.1 and 1e21 writes 1e+21, but a Float is widened
        // first, so 0.1f writes 0.10000000149011612.
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr - buf);
        return true;
    }
    case QMetaType::QString:
        writeString(out, *static_cast<const QString*>(v.constData()));
        return true;
    case QMetaType::QByteArray:
        writeBytes(out, v.toByteArray());
        return true;
    case QMetaType::QChar:
        writeString(out, QString(v.toChar()));
        return true;
    default:
        break;
    }
    // The limit applies only before containers; scalars write at any depth.
    if (depth >= kMaxDepth)
        return fail(error, QStringLiteral("Nested too deep"));
    switch (v.metaType().id()) {
    case QMetaType::QVariantMap:
        return writeMap(out, *static_cast<const QVariantMap*>(v.constData()), depth + 1, error);
    case QMetaType::QVariantHash:
        return writeMap(out, *static_cast<const QVariantHash*>(v.constData()), depth + 1, error);
    case QMetaType::QVariantList:
        return writeList(out, *static_cast<const QVariantList*>(v.constData()), depth + 1, error);
    case QMetaType::QStringList:
        return writeList(out, *static_cast<const QStringList*>(v.constData()), depth + 1, error);
    // Converted and dispatched again at the same depth, since the conversion adds no level.
    case QMetaType::QJsonValue: return writeValue(out, v.toJsonValue().toVariant(), depth, error);
    case QMetaType::QJsonObject: return writeMap(out, v.toJsonObject().toVariantMap(), depth + 1, error);
    case QMetaType::QJsonArray: return writeList(out, v.toJsonArray().toVariantList(), depth + 1, error);
    // A document that is neither array nor object writes null.
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = v.toJsonDocument();
        return writeValue(out, doc.isArray() ? QVariant(doc.array().toVariantList())
                                             : doc.isObject() ? QVariant(doc.object().toVariantMap()) : QVariant(),
                          depth, error);
    }
    default: break;
    }
    // A QObject pointer writes as the object ModelMapping::toJsonObject gives; a null pointer
    // writes null.
    if (v.metaType().flags() & QMetaType::PointerToQObject) {
        const QObject* o = v.value<QObject*>();
        if (!o) {
            out.append("null", 4);
            return true;
        }
        return writeMap(out, kit::ModelMapping::toJsonObject(o).toVariantMap(), depth + 1, error);
    }
    return fail(error, QStringLiteral("JSON serialisation not supported for %1").arg(QString::fromLatin1(v.typeName())));
}

// The root types to_json_data accepts; a QJsonValue or QJsonDocument is not among them.
bool isContainer(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        return true;
    default:
        return false;
    }
}

} // namespace VQJsonDetail

VQJson& VQJson::current()
{
    static VQJson shared;
    return shared;
}

bool VQJson::write(QByteArray& out, const QVariant& value, QString* error)
{
    // Appends to out, which keeps whatever was written before a failure.
    return VQJsonDetail::writeValue(out, value, 0, error);
}

QVariant VQJson::parse(const QByteArray& text, QString* error) const
{
    // One root value of any kind: read as the only element of an array.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    // The text 5 becomes [5], one element; "1,2" becomes [1,2] and empty text [], and both fail as
    // not one value.
    wrapped.append('[').append(text).append(']');
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &e);
    if (e.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        if (error)
            *error = e.error != QJsonParseError::NoError ? e.errorString() : QStringLiteral("not one JSON value");
        return {};
    }
    const QJsonValue root = doc.array().at(0);
    // A JSON null returns a valid nullptr variant, so callers can tell it from the invalid
    // QVariant of a failed parse.
    return root.isNull() ? QVariant::fromValue(nullptr) : root.toVariant();
}

QString VQJson::JSONRepresentation(const QVariant& value)
{
    QByteArray out;
    QString error;
    if (!write(out, value, &error)) {
        kit::logWarning(QStringLiteral("-JSONRepresentation failed. Error trace is: %1").arg(error));
        return {};
    }
    return QString::fromUtf8(out);
}

QVariant VQJson::json(const QByteArray& data)
{
    QString error;
    const QVariant v = current().parse(data, &error);
    // Only an invalid result is logged; a JSON null passes silently.
    if (!v.isValid())
        kit::logWarning(QStringLiteral("json error: %1").arg(error));
    return v;
}

QVariant VQJson::json(const QString& text)
{
    return json(text.toUtf8());
}

QVariant VQJson::JSONValue(const QString& text)
{
    QString error;
    const QVariant v = current().parse(text.toUtf8(), &error);
    if (!v.isValid())
        kit::logWarning(QStringLiteral("JSONValue failed. Error is: %1").arg(error));
    return v;
}

QByteArray VQJson::to_json_data(const QVariant& value)
{
    // Any other root, even a QJsonValue holding an object, returns a null array without a log.
    if (!VQJsonDetail::isContainer(value))
        return {};
    QByteArray out;
    QString error;
    if (!write(out, value, &error)) {
        kit::logWarning(QStringLiteral("to_json_string error: %1").arg(error));
        return {};
    }
    return out;
}

QString VQJson::to_json_string(const QVariant& value)
{
    const QByteArray data = to_json_data(value);
    // A null array, from a rejected root or a failed write, gives a null QString.
    return data.isNull() ? QString() : QString::fromUtf8(data);
}
