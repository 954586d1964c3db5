#include "devserver/http/HttpRequest.h"

#include <QList>

namespace devserver {

namespace HttpRequestDetail {

HttpRequest::Outcome error(int status, const QByteArray& message)
{
    HttpRequest::Outcome o;
    o.kind = HttpRequest::Outcome::Error;
    o.status = status;
    o.message = message;
    return o;
}

} // namespace HttpRequestDetail

HttpRequest::Outcome HttpRequest::take(QByteArray& buffer, HttpRequest& out, const Limits& limits)
{
    using HttpRequestDetail::error;
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0 ? buffer.size() > limits.maxHeader : headerEnd + 4 > limits.maxHeader)
        return error(431, "header too large");
    if (headerEnd < 0)
        return {};
    HttpRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3)
        return error(400, "bad request line");
    request.verb = first[0];
    request.target = first[1];
    request.version = first[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    if (request.headers.contains("transfer-encoding"))
        return error(501, "chunked bodies are not supported");
    bool lengthOk = true;
    const qint64 length = request.headers.value("content-length", "0").toLongLong(&lengthOk);
    if (!lengthOk || length < 0)
        return error(400, "bad content length");
    if (length > limits.maxBody)
        return error(413, "bad content length");
    if (buffer.size() < headerEnd + 4 + length)
        return {}; // wait for the rest of the body
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    const qsizetype q = request.target.indexOf('?');
    request.path = q < 0 ? request.target : request.target.left(q);
    request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
    out = std::move(request);
    Outcome o;
    o.kind = Outcome::Request;
    return o;
}

} // namespace devserver
