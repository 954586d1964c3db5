#include "devserver/http/HttpServer.h"

#include "devserver/http/ObjectStore.h"

#include "Http/KXEncode.h"
#include "devserver/common/Listener.h"
#include "devserver/http/HttpForm.h"

#include <QCryptographicHash>
#include <QFile>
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
    case 507: return "Insufficient Storage";
    default: return "Status";
    }
}

// The status line and headers of an answer.
QByteArray head(int status, const QByteArray& contentType, qint64 length, bool close)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\nContent-Type: " + contentType
           + "\r\nContent-Length: " + QByteArray::number(length)
           + (close ? "\r\nConnection: close\r\n\r\n" : "\r\nConnection: keep-alive\r\n\r\n");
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
        connection.body.address = connection.answer.address = socket->peerAddress().toString();
        // What the connection reads waits in the system until the server takes it, a share at a time.
        socket->setReadBufferSize(kConnectionShareBytes);
        m_connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadable(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket]() { onWritten(socket); });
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
        // One still sending its answers is watched for their stall instead, and has its time again once
        // they are out.
        auto conn = m_connections.find(socket);
        if (conn == m_connections.end() || conn->busy || isSending(socket, *conn))
            return;
        drop(socket);
    });
}

void HttpServer::watchStall(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    const bool unfinished = !it->busy && !it->closing && !it->buffer.isEmpty();
    if (!unfinished && !isSending(socket, *it)) {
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
    // Answers wait first: while they are being sent, the client's taking them is what must go on. Bytes
    // that moved meanwhile carry the watch on from the last of them.
    const bool sending = isSending(socket, *it);
    if (!sending && (it->busy || it->closing || it->buffer.isEmpty()))
        return;
    const qint64 quiet = m_clock.now() - (sending ? it->lastWritten : it->lastRead);
    if (quiet < m_stallTimeoutMs) {
        it->stall = m_clock.afterDelay(socket, m_stallTimeoutMs - quiet, [this, socket] { onStall(socket); });
        return;
    }
    if (sending)
        drop(socket); // a client that takes nothing can be told nothing
    else
        respond(socket, 408, "text/plain", "request stalled", true);
}

void HttpServer::forget(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    // A connection that held much gives it back to the system.
    if (it->body.pooled > 0 || it->answer.pooled > 0 || it->buffer.capacity() > kConnectionShareBytes)
        m_heapTrim.request();
    m_bodies.hold(it->body, 0);
    m_answers.hold(it->answer, 0);
    m_clock.cancel(it->deadline);
    m_clock.cancel(it->stall);
    m_connections.erase(it);
}

void HttpServer::drop(QTcpSocket* socket)
{
    forget(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

qsizetype HttpServer::bufferedBytes() const
{
    qsizetype total = 0;
    for (const Connection& c : m_connections)
        total += c.buffer.size();
    return total;
}

qsizetype HttpServer::unsentBytes() const
{
    qsizetype total = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        total += it.key()->bytesToWrite();
    return total;
}

bool HttpServer::isSending(const QTcpSocket* socket, const Connection& c)
{
    return c.file || socket->bytesToWrite() > 0;
}

bool HttpServer::waitsForClient(const QTcpSocket* socket, const Connection& c)
{
    return c.file || socket->bytesToWrite() > kConnectionShareBytes;
}

void HttpServer::onWritten(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->lastWritten = m_clock.now();
    feed(socket, *it);
    it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    m_answers.hold(it->answer, socket->bytesToWrite());
    if (it->closing || it->busy || waitsForClient(socket, *it))
        return;
    // The time to bring the next request runs from when the answers are out.
    if (socket->bytesToWrite() == 0)
        armDeadline(socket);
    if (socket->bytesAvailable() > 0)
        onReadable(socket); // what waited while the answers did
    else if (!it->buffer.isEmpty())
        processNext(socket);
}

void HttpServer::feed(QTcpSocket* socket, Connection& c)
{
    while (c.file && socket->bytesToWrite() < kConnectionShareBytes) {
        const qint64 piece = qMin<qint64>(kConnectionShareBytes - socket->bytesToWrite(), c.fileLeft);
        const QByteArray bytes = c.file->read(piece);
        if (bytes.size() != piece) {
            qWarning("devserver: %s could not be read to its end", qPrintable(c.file->fileName()));
            drop(socket); // the answer's length was promised
            return;
        }
        socket->write(bytes);
        c.fileLeft -= piece;
        if (c.fileLeft == 0) {
            c.file.reset();
            answered(socket, c); // may forget the connection
            return;
        }
    }
}

void HttpServer::onReadable(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    if (it->closing) {
        socket->readAll(); // nothing more is answered
        return;
    }
    // While its answers wait for the client, a connection reads no more of its requests: they wait in the
    // socket's small buffer and the system's, and the client is held back.
    if (waitsForClient(socket, *it))
        return;
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty())
        return;
    // Beyond its own share a request draws on the pool, within its address's part: one that would pass
    // either is turned away.
    if (!m_bodies.allows(it->body, it->buffer.size() + bytes.size())) {
        it->buffer = QByteArray();
        m_bodies.hold(it->body, 0);
        if (!it->busy)
            respond(socket, 503, "text/plain", "too many requests at once", true);
        else
            drop(socket);
        return;
    }
    it->buffer.append(bytes);
    m_bodies.hold(it->body, it->buffer.size());
    it->lastRead = m_clock.now();
    processNext(socket);
}

void HttpServer::processNext(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    // A client that does not take its answers gets no more of them.
    if (it == m_connections.end() || it->busy || it->closing || waitsForClient(socket, *it))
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
    if (it->body.pooled > 0)
        m_heapTrim.request(); // what a big request held goes back to the system once it is handled
    m_bodies.hold(it->body, it->buffer.size());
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
        if (drop)
            this->drop(guard.data());
        else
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
        const QString key = path.mid(5);
        if (std::unique_ptr<QFile> file = m_world->objects()->open(key)) {
            const qint64 size = file->size();
            respondFile(socket, 200, ObjectStore::contentTypeOf(key), std::move(file), size, close);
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
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    const QByteArray head = HttpServerDetail::head(status, contentType, body.size(), close);
    const qsizetype size = head.size() + (headOnly ? 0 : body.size());
    // Beyond the connection's share an answer draws on the pool of answers; one that would pass it is
    // answered that the server is busy (a few bytes, however full the pool).
    if (!m_answers.allows(it->answer, socket->bytesToWrite() + size)) {
        static const QByteArray kBusy = "server busy, try again";
        socket->write(HttpServerDetail::head(503, "text/plain", kBusy.size(), close) + (headOnly ? QByteArray() : kBusy));
    } else {
        socket->write(head);
        if (!headOnly)
            socket->write(body);
    }
    m_answers.hold(it->answer, socket->bytesToWrite());
    it->closing = close;
    answered(socket, *it);
}

void HttpServer::respondFile(QTcpSocket* socket, int status, const QByteArray& contentType, std::shared_ptr<QFile> file,
                             qint64 size, bool close)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    socket->write(HttpServerDetail::head(status, contentType, size, close));
    it->closing = close;
    it->file = std::move(file);
    it->fileLeft = size;
    if (size == 0) {
        it->file.reset();
        answered(socket, *it);
    } else {
        it->busy = false;
        it->lastWritten = m_clock.now();
        watchStall(socket);
        feed(socket, *it); // answered() once the file is all sent
    }
}

void HttpServer::answered(QTcpSocket* socket, Connection& c)
{
    c.busy = false;
    c.lastWritten = m_clock.now();
    if (c.closing) {
        // Closed once the client has taken the answer (at once when the system takes it all now), or dropped
        // with its stall; nothing more is read.
        c.buffer = QByteArray();
        m_bodies.hold(c.body, 0);
        m_clock.cancel(c.deadline);
        watchStall(socket);
        socket->flush();
        socket->disconnectFromHost(); // may forget the connection
        return;
    }
    c.lastRead = m_clock.now(); // a request that came meanwhile is waited for from now
    armDeadline(socket);
    watchStall(socket);
    if (!c.buffer.isEmpty())
        QTimer::singleShot(0, this, [this, guard = QPointer<QTcpSocket>(socket)]() {
            if (guard)
                processNext(guard.data());
        });
}

} // namespace devserver
