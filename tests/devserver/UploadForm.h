#pragma once
#include <QByteArray>
#include <QHttpMultiPart>
#include <QString>
#include <utility>

namespace devservertest {

// The multipart body of an upload to the object storage: the upload token, the key and the file (owned by
// the caller, or by the reply it is handed to).
inline QHttpMultiPart* uploadForm(const QString& uploadToken, const QString& key, const QByteArray& bytes)
{
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : {std::pair<QByteArray, QByteArray>{"token", uploadToken.toUtf8()},
                                      {"key", key.toUtf8()}, {"file", bytes}}) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"" + name + '"' + (name == "file" ? "; filename=\"a.jpg\"" : ""));
        part.setBody(value);
        form->append(part);
    }
    return form;
}

} // namespace devservertest
