#pragma once
#include "Http/VQHttpError.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QNetworkAccessManager;
class QHttpMultiPart;

// The transport under the API client: joins the base URL and a path and sends GET, form POST and multipart
// POST requests. Parameters are form-encoded with every reserved character percent-encoded ("+", "/", "="
// included), in the query for GET and in an application/x-www-form-urlencoded body for POST, and as form
// fields beside the file parts for multipart.
//
// Each request ends in exactly one call of its response closure (success, reply, error, task) on the main
// thread; the reply is the decoded JSON (a QJsonValue in the QVariant) for GET and uploads, the raw body
// bytes (QByteArray) for a plain POST; absent on failure. A JSON reply must come with status 200-299 and
// a JSON content type (application/json, text/json, text/javascript); anything else is a failure. The task
// is valid only during the call.
//
// Requests time out after the settings' "http.requestTimeoutMs" without any transfer (60 s by default),
// unless a call names its own time-out.
class VQHttpWrapper : public QObject {
    Q_OBJECT
public:
    using Response = std::function<void(bool success, const QVariant& reply, const VQHttpError& error,
                                        QNetworkReply* task)>;
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    struct FilePart {
        QByteArray data;
        QString name;        // form field
        QString file_name;
        QString mime_type;
    };

    static VQHttpWrapper* current();

    QString base_url() const { return m_baseUrl; }
    void setBase_url(const QString& url) { m_baseUrl = url; }
    bool debug_mode() const { return m_debugMode; }
    void setDebug_mode(bool on) { m_debugMode = on; }
    int timeNum() const { return m_timeNum; }
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // base_url followed directly by the path (no separator added); the one present when the other is not.
    QString url_process(const QString& path) const;

    // timeoutMs < 0: the wrapper's time-out.
    QNetworkReply* get(const QString& path, const QVariantMap& params, Response response, int timeoutMs = -1);
    QNetworkReply* post(const QString& path, const QVariantMap& params, Response response, int timeoutMs = -1);
    // One file part; a failure is retried silently while timeNum is at most 4 (6 attempts in all, the
    // counter shared by all such uploads); the closure hears the success or the final failure.
    QNetworkReply* post(const QString& path, const QVariantMap& params, const QByteArray& data,
                        const QString& dataFileName, const QString& dataKeyName, const QString& mimeType,
                        Response response, Progress progress = {});
    // File parts in list order; no retry.
    QNetworkReply* post(const QString& path, const QVariantMap& params, const QList<FilePart>& file_list,
                        Response response, Progress progress = {});
    // "get" or "post" in any letter case; any other verb sends nothing and returns null.
    QNetworkReply* requestWithMethod(const QString& method, const QString& path, const QVariantMap& params,
                                     Response response);

    // The form encoding of a parameter set: "k=v&k2=v2", keys and values percent-encoded.
    static QByteArray formEncode(const QVariantMap& params);
    // Aborts the reply once no byte has moved in either direction for ms milliseconds (nothing for ms <= 0);
    // VQHttpError::fromReply then reports it as timed out.
    static void applyIdleTimeout(QNetworkReply* reply, int ms);

    QNetworkAccessManager* manager() const { return m_manager; }

private:
    enum class ReplyKind { Json, Bytes };
    explicit VQHttpWrapper(QObject* parent = nullptr);
    QNetworkReply* multipart(const QString& path, const QVariantMap& params, const QList<FilePart>& files,
                             const Progress& progress);
    void finish(QNetworkReply* reply, ReplyKind kind, const std::function<void(bool, const QVariant&,
                                                                                 const VQHttpError&)>& done);
    QNetworkReply* uploadAttempt(const QString& path, const QVariantMap& params, const QByteArray& data,
                                 const QString& dataFileName, const QString& dataKeyName, const QString& mimeType,
                                 Response response, Progress progress);

    QNetworkAccessManager* m_manager = nullptr;
    QString m_baseUrl;
    bool m_debugMode = false;
    int m_timeNum = 0;
    int m_timeoutMs = 60000;
};
