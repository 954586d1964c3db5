#include "My/ChongZhi/PayTypeCtl/RSADataSigner.h"

#include "sdk/RsaSigner.h"

#include "kit/Settings.h"

#include <QUrl>

RSADataSigner::RSADataSigner(const QString& privateKeyBase64) : m_privateKey(privateKeyBase64) {}

RSADataSigner RSADataSigner::fromSettings()
{
    return RSADataSigner(kit::Settings::shared().string(QStringLiteral("pay.alipay.merchantPrivateKey")));
}

QString RSADataSigner::signString(const QString& text) const
{
    const QByteArray pem = sdk::RsaSigner::pemFromBase64(m_privateKey, "PRIVATE KEY");
    const QByteArray signature = sdk::RsaSigner::sign(text.toUtf8(), pem, sdk::RsaSigner::Hash::Sha1);
    if (signature.isEmpty())
        return QString();
    // Everything but the unreserved characters is escaped, so "+", "/" and "=" become %2B, %2F and %3D.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature.toBase64())));
}
