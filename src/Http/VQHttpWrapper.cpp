/*
 * Sends GET, form POST and multipart POST requests through one network manager. Each builder
 * encodes the parameters, arms the idle time-out and hands the reply to finish(). finish() builds
 * the VQHttpError, reads the body as bytes or JSON, calls the closure and schedules the reply for
 * deletion. The single-file upload repeats itself through uploadAttempt, counting failures in
 * m_timeNum, which every such upload shares. Base URL, debug logging and the default time-out are
 * wrapper state read when each request is built.
 */
#include "Http/VQHttpWrapper.h"

#include "Http/VQJson.h"
#include "kit/Log.h"
#include "kit/Settings.h"
#include "kit/NetworkAccessManager.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace VQHttpWrapperDetail {

QString paramText(const QVariant& v)
{
    // How one value is sent: null or invalid as an empty text, a bool as 1 or 0, containers as
    // JSON, floating numbers in shortest round-trip form (0.1 as "0.1"), anything else by
    // QVariant::toString.
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr: return QString();
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return VQJson::JSONRepresentation(v);
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return v.toString();
    }
}

bool isJsonContentType(const QByteArray& header)
{
    // Only the media type counts: "Application/JSON; charset=utf-8" splits at ';', is trimmed and
    // lowercased to application/json.
    const QByteArray type = header.split(';').value(0).trimmed().toLower();
    return type == "application/json" || type == "text/json" || type == "text/javascript";
}

// A quoted header parameter (form field or file name): quotes and line ends percent-encoded.
QByteArray quoted(const QString& text)
{
    QByteArray s = text.toUtf8();
    s.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + s + '"';
}

// The decoded JSON of a reply (an empty body gives nothing); a body that is not JSON, or not of a JSON
// content type, marks the error.
QVariant jsonBody(QNetworkReply* reply, VQHttpError& error)
{
    const QByteArray body = reply->readAll();
    // A blank body is a success with an invalid result; its content type is never checked.
    if (body.trimmed().isEmpty())
        return {};
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (!isJsonContentType(type)) {
        error.setBadReply(QStringLiteral("Request failed: unacceptable content-type: %1").arg(QString::fromLatin1(type)));
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error.setBadReply(QStringLiteral("The reply is not JSON: %1").arg(parseError.errorString()));
        return {};
    }
    return QVariant::fromValue(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
}

} // namespace VQHttpWrapperDetail

VQHttpWrapper* VQHttpWrapper::current()
{
    static VQHttpWrapper* shared = new VQHttpWrapper();
    return shared;
}

VQHttpWrapper::VQHttpWrapper(QObject* parent) : QObject(parent), m_manager(new kit::NetworkAccessManager(this))
{
    // Read once here, 60000 ms when the key is absent; setTimeoutMs changes it later.
    m_timeoutMs = kit::Settings::shared().value(QStringLiteral("http.requestTimeoutMs"), 60000).toInt();
}

QString VQHttpWrapper::url_process(const QString& path) const
{
    // No separator is added: base "X/api" and path "/recheck" give "X/api/recheck"; with both
    // empty the result is empty.
    if (!m_baseUrl.isEmpty() && !path.isEmpty())
        return m_baseUrl + path;
    return m_baseUrl.isEmpty() ? path : m_baseUrl;
}

QByteArray VQHttpWrapper::formEncode(const QVariantMap& params)
{
    QByteArray out;
    // Map order is key order and values go through paramText, so {b:1, a:true} gives "a=1&b=1"; a
    // value "a+b=c" gives "a%2Bb%3Dc".
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!out.isEmpty())
            out.append('&');
        out.append(QUrl::toPercentEncoding(it.key()));
        out.append('=');
        out.append(QUrl::toPercentEncoding(VQHttpWrapperDetail::paramText(it.value())));
    }
    return out;
}

void VQHttpWrapper::applyIdleTimeout(QNetworkReply* reply, int ms)
{
    // It starts again whenever bytes move in either direction.
    if (ms <= 0)
        return;
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    // The mark is set before abort() so it is on the reply when finished fires and fromReply reads
    // it.
    connect(timer, &QTimer::timeout, reply, [reply]() {
        reply->setProperty(VQHttpError::kTimedOutProperty, true);
        reply->abort();
    });
    // Every progress signal restarts the single-shot timer, so only idle time counts: a long
    // download with steady progress never hits the limit.
    auto restart = [timer](qint64, qint64) { timer->start(); };
    connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
}

void VQHttpWrapper::finish(QNetworkReply* reply, ReplyKind kind,
                           const std::function<void(bool, const QVariant&, const VQHttpError&)>& done)
{
    // The reply is deleted later, after done returns, so the task pointer the closure receives
    // stays valid during the call.
    connect(reply, &QNetworkReply::finished, this, [reply, kind, done]() {
        VQHttpError error = VQHttpError::fromReply(reply);
        QVariant result;
        if (!error.isError)
            result = kind == ReplyKind::Bytes ? QVariant(reply->readAll()) : VQHttpWrapperDetail::jsonBody(reply, error);
        done(!error.isError, error.isError ? QVariant() : result, error);
        reply->deleteLater();
    });
}

QNetworkReply* VQHttpWrapper::get(const QString& path, const QVariantMap& params, Response response, int timeoutMs)
{
    QUrl url(url_process(path));
    const QByteArray query = formEncode(params);
    if (!query.isEmpty()) {
        // Parameters join any query already in the path: "p?x=1" with {y:2} becomes "p?x=1&y=2".
        const QString existing = url.query(QUrl::FullyEncoded);
        url.setQuery(existing.isEmpty() ? QString::fromLatin1(query) : existing + u'&' + QString::fromLatin1(query),
                     QUrl::StrictMode);
    }
    QNetworkReply* reply = m_manager->get(QNetworkRequest(url));
    // A negative value takes the wrapper default; 0 disables the idle time-out.
    applyIdleTimeout(reply, timeoutMs < 0 ? m_timeoutMs : timeoutMs);
    finish(reply, ReplyKind::Json, [reply, response](bool ok, const QVariant& result, const VQHttpError& error) {
        if (response)
            response(ok, result, error, reply);
    });
    return reply;
}

QNetworkReply* VQHttpWrapper::post(const QString& path, const QVariantMap& params, Response response, int timeoutMs)
{
    QNetworkRequest request{QUrl(url_process(path))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = m_manager->post(request, formEncode(params));
    applyIdleTimeout(reply, timeoutMs < 0 ? m_timeoutMs : timeoutMs);
    QPointer<VQHttpWrapper> self(this);
    // Raw bytes, not JSON, so a plain POST succeeds on transport and status alone; its debug log
    // drops the URL query.
    finish(reply, ReplyKind::Bytes, [self, reply, response](bool ok, const QVariant& result, const VQHttpError& error) {
        if (!ok && self && self->m_debugMode) {
            kit::logWarning(QStringLiteral("%1 %2 status %3")
                                .arg(QStringLiteral("POST"), reply->url().toString(QUrl::RemoveQuery))
                                .arg(error.httpStatus));
            kit::logWarning(QStringLiteral("error:%1").arg(error.description));
        }
        if (response)
            response(ok, result, error, reply);
    });
    return reply;
}

QNetworkReply* VQHttpWrapper::multipart(const QString& path, const QVariantMap& params, const QList<FilePart>& files,
                                        const Progress& progress)
{
    namespace D = VQHttpWrapperDetail;
    // Text fields come first, in key order, as their paramText in UTF-8; file parts follow in list
    // order.
    auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + D::quoted(it.key()));
        part.setBody(D::paramText(it.value()).toUtf8());
        body->append(part);
    }
    for (const FilePart& f : files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + D::quoted(f.name) + "; filename=" + D::quoted(f.file_name));
        part.setRawHeader("Content-Type", f.mime_type.toUtf8());
        part.setBody(f.data);
        body->append(part);
    }
    // No Content-Type is set here: posting a QHttpMultiPart makes the manager add the multipart
    // header with its boundary.
    QNetworkReply* reply = m_manager->post(QNetworkRequest(QUrl(url_process(path))), body);
    // The body must live as long as the upload; parenting it to the reply frees both together.
    body->setParent(reply);
    // Multipart uploads take only the wrapper default time-out; there is no per-call value.
    applyIdleTimeout(reply, m_timeoutMs);
    // Progress passes uploadProgress through unchanged; total is -1 while unknown.
    if (progress)
        connect(reply, &QNetworkReply::uploadProgress, this, [progress](qint64 sent, qint64 total) {
            progress(sent, total);
        });
    return reply;
}

QNetworkReply* VQHttpWrapper::uploadAttempt(const QString& path, const QVariantMap& params, const QByteArray& data,
                                            const QString& dataFileName, const QString& dataKeyName,
                                            const QString& mimeType, Response response, Progress progress)
{
    // Each attempt builds a new body and a new reply from the captured data.
    QNetworkReply* reply = multipart(path, params, {FilePart{data, dataKeyName, dataFileName, mimeType}}, progress);
    QPointer<VQHttpWrapper> self(this);
    finish(reply, ReplyKind::Json,
           [=](bool ok, const QVariant& result, const VQHttpError& error) {
               // A destroyed wrapper ends the chain: no retry and no closure call.
               if (!self)
                   return;
               if (ok) {
                   if (self->m_debugMode)
                       kit::logWarning(VQJson::JSONRepresentation(result.value<QJsonValue>().toVariant()));
                   // The counter is shared by every upload, so it is reset on success and on final
                   // failure; two uploads failing at once draw on one count.
                   self->m_timeNum = 0;
                   if (response)
                       response(true, result, error, reply);
               } else if (self->m_timeNum <= 4) {
                   // Trace: failures at counts 0 to 4 each retry and raise it, up to 5; the next
                   // failure sees 5 and reports it.
                   ++self->m_timeNum;
                   // The task returned to the caller belongs to the first attempt only; later
                   // replies reach just the closure.
                   self->uploadAttempt(path, params, data, dataFileName, dataKeyName, mimeType, response, progress);
               } else {
                   if (self->m_debugMode)
                       kit::logWarning(error.description);
                   self->m_timeNum = 0;
                   if (response)
                       response(false, QVariant(), error, reply);
               }
           });
    return reply;
}

QNetworkReply* VQHttpWrapper::post(const QString& path, const QVariantMap& params, const QByteArray& data,
                                   const QString& dataFileName, const QString& dataKeyName, const QString& mimeType,
                                   Response response, Progress progress)
{
    return uploadAttempt(path, params, data, dataFileName, dataKeyName, mimeType, std::move(response),
                         std::move(progress));
}

QNetworkReply* VQHttpWrapper::post(const QString& path, const QVariantMap& params, const QList<FilePart>& file_list,
                                   Response response, Progress progress)
{
    QNetworkReply* reply = multipart(path, params, file_list, progress);
    QPointer<VQHttpWrapper> self(this);
    finish(reply, ReplyKind::Json, [self, reply, response](bool ok, const QVariant& result, const VQHttpError& error) {
        if (self && self->m_debugMode)
            kit::logWarning(ok ? VQJson::JSONRepresentation(result.value<QJsonValue>().toVariant()) : error.description);
        if (response)
            response(ok, result, error, reply);
    });
    return reply;
}

QNetworkReply* VQHttpWrapper::requestWithMethod(const QString& method, const QString& path, const QVariantMap& params,
                                                Response response)
{
    // Lowercased first, so "Post" and "POST" both reach post(), with the default time-out.
    const QString verb = method.toLower();
    if (verb == QLatin1String("get"))
        return get(path, params, std::move(response));
    if (verb == QLatin1String("post"))
        return post(path, params, std::move(response));
    // For any other verb nothing is sent and the closure is never called.
    return nullptr;
}
