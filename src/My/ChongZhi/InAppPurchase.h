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
// products are also kept sorted by price in price_list). A purchase the store charged is handed to the
// StorePurchaseFinisher, which has its receipt checked and finishes it once the server has credited it; a
// charged purchase is never told as failed: while the server cannot confirm it, the user reads that it is
// being processed. Every end of a payment takes the progress HUD down.
class InAppPurchase : public QObject {
    Q_OBJECT
public:
    static inline const QString kRetry = QStringLiteral("支付失败，请重试");
    static inline const QString kUnavailable = QStringLiteral("苹果官方支付暂不可用");
    static inline const QString kNoReceiptKey =
        QStringLiteral("本机的 App Store 没有签发购买凭证的密钥，购买无法证明，所以没有购买，也没有扣款。");
    static inline const QString kOtherRoads = QStringLiteral("请使用其他支付方式。");
    static inline const QString kUnderstood = QStringLiteral("知道了");

    explicit InAppPurchase(QObject* parent = nullptr) : QObject(parent) {}

    // Whether the store sells here; when it does not, an alert says why (and, with otherRoads, that the
    // user can pay another way) and nothing is asked of the store.
    static bool canMakePayments(bool otherRoads);
    // Asks the store for the identifiers as one set; done(found, failed): found when the product of
    // `identifier` came back (it is then `product`).
    void requestProducts(const QStringList& identifiers, const QString& identifier,
                         std::function<void(bool found, bool failed)> done);
    // Buys `product`: verifying runs once the store has charged it, before the receipt goes to the server;
    // verified once the server has credited it, with the server's reply value (the new "member_gold"; the
    // session's balance already holds it). A store that sells nothing here says so as canMakePayments
    // does (with the other roads); the store's refusal says "支付失败，请重试", the user's cancel
    // "支付结果" / "支付取消"; a receipt the server refuses says refusedText, or the server's message when
    // refusedText is null; a charged purchase the server has not confirmed yet (no network, the server
    // unreachable, an ended session, no receipt yet) says "充值处理中" and is finished later. ended runs
    // after each of these ends (also after verified), while this object lives.
    void pay(std::function<void()> verifying, std::function<void(const QJsonObject& confirmation)> verified,
             const QString& refusedText, std::function<void()> ended = {});

    QList<sdk::AppStore::Product> price_list;
    sdk::AppStore::Product product;
    // The screen offers other payment roads (said when the store sells nothing).
    bool otherRoads = false;

    // The receipt file's bytes in Base64 (standard alphabet, one line); empty when it cannot be read.
    static QString receiptBase64();
};
