#include "devserver/http/HttpRequest.h"
#include "devserver/http/ByteSlice.h"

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

bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A field name is a token: no white space, no separators, nothing outside visible ASCII.
bool isToken(QByteArrayView name)
{
    static constexpr QByteArrayView kSeparators = "()<>@,;:\\\"/[]?={} \t";
    if (name.isEmpty())
        return false;
    for (const char c : name)
        if (uchar(c) <= 0x20 || uchar(c) >= 0x7f || kSeparators.contains(c))
            return false;
    return true;
}

// "HTTP/" DIGIT "." DIGIT, as a request line names its version.
bool isVersion(QByteArrayView version)
{
    return version.size() == 8 && version.startsWith("HTTP/") && version[5] >= '0' && version[5] <= '9'
           && version[6] == '.' && version[7] >= '0' && version[7] <= '9';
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
    const QByteArrayView head(buffer.constData(), headerEnd);
    // A NUL ends a line or a value early for some readers.
    if (head.contains('\0'))
        return error(400, "NUL in the request head");
    // Lines end in CRLF; a CR or an LF alone could end a line for another reader.
    for (qsizetype at = head.indexOf('\r'); at >= 0; at = head.indexOf('\r', at + 1))
        if (at + 1 >= head.size() || head[at + 1] != '\n')
            return error(400, "bad line ending");
    for (qsizetype at = head.indexOf('\n'); at >= 0; at = head.indexOf('\n', at + 1))
        if (at == 0 || head[at - 1] != '\r')
            return error(400, "bad line ending");
    HttpRequest request;
    qsizetype lineEnd = head.indexOf("\r\n");
    const QList<QByteArray> first = head.first(lineEnd < 0 ? head.size() : lineEnd).toByteArray().split(' ');
    if (first.size() != 3 || first[0].isEmpty() || first[1].isEmpty() || first[2].isEmpty())
        return error(400, "bad request line");
    if (!HttpRequestDetail::isVersion(first[2]))
        return error(400, "bad HTTP version");
    if (first[2][5] != '1')
        return error(505, "HTTP version not supported");
    request.verb = first[0];
    request.target = first[1];
    request.version = first[2];
    QByteArray length;
    for (qsizetype at = lineEnd; at >= 0 && at < head.size(); at = lineEnd) {
        const qsizetype from = at + 2;
        lineEnd = head.indexOf("\r\n", from);
        const QByteArrayView line = head.sliced(from, (lineEnd < 0 ? head.size() : lineEnd) - from);
        const qsizetype colon = line.indexOf(':');
        // No colon, or a name with white space in it or before its colon, or a line that starts with white
        // space (a folded line): another reader could take the field for another, or for none.
        if (colon <= 0 || !HttpRequestDetail::isToken(line.first(colon)))
            return error(400, "bad header line");
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed().toByteArray();
        if (name == "content-length") {
            if (!HttpRequestDetail::isDigits(value))
                return error(400, "bad content length");
            if (!length.isNull() && value != length)
                return error(400, "conflicting content lengths");
            length = value;
            request.headers.insert(name, value);
            continue;
        }
        const auto it = request.headers.find(name);
        if (it == request.headers.end())
            request.headers.insert(name, value);
        else
            *it += ", " + value;
    }
    if (request.headers.contains("transfer-encoding"))
        return error(501, "chunked bodies are not supported");
    bool lengthOk = true;
    const qint64 bodyLength = length.isNull() ? 0 : length.toLongLong(&lengthOk);
    if (!lengthOk)
        return error(400, "bad content length");
    const qsizetype q = request.target.indexOf('?');
    request.path = q < 0 ? request.target : request.target.left(q);
    request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
    const bool carriesFiles = request.headers.value("content-type").trimmed().toLower().startsWith("multipart/form-data");
    qint64 maxBody = carriesFiles ? limits.maxBody : qMin(limits.maxBody, limits.maxBodyWithoutFiles);
    if (limits.maxBodyOf) {
        const qsizetype own = limits.maxBodyOf(request);
        if (own >= 0)
            maxBody = qMin<qint64>(maxBody, own);
    }
    if (bodyLength > maxBody)
        return error(413, "body too large");
    if (buffer.size() < headerEnd + 4 + bodyLength) {
        Outcome o;
        o.length = headerEnd + 4 + bodyLength;
        o.headLength = headerEnd + 4;
        // An HTTP/1.0 client is never told to go on (it would not know the interim answer).
        o.expectsContinue = request.version != "HTTP/1.0"
                            && request.headers.value("expect").compare("100-continue", Qt::CaseInsensitive) == 0;
        out = std::move(request);
        return o; // wait for the rest of the body
    }
    // The body is handed on, not copied, where it is the most of the buffer (an upload): the buffer becomes
    // the body and what came after it (the start of a next request) a buffer of its own; else the body is
    // copied out and the buffer goes on from after it.
    const qsizetype end = headerEnd + 4 + bodyLength;
    if (bodyLength > 0 && bodyLength >= buffer.size() - end) {
        QByteArray rest = buffer.sliced(end);
        request.body = sliceOf(std::move(buffer), headerEnd + 4, bodyLength);
        buffer = std::move(rest);
    } else {
        request.body = buffer.mid(headerEnd + 4, bodyLength);
        buffer.remove(0, end);
    }
    out = std::move(request);
    Outcome o;
    o.kind = Outcome::Request;
    return o;
}

bool HttpRequest::keepsAlive() const
{
    bool asked = false;
    for (const QByteArray& option : headers.value("connection").split(',')) {
        const QByteArray name = option.trimmed();
        if (name.compare("close", Qt::CaseInsensitive) == 0)
            return false;
        asked = asked || name.compare("keep-alive", Qt::CaseInsensitive) == 0;
    }
    return version != "HTTP/1.0" || asked;
}

} // namespace devserver
