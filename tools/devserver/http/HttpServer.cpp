#include "devserver/http/HttpServer.h"

#include "devserver/http/ObjectStore.h"

#include "Http/KXEncode.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace devserver {

namespace HttpServerDetail {

constexpr qsizetype kMaxHeader = 64 * 1024;
constexpr qsizetype kMaxBody = 32 * 1024 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// A form value: "+" is a space, then percent-decoding (as every form decoder reads it).
QString formDecode(QByteArray text)
{
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QHash<QString, QString> formFields(const QByteArray& encoded)
{
    QHash<QString, QString> out;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QString key = formDecode(eq < 0 ? pair : pair.left(eq));
        if (!out.contains(key))
            out.insert(key, eq < 0 ? QString() : formDecode(pair.mid(eq + 1)));
    }
    return out;
}

// The value of a header parameter such as boundary=... or name="...".
QByteArray headerParam(const QByteArray& header, const QByteArray& name)
{
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray v = part.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

struct Part {
    QByteArray name, fileName, contentType, body;
    bool isFile = false;
};

QList<Part> multipartParts(const QByteArray& body, const QByteArray& boundary)
{
    QList<Part> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            break;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
        if (next < 0)
            break;
        Part part;
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParam(value, "name");
                part.isFile = value.contains("filename=");
                part.fileName = headerParam(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        pos = next + 2;
    }
    return parts;
}

} // namespace HttpServerDetail

HttpServer::HttpServer(World* world, QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_world(world ? world : new World(this)),
      m_key(KXEncode::paramKey())
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::start(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    m_accepted = 0;
    if (m_world->endpoints().resUrl.isEmpty())
        m_world->endpoints().resUrl = QStringLiteral("http://127.0.0.1:%1/res/").arg(this->port());
    return true;
}

void HttpServer::stop()
{
    m_server->close();
    const auto sockets = m_connections.keys();
    m_connections.clear();
    for (QTcpSocket* s : sockets) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QString HttpServer::apiBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/ClientApi/").arg(port());
}

void HttpServer::script(const QString& method, const Script& script)
{
    m_scripts.insert(method, script);
}

QList<HttpServer::CallRecord> HttpServer::callsTo(const QString& method) const
{
    QList<CallRecord> out;
    for (const CallRecord& c : m_calls)
        if (c.method == method)
            out.append(c);
    return out;
}

std::optional<HttpServer::Script> HttpServer::takeScript(const QString& method)
{
    for (const QString& key : {method, QStringLiteral("*")}) {
        auto it = m_scripts.find(key);
        if (it == m_scripts.end())
            continue;
        Script s = it.value();
        if (it->times > 0 && --it->times == 0)
            m_scripts.erase(it);
        return s;
    }
    return std::nullopt;
}

void HttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_connections.insert(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpServer::onReadable(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->buffer.append(socket->readAll());
    processNext(socket);
}

void HttpServer::processNext(QTcpSocket* socket)
{
    namespace D = HttpServerDetail;
    auto it = m_connections.find(socket);
    if (it == m_connections.end() || it->busy)
        return;
    QByteArray& buffer = it->buffer;
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buffer.size() > D::kMaxHeader)
            respond(socket, 431, "text/plain", "header too large", true);
        return;
    }
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3) {
        respond(socket, 400, "text/plain", "bad request line", true);
        return;
    }
    request.verb = first[0];
    request.target = first[1];
    request.version = first[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    if (request.headers.contains("transfer-encoding")) {
        respond(socket, 501, "text/plain", "chunked bodies are not supported", true);
        return;
    }
    bool lengthOk = true;
    const qint64 length = request.headers.value("content-length", "0").toLongLong(&lengthOk);
    if (!lengthOk || length < 0 || length > D::kMaxBody) {
        respond(socket, lengthOk && length > D::kMaxBody ? 413 : 400, "text/plain", "bad content length", true);
        return;
    }
    if (buffer.size() < headerEnd + 4 + length)
        return; // wait for the rest of the body
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    const qsizetype q = request.target.indexOf('?');
    request.path = q < 0 ? request.target : request.target.left(q);
    request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
    it->busy = true;
    handle(socket, request);
}

void HttpServer::handle(QTcpSocket* socket, const Request& request)
{
    namespace D = HttpServerDetail;
    const bool close = request.headers.value("connection").toLower() == "close" || request.version == "HTTP/1.0";
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path));
    if (handleStorage(socket, request, path, close))
        return;
    if (!path.startsWith(QLatin1String("/ClientApi/"))) {
        respond(socket, 404, "application/json; charset=utf-8", R"({"code":404,"message":"not found","value":null})",
                close);
        return;
    }

    CallRecord call;
    call.method = path.section(u'/', -1);
    call.verb = QString::fromLatin1(request.verb);
    call.target = request.target;
    call.contentType = QString::fromLatin1(request.headers.value("content-type"));
    const QByteArray contentType = request.headers.value("content-type").toLower();
    QHash<QString, QString> fields = D::formFields(request.query);
    if (contentType.startsWith("application/x-www-form-urlencoded")) {
        fields.insert(D::formFields(request.body));
    } else if (contentType.startsWith("multipart/form-data")) {
        for (const D::Part& part : D::multipartParts(request.body, D::headerParam(request.headers.value("content-type"),
                                                                                      "boundary"))) {
            const QString name = QString::fromUtf8(part.name);
            if (part.isFile) {
                call.fileFields.append(name);
                call.files.insert(name, part.body);
            } else {
                fields.insert(name, QString::fromUtf8(part.body));
            }
        }
    }

    World::Reply reply;
    const auto params = fields.constFind(QStringLiteral("params"));
    const bool plainForm = m_world->takesPlainForm(call.method);
    if (plainForm) {
        // A payment provider's notice: plain form fields, answered "success" or "fail".
        call.deciphered = true;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            call.params.insert(it.key(), it.value());
    } else if (params == fields.constEnd()) {
        reply.code = 400;
        reply.message = QStringLiteral("missing params");
    } else {
        call.rawParams = params.value();
        const std::optional<QJsonValue> decoded = KXEncode::decodeValue(call.rawParams, m_key);
        if (!decoded || !decoded->isObject()) {
            reply.code = 400;
            reply.message = QStringLiteral("params do not decipher with the parameter key");
        } else {
            call.deciphered = true;
            call.params = decoded->toObject();
        }
    }

    const std::optional<Script> script = takeScript(call.method);
    int status = 200;
    QByteArray type = "application/json; charset=utf-8";
    QByteArray body;
    bool drop = false;
    if (script && script->drop) {
        drop = true;
    } else if (script && (script->httpStatus != 0 || !script->rawBody.isNull())) {
        status = script->httpStatus ? script->httpStatus : 200;
        type = script->contentType;
        body = script->rawBody;
    } else {
        if (call.deciphered) {
            if (script && script->code != 0) {
                reply = World::Reply();
                reply.code = script->code;
                reply.message = script->message;
                reply.value = script->value.value_or(QJsonValue());
            } else if (script && script->value) {
                reply = World::Reply();
                reply.message = script->message;
                reply.value = *script->value;
            } else {
                reply = m_world->handle(World::Call{call.method, call.params, call.fileFields});
            }
        }
        call.reply = reply.toJson();
        body = QJsonDocument(call.reply).toJson(QJsonDocument::Compact);
        if (plainForm) {
            type = "text/plain; charset=utf-8";
            body = reply.code.toInt() == 200 ? "success" : "fail";
        }
    }
    // A long-running devserver keeps the most recent calls only (uploads can be large).
    if (m_calls.size() >= kMaxLoggedCalls)
        m_calls.removeFirst();
    m_calls.append(call);
    Q_EMIT callLogged(int(m_calls.size() - 1));

    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, status, type, body, drop, close]() {
        if (!guard)
            return;
        if (drop) {
            m_connections.remove(guard.data());
            guard->abort();
            guard->deleteLater();
            return;
        }
        respond(guard.data(), status, type, body, close);
    };
    if (script && script->delayMs > 0)
        QTimer::singleShot(script->delayMs, this, send);
    else
        send();
}

bool HttpServer::handleStorage(QTcpSocket* socket, const Request& request, const QString& path, bool close)
{
    // Uploads: a multipart form with the fields "token" and "key" and the file part "file".
    if (path == QLatin1String("/upload") && request.verb == "POST") {
        QString token, key;
        QByteArray bytes;
        const QByteArray boundary = HttpServerDetail::headerParam(request.headers.value("content-type"), "boundary");
        for (const HttpServerDetail::Part& part : HttpServerDetail::multipartParts(request.body, boundary)) {
            if (part.name == "token")
                token = QString::fromUtf8(part.body);
            else if (part.name == "key")
                key = QString::fromUtf8(part.body);
            else if (part.name == "file" && part.isFile)
                bytes = part.body;
        }
        const ObjectStore::PutResult result = m_world->objects()->put(token, key, bytes);
        const QJsonObject answer = result.status == 200
            ? QJsonObject{{QStringLiteral("key"), key},
                          {QStringLiteral("hash"), QString::fromLatin1(
                                                       QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())}}
            : QJsonObject{{QStringLiteral("error"), result.error}};
        respond(socket, result.status, "application/json; charset=utf-8",
                QJsonDocument(answer).toJson(QJsonDocument::Compact), close);
        return true;
    }
    // Uploaded objects under the resource address.
    if (request.verb == "GET" && path.startsWith(QLatin1String("/res/"))) {
        if (const std::optional<ObjectStore::Object> object = m_world->objects()->get(path.mid(5))) {
            respond(socket, 200, object->contentType, object->bytes, close);
            return true;
        }
    }
    return false;
}

void HttpServer::respond(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body,
                         bool close)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + HttpServerDetail::reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(head + body);
    auto it = m_connections.find(socket);
    if (close || it == m_connections.end()) {
        m_connections.remove(socket);
        socket->disconnectFromHost();
        return;
    }
    it->busy = false;
    if (!it->buffer.isEmpty())
        QTimer::singleShot(0, this, [this, guard = QPointer<QTcpSocket>(socket)]() {
            if (guard)
                processNext(guard.data());
        });
}

} // namespace devserver
