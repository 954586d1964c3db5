#pragma once
#include "Http/KXEncode.h"
#include "Http/VQHttpWrapper.h"
#include "common/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace httptest {

struct Outcome {
    bool done = false;
    bool success = false;
    QVariant reply;
    VQHttpError error;
    QJsonObject json() const { return reply.value<QJsonValue>().toObject(); }
};

// One API call through the wrapper to `baseUrl` + method, parameters enciphered with the settings' key;
// waits (real time, loopback) for the outcome.
inline Outcome callApi(const QString& baseUrl, const QString& method, const QVariantMap& params, bool post = false,
                       int timeoutMs = -1)
{
    VQHttpWrapper* http = VQHttpWrapper::current();
    http->setBase_url(baseUrl);
    Outcome out;
    auto done = [&out](bool ok, const QVariant& reply, const VQHttpError& error, QNetworkReply*) {
        out.done = true;
        out.success = ok;
        out.reply = reply;
        out.error = error;
    };
    const QVariantMap encoded = KXEncode::encodeParams(params);
    if (post)
        http->post(method, encoded, done, timeoutMs);
    else
        http->get(method, encoded, done, timeoutMs);
    testsupport::waitUntil([&out] { return out.done; }, 10000);
    if (post && out.success)   // a plain POST hands over bytes: read them as the envelope
        out.reply = QVariant::fromValue(QJsonValue(QJsonDocument::fromJson(out.reply.toByteArray()).object()));
    return out;
}

} // namespace httptest
