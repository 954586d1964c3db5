#include "devserver/http/HttpServer.h"

#include "devserver/http/ObjectStore.h"

#include "Http/KXEncode.h"
#include "devserver/common/Listener.h"
#include "devserver/http/HttpForm.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace devserver {

namespace HttpServerDetail {

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The memory a logged call holds: the record and its small texts, the cipher text (UTF-16), the deciphered
// parameters as an object (several times their JSON text, which is about half the cipher text), its files
// and its reply's text.
qsizetype approximateBytes(const HttpServer::CallRecord& c)
{
    qsizetype bytes = 1024 + c.target.capacity() + c.userAgent.capacity()
                      + 2 * (c.method.capacity() + c.verb.capacity() + c.contentType.capacity())
                      + 2 * c.rawParams.capacity() + 3 * c.rawParams.size() + c.reply.size();
    for (const QString& field : c.fileFields)
        bytes += 64 + 2 * field.capacity();
    for (auto it = c.files.cbegin(); it != c.files.cend(); ++it)
        bytes += 64 + 2 * it.key().capacity() + it.value().capacity();
    return bytes;
}

} // namespace HttpServerDetail

HttpServer::HttpServer(World* world, QObject* parent)
    : QObject(parent), m_server(new Listener(m_clock, this)), m_world(world ? world : new World(this)),
      m_key(KXEncode::paramKey()), m_resources({ResourceHost::defaultRoot()}), m_calls(kDefaultMaxLoggedBytes)
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::start(quint16 port)
{
    if (!m_server->start(QHostAddress::LocalHost, port))
        return false;
    m_accepted = 0;
    if (m_world->endpoints().resUrl.isEmpty())
        m_world->endpoints().resUrl = resourceBaseUrl();
    return true;
}

void HttpServer::stop()
{
    m_server->stop();
    const auto sockets = m_connections.keys();
    for (QTcpSocket* s : sockets)
        forget(s);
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

QString HttpServer::resourceBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/res/").arg(port());
}

void HttpServer::script(const QString& method, const Script& script)
{
    m_scripts.insert(method, script);
}

QList<HttpServer::CallRecord> HttpServer::callsTo(const QString& method) const
{
    QList<CallRecord> out;
    for (const CallRecord& c : m_calls.records())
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
        Connection connection;
        connection.address = socket->peerAddress().toString();
        m_connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            forget(socket);
            socket->deleteLater();
        });
        armDeadline(socket);
    }
}

void HttpServer::armDeadline(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    m_clock.cancel(it->deadline);
    // The socket is the call's target: a socket gone before its time-out takes the call with it.
    it->deadline = m_clock.afterDelay(socket, m_requestTimeoutMs, [this, socket] {
        auto conn = m_connections.find(socket);
        if (conn == m_connections.end() || conn->busy)
            return;
        forget(socket);
        socket->abort();
        socket->deleteLater();
    });
}

void HttpServer::watchStall(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    if (it->busy || it->buffer.isEmpty()) {
        m_clock.cancel(it->stall);
        it->stall = 0;
    } else if (it->stall == 0) {
        it->stall = m_clock.afterDelay(socket, m_stallTimeoutMs, [this, socket] { onStall(socket); });
    }
}

void HttpServer::onStall(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->stall = 0;
    if (it->busy || it->buffer.isEmpty())
        return;
    // Bytes came meanwhile: the watch goes on from the last of them.
    const qint64 quiet = m_clock.now() - it->lastRead;
    if (quiet < m_stallTimeoutMs) {
        it->stall = m_clock.afterDelay(socket, m_stallTimeoutMs - quiet, [this, socket] { onStall(socket); });
        return;
    }
    respond(socket, 408, "text/plain", "request stalled", true);
}

void HttpServer::account(Connection& c)
{
    const qsizetype pooled = qMax<qsizetype>(0, c.buffer.size() - kConnectionShareBytes);
    if (pooled == c.pooled)
        return;
    m_pooledBytes += pooled - c.pooled;
    qsizetype& ofAddress = m_pooledByAddress[c.address];
    ofAddress += pooled - c.pooled;
    if (ofAddress == 0)
        m_pooledByAddress.remove(c.address);
    c.pooled = pooled;
}

void HttpServer::forget(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->buffer = QByteArray();
    account(*it);
    m_clock.cancel(it->deadline);
    m_clock.cancel(it->stall);
    m_connections.erase(it);
}

qsizetype HttpServer::bufferedBytes() const
{
    qsizetype total = 0;
    for (const Connection& c : m_connections)
        total += c.buffer.size();
    return total;
}

void HttpServer::onReadable(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty())
        return;
    // Beyond its own share a request draws on the pool, within its address's part: one that would pass
    // either is turned away.
    const qsizetype more = qMax<qsizetype>(0, it->buffer.size() + bytes.size() - kConnectionShareBytes) - it->pooled;
    if (more > 0
        && (m_pooledBytes + more > m_maxBufferedBytes
            || m_pooledByAddress.value(it->address) + more > m_maxBufferedBytesPerAddress)) {
        it->buffer = QByteArray();
        account(*it);
        if (!it->busy)
            respond(socket, 503, "text/plain", "too many requests at once", true);
        else
            socket->abort();
        return;
    }
    it->buffer.append(bytes);
    account(*it);
    it->lastRead = m_clock.now();
    processNext(socket);
}

void HttpServer::processNext(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end() || it->busy)
        return;
    HttpRequest request;
    const HttpRequest::Outcome outcome = HttpRequest::take(it->buffer, request, HttpRequest::Limits());
    if (outcome.kind == HttpRequest::Outcome::NeedMore) {
        watchStall(socket);
        return;
    }
    if (outcome.kind == HttpRequest::Outcome::Error) {
        respond(socket, outcome.status, "text/plain", outcome.message, true);
        return;
    }
    if (it->buffer.isEmpty())
        it->buffer = QByteArray(); // an upload's room is not kept for the next request
    account(*it);
    it->busy = true;
    m_clock.cancel(it->deadline);
    watchStall(socket);
    handle(socket, request);
}

void HttpServer::handle(QTcpSocket* socket, const HttpRequest& request)
{
    const bool close = request.headers.value("connection").toLower() == "close" || request.version == "HTTP/1.0";
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path));
    if (handleStorage(socket, request, path, close))
        return;
    if (path.startsWith(QLatin1String("/res/"))) {
        serveResource(socket, request, path.mid(5), close);
        return;
    }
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
    call.userAgent = request.headers.value("user-agent");
    const QByteArray contentType = request.headers.value("content-type").toLower();
    QHash<QString, QString> fields = HttpForm::fields(request.query);
    if (contentType.startsWith("application/x-www-form-urlencoded")) {
        fields.insert(HttpForm::fields(request.body));
    } else if (contentType.startsWith("multipart/form-data")) {
        for (const HttpForm::Part& part : HttpForm::multipart(request.body, HttpForm::headerParam(request.headers.value("content-type"),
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
        body = QJsonDocument(reply.toJson()).toJson(QJsonDocument::Compact);
        call.reply = CompactJson::fromText(body);
        if (plainForm) {
            type = "text/plain; charset=utf-8";
            body = reply.code.toInt() == 200 ? "success" : "fail";
        }
    }
    // A long-running devserver keeps the most recent calls within a budget of bytes (uploads can be large).
    const qsizetype logged = HttpServerDetail::approximateBytes(call);
    m_calls.append(std::move(call), logged);
    Q_EMIT callLogged(int(m_calls.records().size() - 1));

    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, status, type, body, drop, close]() {
        if (!guard)
            return;
        if (drop) {
            forget(guard.data());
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

bool HttpServer::handleStorage(QTcpSocket* socket, const HttpRequest& request, const QString& path, bool close)
{
    // Uploads: a multipart form with the fields "token" and "key" and the file part "file".
    if (path == QLatin1String("/upload") && request.verb == "POST") {
        QString token, key;
        QByteArray bytes;
        const QByteArray boundary = HttpForm::headerParam(request.headers.value("content-type"), "boundary");
        for (const HttpForm::Part& part : HttpForm::multipart(request.body, boundary)) {
            if (part.name == "token")
                token = QString::fromUtf8(part.body);
            else if (part.name == "key")
                key = QString::fromUtf8(part.body);
            else if (part.name == "file" && part.isFile)
                bytes = part.body;
        }
        ObjectStore::PutResult result = m_world->objects()->put(token, key, bytes);
        if (result.status == 200 && !m_world->commit())
            result = {500, QStringLiteral("object not stored"), {}};
        const QJsonObject answer = result.status == 200
            ? QJsonObject{{QStringLiteral("key"), result.key},
                          {QStringLiteral("hash"), QString::fromLatin1(
                                                       QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())}}
            : QJsonObject{{QStringLiteral("error"), result.error}};
        respond(socket, result.status, "application/json; charset=utf-8",
                QJsonDocument(answer).toJson(QJsonDocument::Compact), close);
        return true;
    }
    // Uploaded objects under the resource address: only below the uploads' root, so that no upload stands in
    // for one of the resource host's own files.
    if (request.verb == "GET" && path.startsWith(QLatin1String("/res/") + ObjectStore::kUploadRoot)) {
        if (const std::optional<ObjectStore::Object> object = m_world->objects()->get(path.mid(5))) {
            respond(socket, 200, object->contentType, object->bytes, close);
            return true;
        }
    }
    return false;
}

void HttpServer::serveResource(QTcpSocket* socket, const HttpRequest& request, const QString& path, bool close)
{
    const bool head = request.verb == "HEAD";
    if (!head && request.verb != "GET") {
        respond(socket, 405, "text/plain", "GET or HEAD only", close);
        return;
    }
    const ResourceHost::Resource r = m_resources.get(path);
    if (r.status != 200) {
        respond(socket, r.status, "text/plain", HttpServerDetail::reason(r.status), close, head);
        return;
    }
    respond(socket, 200, r.contentType, r.body, close, head);
}

void HttpServer::respond(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body,
                         bool close, bool headOnly)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + HttpServerDetail::reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(headOnly ? head : head + body);
    auto it = m_connections.find(socket);
    if (close || it == m_connections.end()) {
        forget(socket);
        socket->disconnectFromHost();
        return;
    }
    it->busy = false;
    it->lastRead = m_clock.now(); // a request that came meanwhile is waited for from now
    armDeadline(socket);
    if (!it->buffer.isEmpty())
        QTimer::singleShot(0, this, [this, guard = QPointer<QTcpSocket>(socket)]() {
            if (guard)
                processNext(guard.data());
        });
}

} // namespace devserver
