#pragma once
#include "base/Clock.h"
#include "devserver/common/BoundedLog.h"
#include "devserver/common/BytePool.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/common/HeapTrim.h"
#include "devserver/common/OpenFile.h"
#include "devserver/common/Pace.h"
#include "devserver/common/Refusals.h"
#include "devserver/common/SocketPoll.h"
#include "devserver/common/TurnBudget.h"
#include "devserver/http/CompactJson.h"
#include "devserver/http/HttpForm.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/http/ResourceHost.h"
#include "devserver/http/World.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <memory>
#include <functional>
#include <optional>
#include <set>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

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
// Connections: the server runs its sockets itself, all through one epoll set in the thread's event loop
// (SocketPoll), with Nagle's algorithm off: an answer goes out in one write (its head and its body gathered,
// a file of up to kConnectionShareBytes read in with them), a bigger stored object or resource file from the
// file itself (sendfile, its head held back to go with the file's first bytes), so no answer waits for the
// client's delayed acknowledgement. A HEAD request is answered as its GET would be, without the body. A
// request that announces a body and asks to be told to go on ("Expect: 100-continue") is told
// "100 Continue" as soon as its head is in. A connection closes after its answer when its request asks it
// to ("Connection" naming "close" among its options) or is HTTP/1.0 without "keep-alive" among them. A
// connection the server closes after an answer closes its sending side first and reads on what the client
// still sends (an upload it had begun) until the client closes too, or for the stall time-out at most, so
// the client reads the answer rather than a reset.
//
// Descriptors: each connection, and each file a request reads or an answer is sent from, counts in the process's
// DescriptorBudget, which keeps a reserve of them free for the world's own files, the listeners and the
// refusals: a connection (or a file) that would take the connections past their room closes the connections
// whose loss costs their clients least, in the budget's order (connectionsClosedForDescriptors()): those that
// only wait to close; those idle between requests, the longest idle first; what makes no progress (a
// connection that sent nothing in a second, a request still for two seconds, an answer whose client
// acknowledged nothing for four); what moves below an honest pace (Pace: a request by the bytes its client
// sends, an answer by what its client's reader reads), the slowest first; new connections that have not sent a
// byte yet, the oldest first. What moves at an honest pace is never closed for a newcomer: when nothing else is
// left, the newcomer is refused (refusedForDescriptors()) and answered 503 with Retry-After once its request's head
// is in, and what it still sends is read and let go before the close (Refusals), so it reads the answer, not a
// reset; a file that finds no room is answered 503 the same way, and so is one the system has no descriptor for
// (never 404 or 500). A connection closed in the middle of a request is answered 503 the same way; one between
// requests closes without a word (its client sends its next request on another). The address decides nothing but
// ties.
//
// Bounds: one client address holds at most maxConnectionsPerAddress() connections at once: one more closes that
// address's own connection whose loss costs least in the same order (connectionsClosedAtAddressBound()), or,
// when all of them move at an honest pace, is refused with a 503 as above (connectionsRefused()). A connection
// must bring a request's head within the request time-out after it opened or after its last answer (else it is
// closed: idle and slow clients hold nothing for long);
// a body may take longer while it keeps coming, each kMinBodyRate bytes of it giving one second more. A
// request it has begun must keep coming: one that brings nothing for the stall time-out, or that has not come
// whole in its time, is answered 408 and closed. Headers are capped at 64 KB, bodies at 32 MB, and a body that
// carries no files (all but a multipart form) at 1 MB (HttpRequest::Limits), as are a call's enciphered
// parameters however they come (413), an upload's at an object and its fields (413 before "100 Continue"),
// and a multipart form is read as it comes and refused once it passes what its road takes (kMaxUploadParts,
// kMaxCallParts), so a call holds the event loop for no more than the API takes. Every
// byte a connection holds of its unfinished requests, from the first, is counted in a pool of
// maxBufferedBytes() for all connections, of which the
// connections of one client address together take at most maxBufferedBytesPerAddress(). A request that would
// pass either makes room first from the connections holding unfinished requests (of all, or of its address)
// that make no progress, the one still the longest first (unfinishedRequestsShed(): each answered 503); when
// every one of them moves, it is answered 503 itself and closed. So neither many connections with half a
// header each nor a few stalled uploads hold much, or for long, and requests that move are never cut for
// them.
// Answers are bounded the same way: a connection reads and takes its next request only once its answers are out
// (taken by the system, which keeps at most about kSystemUnsentBytes of a connection's answers unsent), so a
// client that sends requests without reading the answers holds one answer at most (a file's bytes beyond
// kConnectionShareBytes are never in memory), and its further requests wait in the system. The unsent answers'
// bytes of all connections count in a pool of maxAnswerBytes(), of which one client address takes at most
// maxAnswerBytesPerAddress(): an address whose part is full takes no request until its clients have read some;
// when the pool is full, the answers whose clients take nothing make room (connectionsShed()), else the
// request waits too. Stored objects and resource files of more than kConnectionShareBytes are sent
// from their files as the client takes them. A connection whose client takes no byte of its answers for the
// stall time-out is closed: what the client takes is what it acknowledges (PeerProgress), so an answer to a
// slow link goes on while the system's buffer for it drains, however long the server has nothing to write.
// Once connections that held much between them are gone, the heap's free memory goes back to the system
// (HeapTrim).
// Requests are taken in turns by address: each turn of the event loop takes one request of each address that
// has one waiting, round after round, within a budget of time (kTurnBudgetMs), so a client with many
// connections gets no more of the server than one with a single connection, and the loop's other work goes on.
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

    // Time a connection has to bring a request's head (from its opening or its last answer), and a body's
    // bytes that give it one second more (an honest pace).
    static constexpr qint64 kDefaultRequestTimeoutMs = 30000;
    static constexpr qsizetype kMinBodyRate = Pace::kBytesPerSecond;
    void setRequestTimeout(qint64 ms) { m_requestTimeoutMs = ms; }
    // Time a begun request may bring nothing, and a client take nothing of its answers, before it is given up
    // (answered 408, or closed); and time a closed connection reads on for its client to close.
    static constexpr qint64 kDefaultStallTimeoutMs = 5000;
    void setStallTimeout(qint64 ms) { m_stallTimeoutMs = ms; }
    base::Clock& clock() { return m_clock; }
    // Open client connections.
    int connectionCount() const { return int(m_connections.size()); }
    // The connections one client address may hold at once (a crowd behind one address fits: 512 connections
    // of 64 KB each are one address's part of the pool of unfinished requests); past it, the address's own
    // cheapest connection makes room.
    static constexpr int kDefaultMaxConnectionsPerAddress = 512;
    void setMaxConnectionsPerAddress(int count) { m_maxConnectionsPerAddress = count; }
    int maxConnectionsPerAddress() const { return m_maxConnectionsPerAddress; }
    // The most a connection reads at once, and the most of a file it holds at once.
    static constexpr qsizetype kConnectionShareBytes = 64 * 1024;
    // An answer's client is looked at at most this often while the answer is written (more often when a
    // connection must be chosen to close).
    static constexpr qint64 kPeerLookMs = 250;
    // An answer's client is looked at every kLookMs while the server writes nothing to it, and every
    // kEarlyLookMs in the first kLookMs after the system's buffers for it filled (an answer whose client
    // acknowledges nothing for DescriptorBudget::kTakenMs makes no progress: a client tells what it read only as
    // its receive window opens again, on a loopback link a 64 KB segment at a time, two seconds apart for a
    // 256 kbit/s download).
    static constexpr qint64 kLookMs = 2000;
    static constexpr qint64 kEarlyLookMs = 500;
    // The most of a connection's answers the system takes before the client has room for them (it may take
    // one packet more).
    static constexpr qsizetype kSystemUnsentBytes = 16 * 1024;
    // The pool for the bytes of unfinished requests (every byte a connection holds), and the part of it
    // that the connections of one client address may hold together.
    static constexpr qsizetype kDefaultMaxBufferedBytes = 96 * 1024 * 1024;
    static constexpr qsizetype kDefaultMaxBufferedBytesPerAddress = 32 * 1024 * 1024;
    void setMaxBufferedBytes(qsizetype bytes) { m_bodies.setMax(bytes); }
    qsizetype maxBufferedBytes() const { return m_bodies.max(); }
    void setMaxBufferedBytesPerAddress(qsizetype bytes) { m_bodies.setMaxPerAddress(bytes); }
    qsizetype maxBufferedBytesPerAddress() const { return m_bodies.maxPerAddress(); }
    // The bytes of unfinished requests of all connections, and the memory the pool counts for them (their
    // buffers' room).
    qsizetype bufferedBytes() const;
    qsizetype pooledBytes() const { return m_bodies.pooled(); }
    // The same for unsent answers: the pool of all connections' unsent answers and one address's part of it.
    static constexpr qsizetype kDefaultMaxAnswerBytes = 32 * 1024 * 1024;
    static constexpr qsizetype kDefaultMaxAnswerBytesPerAddress = 16 * 1024 * 1024;
    void setMaxAnswerBytes(qsizetype bytes) { m_answers.setMax(bytes); }
    qsizetype maxAnswerBytes() const { return m_answers.max(); }
    void setMaxAnswerBytesPerAddress(qsizetype bytes) { m_answers.setMaxPerAddress(bytes); }
    qsizetype maxAnswerBytesPerAddress() const { return m_answers.maxPerAddress(); }
    // The unsent answers' bytes held in memory by all connections (as the pool counts them).
    qsizetype unsentBytes() const { return m_answers.pooled(); }
    qsizetype pooledAnswerBytes() const { return m_answers.pooled(); }
    // TCP connections accepted since start; those refused for their address holding too many connections that
    // all move, and those closed to make room for their address's newcomer.
    int connectionsAccepted() const { return m_accepted; }
    int connectionsRefused() const { return m_refused; }
    int connectionsClosedAtAddressBound() const { return m_closedAtBound; }
    // Requests turned away since start because the pool of unfinished requests (or their address's part)
    // had no room for them (answered 503).
    int requestsRefused() const { return m_requestsRefused; }
    // Connections closed to make room in the pool of answers (or their address's part of it), and in the pool
    // of unfinished requests.
    int connectionsShed() const { return m_connectionsShed; }
    int unfinishedRequestsShed() const { return m_unfinishedShed; }
    // Connections closed to keep the process's reserve of descriptors free, and connections (or files to send)
    // refused while everything left moved at an honest pace.
    int connectionsClosedForDescriptors() const { return m_closedForDescriptors; }
    int refusedForDescriptors() const { return m_refusedForDescriptors; }
    // Refused connections being closed in order now.
    int refusalsClosing() const { return m_refusals.count(); }
    // Once the connections that closed (or finished big requests) let go of this much since the heap was last
    // given back to the system, and the connections hold less than this, it is given back.
    static constexpr qsizetype kTrimAfterBytes = 1024 * 1024;
    // Whole requests waiting for room for their answers (their address's part of the pool of answers, or the
    // pool, is full).
    int requestsWaitingForRoom() const;
    // Time the server takes requests per turn of the event loop before it lets the loop's other work go on.
    static constexpr qint64 kTurnBudgetMs = 10;
    // Multipart forms, read as they come and refused (413, and closed) as soon as what came passes a bound,
    // so a form's parsing costs no more than the parts its road takes: an upload ("/upload") has its token and
    // key beside one file of at most ObjectStore::kMaxObjectBytes, refused by its length alone past that and
    // its fields' share; an API call's form its parameters, within the bound of a body without files, beside a
    // few files (a picture and a recording).
    static constexpr int kMaxUploadParts = 8;
    static constexpr qsizetype kMaxUploadFieldBytes = 64 * 1024;
    static constexpr int kMaxCallParts = 16;
    static constexpr int kMaxCallFiles = 8;
    // The fields of an API call's or a payment notice's URL-encoded form, its query and body together (a
    // call has its parameters, a notice a dozen fields): past them the call is refused (413) unread.
    static constexpr int kMaxFormFields = 64;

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
        quint64 id = 0;
        int fd = -1;
        QString address;        // the client's
        QByteArray buffer;      // what came of its requests and is not yet taken
        qsizetype expected = -1;    // the length of the request at the buffer's front, once its head is in
        qsizetype scanned = 0;  // how much of the buffer was looked through for a head's end
        std::deque<QByteArray> out;     // unsent answers (the first partly sent from outOffset)
        qsizetype outOffset = 0;
        qsizetype outBytes = 0;
        OpenFile file;          // the file an answer's body is still sent from
        bool fileHeld = false;  // its descriptor counts in the process's budget
        qint64 openedAt = 0;    // clock time it opened
        qint64 lingerAt = 0;    // clock time it began to linger
        Pace pace;              // how its request or its answer keeps up with an honest pace
        // Its place among those that could be closed (what it does now, and the times it is ordered by there).
        enum class Place { None, Fresh, Waiting, Lingering, Requesting, Answering };
        Place place = Place::None;
        qint64 placedAt = 0;
        qint64 placedPaid = 0;
        off_t fileOffset = 0;   // where the file's next bytes are read from
        qint64 fileLeft = 0;
        size_t slot = 0;        // its place among its address's members
        int taken = 0;          // requests taken
        qsizetype headBytes = 0;    // the head of the request whose body is coming
        quint64 peerTook = 0;   // how far its client had taken its answers when last looked at (PeerProgress)
        quint64 peerRead = 0;   // how far its client's reader had read then (0: not looked at yet)
        qint64 peerTookAt = 0;  // clock time that was seen to grow
        qint64 peerLookedAt = 0;    // clock time it was last looked at
        bool filled = false;    // the system's buffers for it were full while its answer was sent (since filledAt)
        qint64 filledAt = 0;
        bool lingering = false; // answered and closing: reads what still comes until the client closes
        qsizetype drained = 0;  // what it read and let go while closing
        bool busy = false;      // a request is being answered
        bool head = false;      // the request being answered is a HEAD: its answer has no body
        bool queued = false;    // waits in its address's turn with a whole request
        bool closing = false;   // closes once its answers are out
        bool peerClosed = false;    // the client sends no more
        quint32 events = 0;     // what the poll watches
        bool dirty = false;     // what it waits for changed within a batch
        bool settle = false;    // the watch is to be made exact (reading no longer wanted taken off)
        int deadline = 0;       // clock call that closes an idle connection
        qint64 idleSince = 0;   // clock time it began to wait for a request (opening, or its answers out)
        int stall = 0;          // clock call that drops a request or an answer that stopped moving
        qint64 lastRead = 0;    // clock time of its last bytes or its last answer
        qint64 lastWritten = 0; // clock time its answers last moved
        BytePool::Holder body;  // its buffer's draw on the pool of unfinished requests
        BytePool::Holder answer;    // its unsent answers' draw on the pool of answers
        // The multipart form of the request whose body is coming, read as it comes (forms the server parses).
        std::unique_ptr<HttpForm::MultipartReader> form;
    };
    // A client address: its connections and those waiting with a whole request for their turn.
    struct Address {
        std::vector<Connection*> members;   // its connections (each knows its slot)
        std::deque<quint64> waiting;
        bool inTurn = false;    // in the rotation of addresses with waiting requests
        bool held = false;      // out of it until its answers are taken
    };

    void onDescriptor(int fd, const QString& address);
    void onReady(quint64 id, quint32 events);
    Connection* find(quint64 id);
    // Watches what the connection now waits for (reading, writing, the client's close); reading no longer
    // wanted stays watched until it is settled (bytes came that are not read now, the client closed).
    void watch(Connection& c, bool settle = false);
    // Tells the poll what the connections changed within a batch now wait for.
    void watchChanged();
    void armDeadline(Connection& c);
    void onDeadline(quint64 id);
    // Watches a connection's unfinished request and its unsent answers for a stall (stops watching when
    // there is neither).
    void watchStall(Connection& c);
    // How often an answer's client is looked at while the server writes nothing to it.
    qint64 lookEvery(const Connection& c) const;
    void onStall(quint64 id);
    // Forgets a connection (its buffers, time-outs, counts and socket; the socket left open when handed on).
    void drop(Connection& c, bool handOn = false);
    void onReadable(Connection& c);
    // The client sends no more.
    void onPeerClosed(Connection& c);
    // The client can take more: the answers go on; false when the connection was dropped.
    bool onWritable(Connection& c);
    // Sends what the system takes of the unsent answers and the file; false when the connection was dropped.
    bool send(Connection& c);
    // Its answers are all out: a closing connection closes (false), a kept one waits for its next request.
    bool answersOut(Connection& c);
    // Takes the next request once one is whole, else reads on.
    void takeNext(Connection& c);
    // Whether answers are still being sent (unsent bytes or a file): the connection reads and takes no
    // further request meanwhile.
    static bool isSending(const Connection& c);
    // Whether the connection's address (and the pool of answers) has room for another answer; with makeRoom,
    // answers whose clients take nothing make room.
    bool hasAnswerRoom(const Connection& c, bool makeRoom);
    // Whether the connection may hold `bytes` of unfinished requests (within its address's part and the pool),
    // room made from requests that make no progress.
    bool hasBodyRoom(Connection& c, qsizetype bytes);
    // What closing the connection costs its client (DescriptorBudget's ranks; its answer's progress looked at
    // again when `look`); the connection whose close costs least, of those that do not move at an honest pace
    // (of all; of one address's; of those requesting or answering, of all or of one address), and closing it
    // (a request under way answered 503).
    DescriptorBudget::Candidate candidateOf(Connection& c, qint64 now, bool look = false);
    std::optional<DescriptorBudget::Candidate> cheapest();
    std::optional<DescriptorBudget::Candidate> cheapestOf(const QString& address);
    Connection* cheapestIn(Connection::Place place, const QString* address, const Connection* except, bool pooled);
    bool shed(quint64 id);
    // Looks at how far the connection's client has taken its answers: whether it took any since the last look,
    // and how much its reader read (its answer's pace).
    void lookAtPeer(Connection& c);
    // Puts the connection in its place among those that could be closed, as it is now (none while the server
    // has its request, or once it goes).
    void place(Connection& c);
    void unplace(Connection& c);
    // Counts a descriptor for a file the request reads or its answer is sent from: false when there is no room
    // for it (the request answered 503). Closes the file and uncounts its descriptor.
    bool takeFileRoom(Connection& c);
    void releaseFile(Connection& c);
    // Answers 503 for want of a descriptor.
    void respondBusy(Connection& c);
    // When a connection's unfinished request has had its time (its head's, and its body's by what came of it).
    qint64 requestDue(const Connection& c) const;
    // Closes the sending side once the closing answer is out, and reads on until the client closes.
    void linger(Connection& c);
    // Counts memory let go of (connections closed, big requests done): past kTrimAfterBytes the heap's free
    // memory goes back to the system.
    void letGo(qsizetype bytes);
    // Whether the buffer holds a whole head (or one past the header's cap), or the whole request once its
    // length is known; looks only through what came since it last looked.
    static bool holdsWhole(Connection& c);
    // Puts a connection that holds a whole request in its address's turn.
    void queue(Connection& c);
    // Takes the waiting requests, one per address a round, within the turn's budget.
    void takeWaiting();
    void scheduleTake();
    // Lets the addresses held for want of room for answers back into the rotation once there is room.
    void release();
    void processNext(Connection& c);
    // Reads on in the form of the request whose body is coming; false when it passed a bound and was answered
    // (the connection closing, or dropped).
    bool readForm(Connection& c);
    // `form`: the request's multipart form as it was read while its body came, if it was. A multipart body is
    // handed on to its parts (request.body is left empty).
    void handle(Connection& c, HttpRequest& request, const HttpForm::MultipartReader* form);
    // The object storage's upload address ("/upload") and its stored objects under "/res/"; false for other
    // paths.
    bool handleStorage(Connection& c, HttpRequest& request, const QString& path, bool close,
                       const HttpForm::MultipartReader* form);
    // Answers the request being taken (without the body when it is a HEAD).
    void respond(Connection& c, int status, const QByteArray& contentType, const QByteArray& body, bool close,
                 const QByteArray& extraHeaders = {});
    // Answers with a body sent from an open file of `size` bytes as the client takes it.
    void respondFile(Connection& c, int status, const QByteArray& contentType, OpenFile file,
                     qint64 size, bool close, const QByteArray& extraHeaders = {});
    // After an answer is queued: it goes out, a closing connection closes once it is out, a kept one waits for
    // its next request.
    void answered(Connection& c);
    void serveResource(Connection& c, const HttpRequest& request, const QString& path, bool close);
    std::optional<Script> takeScript(const QString& method);

    base::Clock m_clock;
    Listener* m_server = nullptr;
    std::unique_ptr<SocketPoll> m_poll;
    World* m_world = nullptr;
    QString m_key;
    ResourceHost m_resources;
    QHash<QString, Script> m_scripts;
    BoundedLog<CallRecord> m_calls;
    qint64 m_requestTimeoutMs = kDefaultRequestTimeoutMs;
    qint64 m_stallTimeoutMs = kDefaultStallTimeoutMs;
    int m_maxConnectionsPerAddress = kDefaultMaxConnectionsPerAddress;
    // Every byte is counted: a connection has no share outside the pools.
    BytePool m_bodies{0, kDefaultMaxBufferedBytes, kDefaultMaxBufferedBytesPerAddress};
    BytePool m_answers{0, kDefaultMaxAnswerBytes, kDefaultMaxAnswerBytesPerAddress};
    HeapTrim m_heapTrim{this};
    TurnBudget m_budget{this, kTurnBudgetMs};
    bool m_takePosted = false;
    bool m_taking = false;
    std::vector<quint64> m_dirty;   // connections whose watch changed within a batch
    std::unordered_map<quint64, std::unique_ptr<Connection>> m_connections;
    // The connections that could be closed, by what they do, each in the order they go: those that never
    // brought a byte (by id, which is their order of opening), those between requests (by when they began to
    // wait), those that linger after their last answer (by when they began to); requests under way and
    // answers being sent, by when they last moved and by their pace.
    std::set<quint64> m_fresh;
    std::set<std::pair<qint64, quint64>> m_waiting;
    std::set<std::pair<qint64, quint64>> m_lingering;
    std::set<std::pair<qint64, quint64>> m_requestsStill, m_requestsPace;
    std::set<std::pair<qint64, quint64>> m_answersStill, m_answersPace;
    Refusals m_refusals{this, m_clock};
    QHash<QString, Address> m_addresses;
    std::deque<QString> m_rotation;     // addresses with requests waiting, in their turn's order
    std::vector<QString> m_held;        // addresses whose requests wait for room for answers
    quint64 m_lastId = 0;
    int m_accepted = 0;
    int m_refused = 0;
    int m_requestsRefused = 0;
    int m_connectionsShed = 0;
    int m_unfinishedShed = 0;
    int m_closedForDescriptors = 0;
    int m_refusedForDescriptors = 0;
    int m_closedAtBound = 0;
    qsizetype m_letGo = 0;
    int m_shedder = 0;      // its place among the process's descriptor budget's shedders
};

} // namespace devserver
