/*
 * Plays the Alipay application locally. payOrder records the order, parses and verifies it with
 * readOrder, and asks PaymentApp::decide for an outcome. On payment it signs a notice, sends it
 * through notifyMerchant, and reports every result through answer. answer opens the return link,
 * or falls back to the callback when nobody takes it. readOrder, noticeSignature and
 * noticeSignatureValid are static helpers that also work on their own.
 */
#include "sdk/AlipayApp.h"

#include "sdk/RsaSigner.h"

#include "kit/Application.h"
#include "kit/Log.h"
#include "kit/Settings.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <utility>

namespace sdk {

// The settings key handed to PaymentApp is where decide reads the outcome for this app.
AlipayApp::AlipayApp(QObject* parent) : PaymentApp(QStringLiteral("pay.alipay.outcome"), parent) {}

AlipayApp& AlipayApp::shared()
{
    return *sharedSlot<AlipayApp>();
}

std::unique_ptr<AlipayApp> AlipayApp::setShared(std::unique_ptr<AlipayApp> app)
{
    if (!app)
        return nullptr;
    // Null is refused, leaving the current app in place.
    return std::exchange(sharedSlot<AlipayApp>(), std::move(app));
}

std::optional<AlipayApp::Order> AlipayApp::readOrder(const QString& orderString, const QByteArray& publicKey)
{
    // Group 1 is greedy and the pattern is anchored at the end, so the split happens at the last
    // sign pair: partner="p"&total_fee="1.00"&sign="abc"&sign_type="RSA" gives
    // partner="p"&total_fee="1.00", abc and RSA. DotMatchesEverything lets line breaks sit inside
    // the signed part.
    static const QRegularExpression kTail(QStringLiteral("^(.*)&sign=\"([^\"]*)\"&sign_type=\"([^\"]*)\"$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Finds key="value" pairs at the start or after &; values cannot hold a quote, and text that
    // fits no pair is skipped.
    static const QRegularExpression kField(QStringLiteral("(?:^|&)([A-Za-z_]+)=\"([^\"]*)\""));
    const QRegularExpressionMatch tail = kTail.match(orderString);
    if (!tail.hasMatch())
        return std::nullopt;
    Order order;
    const QString signedPart = tail.captured(1);
    auto fields = kField.globalMatch(signedPart);
    while (fields.hasNext()) {
        const QRegularExpressionMatch field = fields.next();
        // insert replaces, so a repeated key keeps its last value.
        order.fields.insert(field.captured(1), field.captured(2));
    }
    // The sign value is percent-decoded before Base64 decoding, so raw and URL-encoded signatures
    // read alike; this fromBase64 skips invalid characters instead of failing.
    const QByteArray signature =
        QByteArray::fromBase64(QByteArray::fromPercentEncoding(tail.captured(2).toLatin1()));
    // Only sign_type RSA can pass, and SHA-1 verification covers exactly the UTF-8 bytes before
    // &sign=. A bad signature still returns the fields, with signatureValid false.
    order.signatureValid = tail.captured(3) == QLatin1String("RSA")
        && RsaSigner::verify(signedPart.toUtf8(), signature, publicKey, RsaSigner::Hash::Sha1);
    return order;
}

// Empty RsaSigner output Base64-encodes to an empty string, which payOrder treats as having no
// usable provider key.
QString AlipayApp::noticeSignature(const QVariantMap& fields, const QByteArray& providerPrivateKey)
{
    return QString::fromLatin1(
        RsaSigner::sign(noticeSignedText(fields).toUtf8(), providerPrivateKey, RsaSigner::Hash::Sha1).toBase64());
}

bool AlipayApp::noticeSignatureValid(const QVariantMap& fields, const QByteArray& providerPublicKey)
{
    // Any sign_type other than RSA, or none, fails before anything is decoded.
    if (fields.value(QStringLiteral("sign_type")).toString() != QLatin1String("RSA"))
        return false;
    // Unlike readOrder, decoding here aborts on any invalid Base64 character, and a failed decode
    // fails the check.
    const auto signature = QByteArray::fromBase64Encoding(fields.value(QStringLiteral("sign")).toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    return signature && RsaSigner::verify(noticeSignedText(fields).toUtf8(), *signature, providerPublicKey,
                                          RsaSigner::Hash::Sha1);
}

// A failed match captures nothing, so a result without out_trade_no yields an empty string.
QString AlipayApp::orderIdOfResult(const QString& result)
{
    static const QRegularExpression kOrderId(QStringLiteral("(?:^|&)out_trade_no=\"([^\"]*)\""));
    return kOrderId.match(result).captured(1);
}

void AlipayApp::payOrder(const QString& orderString, const QString& fromScheme, Callback callback,
                         std::function<void()> confirmed)
{
    // Every call is recorded, including orders refused just below.
    m_orders.append(orderString);
    const kit::Settings& settings = kit::Settings::shared();
    // Settings are read on each call, so key or partner changes apply to the next order.
    const QByteArray publicKey = settings.string(QStringLiteral("pay.alipay.merchantPublicKey")).toLatin1();
    const std::optional<Order> order = readOrder(orderString, publicKey);
    const QString partner = settings.string(QStringLiteral("pay.alipay.partner"));
    // An empty partner setting disables the partner check. Otherwise the order's partner must
    // match exactly, and an order with no partner field is refused.
    if (!order || !order->signatureValid
        || (!partner.isEmpty() && order->fields.value(QStringLiteral("partner")) != partner)) {
        kit::logWarning(QStringLiteral("Alipay | order refused: unreadable or badly signed"));
        answer(fromScheme, kFailed, QStringLiteral("订单信息有误"), orderString, callback);
        return;
    }
    // Copied out of the optional so the callbacks can keep the fields after this call returns.
    const QHash<QString, QString> fields = order->fields;
    // Lets the later callbacks notice that this app was deleted meanwhile and then do nothing.
    QPointer<AlipayApp> self(this);
    // Shows subject and total_fee exactly as the order writes them, e.g. subject Gems and
    // total_fee 6.00 read Gems ¥6.00.
    decide(QStringLiteral("支付宝"), QStringLiteral("%1 ¥%2").arg(fields.value(QStringLiteral("subject")),
                                                                fields.value(QStringLiteral("total_fee"))),
           [self, fields, fromScheme, orderString, callback, confirmed](Outcome outcome) {
               if (!self)
                   return;
               // Cancel and Fail answer at once without contacting the merchant; any other outcome
               // goes on to pay.
               if (outcome == Outcome::Cancel) {
                   self->answer(fromScheme, kCancelled, QStringLiteral("用户中途取消"), orderString, callback);
                   return;
               }
               if (outcome == Outcome::Fail) {
                   self->answer(fromScheme, kFailed, QStringLiteral("订单支付失败"), orderString, callback);
                   return;
               }
               // Runs before the notice is signed, so it has already run even if signing or the
               // merchant then fails.
               if (confirmed)
                   confirmed();
               // notify_time is whole seconds since the Unix epoch as a decimal string. sign is
               // inserted only after signing, so it is not among the fields noticeSignature sees.
               QVariantMap notice{
                   {QStringLiteral("notify_type"), QStringLiteral("trade_status_sync")},
                   {QStringLiteral("notify_time"), QString::number(QDateTime::currentSecsSinceEpoch())},
                   {QStringLiteral("out_trade_no"), fields.value(QStringLiteral("out_trade_no"))},
                   {QStringLiteral("total_fee"), fields.value(QStringLiteral("total_fee"))},
                   {QStringLiteral("seller_id"), fields.value(QStringLiteral("seller_id"))},
                   {QStringLiteral("trade_status"), QStringLiteral("TRADE_SUCCESS")},
                   {QStringLiteral("sign_type"), QStringLiteral("RSA")},
               };
               const QString signature = noticeSignature(
                   notice, kit::Settings::shared().string(QStringLiteral("pay.alipay.providerPrivateKey")).toLatin1());
               // An empty signature means the provider key is missing or unusable: the payment
               // fails and no notice is sent.
               if (signature.isEmpty()) {
                   kit::logWarning(QStringLiteral("Alipay | no provider key: the notice cannot be signed"));
                   self->answer(fromScheme, kFailed, QStringLiteral("订单支付失败"), orderString, callback);
                   return;
               }
               notice.insert(QStringLiteral("sign"), signature);
               // notify_url comes from the order's signed fields; an order without one yields an
               // empty QUrl.
               self->notifyMerchant(QUrl(fields.value(QStringLiteral("notify_url"))), notice,
                                    [self, fromScheme, orderString, callback](NoticeAnswer answer) {
                                        if (!self)
                                            return;
                                        // Accepted pays and appends &success="true" to the result;
                                        // Unanswered reports 8000 with the plain order string; any
                                        // other answer fails.
                                        if (answer == NoticeAnswer::Accepted)
                                            self->answer(fromScheme, kPaid, QString(),
                                                         orderString + QStringLiteral("&success=\"true\""), callback);
                                        else if (answer == NoticeAnswer::Unanswered)
                                            self->answer(fromScheme, kProcessing, QStringLiteral("正在处理中"),
                                                         orderString, callback);
                                        else
                                            self->answer(fromScheme, kFailed, QStringLiteral("订单支付失败"),
                                                         orderString, callback);
                                    });
           });
}

// Builds the result dictionary and encodes it as compact JSON. The JSON is percent-encoded whole
// as the query of <fromScheme>://safepay/?. The callback runs only when openURL reports that
// nobody took the link and a callback was given.
void AlipayApp::answer(const QString& fromScheme, const QString& status, const QString& memo, const QString& result,
                       const Callback& callback)
{
    const QJsonObject resultDic{{QStringLiteral("resultStatus"), status},
                                {QStringLiteral("memo"), memo},
                                {QStringLiteral("result"), result}};
    const QByteArray json = QJsonDocument(resultDic).toJson(QJsonDocument::Compact);
    const QUrl url(fromScheme + QStringLiteral("://safepay/?") + QString::fromLatin1(QUrl::toPercentEncoding(
                                                                     QString::fromUtf8(json))));
    if (!kit::Application::shared().openURL(url) && callback)
        callback(resultDic.toVariantMap());
}

// Undoes answer: it percent-decodes the fully encoded query and parses it as JSON. A query that is
// not a JSON object gives the callback an empty map, and a null callback does nothing.
void AlipayApp::processOrderWithPaymentResult(const QUrl& url, Callback callback)
{
    const QByteArray query = QByteArray::fromPercentEncoding(url.query(QUrl::FullyEncoded).toLatin1());
    const QJsonDocument doc = QJsonDocument::fromJson(query);
    if (callback)
        callback(doc.isObject() ? doc.object().toVariantMap() : QVariantMap());
}

} // namespace sdk
