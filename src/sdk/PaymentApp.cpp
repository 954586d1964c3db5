#include "sdk/PaymentApp.h"

#include "kit/AlertView.h"
#include "kit/Clock.h"
#include "kit/Log.h"
#include "kit/Settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace sdk {

PaymentApp::PaymentApp(const QString& outcomeSetting, QObject* parent)
    : QObject(parent), m_outcomeSetting(outcomeSetting), m_network(new QNetworkAccessManager(this))
{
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

void PaymentApp::notifyMerchant(const QUrl& url, const QVariantMap& fields, std::function<void(bool)> done)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        kit::logWarning(QStringLiteral("Payment app | no merchant address to notify"));
        kit::Clock::shared().afterDelay(this, 0, [done] { done(false); });
        return;
    }
    QByteArray body;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value().toString());
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(15000);
    QNetworkReply* reply = m_network->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        reply->deleteLater();
        const bool accepted = reply->error() == QNetworkReply::NoError && reply->readAll().trimmed() == "success";
        if (!accepted)
            kit::logWarning(QStringLiteral("Payment app | the merchant did not accept the notice"));
        done(accepted);
    });
}

} // namespace sdk
