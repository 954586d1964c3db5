#pragma once
#include <QByteArray>
#include <QString>

namespace sdk {

// RSA signatures (RSASSA-PKCS1-v1_5) as the payment providers' SDKs make and check them. Keys come as PEM
// text or as one line of Base64 of their DER form (a PKCS#8 private key, a SubjectPublicKeyInfo public key).
// Key material is never logged.
class RsaSigner {
public:
    enum class Hash { Sha1, Sha256 };

    // The signature of data, or empty when the key cannot be read or signing fails.
    static QByteArray sign(const QByteArray& data, const QByteArray& privateKeyPem, Hash hash);
    static bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem,
                       Hash hash);

    // A PEM block ("PRIVATE KEY", "PUBLIC KEY") around one line of Base64 DER, in lines of 64 characters.
    static QByteArray pemFromBase64(const QString& base64Der, const QByteArray& label);
};

} // namespace sdk
