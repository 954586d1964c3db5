#pragma once
#include <QString>

// Signs Alipay order strings with the merchant's RSA private key: one line of Base64 of its PKCS#8 DER form
// (setting "pay.alipay.merchantPrivateKey", never in the code), wrapped into a PEM private-key block.
class RSADataSigner {
public:
    explicit RSADataSigner(const QString& privateKeyBase64);
    // The key of the settings.
    static RSADataSigner fromSettings();

    // RSASSA-PKCS1-v1_5 over SHA-1 of the UTF-8 text, in Base64 (one line) and then percent-escaped (also
    // "!*'();:@&=+$,/?%#[]"); a null text when the key cannot be read or signing fails.
    QString signString(const QString& text) const;

private:
    QString m_privateKey;
};
