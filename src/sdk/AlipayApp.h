#pragma once
#include "sdk/PaymentApp.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

namespace sdk {

// The Alipay payment SDK together with a local stand-in for the Alipay application.
//
// payOrder hands a signed order-info string to the application. The stand-in reads the string's fields
// (key="value" joined by "&", then &sign="..." and &sign_type="RSA"), checks the RSA-SHA1 signature with the
// merchant's public key (setting "pay.alipay.merchantPublicKey", as sdk::RsaSigner reads keys) and the partner id
// ("pay.alipay.partner"), decides the payment (PaymentApp; setting "pay.alipay.outcome"), tells the merchant's
// server at the order's notify_url, and answers through the application's return link
// "<fromScheme>://safepay/?<result as JSON>": resultStatus "9000" paid, "4000" failed (also for a bad
// signature or a notice the server refused), "6001" cancelled, "8000" processing: paid, but the merchant's
// server has not answered the notice yet (it may still credit the order; the notice is sent again). Every
// answer names its order: "result" is the order string (followed by &success="true" when paid). The
// moment the user confirms the payment, before the merchant's server is told, payOrder's `confirmed` runs.
//
// The notice to the merchant's server carries the order's out_trade_no, total_fee and seller_id, the
// trade_status "TRADE_SUCCESS" and Alipay's signature: sign_type "RSA" and sign, the Base64 RSA-SHA1 signature
// of the notice's signed text (PaymentApp::noticeSignedText) made with Alipay's own key (setting
// "pay.alipay.providerPrivateKey"; the merchant checks it with "pay.alipay.providerPublicKey"). Without that
// key no notice is sent and the payment fails. The link goes through kit::Application's URL
// handling like any outside link; when nobody takes it, the callback of payOrder gets the result instead.
class AlipayApp : public PaymentApp {
    Q_OBJECT
public:
    static inline const QString kPaid = QStringLiteral("9000");
    static inline const QString kFailed = QStringLiteral("4000");
    static inline const QString kCancelled = QStringLiteral("6001");
    static inline const QString kProcessing = QStringLiteral("8000");

    using Callback = std::function<void(const QVariantMap& resultDic)>;

    explicit AlipayApp(QObject* parent = nullptr);

    static AlipayApp& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<AlipayApp> setShared(std::unique_ptr<AlipayApp> app);

    virtual void payOrder(const QString& orderString, const QString& fromScheme, Callback callback,
                          std::function<void()> confirmed = {});
    // The order id ("out_trade_no") an answer's "result" names; empty when it names none.
    static QString orderIdOfResult(const QString& result);
    // The result a return link carries (empty when it carries none).
    virtual void processOrderWithPaymentResult(const QUrl& url, Callback callback);

    // The fields of a signed order string and whether its signature holds; none when it cannot be read.
    struct Order {
        QHash<QString, QString> fields;
        bool signatureValid = false;
    };
    static std::optional<Order> readOrder(const QString& orderString, const QByteArray& publicKey);

    // Alipay's signature of a notice (empty when the key cannot sign), and its check.
    static QString noticeSignature(const QVariantMap& fields, const QByteArray& providerPrivateKey);
    static bool noticeSignatureValid(const QVariantMap& fields, const QByteArray& providerPublicKey);

    // Orders received, oldest first.
    const QStringList& receivedOrders() const { return m_orders; }

private:
    void answer(const QString& fromScheme, const QString& status, const QString& memo, const QString& result,
                const Callback& callback);

    QStringList m_orders;
};

} // namespace sdk
