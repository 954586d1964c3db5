/*
 * Uploads a byte block as a multipart form POST through a network manager it owns and reports
 * upload fractions as they arrive. When the reply finishes, it becomes a Response with the status,
 * the parsed JSON body and, on HTTP 200 only, the stored key.
 */
#include "sdk/ObjectUploader.h"

#include "kit/NetworkAccessManager.h"
#include "kit/Settings.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace sdk {

ObjectUploader::ObjectUploader(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    kit::NetworkAccessManager::endThreadBeforeExit(m_network);
}

QString ObjectUploader::uploadUrl()
{
    // Read on every upload, so a changed setting applies to the next one.
    return kit::Settings::shared().string(QStringLiteral("storage.uploadUrl"));
}

void ObjectUploader::putData(const QByteArray& data, const QString& key, const QString& token, Progress progress,
                             Completion completion)
{
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto field = [form](const QByteArray& name, const QByteArray& value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"" + name + "\""));
        part.setBody(value);
        form->append(part);
    };
    field("token", token.toUtf8());
    field("key", key.toUtf8());
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"file\"; filename=\"") + key.section(u'/', -1).toUtf8() + '"');
    file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    file.setBody(data);
    form->append(file);

    QNetworkRequest request{QUrl(uploadUrl())};
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network->post(request, form);
    // Parenting the form to the reply frees it together with the reply.
    form->setParent(reply);
    if (progress)
        connect(reply, &QNetworkReply::uploadProgress, this, [progress, key](qint64 sent, qint64 total) {
            // Unknown totals (zero or negative) report nothing, which also avoids a division by
            // zero.
            if (total > 0)
                progress(key, double(sent) / double(total));
        });
    connect(reply, &QNetworkReply::finished, this, [reply, completion] {
        // deleteLater keeps the reply readable for the rest of this handler.
        reply->deleteLater();
        Response response;
        response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A body that is not a JSON object yields an empty object.
        response.body = QJsonDocument::fromJson(reply->readAll()).object();
        // The key is taken only on status 200; any other status leaves it empty even when the body
        // names one.
        if (response.statusCode == 200)
            response.key = response.body.value(QStringLiteral("key")).toString();
        if (completion)
            completion(response);
    });
}

} // namespace sdk
