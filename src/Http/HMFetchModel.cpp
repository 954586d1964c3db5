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
#include <QPointer>

HMFetchModel::HMFetchModel(QObject* parent) : RunTimeClass(parent) {}

const QStringList& HMFetchModel::methodStrArray()
{
    return Core::current()->methodStrArray();
}

QString HMFetchModel::get_user_token()
{
    const QString token = SessionProvider::token();
    return token.isNull() ? QStringLiteral("") : token;
}

void HMFetchModel::RequestCompletionHandler(Completion completion)
{
    QVariantMap params = requestParams();
    const QString method = params.take(QStringLiteral("method")).toString();
    if (!HMTool::isHasNetWork()) {
        Tools::showMessageWithTitle(Core::kNoNetworkMessage, QString(), Tools::Warning);
        if (completion)
            completion(false, Error());
        return;
    }
    VQHttpWrapper* http = VQHttpWrapper::current();
    http->setBase_url(HMTool::getServerURL());
    const QVariantMap fields = KXEncode::encodeParams(params);
    // The reply's handler keeps the model alive until the model has heard its reply.
    QPointer<HMFetchModel> self(this);
    auto response = [self, completion, method](bool ok, const QVariant& reply, const VQHttpError& error, QNetworkReply*) {
        if (!self)
            return;
        if (!ok) {
            KXLogger::warn(QStringLiteral("接口请求失败 | %1").arg(error.description));
            if (completion)
                completion(false, Error{true, QStringLiteral("transport"), int(error.code), error.description});
            return;
        }
        const QJsonValue json = reply.metaType().id() == QMetaType::QByteArray
            ? QJsonDocument::fromJson(reply.toByteArray()).object()
            : reply.value<QJsonValue>();
        self->handleReply(method, json, completion);
    };
    if (methodStrArray().contains(method))
        http->get(method, fields, response, kTimeOutMs);
    else
        http->post(method, fields, response, kTimeOutMs);
}

void HMFetchModel::handleReply(const QString& method, const QJsonValue& reply, const Completion& completion)
{
    const HTTPEnvelope envelope = HTTPEnvelope::fromJson(reply);
    message = envelope.hasMessage ? envelope.message : QString();
    result_code = int(envelope.codeValue());
    if (envelope.codeValue() == HTTPEnvelope::kSuccess) {
        // The feed's value fills the model's feedList.
        takeValue(method == kFeedListMethod ? QJsonValue(QJsonObject{{kFeedListKey, envelope.value}}) : envelope.value);
        result = envelope.value;
        const bool hasValue = !envelope.value.isUndefined() && !envelope.value.isNull();
        if (completion)
            completion(hasValue, Error());
        if (!hasValue)
            ProgressHUD::showInfo(kNoInfoText);
        return;
    }
    ProgressHUD::dismiss();
    const Error error{true, kBizErrorDomain, kBizErrorCode, message.isEmpty() ? QStringLiteral("req error...") : message};
    if (envelope.codeValue() == HTTPEnvelope::kSessionInvalid) {
        auto relogin = [] { Tools::showLoginScreen(); };
        Tools::showAlert(QString(), Core::kReloginMessage, HTTPResponseManager::kCancelTitle, relogin,
                         HTTPResponseManager::kReloginTitle, relogin);
    } else {
        Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
    }
    if (completion)
        completion(false, error);
}
