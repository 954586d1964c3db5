#pragma once
#include <QByteArray>
#include <QString>

namespace sdk {

// RSA signatures (RSASSA-PKCS1-v1_5) as the payment providers' SDKs make and check them.
//
// A key is given as its text in a setting: PEM (any of the labels openssl writes: "PRIVATE KEY",
// "RSA PRIVATE KEY", "PUBLIC KEY", "RSA PUBLIC KEY"), or one line of Base64 of the DER form. Private keys may
// be PKCS#8 or PKCS#1 (openssl's default for an RSA key written as DER), public keys SubjectPublicKeyInfo or
// PKCS#1. Key material is never logged.
class RsaSigner {
public:
    enum class Hash { Sha1, Sha256 };

    // The signature of data, or empty when the key cannot be read or signing fails.
    static QByteArray sign(const QByteArray& data, const QByteArray& privateKey, Hash hash);
    static bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey, Hash hash);

    // Whether the text holds an RSA key of that kind in one of the forms above.
    static bool canRead(const QByteArray& key, bool isPrivate);
};

} // namespace sdk
