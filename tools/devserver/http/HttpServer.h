#pragma once
#include "base/Clock.h"
#include "devserver/common/BoundedLog.h"
#include "devserver/common/BytePool.h"
#include "devserver/common/HeapTrim.h"
#include "devserver/http/CompactJson.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/http/ResourceHost.h"
#include "devserver/http/World.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QFile;
class QTcpSocket;

namespace devserver {

class Listener;

// The local HTTP API server: HTTP/1.1 over TCP on a loopback port (keep-alive, Content-Length bodies),
// form-encoded GET queries and POST bodies, multipart bodies. GET and HEAD under "/res/" serve the
// resource files (ResourceHost): the world's `res_url` points there. Every request to "/ClientApi/<method>" must
// carry the enciphered form field "params"; the server deciphers it with the parameter key and answers the
// World's envelope as application/json. A "params" that is missing or does not decipher gets the envelope
// {"code": 400, "message": "..."}.
//
// It is also the object storage: POST "/upload" stores a multipart upload (fields "token", "key", file
// part "file") with a token from the API under the uploader's prefix and answers the stored key; GET
// "/res/<stored key>" serves what was stored.
//
// Tests script it per method (or "*" for every method): force an envelope code, delay the reply, drop the
// connection, or answer raw bytes. Every call is logged with its deciphered parameters.
//
// Bounds: a connection must bring a whole request within the request time-out after it opened or after
// its last answer (else it is closed: idle and slow clients hold nothing for long), and a request it has
// begun must keep coming: one that brings nothing for the stall time-out is answered 408 and closed.
// Headers are capped at 64 KB and bodies at 32 MB. The bytes of an unfinished request up to
// kConnectionShareBytes are the connection's own share (every API call and picture request fits in it); what
// a request holds beyond its share comes from a pool of maxBufferedBytes() for all connections together, of
// which the connections of one client address together take at most maxBufferedBytesPerAddress(). A
// request that would pass either is answered 503 and closed, so a few stalled uploads neither lock out the
// other clients nor hold their bytes for long.
// Answers are bounded the same way: a connection reads and takes its next request only once its unsent
// answers are within kConnectionShareBytes, so a client that sends requests without reading the answers
// holds at most about one answer (its further requests wait in the system). An answer's bytes beyond the connection's share come from a pool of maxAnswerBytes() for
// all connections, of which one client address takes at most maxAnswerBytesPerAddress(); an answer that
// would pass either is answered 503 instead. Stored objects are sent from their files as the client reads
// them, within the connection's share, so they never draw on the pool. A connection whose unsent answers
// move no byte for the stall time-out is closed.
// The call log keeps the newest calls within a budget of bytes (replies kept as compact text). The time-outs
// run on the server's own clock (clock(), real time unless a test steps it).
// The server and its world live on the thread that created them.
class HttpServer : public QObject {
    Q_OBJECT
public:
    struct Script {
        int code = 0;                       // non-zero: answer this envelope code instead of the world's reply
        QString message;
        std::optional<QJsonValue> value;    // with code 0: answer 200 with this value
        int delayMs = 0;                    // wait before answering (real time)
        bool drop = false;                  // close the connection without an answer
        int httpStatus = 0;                 // non-zero or rawBody set: answer these raw bytes instead
        QByteArray rawBody;
        QByteArray contentType = "application/json; charset=utf-8";
        int times = -1;                     // how many calls it applies to; -1 for all
    };
    struct CallRecord {
        QString method;
        QString verb;                       // "GET", "POST"
        QByteArray target;                  // the request target as sent (path and query)
        QString contentType;
        QByteArray userAgent;               // the User-Agent header as sent
        QString rawParams;                  // the "params" field after form decoding
        bool deciphered = false;
        QJsonObject params;                 // deciphered parameters
        QStringList fileFields;             // multipart: form fields of the file parts
        QHash<QString, QByteArray> files;   // multipart: field -> bytes
        CompactJson reply;                  // the envelope answered (empty when none)
    };

    // With no world given, the server makes and owns one.
    explicit HttpServer(World* world = nullptr, QObject* parent = nullptr);
    ~HttpServer() override;

    // Listens on 127.0.0.1 (port 0: chosen by the system). The key defaults to the setting "http.paramKey".
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>/ClientApi/"
    QString apiBaseUrl() const;
    // "http://127.0.0.1:<port>/res/"
    QString resourceBaseUrl() const;
    ResourceHost& resources() { return m_resources; }
    World* world() const { return m_world; }

    QString paramKey() const { return m_key; }
    void setParamKey(const QString& key) { m_key = key; }

    void script(const QString& method, const Script& script);
    void clearScripts() { m_scripts.clear(); }

    // The most recent calls, oldest first, as many as fit in maxLoggedBytes() (estimated).
    static constexpr qsizetype kDefaultMaxLoggedBytes = 64 * 1024 * 1024;
    const QList<CallRecord>& calls() const { return m_calls.records(); }
    QList<CallRecord> callsTo(const QString& method) const;
    void clearCalls() { m_calls.clear(); }
    qsizetype loggedBytes() const { return m_calls.bytes(); }
    qsizetype maxLoggedBytes() const { return m_calls.maxBytes(); }
    void setMaxLoggedBytes(qsizetype bytes) { m_calls.setMaxBytes(bytes); }

    // Time a connection has to bring a whole request (from its opening or its last answer).
    static constexpr qint64 kDefaultRequestTimeoutMs = 30000;
    void setRequestTimeout(qint64 ms) { m_requestTimeoutMs = ms; }
    // Time a begun request may bring nothing before it is dropped.
    static constexpr qint64 kDefaultStallTimeoutMs = 5000;
    void setStallTimeout(qint64 ms) { m_stallTimeoutMs = ms; }
    base::Clock& clock() { return m_clock; }
    // Open client connections.
    int connectionCount() const { return int(m_connections.size()); }
    // The bytes of an unfinished request that are its connection's own, and as many of its unsent answers.
    static constexpr qsizetype kConnectionShareBytes = 64 * 1024;
    // The pool for the bytes of unfinished requests beyond their connections' shares, and the part of it
    // that the connections of one client address may hold together.
    static constexpr qsizetype kDefaultMaxBufferedBytes = 96 * 1024 * 1024;
    static constexpr qsizetype kDefaultMaxBufferedBytesPerAddress = 32 * 1024 * 1024;
    void setMaxBufferedBytes(qsizetype bytes) { m_bodies.setMax(bytes); }
    qsizetype maxBufferedBytes() const { return m_bodies.max(); }
    void setMaxBufferedBytesPerAddress(qsizetype bytes) { m_bodies.setMaxPerAddress(bytes); }
    qsizetype maxBufferedBytesPerAddress() const { return m_bodies.maxPerAddress(); }
    // The bytes of unfinished requests of all connections, and those drawn from the pool.
    qsizetype bufferedBytes() const;
    qsizetype pooledBytes() const { return m_bodies.pooled(); }
    // The same for unsent answers: the pool beyond the connections' shares and one address's part of it.
    static constexpr qsizetype kDefaultMaxAnswerBytes = 32 * 1024 * 1024;
    static constexpr qsizetype kDefaultMaxAnswerBytesPerAddress = 16 * 1024 * 1024;
    void setMaxAnswerBytes(qsizetype bytes) { m_answers.setMax(bytes); }
    qsizetype maxAnswerBytes() const { return m_answers.max(); }
    void setMaxAnswerBytesPerAddress(qsizetype bytes) { m_answers.setMaxPerAddress(bytes); }
    qsizetype maxAnswerBytesPerAddress() const { return m_answers.maxPerAddress(); }
    // The unsent answers' bytes of all connections, and those drawn from the pool.
    qsizetype unsentBytes() const;
    qsizetype pooledAnswerBytes() const { return m_answers.pooled(); }
    // TCP connections accepted since start.
    int connectionsAccepted() const { return m_accepted; }

    // Session lookup and balances for the game server.
    const World::User* userForSession(const QString& userId, const QString& token) const
    {
        return m_world->userForSession(userId, token);
    }
    qint64 balance(const QString& userId) const { return m_world->balance(userId); }

Q_SIGNALS:
    // After each logged call (index into calls()).
    void callLogged(int index);

private:
    struct Connection {
        QByteArray buffer;
        bool busy = false;
        bool closing = false;   // closes once its answer is out
        int deadline = 0;       // clock call that closes the connection
        int stall = 0;          // clock call that drops a request or an answer that stopped moving
        qint64 lastRead = 0;    // clock time of its last bytes or its last answer
        qint64 lastWritten = 0; // clock time its answers last moved
        BytePool::Holder body;  // its buffer's draw on the pool of unfinished requests
        BytePool::Holder answer;    // its unsent answers' draw on the pool of answers
        std::shared_ptr<QFile> file;    // the file an answer's body is still sent from
        qint64 fileLeft = 0;
    };
    void onNewConnection();
    void armDeadline(QTcpSocket* socket);
    // Watches a connection's unfinished request and its unsent answers for a stall (stops watching when
    // there is neither).
    void watchStall(QTcpSocket* socket);
    void onStall(QTcpSocket* socket);
    // Forgets a connection (its buffer, time-outs and counts); the socket is left to the caller.
    void forget(QTcpSocket* socket);
    // Forgets a connection and drops its socket.
    void drop(QTcpSocket* socket);
    void onReadable(QTcpSocket* socket);
    // The client took some of the answers: the file being sent goes on, and the next request is taken once
    // the rest is within the connection's share.
    void onWritten(QTcpSocket* socket);
    // Whether answers are still being sent (unsent bytes or a file).
    static bool isSending(const QTcpSocket* socket, const Connection& c);
    // Whether the connection waits for its answers to be taken before it takes another request.
    static bool waitsForClient(const QTcpSocket* socket, const Connection& c);
    // Tops the socket up from the file being sent, within the connection's share.
    void feed(QTcpSocket* socket, Connection& c);
    void processNext(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const HttpRequest& request);
    // The object storage's upload address ("/upload") and its stored objects under "/res/"; false for other
    // paths.
    bool handleStorage(QTcpSocket* socket, const HttpRequest& request, const QString& path, bool close);
    void respond(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body,
                 bool close, bool headOnly = false);
    // Answers with a body read from an open file of `size` bytes as the client takes it.
    void respondFile(QTcpSocket* socket, int status, const QByteArray& contentType, std::shared_ptr<QFile> file,
                     qint64 size, bool close);
    // After an answer is queued: a closing connection closes once it is out, a kept one waits for its next
    // request.
    void answered(QTcpSocket* socket, Connection& c);
    void serveResource(QTcpSocket* socket, const HttpRequest& request, const QString& path, bool close);
    std::optional<Script> takeScript(const QString& method);

    base::Clock m_clock;
    Listener* m_server = nullptr;
    World* m_world = nullptr;
    QString m_key;
    ResourceHost m_resources;
    QHash<QString, Script> m_scripts;
    BoundedLog<CallRecord> m_calls;
    qint64 m_requestTimeoutMs = kDefaultRequestTimeoutMs;
    qint64 m_stallTimeoutMs = kDefaultStallTimeoutMs;
    BytePool m_bodies{kConnectionShareBytes, kDefaultMaxBufferedBytes, kDefaultMaxBufferedBytesPerAddress};
    BytePool m_answers{kConnectionShareBytes, kDefaultMaxAnswerBytes, kDefaultMaxAnswerBytesPerAddress};
    HeapTrim m_heapTrim{this};
    QHash<QTcpSocket*, Connection> m_connections;
    int m_accepted = 0;
};

} // namespace devserver
