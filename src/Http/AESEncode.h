#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The parameter cipher: AES-128 in ECB mode with PKCS#7 padding over a text that is first filled with 1 to
// 16 zero bytes up to a multiple of 16 bytes, the ciphertext carried as standard Base64.
//
// The key is a text of 16 or 32 characters; only the first 16 bytes of its UTF-8 form are used. Any other
// length gives no result (a null QString). Stateless; callable from any thread.
class AESEncode {
public:
    // Base64 text of the ciphertext of `text` (its UTF-8 bytes with the zero fill), or a null text.
    static QString AESEncrypt(const QString& text, const QString& password);
    // The deciphered text of a Base64 ciphertext, with the zero fill still on it, or a null text.
    static QString AESDecrypt(const QString& base64, const QString& password);

    // The same on bytes: `plain` is filled with zero bytes and enciphered; the result is the raw
    // ciphertext (length a multiple of 16), or empty when the key is unusable or the cipher fails.
    static QByteArray encryptBytes(QByteArrayView plain, QByteArrayView key16);
    // Raw ciphertext -> plaintext with the PKCS#7 padding removed (the zero fill stays); an empty result
    // with *ok false when the key is unusable or the bytes do not decipher.
    static QByteArray decryptBytes(QByteArrayView cipher, QByteArrayView key16, bool* ok = nullptr);

    // The 16 key bytes of a key text, or empty when the text is not 16 or 32 characters long.
    static QByteArray keyBytes(const QString& password);
};
