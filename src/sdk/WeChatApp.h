#pragma once
#include "sdk/PaymentApp.h"

#include <memory>

namespace sdk {

// The WeChat SDK's payment request and response.
struct PayReq {
    QString partnerId;
    QString prepayId;
    QString nonceStr;
    quint32 timeStamp = 0;
    QString package;
    QString sign;
    QString openID;   // the application's WeChat id
};

struct PayResp {
    int errCode = 0;  // 0 paid, -1 failed, -2 cancelled by the user, 1 paid but not confirmed yet
    QString errStr;
    QString returnKey;
};

// The WeChat SDK together with a local stand-in for the WeChat application.
//
// The application counts as installed when the setting "social.installed" names "wechat". sendReq hands a
// payment request over; the stand-in checks its MD5 signature with the merchant's API key (setting
// "pay.wechat.apiKey"), the application id ("services.wechatAppId") and the merchant id
// ("pay.wechat.partnerId"), decides the payment (PaymentApp; setting "pay.wechat.outcome"), tells the
// merchant's server ("pay.wechat.notifyUrl") and answers through the return link
// "<application id>://pay/?returnKey=<prepay id>&ret=<code>" (0 paid, -1 failed or refused, -2 cancelled, 1
// paid while the merchant's server has not answered the notice yet: it may still credit the order), which
// goes through kit::Application's URL handling like any outside link. handleOpenURL turns such a link back
// into a response, whose returnKey names the payment's prepay id. The moment the user confirms the payment,
// before the merchant's server is told, sendReq's `confirmed` runs.
//
// The notice to the merchant's server carries appid, mch_id, nonce_str, prepay_id, return_code and
// result_code "SUCCESS", total_fee (the amount paid in fen, which the local platform's prepay ids name
// after their last "-"; left out for a prepay id that names none) and sign, the provider's signature of
// those fields (signatureOfFields) with the API key.
class WeChatApp : public PaymentApp {
    Q_OBJECT
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailed = -1;
    static constexpr int kUserCancel = -2;
    static constexpr int kPending = 1;

    explicit WeChatApp(QObject* parent = nullptr);

    static WeChatApp& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<WeChatApp> setShared(std::unique_ptr<WeChatApp> app);

    virtual bool isWXAppInstalled() const;
    // False (nothing sent) when WeChat is not installed.
    virtual bool sendReq(const PayReq& request, std::function<void()> confirmed = {});
    // True when the link is a payment response: onResp gets it.
    virtual bool handleOpenURL(const QUrl& url, const std::function<void(const PayResp&)>& onResp);

    // The provider's signature of a request's fields: the non-empty fields in key order as "k=v&", then
    // "key=" and the API key, MD5 in upper-case hexadecimal.
    static QString signatureOf(const PayReq& request, const QString& appId, const QString& apiKey);
    // The same rule over any fields (a notice): the signed text of PaymentApp::noticeSignedText, then "&key="
    // and the API key ("key=" alone when no field is set), MD5 in upper-case hexadecimal.
    static QString signatureOfFields(const QVariantMap& fields, const QString& apiKey);

    const QList<PayReq>& receivedRequests() const { return m_requests; }

private:
    void answer(const QString& appId, int code, const QString& prepayId);

    QList<PayReq> m_requests;
};

} // namespace sdk
