/*
 * Implements the request base: parameter assembly, server choice, sending over the shared network
 * manager, and writing a reply or failure back into the request and the reply cache. A send sets
 * state to sending, may replay the stored copy after a short delay, and finishes when the network
 * reply ends. Both paths end in applyReply or applyFailure, which set output, message, error and
 * state and then call report. The server choice lives in three file-level globals that
 * switchServer sets and hostURL reads.
 */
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

namespace KXBaseRequestDetail {

// The stored copy of SEND_CACHE_ACTION is handled as a reply this long after the send.
constexpr qint64 kStoredCopyDelayMs = 100;

// Stays false until the first switchServer. Until then hostURL reads the production host from the
// settings on each call and ignores g_hostURL.
bool g_switched = false;
bool g_production = true;
QString g_hostURL;

QString hostFor(bool production)
{
    return kit::Settings::shared().string(production ? QStringLiteral("http.productionHost")
                                                     : QStringLiteral("http.testHost"))
        + QStringLiteral("/ClientApi");
}

} // namespace KXBaseRequestDetail

KXBaseRequest::KXBaseRequest(QObject* parent) : QObject(parent) {}

KXBaseRequest::~KXBaseRequest() = default;

void KXBaseRequest::loadRequest()
{
    // Everything a subclass configures is reset, so loadRequest can run again on a used request.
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
    // requestNeedActive always reads false, so there is no flag to store. A false value, or a
    // request without a closure, does nothing.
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
        // Only a held reply that has time adds lastupdate, overriding a lastupdate in params. A
        // JSON null time is kept as a null value rather than dropped.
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
    // A miss sets output to none as well, emptying it.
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
    // A transport error wins over a reply message, and a message wins over the default text.
    if (error.isError)
        return error.userMessage();
    if (!message.isEmpty())
        return message;
    return kDefaultErrorString;
}

QString KXBaseRequest::cacheKey() const
{
    // The runtime class name is used, so each subclass gets its own key without overriding this.
    return QStringLiteral("HTTP_REQUEST_%1").arg(QString::fromLatin1(metaObject()->className()));
}

void KXBaseRequest::switchServer(bool production)
{
    KXBaseRequestDetail::g_switched = true;
    KXBaseRequestDetail::g_production = production;
    KXBaseRequestDetail::g_hostURL = KXBaseRequestDetail::hostFor(production);
    HMTool::switchServerForMy(production);
}

QString KXBaseRequest::hostURL()
{
    if (!KXBaseRequestDetail::g_switched)
        return KXBaseRequestDetail::hostFor(true);
    return KXBaseRequestDetail::g_hostURL;
}

bool KXBaseRequest::isProductionServer()
{
    return KXBaseRequestDetail::g_production;
}

QUrl KXBaseRequest::requestURL() const
{
    // STATICPATH wins over HOST, and HOST over the configured server.
    if (!STATICPATH.isEmpty())
        return QUrl(STATICPATH);
    if (!HOST.isEmpty())
        return QUrl(SCHEME + QStringLiteral("://") + HOST + PATH);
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
    const QVariantMap plain = plainRequestParams();
    // Taken from user_token, or else token, so that HTTPResponseManager can tell whether a later
    // 401 belongs to an ended session.
    sentToken = plain.value(QStringLiteral("user_token"), plain.value(QStringLiteral("token"))).toString();
    const QByteArray fields = VQHttpWrapper::formEncode(KXEncode::encodeParams(plain));
    // Any casing of "post" counts; every other verb is sent as GET.
    const bool post = METHOD.toUpper() == QLatin1String("POST");

    QNetworkAccessManager* manager = VQHttpWrapper::current()->manager();
    QNetworkReply* reply = nullptr;
    if (post) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = manager->post(request, fields);
    } else {
        // The fields follow a query that the address itself carries.
        QUrl target = url;
        // For a URL with query "a=1" and fields "params=x", the target query becomes
        // "a=1&params=x".
        QString query = url.query(QUrl::FullyEncoded);
        if (!query.isEmpty())
            query += u'&';
        target.setQuery(query + QString::fromLatin1(fields), QUrl::StrictMode);
        reply = manager->get(QNetworkRequest(target));
    }
    // A timeoutInterval of 2.5 gives 2500 ms. Zero or a negative value uses the client default.
    const int timeoutMs = timeoutInterval > 0 ? int(timeoutInterval * 1000) : VQHttpWrapper::current()->timeoutMs();
    VQHttpWrapper::applyIdleTimeout(reply, timeoutMs);

    // state is set before report, so report already sees sending.
    state.set(RequestDidSending);
    if (report)
        report(this);

    if (takeStoredCopy) {
        // Callers see the stored copy in output at once, and it is applied as a reply only after
        // the delay.
        output = KXCache::shared().objectForKey(cacheKey());
        if (output) {
            const QJsonObject stored = *output;
            QPointer<KXBaseRequest> self(this);
            // The QPointer skips the replay when the request is deleted within the delay. A replay
            // with cacheEnable writes the same copy back to the cache.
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
        // Scheduled first, so every return path below frees the reply.
        reply->deleteLater();
        VQHttpError failure = VQHttpError::fromReply(reply);
        QJsonObject envelope;
        if (!failure.isError) {
            QJsonParseError parseError;
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &parseError);
            // A transport success whose body is not a JSON object is turned into a failure, so it
            // reaches applyFailure.
            if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
                failure.setBadReply(parseError.error != QJsonParseError::NoError
                                        ? QStringLiteral("The reply is not JSON: %1").arg(parseError.errorString())
                                        : QStringLiteral("The reply is not a JSON object"));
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
    // A success clears any earlier transport error and time-out flag.
    error = VQHttpError();
    isTimeout = false;
    codeKey = reply.value(QLatin1String("code"));
    const QJsonValue replyMessage = reply.value(QLatin1String("message"));
    // With needCheckCode off, any object reply succeeds and is stored when cacheEnable is set.
    const bool passes = !needCheckCode || codePasses(codeKey);
    if (cacheEnable && passes)
        KXCache::shared().setObject(reply, cacheKey());
    if (passes) {
        // On success, a missing message resets message to empty. On an error, a missing message
        // keeps the previous text.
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
    // The transport error's user text replaces the message, so errorString and message agree after
    // a failure.
    message = failure.userMessage();
    isTimeout = failure.timedOut;
    state.set(RequestDidFailed);
    if (report)
        report(this);
}
