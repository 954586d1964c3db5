/*
 * Acts as the WeChat application for payments. sendReq records each request, checks its ids and
 * MD5 signature against the settings, and then lets PaymentApp's decide ask for the outcome. A
 * confirmed payment runs the caller's callback, sends a signed notice to the merchant's server
 * through notifyMerchant, and turns that server's answer into a result code; refusals,
 * cancellations and failures are answered at once. Each result leaves as a return link opened
 * through kit::Application, and handleOpenURL parses such a link back into a PayResp.
 */
#include "sdk/WeChatApp.h"

#include "kit/Application.h"
#include "kit/Log.h"
#include "kit/Settings.h"

#include <QCryptographicHash>
#include <QMap>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <algorithm>
#include <utility>

namespace sdk {

namespace WeChatAppDetail {

// The amount in fen that the local platform's prepay ids name after their last "-" (empty when one names none).
QString feeOfPrepay(const QString& prepayId)
{
    // For example "wx1-1990" gives "1990". "wx1" has no "-", and section would otherwise return
    // the whole id. "wx1-" leaves an empty fee. Non-digits also give empty, and so do more than 15
    // digits, which keeps toLongLong within qint64.
    const QString fee = prepayId.section(u'-', -1);
    const bool named = prepayId.contains(u'-') && !fee.isEmpty() && fee.size() <= 15
        && std::all_of(fee.cbegin(), fee.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return named ? fee : QString();
}

} // namespace WeChatAppDetail

WeChatApp::WeChatApp(QObject* parent) : PaymentApp(QStringLiteral("pay.wechat.outcome"), parent) {}

WeChatApp& WeChatApp::shared()
{
    return *sharedSlot<WeChatApp>();
}

std::unique_ptr<WeChatApp> WeChatApp::setShared(std::unique_ptr<WeChatApp> app)
{
    if (!app)
        return nullptr;
    return std::exchange(sharedSlot<WeChatApp>(), std::move(app));
}

bool WeChatApp::isWXAppInstalled() const
{
    // The match ignores case, so "WeChat" in the setting also counts.
    const QStringList installed = kit::Settings::shared().value(QStringLiteral("social.installed")).toStringList();
    return installed.contains(QStringLiteral("wechat"), Qt::CaseInsensitive);
}

QString WeChatApp::signatureOf(const PayReq& request, const QString& appId, const QString& apiKey)
{
    // The field names are lower case, and the time stamp is signed as decimal text.
    return signatureOfFields({{QStringLiteral("appid"), appId},
                              {QStringLiteral("noncestr"), request.nonceStr},
                              {QStringLiteral("package"), request.package},
                              {QStringLiteral("partnerid"), request.partnerId},
                              {QStringLiteral("prepayid"), request.prepayId},
                              {QStringLiteral("timestamp"), QString::number(request.timeStamp)}},
                             apiKey);
}

QString WeChatApp::signatureOfFields(const QVariantMap& fields, const QString& apiKey)
{
    QString text = noticeSignedText(fields);
    // "&" is added only when some field came before the key.
    text += (text.isEmpty() ? QStringLiteral("key=") : QStringLiteral("&key=")) + apiKey;
    // The MD5 digest becomes 32 upper-case hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

bool WeChatApp::sendReq(const PayReq& request, std::function<void()> confirmed)
{
    if (!isWXAppInstalled())
        return false;
    // The request is recorded before any check, so refused requests also appear in
    // receivedRequests.
    m_requests.append(request);
    const kit::Settings& settings = kit::Settings::shared();
    const QString appId = settings.string(QStringLiteral("services.wechatAppId"));
    const QString apiKey = settings.string(QStringLiteral("pay.wechat.apiKey"));
    const QString partner = settings.string(QStringLiteral("pay.wechat.partnerId"));
    // An empty API key refuses every request; the partner id is compared only when it is
    // configured.
    const bool valid = !apiKey.isEmpty() && request.openID == appId && request.package == QLatin1String("Sign=WXPay")
        && (partner.isEmpty() || request.partnerId == partner)
        && request.sign == signatureOf(request, appId, apiKey);
    if (!valid) {
        kit::logWarning(QStringLiteral("WeChat | payment request refused: bad signature or ids"));
        // A refusal still answers through the return link with -1 and returns true, because the
        // request was handed over.
        answer(appId, kFailed, request.prepayId);
        return true;
    }
    const QString prepayId = request.prepayId;
    const QString totalFee = WeChatAppDetail::feeOfPrepay(prepayId);
    // The amount to pay, in yuan with two decimals, as Alipay's prompt shows it.
    QString message = QStringLiteral("确认支付订单");
    if (!totalFee.isEmpty()) {
        // For example 1990 fen gives " ¥19.90", and 5 fen gives " ¥0.05" through the zero-padded
        // two-digit remainder.
        const qint64 fen = totalFee.toLongLong();
        message += QStringLiteral(" ¥%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
    }
    QPointer<WeChatApp> self(this);
    // The ids are captured by value; self guards against this object being gone when the decision
    // arrives.
    decide(QStringLiteral("微信支付"), message, [self, appId, prepayId, totalFee, confirmed](Outcome outcome) {
        if (!self)
            return;
        if (outcome != Outcome::Pay) {
            // Any outcome other than Pay or Cancel is answered as failed.
            self->answer(appId, outcome == Outcome::Cancel ? kUserCancel : kFailed, prepayId);
            return;
        }
        // This runs before the notice is built or sent.
        if (confirmed)
            confirmed();
        // The settings are read again here, so a change made while the decision was pending is
        // used.
        const kit::Settings& current = kit::Settings::shared();
        QVariantMap notice{{QStringLiteral("appid"), appId},
                           {QStringLiteral("mch_id"), current.string(QStringLiteral("pay.wechat.partnerId"))},
                           {QStringLiteral("nonce_str"), QString::number(QRandomGenerator::system()->generate64(), 16)},
                           {QStringLiteral("prepay_id"), prepayId},
                           {QStringLiteral("return_code"), QStringLiteral("SUCCESS")},
                           {QStringLiteral("result_code"), QStringLiteral("SUCCESS")}};
        if (!totalFee.isEmpty())
            notice.insert(QStringLiteral("total_fee"), totalFee);
        // The signature is computed over the fields inserted above and then stored under "sign".
        notice.insert(QStringLiteral("sign"),
                      signatureOfFields(notice, current.string(QStringLiteral("pay.wechat.apiKey"))));
        self->notifyMerchant(QUrl(kit::Settings::shared().string(QStringLiteral("pay.wechat.notifyUrl"))), notice,
                             [self, appId, prepayId](NoticeAnswer answer) {
                                 if (self)
                                     self->answer(appId,
                                                  answer == NoticeAnswer::Accepted     ? kSuccess
                                                  : answer == NoticeAnswer::Unanswered ? kPending
                                                                                       : kFailed,
                                                  prepayId);
                             });
    });
    return true;
}

void WeChatApp::answer(const QString& appId, int code, const QString& prepayId)
{
    kit::Application::shared().openURL(QUrl(QStringLiteral("%1://pay/?returnKey=%2&ret=%3")
                                                .arg(appId, QString::fromLatin1(QUrl::toPercentEncoding(prepayId)))
                                                .arg(code)));
}

bool WeChatApp::handleOpenURL(const QUrl& url, const std::function<void(const PayResp&)>& onResp)
{
    // Only links whose host is "pay" are taken; the scheme is not checked.
    if (url.host() != QLatin1String("pay"))
        return false;
    const QUrlQuery query(url);
    bool ok = false;
    PayResp resp;
    // A missing or non-numeric ret means the link is not a payment response; errStr is never
    // filled.
    resp.errCode = query.queryItemValue(QStringLiteral("ret")).toInt(&ok);
    if (!ok)
        return false;
    resp.returnKey = query.queryItemValue(QStringLiteral("returnKey"));
    // The link counts as handled even without a callback.
    if (onResp)
        onResp(resp);
    return true;
}

} // namespace sdk
