// libFuzzer target: the reply deciphering (Base64, the AES parameter cipher, the enciphered JSON value) on
// arbitrary bytes, both as a ciphertext and as a plaintext enciphered here, so the steps after the cipher
// see the fuzzer's bytes too. Everything enciphered or encoded must come back as it was.
#include "FuzzSupport.h"
#include "Http/AESEncode.h"
#include "Http/KXEncode.h"
#include "Http/NSDataBase64Additions.h"

#include <QJsonObject>
#include <cstdint>

namespace ReplyCipherFuzzerDetail {

using fuzzsupport::check;

const QString kKey = QStringLiteral("0123456789abcdef");

void base64(const QByteArray& bytes)
{
    (void)NSDataBase64Additions::dataWithBase64EncodedString(QString::fromLatin1(bytes));
    (void)NSDataBase64Additions::dataWithBase64EncodedString(QString::fromUtf8(bytes));
    const unsigned lineLength = bytes.isEmpty() ? 0 : unsigned(quint8(bytes.at(0)) % 80);
    const QString encoded = NSDataBase64Additions::base64EncodingWithLineLength(bytes, lineLength);
    check(NSDataBase64Additions::dataWithBase64EncodedString(encoded) == bytes);
}

void cipher(const QByteArray& bytes)
{
    const QByteArray key = AESEncode::keyBytes(kKey);
    bool ok = false;
    (void)AESEncode::decryptBytes(bytes, key, &ok);
    (void)AESEncode::AESDecrypt(QString::fromLatin1(bytes), kKey);

    // Enciphered and deciphered again: the bytes, then their zero fill (1 to 16 bytes).
    const QByteArray sealed = AESEncode::encryptBytes(bytes, key);
    check(!sealed.isEmpty() && sealed.size() % 16 == 0);
    const QByteArray opened = AESEncode::decryptBytes(sealed, key, &ok);
    check(ok && opened.startsWith(bytes));
    const qsizetype fill = opened.size() - bytes.size();
    check(fill >= 1 && fill <= 16 && opened.sliced(bytes.size()) == QByteArray(fill, '\0'));
}

void value(const QByteArray& bytes)
{
    (void)KXEncode::decodeValue(QString::fromLatin1(bytes), kKey);
    (void)KXEncode::decodeWithResponse(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(bytes)}}, kKey);

    // The bytes as the Base64 text inside the cipher, as a reply carries its value.
    const QByteArray sealed = AESEncode::encryptBytes(bytes, AESEncode::keyBytes(kKey));
    const std::optional<QJsonValue> decoded = KXEncode::decodeValue(QString::fromLatin1(sealed.toBase64()), kKey);
    if (!decoded || !decoded->isObject())
        return;
    // An object read from a reply goes out as parameters and reads back the same.
    const QString params = KXEncode::encodeParamsValue(decoded->toObject().toVariantMap(), kKey);
    if (params.isNull())
        return; // a value JSON cannot hold, e.g. a number too large to be finite
    const std::optional<QJsonValue> again = KXEncode::decodeValue(params, kKey);
    check(again && again->isObject());
    check(KXEncode::encodeParamsValue(again->toObject().toVariantMap(), kKey) == params);
}

} // namespace ReplyCipherFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ReplyCipherFuzzerDetail::base64(bytes);
    ReplyCipherFuzzerDetail::cipher(bytes);
    ReplyCipherFuzzerDetail::value(bytes);
    return 0;
}
