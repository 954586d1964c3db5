#pragma once
#include "sdk/AppStore.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// One purchase of a recharge package in the in-app store, from the product request to the server's receipt
// check; the recharge list (review mode) and the payment screen show their own texts for each end.
//
// The product of a package is the store product whose identifier equals the package's "ios_key" (the
// products are also kept sorted by price in price_list). After a purchase the application's receipt file is
// read whole and sent in Base64 to "applepay_check"; a receipt that cannot be read ends the purchase without
// a check. Every end of a payment takes the progress HUD down.
class InAppPurchase : public QObject {
    Q_OBJECT
public:
    static inline const QString kRetry = QStringLiteral("支付失败，请重试");

    explicit InAppPurchase(QObject* parent = nullptr) : QObject(parent) {}

    // Asks the store for the identifiers as one set; done(found, failed): found when the product of
    // `identifier` came back (it is then `product`).
    void requestProducts(const QStringList& identifiers, const QString& identifier,
                         std::function<void(bool found, bool failed)> done);
    // Buys `product`: verifying runs once the store has sold it, before the receipt goes to the server;
    // verified once the server has credited it, with the server's reply value (the new "member_gold"). The
    // store's refusal and a receipt that cannot be read say "支付失败，请重试", the user's cancel "支付结果" /
    // "支付取消"; a receipt the server refuses says refusedText, or the server's message when refusedText is
    // null; a check that was not sent (no network, an ended session) says nothing.
    void pay(std::function<void()> verifying, std::function<void(const QJsonObject& confirmation)> verified,
             const QString& refusedText);

    QList<sdk::AppStore::Product> price_list;
    sdk::AppStore::Product product;

    // The receipt file's bytes in Base64 (standard alphabet, one line); empty when it cannot be read.
    static QString receiptBase64();
};
