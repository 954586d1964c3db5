#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace devserver {

// An in-app purchase receipt as the store writes it and the application sends it to "applepay_check": Base64
// of JSON {"payload": Base64 of {"bundle_id", "in_app": [{"product_id", "transaction_id",
// "app_account_token", ...}]}, "signature": Base64 of the store's RSA-SHA256 signature of the payload bytes}.
// The account token is the buyer's user id, as the application named it to the store at purchase time.
struct StoreReceipt {
    struct Purchase {
        QString productId;
        QString transactionId;
        QString accountToken;   // the buyer's user id; empty when the store was told none
    };
    QByteArray payload;
    QByteArray signature;
    QList<Purchase> purchases;   // entries with both ids, in order

    // The receipt's parts; none when the text is not such a receipt.
    static std::optional<StoreReceipt> read(const QString& base64);
    // Whether the store's key signed the payload (the store's public key as sdk::RsaSigner reads it).
    bool isSignedBy(const QByteArray& publicKey) const;
};

} // namespace devserver
