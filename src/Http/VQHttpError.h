#pragma once
#include <QNetworkReply>
#include <QString>

// The transport error of a request (isError false on success): how the transfer ended, for the HTTP layers
// and their callers. `description` is the English detail for the log; userMessage() is what a user may read.
struct VQHttpError {
    // What the user reads, by kind of failure.
    static inline const QString kNoConnectionMessage = QStringLiteral("网络连接失败，请检查网络");
    static inline const QString kTimeoutMessage = QStringLiteral("网络请求超时，请稍后重试");
    static inline const QString kServerMessage = QStringLiteral("服务器出错，请稍后重试");
    static inline const QString kBadReplyMessage = QStringLiteral("服务器返回的数据有误，请稍后重试");
    static inline const QString kOtherMessage = QStringLiteral("网络传输失败，请重试。");

    bool isError = false;
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    int httpStatus = 0;        // 0 when no HTTP reply came
    bool timedOut = false;
    QString description;

    // The Chinese text for this failure (empty when there is none): no connection or host not found, a
    // time-out, an HTTP status outside 200-299 or a server-side error, a reply that cannot be read, or else
    // the general transport text.
    QString userMessage() const;

    // The outcome of a finished transfer: a transport failure (timedOut when the idle time-out of
    // VQHttpWrapper::applyIdleTimeout ended it), or a status outside 200-299; isError false otherwise. The
    // body is left unread. The description never holds the URL's query (the enciphered parameters).
    static VQHttpError fromReply(QNetworkReply* reply);
    // Marks a transfer that arrived but whose body cannot be read (not JSON, or not the JSON expected).
    void setBadReply(const QString& detail);

    // Set on a reply that the idle time-out ended.
    static constexpr const char* kTimedOutProperty = "vqTimedOut";
};
