/*
 * Decodes a store receipt from its Base64 JSON wrapper into the payload bytes, the signature bytes
 * and the purchases the payload lists, and checks the signature over those exact payload bytes
 * with RSA-SHA256. isSignedBy works only on the fields that read fills in.
 */
#include "devserver/http/StoreReceipt.h"

#include "sdk/RsaSigner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace devserver {

std::optional<StoreReceipt> StoreReceipt::read(const QString& base64)
{
    const QJsonDocument wrapper = QJsonDocument::fromJson(QByteArray::fromBase64(base64.toLatin1()));
    if (!wrapper.isObject())
        return std::nullopt;
    StoreReceipt receipt;
    receipt.payload = QByteArray::fromBase64(wrapper.object().value(QStringLiteral("payload")).toString().toLatin1());
    receipt.signature = QByteArray::fromBase64(wrapper.object().value(QStringLiteral("signature")).toString().toLatin1());
    const QJsonDocument payload = QJsonDocument::fromJson(receipt.payload);
    // Any empty part, or a payload that is not a JSON object, means no receipt.
    if (receipt.payload.isEmpty() || receipt.signature.isEmpty() || !payload.isObject())
        return std::nullopt;
    // A missing or non-array "in_app" still yields a receipt, with no purchases.
    for (const QJsonValue& v : payload.object().value(QStringLiteral("in_app")).toArray()) {
        const QJsonObject purchase = v.toObject();
        const QString product = purchase.value(QStringLiteral("product_id")).toString();
        const QString transaction = purchase.value(QStringLiteral("transaction_id")).toString();
        // An entry lacking either id is skipped; a missing account token stays empty.
        if (!product.isEmpty() && !transaction.isEmpty())
            receipt.purchases.append(
                Purchase{product, transaction, purchase.value(QStringLiteral("app_account_token")).toString()});
    }
    return receipt;
}

bool StoreReceipt::isSignedBy(const QByteArray& publicKey) const
{
    return sdk::RsaSigner::verify(payload, signature, publicKey, sdk::RsaSigner::Hash::Sha256);
}

} // namespace devserver
