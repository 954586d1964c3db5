/*
 * Sends a model's API call and turns the answer into model state. RequestCompletionHandler reads
 * requestParams, picks GET or POST by method name and sends form-encoded fields; the finished
 * handler checks transport and JSON, then handleReply reads the envelope's code and either injects
 * the value or shows the error UI. The model and its reply are tied, so destroying the model
 * aborts the request. message and result_code are rewritten by every answered call, result by
 * every successful one.
 */
#include "Http/HMFetchModel.h"

#include "Http/Core.h"
#include "Http/HTTPEnvelope.h"
#include "Http/HTTPResponseManager.h"
#include "Http/KXEncode.h"
#include "Http/VQHttpWrapper.h"
#include "Utils/HMTool.h"
#include "Utils/KXLogger.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"


#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

HMFetchModel::HMFetchModel(QObject* parent) : RunTimeClass(parent) {}

const QStringList& HMFetchModel::methodStrArray()
{
    return Core::current()->methodStrArray();
}

QString HMFetchModel::get_user_token()
{
    const QString token = SessionProvider::token();
    // A null token becomes an empty text, so callers never put a null value into the parameters.
    return token.isNull() ? QStringLiteral("") : token;
}

namespace HMFetchModelDetail {

// The content types a model reads as JSON.
bool isJsonType(const QByteArray& header)
{
    // Only the media type counts: "application/json; charset=utf-8" is cut at ';', trimmed and
    // lower-cased to "application/json".
    const QByteArray type = header.split(';').value(0).trimmed().toLower();
    return type == "application/json" || type == "text/json" || type == "text/javascript" || type == "text/plain";
}

// The reply's JSON object or list; a body of another type, or one that is not JSON, marks the error.
QJsonValue replyJson(QNetworkReply* reply, VQHttpError& error)
{
    // A missing header gives an empty type, which matches no JSON type, so such a reply becomes an
    // error.
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (!isJsonType(type)) {
        error.setBadReply(QStringLiteral("unacceptable content-type: %1").arg(QString::fromLatin1(type)));
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error.setBadReply(QStringLiteral("the reply is not JSON: %1").arg(parseError.errorString()));
        return {};
    }
    // Objects stay objects; any other parsed document is returned as its array.
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

} // namespace HMFetchModelDetail

void HMFetchModel::RequestCompletionHandler(Completion completion)
{
    // params is a local copy, so taking the method out keeps the method name out of the sent
    // fields without touching the model.
    QVariantMap params = requestParams();
    const QString method = params.take(QStringLiteral("method")).toString();
    // Kept so that a later 401 can be matched against sessions this device has already ended.
    const QString sentToken = params.value(QStringLiteral("user_token")).toString();
    // Without a network nothing is sent, and the completion gets an Error whose isError is false.
    if (!HMTool::isHasNetWork()) {
        Tools::showMessageWithTitle(Core::kNoNetworkMessage, QString(), Tools::Warning);
        if (completion)
            completion(false, Error());
        return;
    }
    // The method name is appended to the server URL as the endpoint, e.g. the base URL followed by
    // "follow_list".
    QUrl url(HMTool::getServerURL() + method);
    // Parameters pass through KXEncode first, then form encoding; the same bytes serve as the
    // query string or the POST body.
    const QByteArray form = VQHttpWrapper::formEncode(KXEncode::encodeParams(params));
    // Methods listed by the API client go as GET; every other method goes as POST with a form
    // body.
    const bool get = methodStrArray().contains(method);
    if (get)
        url.setQuery(QString::fromLatin1(form), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, customUserAgent());
    QNetworkAccessManager* manager = VQHttpWrapper::current()->manager();
    QNetworkReply* reply;
    if (get) {
        reply = manager->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = manager->post(request, form);
    }
    // A model released before its answer aborts the request and calls nothing; the reply goes with it.
    connect(this, &QObject::destroyed, reply, [reply]() {
        // Disconnecting first matters because abort emits finished; without it the finished
        // handler would run for a model being destroyed.
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    });
    // Applies the 5000 ms time-out through the wrapper.
    VQHttpWrapper::applyIdleTimeout(reply, kTimeOutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion, method, sentToken]() {
        // deleteLater keeps the reply readable until this handler returns.
        reply->deleteLater();
        // Transport and status errors are read first; only a clean reply is parsed, and parsing
        // can still turn it into an error.
        VQHttpError error = VQHttpError::fromReply(reply);
        QJsonValue json;
        if (!error.isError)
            json = HMFetchModelDetail::replyJson(reply, error);
        if (error.isError) {
            KXLogger::warn(QStringLiteral("接口请求失败 | %1").arg(error.description));
            if (completion)
                completion(false, Error{true, QStringLiteral("transport"), int(error.code), error.description});
            return;
        }
        // Only parsed JSON reaches the envelope handling, together with the method and the token
        // the request was sent with.
        handleReply(method, json, completion, sentToken);
    });
}

void HMFetchModel::handleReply(const QString& method, const QJsonValue& reply, const Completion& completion,
                               const QString& sentToken)
{
    // The envelope splits the reply into code, message and value; message and result_code are
    // overwritten on every answer, success or failure.
    const HTTPEnvelope envelope = HTTPEnvelope::fromJson(reply);
    message = envelope.hasMessage ? envelope.message : QString();
    result_code = int(envelope.codeValue());
    if (envelope.codeValue() == HTTPEnvelope::kSuccess) {
        // The feed's value fills the model's feedList.
        takeValue(method == kFeedListMethod ? QJsonValue(QJsonObject{{kFeedListKey, envelope.value}}) : envelope.value);
        // result keeps the value as it came, even for feed_list, where the injected form is
        // wrapped.
        result = envelope.value;
        // An undefined or null value counts as no information: a success whose value is null
        // reports false to the completion and then shows the HUD.
        const bool hasValue = !envelope.value.isUndefined() && !envelope.value.isNull();
        if (completion)
            completion(hasValue, Error());
        // The information HUD is shown only after the completion has run.
        if (!hasValue)
            ProgressHUD::showInfo(kNoInfoText);
        return;
    }
    // Any non-success code dismisses the current HUD before an alert or banner appears.
    ProgressHUD::dismiss();
    // The error's description falls back to "req error..." when the server sent no message.
    const Error error{true, kBizErrorDomain, kBizErrorCode, message.isEmpty() ? QStringLiteral("req error...") : message};
    if (envelope.codeValue() == HTTPEnvelope::kSessionInvalid) {
        // No alert for a session this device has ended since: the user ended it himself.
        if (!HTTPResponseManager::isForEndedSession(sentToken)) {
            // Both alert buttons run the same action, opening the login screen.
            auto relogin = [] { Tools::showLoginScreen(); };
            Tools::showAlert(QString(), Core::kReloginMessage, HTTPResponseManager::kCancelTitle, relogin,
                             HTTPResponseManager::kReloginTitle, relogin);
        }
    } else {
        Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
    }
    // The completion runs last, after the alert or banner, with the business error.
    if (completion)
        completion(false, error);
}
