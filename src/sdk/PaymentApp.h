#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace sdk {

// What the local payment applications (the Alipay-like and WeChat-Pay-like apps and the in-app store) have in
// common: the user's decision on a payment and the provider's notice to the merchant's server.
//
// The decision on a payment is, in this order: the next outcome a test scripted (scriptOutcome), else the
// outcome the setting at the stand-in's path names ("pay", "fail" or "cancel"), else the user's answer to a
// confirmation alert (pay or cancel).
//
// The notice of a paid order goes to the merchant's server, which answers "success" once it has credited the
// order (also again for an order it credited before) and anything else to refuse it. A server that does not
// answer within the setting "pay.noticeTimeoutMs" (kNoticeTimeoutMs by default), or that cannot be reached,
// has not refused: the notice is sent again, after pauses growing from kRedeliveryFirstMs to
// kRedeliveryMaxMs, until the server answers or kMaxRedeliveries more notices went unanswered, as the
// providers do.
//
// A provider's notices go on whatever becomes of the application that paid: from its first sending until the
// server's word (or until it is given up) a notice is kept in a file readable by the user alone
// (noticesPath()), and resumeNotices(), at the application's launch, sends again those kept by a run that
// ended before they were answered, for kNoticeLifetimeMs from their first sending, to the merchant's server
// where it is now (a local server listens on another port after a restart).
class PaymentApp : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Pay, Fail, Cancel };
    // The merchant's server's word on a notice: it credited the order, it refused it, or it did not answer.
    enum class NoticeAnswer { Accepted, Refused, Unanswered };
    static constexpr int kNoticeTimeoutMs = 15000;
    static constexpr qint64 kRedeliveryFirstMs = 5000;
    static constexpr qint64 kRedeliveryMaxMs = 60000;
    static constexpr int kMaxRedeliveries = 30;
    static constexpr qint64 kNoticeLifetimeMs = 24 * 3600 * 1000;

    static inline const QString kCancelButton = QStringLiteral("取消");
    static inline const QString kPayButton = QStringLiteral("确认支付");

    explicit PaymentApp(const QString& outcomeSetting, QObject* parent = nullptr);
    ~PaymentApp() override;

    // The outcome of the next payment (queued in order).
    void scriptOutcome(Outcome outcome) { m_scripted.append(outcome); }
    int scriptedCount() const { return int(m_scripted.size()); }

    // The outcome setting's text as an outcome; none for any other text.
    static bool outcomeFromText(const QString& text, Outcome* outcome);

    // The file of the notices not answered yet: in the application's data folder unless a test names another.
    QString noticesPath() const;
    void setNoticesPath(const QString& path) { m_noticesPath = path; }
    // Sends again the kept notices that no sending of this run carries; once per run is enough. With a
    // merchant's server given, each goes to the same path on that server (its scheme, host and port).
    void resumeNotices(const QUrl& merchantServer = QUrl());

    // The text a provider signs of a notice's fields: the non-empty fields but "sign" and "sign_type", in key
    // order, as "key=value" joined by "&".
    static QString noticeSignedText(const QVariantMap& fields);

protected:
    // The one instance of a stand-in, made on first use; setShared of each stand-in replaces it (tests).
    template <class App>
    static std::unique_ptr<App>& sharedSlot()
    {
        static std::unique_ptr<App> current = std::make_unique<App>();
        return current;
    }

    // Decides a payment (see the class comment); decided runs once, later, on the main thread.
    void decide(const QString& title, const QString& message, std::function<void(Outcome)> decided);
    // POSTs the form fields (the provider's notice); done gets the server's word on the first notice, and an
    // unanswered notice is sent again later (see the class comment).
    void notifyMerchant(const QUrl& url, const QVariantMap& fields, std::function<void(NoticeAnswer)> done);

private:
    struct KeptNotice {
        QString id;
        QUrl url;
        QByteArray body;
        qint64 firstSentMs = 0;
    };
    void deliverNotice(const KeptNotice& notice, int redelivery, std::function<void(NoticeAnswer)> done);
    QList<KeptNotice> keptNotices() const;
    void keepNotices(const QList<KeptNotice>& notices);
    // The notice has the server's word, or is given up: it is kept no more.
    void forgetNotice(const QString& id);

    QString m_outcomeSetting;
    QString m_noticesPath;
    // The kept notices that a sending of this run carries.
    QSet<QString> m_sending;
    QList<Outcome> m_scripted;
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace sdk
