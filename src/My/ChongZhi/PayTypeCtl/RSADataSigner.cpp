/*
 * Signs text with an RSA private key kept as a string and taken from the settings by fromSettings.
 * signString returns the signature as percent-escaped Base64, and canSign checks the key
 * beforehand.
 */
#include "My/ChongZhi/PayTypeCtl/RSADataSigner.h"

#include "sdk/RsaSigner.h"

#include "kit/Settings.h"

#include <QUrl>

RSADataSigner::RSADataSigner(const QString& privateKey) : m_privateKey(privateKey) {}

RSADataSigner RSADataSigner::fromSettings()
{
    return RSADataSigner(kit::Settings::shared().string(QStringLiteral("pay.alipay.merchantPrivateKey")));
}

QString RSADataSigner::signString(const QString& text) const
{
    const QByteArray signature = sdk::RsaSigner::sign(text.toUtf8(), m_privateKey.toLatin1(), sdk::RsaSigner::Hash::Sha1);
    // An empty signature means signing failed, so a null text is returned rather than an escaped
    // empty one.
    if (signature.isEmpty())
        return QString();
    // Everything but the unreserved characters is escaped, so "+", "/" and "=" become %2B, %2F and %3D.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature.toBase64())));
}

bool RSADataSigner::canSign() const
{
    return sdk::RsaSigner::canRead(m_privateKey.toLatin1(), true);
}
