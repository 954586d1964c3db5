#include "sdk/PaymentApp.h"

#include "kit/AlertView.h"
#include "kit/Clock.h"
#include "kit/Log.h"
#include "kit/NetworkAccessManager.h"
#include "kit/Settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace sdk {

PaymentApp::PaymentApp(const QString& outcomeSetting, QObject* parent)
    : QObject(parent), m_outcomeSetting(outcomeSetting), m_network(new QNetworkAccessManager(this))
{
    // The provider's own server: not the phone's network, which can be taken offline.
    kit::NetworkAccessManager::endThreadBeforeExit(m_network);
}

PaymentApp::~PaymentApp() = default;

bool PaymentApp::outcomeFromText(const QString& text, Outcome* outcome)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("pay"))
        *outcome = Outcome::Pay;
    else if (t == QLatin1String("fail"))
        *outcome = Outcome::Fail;
    else if (t == QLatin1String("cancel"))
        *outcome = Outcome::Cancel;
    else
        return false;
    return true;
}

QString PaymentApp::noticeSignedText(const QVariantMap& fields)
{
    QStringList pairs;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QString value = it.value().toString();
        if (!value.isEmpty() && it.key() != QLatin1String("sign") && it.key() != QLatin1String("sign_type"))
            pairs.append(it.key() + u'=' + value);
    }
    return pairs.join(u'&');
}

void PaymentApp::decide(const QString& title, const QString& message, std::function<void(Outcome)> decided)
{
    Outcome outcome = Outcome::Pay;
    if (!m_scripted.isEmpty() || outcomeFromText(kit::Settings::shared().string(m_outcomeSetting), &outcome)) {
        if (!m_scripted.isEmpty())
            outcome = m_scripted.takeFirst();
        kit::Clock::shared().afterDelay(this, 0, [decided, outcome] { decided(outcome); });
        return;
    }
    auto* alert = new kit::AlertView(title, message, kCancelButton, {kPayButton});
    alert->onButtonClicked = [decided](kit::AlertView* shown, int index) {
        decided(index == shown->cancelButtonIndex() ? Outcome::Cancel : Outcome::Pay);
    };
    alert->show();
}

void PaymentApp::notifyMerchant(const QUrl& url, const QVariantMap& fields, std::function<void(NoticeAnswer)> done)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        kit::logWarning(QStringLiteral("Payment app | no merchant address to notify"));
        kit::Clock::shared().afterDelay(this, 0, [done] { done(NoticeAnswer::Refused); });
        return;
    }
    QByteArray body;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value().toString());
    }
    deliverNotice(url, body, 0, std::move(done));
}

void PaymentApp::deliverNotice(const QUrl& url, const QByteArray& body, int redelivery,
                               std::function<void(NoticeAnswer)> done)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(
        qMax(1, kit::Settings::shared().value(QStringLiteral("pay.noticeTimeoutMs"), kNoticeTimeoutMs).toInt()));
    QNetworkReply* reply = m_network->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, body, redelivery, done] {
        reply->deleteLater();
        // An HTTP answer is the server's word; no answer at all (a timeout, no connection, a server error) is not.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool answered = status > 0 && status < 500;
        const NoticeAnswer answer = answered && reply->error() == QNetworkReply::NoError
                && reply->readAll().trimmed() == "success"
            ? NoticeAnswer::Accepted
            : answered ? NoticeAnswer::Refused : NoticeAnswer::Unanswered;
        if (answer == NoticeAnswer::Refused)
            kit::logWarning(QStringLiteral("Payment app | the merchant refused the notice"));
        if (done)
            done(answer);
        if (answer != NoticeAnswer::Unanswered)
            return;
        if (redelivery >= kMaxRedeliveries) {
            kit::logWarning(QStringLiteral("Payment app | the merchant never answered the notice"));
            return;
        }
        kit::logWarning(QStringLiteral("Payment app | the merchant did not answer the notice: it is sent again"));
        qint64 pause = kRedeliveryFirstMs;
        for (int i = 0; i < redelivery && pause < kRedeliveryMaxMs; ++i)
            pause *= 2;
        kit::Clock::shared().afterDelay(this, qMin(pause, kRedeliveryMaxMs), [this, url, body, redelivery] {
            deliverNotice(url, body, redelivery + 1, {});
        });
    });
}

} // namespace sdk
