/*
 * Decides payments from scripted outcomes, a setting or a confirmation alert, and delivers payment
 * notices to a merchant server with persistence and retries. notifyMerchant writes each notice to
 * the notices file before posting it. deliverNotice classifies the reply, forgets the notice once
 * the server answers, and reschedules itself with growing pauses while the server does not answer.
 * resumeNotices reloads the file at launch, drops notices past their lifetime and resends those
 * that no sending of this run carries, which m_sending tracks. Every change to the file rewrites
 * it whole.
 */
#include "sdk/PaymentApp.h"

#include "kit/AlertView.h"
#include "kit/Clock.h"
#include "kit/Log.h"
#include "kit/NetworkAccessManager.h"
#include "kit/PrivateFiles.h"
#include "kit/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>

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
    // Surrounding spaces and letter case are ignored, so " Cancel " reads as Cancel; on false the
    // outcome is left untouched.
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
    // QVariantMap iterates in key order, so {c:"2", a:"1", b:"", sign:"x"} gives "a=1&c=2".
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
    // A scripted outcome wins; the setting is read only when the script is empty, and a valid
    // setting overwrites the Pay default.
    if (!m_scripted.isEmpty() || outcomeFromText(kit::Settings::shared().string(m_outcomeSetting), &outcome)) {
        if (!m_scripted.isEmpty())
            outcome = m_scripted.takeFirst();
        // Sent through the clock with no delay and this as context, so decided never runs inside
        // decide.
        kit::Clock::shared().afterDelay(this, 0, [decided, outcome] { decided(outcome); });
        return;
    }
    auto* alert = new kit::AlertView(title, message, kCancelButton, {kPayButton});
    // The alert offers only cancel and pay, so a user's choice never yields Fail.
    alert->onButtonClicked = [decided](kit::AlertView* shown, int index) {
        decided(index == shown->cancelButtonIndex() ? Outcome::Cancel : Outcome::Pay);
    };
    alert->show();
}

void PaymentApp::notifyMerchant(const QUrl& url, const QVariantMap& fields, std::function<void(NoticeAnswer)> done)
{
    // Only http and https addresses are posted; anything else is refused on a later turn without
    // being kept.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        kit::logWarning(QStringLiteral("Payment app | no merchant address to notify"));
        kit::Clock::shared().afterDelay(this, 0, [done] { done(NoticeAnswer::Refused); });
        return;
    }
    KeptNotice notice;
    // A random 64-bit number in hex names the notice in the file and in m_sending.
    notice.id = QString::number(QRandomGenerator::system()->generate64(), 16);
    notice.url = url;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!notice.body.isEmpty())
            notice.body += '&';
        // Keys and values are percent-encoded and joined as a form body, so a="x y" becomes
        // "a=x%20y".
        notice.body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value().toString());
    }
    notice.firstSentMs = QDateTime::currentMSecsSinceEpoch();
    // Kept before it leaves: the payment is made, and its notice must reach the server whatever comes.
    QList<KeptNotice> kept = keptNotices();
    kept.append(notice);
    keepNotices(kept);
    // Marked as sending so that a resumeNotices call in this run does not post it a second time.
    m_sending.insert(notice.id);
    deliverNotice(notice, 0, std::move(done));
}

QString PaymentApp::noticesPath() const
{
    if (!m_noticesPath.isEmpty())
        return m_noticesPath;
    // The file is named after the setting's second dot-separated part: "pay.store" gives
    // "PaymentApps/store-notices.json", and a setting without a second part gives
    // "app-notices.json".
    const QString name = m_outcomeSetting.section(u'.', 1, 1);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("PaymentApps/%1-notices.json").arg(name.isEmpty() ? QStringLiteral("app") : name));
}

QList<PaymentApp::KeptNotice> PaymentApp::keptNotices() const
{
    QList<KeptNotice> out;
    QFile file(noticesPath());
    // A missing or unreadable file means no notices are kept.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        KeptNotice notice{o.value(QStringLiteral("id")).toString(), QUrl(o.value(QStringLiteral("url")).toString()),
                          QByteArray::fromBase64(o.value(QStringLiteral("body")).toString().toLatin1()),
                          qint64(o.value(QStringLiteral("first_sent_ms")).toDouble())};
        // Entries without an id, a valid address or a body are dropped.
        if (!notice.id.isEmpty() && notice.url.isValid() && !notice.body.isEmpty())
            out.append(notice);
    }
    return out;
}

void PaymentApp::keepNotices(const QList<KeptNotice>& notices)
{
    const QString path = noticesPath();
    // An empty list does not create a file that does not exist yet.
    if (notices.isEmpty() && !QFile::exists(path))
        return;
    QJsonArray list;
    // Milliseconds are stored as a JSON number; values of this size stay exact in a double.
    for (const KeptNotice& n : notices)
        list.append(QJsonObject{{QStringLiteral("id"), n.id},
                                {QStringLiteral("url"), n.url.toString()},
                                {QStringLiteral("body"), QString::fromLatin1(n.body.toBase64())},
                                {QStringLiteral("first_sent_ms"), double(n.firstSentMs)}});
    QString error;
    // A failed write is only logged, and sending goes on.
    if (!kit::PrivateFiles::makeFolder(QFileInfo(path).absolutePath())
        || !kit::PrivateFiles::write(path, QJsonDocument(list).toJson(QJsonDocument::Compact), &error))
        kit::logWarning(QStringLiteral("Payment app | cannot keep the notices to send: %1").arg(error));
}

void PaymentApp::forgetNotice(const QString& id)
{
    m_sending.remove(id);
    QList<KeptNotice> kept = keptNotices();
    // The file is rewritten only when the id was actually in it.
    if (kept.removeIf([&](const KeptNotice& n) { return n.id == id; }) > 0)
        keepNotices(kept);
}

void PaymentApp::resumeNotices(const QUrl& merchantServer)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<KeptNotice> kept = keptNotices();
    const qsizetype before = kept.size();
    // Notices first sent more than kNoticeLifetimeMs (24 hours) ago are dropped, and the file is
    // rewritten.
    kept.removeIf([&](const KeptNotice& n) { return now - n.firstSentMs > kNoticeLifetimeMs; });
    if (kept.size() != before) {
        kit::logWarning(QStringLiteral("Payment app | notices never answered are given up"));
        keepNotices(kept);
    }
    for (KeptNotice notice : std::as_const(kept)) {
        // Notices that a sending of this run already carries are skipped, so calling this twice
        // does not double them.
        if (m_sending.contains(notice.id))
            continue;
        m_sending.insert(notice.id);
        // Only the scheme, host and port are replaced, while the path and query stay; an address
        // without a port gives -1, which clears the kept port.
        if (merchantServer.isValid() && !merchantServer.host().isEmpty()) {
            notice.url.setScheme(merchantServer.scheme());
            notice.url.setHost(merchantServer.host());
            notice.url.setPort(merchantServer.port());
        }
        // Resumed notices have no caller waiting, so no done callback is passed.
        deliverNotice(notice, 0, {});
    }
}

void PaymentApp::deliverNotice(const KeptNotice& notice, int redelivery, std::function<void(NoticeAnswer)> done)
{
    QNetworkRequest request(notice.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(
        qMax(1, kit::Settings::shared().value(QStringLiteral("pay.noticeTimeoutMs"), kNoticeTimeoutMs).toInt()));
    QNetworkReply* reply = m_network->post(request, notice.body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, notice, redelivery, done] {
        reply->deleteLater();
        // An HTTP answer is the server's word; no answer at all (a timeout, no connection, a server error) is not.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 (no HTTP reply) and any 5xx count as no answer. For example, 404 is answered
        // but refused, and 200 with the body "success" is accepted.
        const bool answered = status > 0 && status < 500;
        const NoticeAnswer answer = answered && reply->error() == QNetworkReply::NoError
                && reply->readAll().trimmed() == "success"
            ? NoticeAnswer::Accepted
            : answered ? NoticeAnswer::Refused : NoticeAnswer::Unanswered;
        if (answer == NoticeAnswer::Refused)
            kit::logWarning(QStringLiteral("Payment app | the merchant refused the notice"));
        if (answer != NoticeAnswer::Unanswered)
            forgetNotice(notice.id);
        // done hears only the first delivery's result, including Unanswered; redeliveries pass no
        // callback.
        if (done)
            done(answer);
        if (answer != NoticeAnswer::Unanswered)
            return;
        // Gives up after kMaxRedeliveries resends, or once the lifetime has passed since the first
        // sending.
        if (redelivery >= kMaxRedeliveries
            || QDateTime::currentMSecsSinceEpoch() - notice.firstSentMs > kNoticeLifetimeMs) {
            kit::logWarning(QStringLiteral("Payment app | the merchant never answered the notice"));
            forgetNotice(notice.id);
            return;
        }
        kit::logWarning(QStringLiteral("Payment app | the merchant did not answer the notice: it is sent again"));
        // The pause doubles per redelivery from 5000 ms: redelivery 0 gives 5000, 1 gives 10000, 2
        // gives 20000, 3 gives 40000, and 4 gives 80000, capped to 60000; doubling stops once the
        // cap is reached.
        qint64 pause = kRedeliveryFirstMs;
        for (int i = 0; i < redelivery && pause < kRedeliveryMaxMs; ++i)
            pause *= 2;
        // The notice stays in m_sending while it waits, so resumeNotices does not send it in the
        // meantime.
        kit::Clock::shared().afterDelay(this, qMin(pause, kRedeliveryMaxMs), [this, notice, redelivery] {
            deliverNotice(notice, redelivery + 1, {});
        });
    });
}

} // namespace sdk
