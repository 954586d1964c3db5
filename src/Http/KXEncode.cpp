/*
 * Encodes request parameters as JSON, then Base64, then AES ciphertext, then Base64 again, and
 * undoes the same chain for a reply's value. The key text comes from settings and AESEncode turns
 * it into key bytes first; an empty result stops either direction. Every failure yields a null
 * text or nullopt rather than a partial result.
 */
#include "Http/KXEncode.h"

#include "Http/AESEncode.h"
#include "Http/VQJson.h"

#include "kit/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>

QString KXEncode::paramKey()
{
    return kit::Settings::shared().string(QStringLiteral("http.paramKey"));
}

QString KXEncode::encodeParamsValue(const QVariantMap& params, const QString& key)
{
    const QByteArray keyBytes = AESEncode::keyBytes(key);
    if (keyBytes.isEmpty())
        return {};
    QByteArray json;
    json.reserve(256);
    if (!VQJson::write(json, QVariant(params)))
        return {};
    const QByteArray cipher = AESEncode::encryptBytes(json.toBase64(), keyBytes);
    if (cipher.isEmpty())
        return {};
    // Base64 of the ciphertext straight into the text.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    const qsizetype n = cipher.size();
    // This is standard Base64 with "=" padding, where each 3 bytes give 4 characters. For example,
    // 4 cipher bytes give 4*((4+2)/3) = 8 characters: 4 from the loop and 4 from the tail, two of
    // them "=".
    QString out(4 * ((n + 2) / 3), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    qsizetype i = 0;
    for (; i + 2 < n; i += 3) {
        const quint32 v = (quint32(in[i]) << 16) | (quint32(in[i + 1]) << 8) | in[i + 2];
        *d++ = char16_t(alphabet[v >> 18]);
        *d++ = char16_t(alphabet[(v >> 12) & 63]);
        *d++ = char16_t(alphabet[(v >> 6) & 63]);
        *d++ = char16_t(alphabet[v & 63]);
    }
    // One leftover byte gives two characters and "=="; two leftover bytes give three characters
    // and "=".
    if (i < n) {
        const quint32 v = (quint32(in[i]) << 16) | (i + 1 < n ? quint32(in[i + 1]) << 8 : 0);
        *d++ = char16_t(alphabet[v >> 18]);
        *d++ = char16_t(alphabet[(v >> 12) & 63]);
        *d++ = i + 1 < n ? char16_t(alphabet[(v >> 6) & 63]) : u'=';
        *d++ = u'=';
    }
    return out;
}

QVariantMap KXEncode::encodeParams(const QVariantMap& params, const QString& key)
{
    const QString value = encodeParamsValue(params, key);
    if (value.isNull())
        return {};
    return QVariantMap{{QStringLiteral("params"), value}};
}

std::optional<QJsonValue> KXEncode::decodeValue(const QString& encoded, const QString& key)
{
    const QByteArray keyBytes = AESEncode::keyBytes(key);
    if (keyBytes.isEmpty())
        return std::nullopt;
    // Any character outside the Base64 alphabet rejects the whole text.
    const auto cipher = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!cipher)
        return std::nullopt;
    bool ok = false;
    QByteArray plain = AESEncode::decryptBytes(*cipher, keyBytes, &ok);
    if (!ok)
        return std::nullopt;
    // The zero fill follows the Base64 text, which never holds a zero byte.
    qsizetype end = plain.size();
    while (end > 0 && plain.at(end - 1) == '\0')
        --end;
    plain.truncate(end);
    const auto json = QByteArray::fromBase64Encoding(plain, QByteArray::AbortOnBase64DecodingErrors);
    if (!json)
        return std::nullopt;
    QByteArray wrapped;
    wrapped.reserve(json.decoded.size() + 2);
    // QJsonDocument parses only an object or an array at the top level, so the value is wrapped in
    // brackets to let a bare number, string or literal through. Exactly one element must result,
    // which rejects an empty text (giving "[]") and a list such as "1,2".
    wrapped.append('[').append(*json).append(']');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

std::optional<QJsonValue> KXEncode::decodeWithResponse(const QVariantMap& response, const QString& key)
{
    const QVariant value = response.value(QStringLiteral("value"));
    if (!value.isValid() || value.isNull() || value.metaType().id() == QMetaType::Nullptr)
        return std::nullopt;
    return decodeValue(value.toString(), key);
}
