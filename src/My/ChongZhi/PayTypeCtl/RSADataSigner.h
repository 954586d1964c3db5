#pragma once
#include <QString>

// Signs Alipay order strings with the merchant's RSA private key (setting "pay.alipay.merchantPrivateKey",
// never in the code): PEM, or one line of Base64 of the DER form, PKCS#8 or PKCS#1 (sdk::RsaSigner).
class RSADataSigner {
public:
    explicit RSADataSigner(const QString& privateKey);
    // The key of the settings.
    static RSADataSigner fromSettings();

    // RSASSA-PKCS1-v1_5 over SHA-1 of the UTF-8 text, in Base64 (one line) and then percent-escaped (also
    // "!*'();:@&=+$,/?%#[]"); a null text when the key cannot be read or signing fails.
    QString signString(const QString& text) const;
    // Whether the key can be read as a private key, so that an order can be signed at all.
    bool canSign() const;

private:
    QString m_privateKey;
};
