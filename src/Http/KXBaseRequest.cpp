#include "Http/KXBaseRequest.h"

#include "Http/HTTPEnvelope.h"
#include "Http/KXCache.h"
#include "Http/KXEncode.h"
#include "Utils/HMTool.h"

#include "kit/Clock.h"
#include "kit/Settings.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace KXBaseRequestDetail {

constexpr const char* kTimedOut = "kxTimedOut";
// The stored copy of SEND_CACHE_ACTION is handled as a reply this long after the send.
constexpr qint64 kStoredCopyDelayMs = 100;

bool g_switched = false;
QString g_hostURL;

QString hostFor(bool production)
{
    return kit::Settings::shared().string(production ? QStringLiteral("http.productionHost")
                                                     : QStringLiteral("http.testHost"))
        + QStringLiteral("/ClientApi");
}

// An idle time-out like the HTTP wrapper's: it starts again whenever bytes move.
void applyTimeout(QNetworkReply* reply, int ms)
{
    if (ms <= 0)
        return;
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    auto restart = [timer](qint64, qint64) { timer->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
}

} // namespace KXBaseRequestDetail

KXBaseRequest::KXBaseRequest(QObject* parent) : QObject(parent) {}

KXBaseRequest::~KXBaseRequest() = default;

void KXBaseRequest::loadRequest()
{
    output.reset();
    message = QStringLiteral("");
    SCHEME = QStringLiteral("http");
    HOST.clear();
    PATH.clear();
    STATICPATH.clear();
    METHOD = QStringLiteral("Get");
    needCheckCode = true;
    params.clear();
}

void KXBaseRequest::setRequestNeedActive(bool active)
{
    if (!active || !m_sendBlock)
        return;
    // A copy: the closure may replace itself or the request's owner may go while it runs.
    const SendBlock block = m_sendBlock;
    block(this);
}

QVariantMap KXBaseRequest::plainRequestParams() const
{
    QVariantMap out = params;
    if (output) {
        const QJsonValue time = output->value(QLatin1String("time"));
        if (!time.isUndefined())
            out.insert(QStringLiteral("lastupdate"), time.isNull() ? QVariant::fromValue(nullptr) : time.toVariant());
    }
    return out;
}

QVariantMap KXBaseRequest::requestParams() const
{
    return KXEncode::encodeParams(plainRequestParams());
}

void KXBaseRequest::loadCache()
{
    output = KXCache::shared().objectForKey(cacheKey());
}

void KXBaseRequest::clearCache()
{
    KXCache::shared().removeObjectForKey(cacheKey());
    output.reset();
}

QJsonValue KXBaseRequest::getContent() const
{
    return output ? output->value(QLatin1String("value")) : QJsonValue(QJsonValue::Undefined);
}

QString KXBaseRequest::errorString() const
{
    if (error.isError)
        return error.description;
    if (!message.isEmpty())
        return message;
    return kDefaultErrorString;
}

QString KXBaseRequest::cacheKey() const
{
    return QStringLiteral("HTTP_REQUEST_%1").arg(QString::fromLatin1(metaObject()->className()));
}

void KXBaseRequest::switchServer(bool production)
{
    KXBaseRequestDetail::g_switched = true;
    KXBaseRequestDetail::g_hostURL = KXBaseRequestDetail::hostFor(production);
    HMTool::switchServerForMy(production);
}

QString KXBaseRequest::hostURL()
{
    if (!KXBaseRequestDetail::g_switched)
        return KXBaseRequestDetail::hostFor(true);
    return KXBaseRequestDetail::g_hostURL;
}

QUrl KXBaseRequest::requestURL() const
{
    return QUrl(QStringLiteral("http://") + hostURL() + PATH);
}

bool KXBaseRequest::codePasses(const QJsonValue& code)
{
    HTTPEnvelope envelope;
    envelope.code = code;
    return envelope.isSuccess();
}

QNetworkReply* KXBaseRequest::send(bool takeStoredCopy, bool cacheEnable, std::function<void(KXBaseRequest*)> report)
{
    namespace D = KXBaseRequestDetail;
    url = requestURL();
    const QByteArray fields = VQHttpWrapper::formEncode(requestParams());
    const bool post = METHOD.toUpper() == QLatin1String("POST");

    QNetworkAccessManager* manager = VQHttpWrapper::current()->manager();
    QNetworkReply* reply = nullptr;
    if (post) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = manager->post(request, fields);
    } else {
        QUrl target = url;
        target.setQuery(QString::fromLatin1(fields), QUrl::StrictMode);
        reply = manager->get(QNetworkRequest(target));
    }
    const int timeoutMs = timeoutInterval > 0 ? int(timeoutInterval * 1000) : VQHttpWrapper::current()->timeoutMs();
    D::applyTimeout(reply, timeoutMs);

    state.set(RequestDidSending);
    if (report)
        report(this);

    if (takeStoredCopy) {
        output = KXCache::shared().objectForKey(cacheKey());
        if (output) {
            const QJsonObject stored = *output;
            QPointer<KXBaseRequest> self(this);
            kit::Clock::shared().afterDelay(this, D::kStoredCopyDelayMs, [self, stored, cacheEnable, report] {
                if (self)
                    self->applyReply(stored, cacheEnable, report);
            });
        }
    }

    // The reply updates the request even when its scene model has gone (report then does nothing); a reply
    // that outlives the request itself is still stored.
    QPointer<KXBaseRequest> self(this);
    const QString key = cacheKey();
    connect(reply, &QNetworkReply::finished, manager, [self, reply, cacheEnable, report, key] {
        reply->deleteLater();
        VQHttpError failure;
        failure.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QJsonObject envelope;
        if (reply->error() != QNetworkReply::NoError) {
            failure.isError = true;
            failure.timedOut = reply->property(D::kTimedOut).toBool();
            failure.code = failure.timedOut ? QNetworkReply::TimeoutError : reply->error();
            // The client's text names the URL; its query (the enciphered parameters) stays out of it.
            failure.description = failure.timedOut
                ? QStringLiteral("The request timed out.")
                : reply->errorString().replace(reply->url().toString(), reply->url().toString(QUrl::RemoveQuery));
        } else if (failure.httpStatus < 200 || failure.httpStatus > 299) {
            failure.isError = true;
            failure.code = QNetworkReply::ProtocolFailure;
            failure.description = QStringLiteral("Request failed: unacceptable status (%1)").arg(failure.httpStatus);
        } else {
            QJsonParseError parseError;
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &parseError);
            if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
                failure.isError = true;
                failure.code = QNetworkReply::UnknownContentError;
                failure.description = parseError.error != QJsonParseError::NoError
                    ? QStringLiteral("The reply is not JSON: %1").arg(parseError.errorString())
                    : QStringLiteral("The reply is not a JSON object");
            } else {
                envelope = doc.object();
            }
        }
        if (!self) {
            if (!failure.isError && cacheEnable && codePasses(envelope.value(QLatin1String("code"))))
                KXCache::shared().setObject(envelope, key);
            return;
        }
        if (failure.isError)
            self->applyFailure(failure, report);
        else
            self->applyReply(envelope, cacheEnable, report);
    });
    return reply;
}

void KXBaseRequest::applyReply(const QJsonObject& reply, bool cacheEnable,
                               const std::function<void(KXBaseRequest*)>& report)
{
    output = reply;
    error = VQHttpError();
    isTimeout = false;
    codeKey = reply.value(QLatin1String("code"));
    const QJsonValue replyMessage = reply.value(QLatin1String("message"));
    const bool passes = !needCheckCode || codePasses(codeKey);
    if (cacheEnable && passes)
        KXCache::shared().setObject(reply, cacheKey());
    if (passes) {
        message = replyMessage.isString() ? replyMessage.toString() : QStringLiteral("");
        state.set(RequestDidSuccess);
    } else {
        if (replyMessage.isString())
            message = replyMessage.toString();
        state.set(RequestDidError);
    }
    if (report)
        report(this);
}

void KXBaseRequest::applyFailure(const VQHttpError& failure, const std::function<void(KXBaseRequest*)>& report)
{
    error = failure;
    if (!failure.description.isEmpty())
        message = failure.description;
    isTimeout = failure.timedOut;
    state.set(RequestDidFailed);
    if (report)
        report(this);
}
