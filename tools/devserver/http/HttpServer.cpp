#include "devserver/http/HttpServer.h"

#include "devserver/http/ObjectStore.h"

#include "Http/KXEncode.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/common/Listener.h"
#include "devserver/http/HttpForm.h"
#include "devserver/common/PeerProgress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace devserver {

namespace HttpServerDetail {

QByteArray reason(int status)
{
    switch (status) {
    case 100: return "Continue";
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
    case 505: return "HTTP Version Not Supported";
    case 507: return "Insufficient Storage";
    default: return "Status";
    }
}

// The status line and headers of an answer (`extra`: more header lines, each ending in CRLF).
QByteArray head(int status, const QByteArray& contentType, qint64 length, bool close, const QByteArray& extra = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\nContent-Type: " + contentType
           + "\r\nContent-Length: " + QByteArray::number(length)
           + (close ? "\r\nConnection: close\r\n" : "\r\nConnection: keep-alive\r\n") + extra + "\r\n";
}

// Uploaded objects are the users' bytes: a browser takes them for the type they are served as, never for
// what they look like.
const QByteArray kObjectHeaders = "X-Content-Type-Options: nosniff\r\n";

// A refusal's answer tells when to try again.
const QByteArray kRetry = "Retry-After: 1\r\n";
// A whole answer to a connection refused for its address holding too many connections that all move, and to
// one refused (or closed in the middle of its request) while every descriptor is in use.
QByteArray refusal(const QByteArray& text)
{
    return head(503, "text/plain", text.size(), true, kRetry) + text;
}
const QByteArray kTooManyFromAddress = "too many connections from your address";
const QByteArray kAllBusy = "all connections are in use: try again";
const QByteArray& busyAnswer()
{
    static const QByteArray answer = refusal(kAllBusy);
    return answer;
}

// Whether bytes have come on the connection that are not read yet.
bool hasUnread(int fd)
{
    char peek;
    return ::recv(fd, &peek, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

// Closes a connection with nothing to tell: what its client sent is read and let go first (a close with unread
// bytes would reset the connection), then an orderly end.
void closeQuietly(int fd)
{
    char chunk[65536];
    for (int i = 0; i < 16 && ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0; ++i) {
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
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

// The path a request is routed by.
QString routeOf(const HttpRequest& request)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(request.path));
}

bool isMultipart(const HttpRequest& request)
{
    return request.headers.value("content-type").trimmed().toLower().startsWith("multipart/form-data");
}

bool isUpload(const HttpRequest& request)
{
    return request.verb == "POST" && routeOf(request) == QLatin1String("/upload");
}

// The bounds of the multipart forms the server parses: an upload's and an API call's; none for a request whose
// form is not read.
std::optional<HttpForm::MultipartLimits> formLimitsOf(const HttpRequest& request)
{
    if (!isMultipart(request))
        return std::nullopt;
    HttpForm::MultipartLimits limits;
    if (isUpload(request)) {
        limits.maxParts = HttpServer::kMaxUploadParts;
        limits.maxFiles = 1;
        limits.maxFileBytes = ObjectStore::kMaxObjectBytes;
        limits.maxOtherBytes = HttpServer::kMaxUploadFieldBytes;
        return limits;
    }
    if (!routeOf(request).startsWith(QLatin1String("/ClientApi/")))
        return std::nullopt;
    const HttpRequest::Limits bodies;
    limits.maxParts = HttpServer::kMaxCallParts;
    limits.maxFiles = HttpServer::kMaxCallFiles;
    limits.maxFileBytes = bodies.maxBody;
    limits.maxOtherBytes = bodies.maxBodyWithoutFiles;
    return limits;
}

// What the server reads of a request: an upload's body is its file and fields at most.
const HttpRequest::Limits& requestLimits()
{
    static const HttpRequest::Limits limits = [] {
        HttpRequest::Limits l;
        l.maxBodyOf = [](const HttpRequest& head) -> qsizetype {
            return isUpload(head) && isMultipart(head) ? ObjectStore::kMaxObjectBytes + HttpServer::kMaxUploadFieldBytes
                                                       : -1;
        };
        return l;
    }();
    return limits;
}

// The request's multipart form: as it was read while the body came, or read now. The body is handed on to the
// parts (its biggest part is the body's own bytes, not a copy).
HttpForm::Multipart formOf(HttpRequest& request, const HttpForm::MultipartReader* form)
{
    if (form)
        return form->take(std::move(request.body));
    const std::optional<HttpForm::MultipartLimits> limits = formLimitsOf(request);
    const QByteArray boundary = HttpForm::headerParam(request.headers.value("content-type"), "boundary");
    return HttpForm::multipart(std::move(request.body), boundary, limits.value_or(HttpForm::MultipartLimits()));
}

// A socket call that failed for now only (no data yet, or a signal).
bool isTransient(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace HttpServerDetail

HttpServer::HttpServer(World* world, QObject* parent)
    : QObject(parent), m_server(new Listener(m_clock, this)),
      m_poll(std::make_unique<SocketPoll>(this, [this](quint64 id, quint32 events) { onReady(id, events); },
                                          [this] { takeWaiting(); })),
      m_world(world ? world : new World(this)), m_key(KXEncode::paramKey()),
      m_resources({ResourceHost::defaultRoot()}), m_calls(kDefaultMaxLoggedBytes)
{
    m_server->takeDescriptors([this](int fd, const QString& address) { onDescriptor(fd, address); });
}

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::start(quint16 port)
{
    if (!m_poll->isValid() || !m_server->start(QHostAddress::LocalHost, port))
        return false;
    // An answer goes out as soon as it is written, never held back for the client's acknowledgement of the one
    // before; and the system keeps little of a connection's answers unsent (on loopback it would take
    // megabytes), so what a client leaves unread waits here, counted, and holds its requests back. Every
    // accepted connection has both from the listening socket.
    if (!m_server->setAcceptedOption(IPPROTO_TCP, TCP_NODELAY, 1)
        || !m_server->setAcceptedOption(IPPROTO_TCP, TCP_NOTSENT_LOWAT, int(kSystemUnsentBytes))) {
        qWarning("devserver: the HTTP listener's socket options could not be set");
        m_server->stop();
        return false;
    }
    m_accepted = 0;
    m_refused = 0;
    m_requestsRefused = 0;
    m_connectionsShed = 0;
    m_unfinishedShed = 0;
    m_closedForDescriptors = 0;
    m_refusedForDescriptors = 0;
    if (m_shedder == 0)
        m_shedder = DescriptorBudget::process().addShedder({[this] { return cheapest(); },
                                                            [this](const QString& address) { return cheapestOf(address); },
                                                            [this](quint64 id) { return shed(id); },
                                                            [this] { return m_refusals.closeOldest(); },
                                                            &m_closedForDescriptors});
    if (m_world->endpoints().resUrl.isEmpty())
        m_world->endpoints().resUrl = resourceBaseUrl();
    return true;
}

void HttpServer::stop()
{
    DescriptorBudget::process().removeShedder(m_shedder);
    m_shedder = 0;
    m_server->stop();
    std::vector<quint64> ids;
    ids.reserve(m_connections.size());
    for (const auto& [id, c] : m_connections)
        ids.push_back(id);
    for (const quint64 id : ids)
        if (Connection* c = find(id))
            drop(*c);
    m_rotation.clear();
    m_held.clear();
    m_addresses.clear();
    while (m_refusals.closeOldest()) {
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

HttpServer::Connection* HttpServer::find(quint64 id)
{
    const auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : it->second.get();
}

void HttpServer::onDescriptor(int fd, const QString& address)
{
    // One address holds a bounded number of connections, and the process's room is kept: the connections whose
    // close costs least make room; when all of them move, the newcomer is told so once its request is in.
    const auto known = m_addresses.constFind(address);
    const bool atBound = (known == m_addresses.constEnd() ? 0 : int(known->members.size())) >= m_maxConnectionsPerAddress;
    switch (DescriptorBudget::process().admit(m_shedder, fd, address, atBound)) {
    case DescriptorBudget::Admission::RefusedAtBound: {
        ++m_refused;
        static const QByteArray kRefusal = HttpServerDetail::refusal(HttpServerDetail::kTooManyFromAddress);
        m_refusals.refuse(fd, kRefusal, true);
        return;
    }
    case DescriptorBudget::Admission::Refused:
        ++m_refusedForDescriptors;
        m_refusals.refuse(fd, HttpServerDetail::busyAnswer(), true);
        return;
    case DescriptorBudget::Admission::AdmittedAtBound:
        ++m_closedAtBound;
        break;
    case DescriptorBudget::Admission::Admitted:
        break;
    }
    ++m_accepted;
    auto owned = std::make_unique<Connection>();
    Connection& c = *owned;
    c.id = ++m_lastId;
    c.fd = fd;
    c.address = c.body.address = c.answer.address = address;
    c.openedAt = c.idleSince = c.lastRead = c.lastWritten = m_clock.now();
    m_connections.emplace(c.id, std::move(owned));
    Address& a = m_addresses[address];
    c.slot = a.members.size();
    a.members.push_back(&c);
    c.events = EPOLLIN | EPOLLRDHUP;
    if (!m_poll->add(fd, c.id, c.events)) {
        drop(c);
        return;
    }
    place(c);
    armDeadline(c);
}

void HttpServer::onReady(quint64 id, quint32 events)
{
    Connection* c = find(id);
    if (!c)
        return;
    if (events & (EPOLLERR | EPOLLHUP)) {
        drop(*c); // reset by the client, or closed both ways: nothing can be answered
        return;
    }
    if ((events & EPOLLOUT) && !onWritable(*c))
        return;
    if (events & (EPOLLIN | EPOLLRDHUP))
        onReadable(*c);
}

bool HttpServer::isSending(const Connection& c)
{
    return c.file || !c.out.empty();
}

bool HttpServer::hasAnswerRoom(const Connection& c, bool makeRoom)
{
    // An address whose part is full waits for its clients to read some. When the pool is full, answers whose
    // clients take nothing make room (the one still the longest first); those taken are never cut for
    // another, and the request waits.
    if (m_answers.pooledBy(c.address) >= m_answers.maxPerAddress())
        return false;
    while (m_answers.pooled() >= m_answers.max()) {
        Connection* slowest = makeRoom ? cheapestIn(Connection::Place::Answering, nullptr, &c, true) : nullptr;
        if (!slowest)
            return false;
        ++m_connectionsShed;
        shed(slowest->id);
    }
    return true;
}

void HttpServer::watch(Connection& c, bool settle)
{
    place(c);
    c.settle = c.settle || settle;
    // Within a batch of ready sockets and the requests it brought, what each connection waits for is told
    // to the poll once, at the end: a request read, answered and sent meanwhile changes nothing there.
    if (m_poll->inBatch() || m_taking) {
        if (!c.dirty) {
            c.dirty = true;
            m_dirty.push_back(c.id);
        }
        return;
    }
    quint32 events = 0;
    if (isSending(c))
        events |= EPOLLOUT;
    // It reads only when it needs more of a request: not while one is being answered or waits for its
    // turn, nor while its answers wait for the client. A closing one reads what still comes and lets it go.
    constexpr quint32 kReading = EPOLLIN | EPOLLRDHUP;
    if (c.closing ? !c.peerClosed : !c.busy && !c.queued && !c.peerClosed && !isSending(c))
        events |= kReading;
    // Reading is taken off lazily: a connection whose request waits for its turn or is being answered has,
    // as a rule, nothing more to read (what came was read, and the socket is watched level-triggered), so
    // its watch stays as it is until bytes come that are not to be read now, or the client closes (settle).
    // That spares two changes of the watch for each request.
    const bool lazy = !c.settle && (c.events & ~events) == kReading && (events & ~c.events) == 0;
    c.settle = false;
    if (!lazy && events != c.events && m_poll->modify(c.fd, c.id, events))
        c.events = events;
}

void HttpServer::watchChanged()
{
    std::vector<quint64> dirty;
    dirty.swap(m_dirty);
    for (const quint64 id : dirty) {
        if (Connection* c = find(id)) {
            c->dirty = false;
            watch(*c);
        }
    }
}

void HttpServer::armDeadline(Connection& c)
{
    // One call at a time: one that comes early (the connection answered meanwhile) sets the next.
    if (c.deadline != 0)
        return;
    c.deadline = m_clock.afterDelay(this, requestDue(c) - m_clock.now(), [this, id = c.id] { onDeadline(id); });
}

qint64 HttpServer::requestDue(const Connection& c) const
{
    // A body that keeps coming has more time the more of it came: a slow link's upload finishes, a trickle
    // does not hold the connection for long.
    const qsizetype body = c.expected >= 0 ? qMax<qsizetype>(0, c.buffer.size() - c.headBytes) : 0;
    return c.idleSince + m_requestTimeoutMs + body * 1000 / kMinBodyRate;
}

void HttpServer::onDeadline(quint64 id)
{
    Connection* c = find(id);
    if (!c)
        return;
    c->deadline = 0;
    // One answering or sending is watched for a stall instead, and has its time again once its answers are
    // out; one whose whole request waits for its turn brought it; a closing one lingers for its own time.
    if (c->busy || c->queued || c->closing || isSending(*c))
        return;
    if (m_clock.now() < requestDue(*c)) {
        armDeadline(*c);
        return;
    }
    // An idle connection goes without a word; a request under way is told why.
    if (c->buffer.isEmpty())
        drop(*c);
    else
        respond(*c, 408, "text/plain", "request not brought in time", true);
}

void HttpServer::watchStall(Connection& c)
{
    const bool unfinished = !c.busy && !c.queued && !c.closing && !c.buffer.isEmpty();
    if (c.stall != 0 || !(unfinished || isSending(c)))
        return;
    qint64 after = m_stallTimeoutMs;
    if (isSending(c)) {
        // What the client has taken so far, to tell later whether it takes more; looked at again while the
        // answer goes, so that one whose client stopped taking it is known as such within a few seconds.
        lookAtPeer(c);
        c.peerTookAt = m_clock.now();
        place(c);
        after = qMin(after, lookEvery(c));
    }
    c.stall = m_clock.afterDelay(this, after, [this, id = c.id] { onStall(id); });
}

qint64 HttpServer::lookEvery(const Connection& c) const
{
    // Often in the first seconds after the system's buffers for the answer filled, so that what its client
    // reads beyond its receive window is seen soon.
    return c.filled && m_clock.now() - c.filledAt < kLookMs ? kEarlyLookMs : kLookMs;
}

void HttpServer::onStall(quint64 id)
{
    Connection* c = find(id);
    if (!c)
        return;
    c->stall = 0;
    if (c->lingering) {
        drop(*c); // the client had its time to close after the answer
        return;
    }
    // Answers wait first: while they are being sent, the client's taking them is what must go on. Bytes
    // that moved meanwhile carry the watch on from the last of them.
    const bool sending = isSending(*c);
    if (!sending && (c->busy || c->queued || c->closing || c->buffer.isEmpty()))
        return;
    const qint64 now = m_clock.now();
    const qint64 look = qMin(m_stallTimeoutMs, lookEvery(*c));
    if (sending && now - c->peerLookedAt >= look) {
        // The system may still hold much for a slow link (a send buffer grown to a megabyte drains for many
        // seconds at a few tens of KB a second) while the server writes nothing: what counts is what the
        // client takes.
        lookAtPeer(*c);
    }
    const qint64 quiet = now - (sending ? qMax(c->lastWritten, c->peerTookAt) : c->lastRead);
    if (quiet < m_stallTimeoutMs) {
        const qint64 after = m_stallTimeoutMs - quiet;
        c->stall = m_clock.afterDelay(this, sending ? qMin(after, look) : after, [this, id] { onStall(id); });
        return;
    }
    if (sending)
        drop(*c); // a client that takes nothing can be told nothing
    else
        respond(*c, 408, "text/plain", "request stalled", true);
}

void HttpServer::drop(Connection& c, bool handOn)
{
    // What it held goes back to the system once enough has gone.
    letGo(c.buffer.capacity() + c.outBytes + qsizetype(sizeof(Connection)));
    m_poll->remove(c.fd);
    if (!handOn)
        ::close(c.fd);
    DescriptorBudget::process().closed(c.address);
    releaseFile(c);
    unplace(c);
    m_clock.cancel(c.deadline);
    m_clock.cancel(c.stall);
    m_bodies.hold(c.body, 0);
    const bool answersHeld = c.answer.pooled > 0;
    m_answers.hold(c.answer, 0);
    const QString address = c.address;
    auto a = m_addresses.find(address);
    if (a != m_addresses.end()) {
        Connection* last = a->members.back();
        a->members[c.slot] = last;
        last->slot = c.slot;
        a->members.pop_back();
    }
    m_connections.erase(c.id); // c is gone
    if (a != m_addresses.end() && a->members.empty() && !a->inTurn) {
        m_held.erase(std::remove(m_held.begin(), m_held.end(), address), m_held.end());
        m_addresses.erase(a);
    }
    if (answersHeld)
        release();
}

void HttpServer::letGo(qsizetype bytes)
{
    // The heap keeps what many small buffers let go of between blocks still in use; it goes back to the
    // system once a megabyte or more went (connections by the thousand, or a few big requests) and the
    // connections hold little again. A trim while a flood still holds much would stall the loop for as long
    // as it takes to give back a fragmented heap (seconds), and what it gave back would be taken again.
    m_letGo += bytes;
    if (m_letGo >= kTrimAfterBytes && m_bodies.pooled() + m_answers.pooled() < kTrimAfterBytes) {
        m_letGo = 0;
        m_heapTrim.request();
    }
}

DescriptorBudget::Candidate HttpServer::candidateOf(Connection& c, qint64 now, bool look)
{
    using Doing = DescriptorBudget::Doing;
    Doing doing = Doing::Busy;  // the server has its request
    qint64 since = now;
    bool paced = false;
    if (c.lingering) {
        doing = Doing::Closing;
        since = c.lingerAt;
    } else if (isSending(c)) {
        // What its client takes is what it acknowledges: looked at again before it counts against it.
        if (look)
            lookAtPeer(c);
        doing = Doing::Taking;
        since = qMax(c.lastWritten, c.peerTookAt);
        paced = true;
    } else if (c.busy || c.queued || c.closing) {
    } else if (!c.buffer.isEmpty()) {
        doing = Doing::Requesting;
        since = c.lastRead;
        paced = true;
    } else if (c.taken == 0) {
        doing = Doing::Unused;
        since = c.openedAt;
    } else {
        doing = Doing::Idle;
        since = c.idleSince;
    }
    DescriptorBudget::Candidate candidate = DescriptorBudget::judge(doing, now - since, paced ? c.pace.behind(now) : -1);
    candidate.key = candidate.order = c.id;
    candidate.address = c.address;
    return candidate;
}

void HttpServer::lookAtPeer(Connection& c)
{
    const qint64 now = m_clock.now();
    c.peerLookedAt = now;
    const PeerProgress peer = PeerProgress::of(c.fd);
    // What its reader read since the last look, once the system's buffers for it filled, is its answer's
    // progress (what fills its buffers first, and the room its receive window grows by meanwhile, are not).
    if (peer.read > c.peerRead) {
        if (c.filled && c.peerRead > 0)
            c.pace.moved(now, qint64(peer.read - c.peerRead));
        c.peerRead = peer.read;
    }
    if (peer.took != c.peerTook) {
        c.peerTook = peer.took;
        c.peerTookAt = now;
    }
    place(c);
}

void HttpServer::place(Connection& c)
{
    using Place = Connection::Place;
    Place where = Place::None;
    qint64 at = 0;
    qint64 paid = 0;
    if (c.lingering) {
        where = Place::Lingering;
        at = c.lingerAt;
    } else if (isSending(c)) {
        where = Place::Answering;
        at = qMax(c.lastWritten, c.peerTookAt);
        paid = c.pace.paidUntil;
    } else if (c.busy || c.queued || c.closing) {
        where = Place::None;
    } else if (!c.buffer.isEmpty()) {
        where = Place::Requesting;
        at = c.lastRead;
        paid = c.pace.paidUntil;
    } else if (c.taken == 0) {
        where = Place::Fresh;
    } else {
        where = Place::Waiting;
        at = c.idleSince;
    }
    if (where == c.place && at == c.placedAt && paid == c.placedPaid)
        return;
    unplace(c);
    c.place = where;
    c.placedAt = at;
    c.placedPaid = paid;
    switch (where) {
    case Place::None: break;
    case Place::Fresh: m_fresh.insert(c.id); break;
    case Place::Waiting: m_waiting.emplace(at, c.id); break;
    case Place::Lingering: m_lingering.emplace(at, c.id); break;
    case Place::Requesting:
        m_requestsStill.emplace(at, c.id);
        m_requestsPace.emplace(paid, c.id);
        break;
    case Place::Answering:
        m_answersStill.emplace(at, c.id);
        m_answersPace.emplace(paid, c.id);
        break;
    }
}

void HttpServer::unplace(Connection& c)
{
    using Place = Connection::Place;
    switch (c.place) {
    case Place::None: break;
    case Place::Fresh: m_fresh.erase(c.id); break;
    case Place::Waiting: m_waiting.erase({c.placedAt, c.id}); break;
    case Place::Lingering: m_lingering.erase({c.placedAt, c.id}); break;
    case Place::Requesting:
        m_requestsStill.erase({c.placedAt, c.id});
        m_requestsPace.erase({c.placedPaid, c.id});
        break;
    case Place::Answering:
        m_answersStill.erase({c.placedAt, c.id});
        m_answersPace.erase({c.placedPaid, c.id});
        break;
    }
    c.place = Place::None;
}

std::optional<DescriptorBudget::Candidate> HttpServer::cheapest()
{
    using Candidate = DescriptorBudget::Candidate;
    const DescriptorBudget& budget = DescriptorBudget::process();
    std::optional<Candidate> best;
    const qint64 now = m_clock.now();
    auto consider = [&](const Candidate& candidate) { budget.consider(best, candidate); };
    // The first of each index is the one that goes first of its kind; but one that never brought a byte, or
    // waits between requests, whose request has come meanwhile (the server has not read it yet) is not what
    // it looked (a few are passed over so).
    auto first = [&](const auto& index, auto idOf) -> Connection* {
        int looks = 0;
        for (auto it = index.begin(); it != index.end() && looks < 16; ++it, ++looks) {
            Connection* c = find(idOf(*it));
            if (c && (c->place == Connection::Place::Lingering || !HttpServerDetail::hasUnread(c->fd)))
                return c;
        }
        return nullptr;
    };
    const auto timed = [](const std::pair<qint64, quint64>& entry) { return entry.second; };
    if (Connection* c = first(m_lingering, timed))
        consider(candidateOf(*c, now));
    if (Connection* c = first(m_fresh, [](quint64 id) { return id; }))
        consider(candidateOf(*c, now));
    if (Connection* c = first(m_waiting, timed))
        consider(candidateOf(*c, now));
    for (const Connection::Place place : {Connection::Place::Requesting, Connection::Place::Answering}) {
        if (Connection* c = cheapestIn(place, nullptr, nullptr, false))
            consider(candidateOf(*c, now));
    }
    return best;
}

HttpServer::Connection* HttpServer::cheapestIn(Connection::Place place, const QString* address, const Connection* except,
                                               bool pooled)
{
    using Candidate = DescriptorBudget::Candidate;
    const DescriptorBudget& budget = DescriptorBudget::process();
    const qint64 now = m_clock.now();
    const bool answering = place == Connection::Place::Answering;
    // Those in that place (and holding some of its pool, when asked: then only those that make no progress).
    auto holds = [&](const Connection& c) {
        return &c != except && c.place == place && (!pooled || (answering ? c.answer.pooled > 0 : c.body.pooled > 0));
    };
    const Candidate::Rank most = pooled ? Candidate::Stalled : Candidate::Slow;
    std::optional<Candidate> best;
    Connection* chosen = nullptr;
    auto consider = [&](Connection& c) {
        const Candidate candidate = candidateOf(c, now, true);
        if (c.place == place && candidate.rank <= most && (!best || budget.cheaper(candidate, *best))) {
            best = candidate;
            chosen = &c;
        }
    };
    if (address) {
        const auto a = m_addresses.find(*address);
        if (a == m_addresses.end())
            return nullptr;
        const std::vector<Connection*> members = a->members;
        for (Connection* c : members) {
            if (holds(*c))
                consider(*c);
        }
        return chosen;
    }
    auto& still = answering ? m_answersStill : m_requestsStill;
    auto& pace = answering ? m_answersPace : m_requestsPace;
    // The one still the longest: an answer's client is looked at again, and one that took some meanwhile
    // takes its new place (a few looks at most).
    for (int looks = 0; looks < 16; ++looks) {
        auto it = still.begin();
        while (it != still.end() && !holds(*find(it->second)))
            ++it;
        if (it == still.end()
            || now - it->first < DescriptorBudget::stillMs(answering ? DescriptorBudget::Doing::Taking
                                                                     : DescriptorBudget::Doing::Requesting))
            break;
        Connection* c = find(it->second);
        const qint64 at = it->first;
        consider(*c);
        if (c->placedAt == at)
            break;
    }
    // The slowest, looked at again the same way.
    for (int looks = 0; !pooled && looks < 16; ++looks) {
        auto it = pace.begin();
        while (it != pace.end() && !holds(*find(it->second)))
            ++it;
        if (it == pace.end() || it->first > now - Pace::kSlackMs)
            break;
        Connection* c = find(it->second);
        const qint64 paid = it->first;
        consider(*c);
        if (c->placedPaid == paid)
            break;
    }
    return chosen;
}

std::optional<DescriptorBudget::Candidate> HttpServer::cheapestOf(const QString& address)
{
    const auto a = m_addresses.find(address);
    if (a == m_addresses.end())
        return std::nullopt;
    const DescriptorBudget& budget = DescriptorBudget::process();
    std::optional<DescriptorBudget::Candidate> best;
    const qint64 now = m_clock.now();
    const std::vector<Connection*> members = a->members;
    for (Connection* c : members) {
        // One that never brought a byte, or waits between requests, whose request has come meanwhile (the
        // server has not read it yet) is not what it looked.
        if (!((c->place == Connection::Place::Fresh || c->place == Connection::Place::Waiting)
              && HttpServerDetail::hasUnread(c->fd)))
            budget.consider(best, candidateOf(*c, now, true));
    }
    return best;
}

bool HttpServer::shed(quint64 id)
{
    Connection* c = find(id);
    if (!c)
        return false;
    // Its client is told why where it can be: a request under way (or a first one to come), whose answer has
    // not begun, is answered 503 once its head is in, and what it still sends is read before the close. One
    // closing after its answer, or in the middle of an answer, closes in order without a word; so does one
    // between requests, unless its next request has come.
    const bool answering = c->lingering || c->busy || c->closing || isSending(*c);
    const bool requesting = !answering
                            && (c->queued || !c->buffer.isEmpty() || c->taken == 0 || HttpServerDetail::hasUnread(c->fd));
    if (!requesting) {
        const int fd = c->fd;
        drop(*c, true);
        HttpServerDetail::closeQuietly(fd);
        return true;
    }
    // The head is in when the request waits whole, or its body is coming, or its buffer holds the head's end.
    const bool headIn = c->queued || c->expected >= 0 || c->buffer.contains("\r\n\r\n");
    const int fd = c->fd;
    const QByteArray seen = c->buffer.right(3);
    drop(*c, true);
    m_refusals.refuse(fd, HttpServerDetail::busyAnswer(), !headIn, seen);
    return true;
}

void HttpServer::releaseFile(Connection& c)
{
    c.file.reset();
    if (c.fileHeld)
        DescriptorBudget::process().closed(c.address);
    c.fileHeld = false;
}

bool HttpServer::hasBodyRoom(Connection& c, qsizetype bytes)
{
    // The address's part, then the pool: requests that make no progress make room (the one still the longest
    // first), of the address when its part is short; those that move are never cut for another, and the
    // request that finds no room is refused.
    while (!m_bodies.allows(c.body, bytes)) {
        const qsizetype more = qMax<qsizetype>(0, bytes - m_bodies.share()) - c.body.pooled;
        const bool part = m_bodies.pooledBy(c.address) + more > m_bodies.maxPerAddress();
        if (more > m_bodies.max() || (part && more > m_bodies.maxPerAddress()))
            return false;
        Connection* slowest = cheapestIn(Connection::Place::Requesting, part ? &c.address : nullptr, &c, true);
        if (!slowest)
            return false;
        ++m_unfinishedShed;
        shed(slowest->id);
    }
    return true;
}

qsizetype HttpServer::bufferedBytes() const
{
    qsizetype total = 0;
    for (const auto& [id, c] : m_connections)
        total += c->buffer.size();
    return total;
}

int HttpServer::requestsWaitingForRoom() const
{
    int waiting = 0;
    for (const QString& address : m_held) {
        const auto a = m_addresses.constFind(address);
        if (a == m_addresses.constEnd())
            continue;
        for (const quint64 id : a->waiting) {
            const auto c = m_connections.find(id);
            waiting += c != m_connections.end() && c->second->queued;
        }
    }
    return waiting;
}

void HttpServer::onPeerClosed(Connection& c)
{
    // What it sent whole is still answered, then the connection closes.
    c.peerClosed = true;
    if (!isSending(c))
        drop(c);
    else
        watch(c, true);
}

void HttpServer::onReadable(Connection& c)
{
    char chunk[kConnectionShareBytes];
    if (c.closing) {
        // Nothing more is answered: what still comes is read and let go, so that the close does not reset
        // the connection under the answer (as much as a refused connection reads, at most).
        const ssize_t got = ::recv(c.fd, chunk, sizeof chunk, 0);
        if ((got < 0 && !HttpServerDetail::isTransient(errno)) || (got > 0 && (c.drained += got) > Refusals::kLingerBytes))
            drop(c);
        else if (got == 0)
            onPeerClosed(c);
        return;
    }
    if (c.busy || c.queued || isSending(c)) {
        watch(c, true); // nothing is read now
        return;
    }
    const ssize_t got = ::recv(c.fd, chunk, sizeof chunk, 0);
    if (got < 0) {
        if (!HttpServerDetail::isTransient(errno))
            drop(c);
        return;
    }
    if (got == 0) {
        onPeerClosed(c);
        return;
    }
    // Every byte held counts in the pool, within the address's part: the buffer grows toward the whole
    // request once its length is known (else by doubling, within the header's cap), or by what came when
    // the pool has no room for that.
    const qsizetype needed = c.buffer.size() + got;
    if (needed > c.buffer.capacity()) {
        const qsizetype toward = c.expected >= 0 ? c.expected : HttpRequest::Limits().maxHeader;
        qsizetype room = qMax(needed, qMin(toward, 2 * c.buffer.capacity()));
        if (!m_bodies.allows(c.body, room))
            room = needed;
        if (!hasBodyRoom(c, room)) {
            // The answer closes the connection, which lets go of what it held.
            ++m_requestsRefused;
            respond(c, 503, "text/plain", "too many requests at once", true, HttpServerDetail::kRetry);
            return;
        }
        c.buffer.reserve(room);
    }
    // A request that begins keeps up from now on.
    const qint64 now = m_clock.now();
    if (c.buffer.isEmpty())
        c.pace.start(now);
    c.pace.moved(now, got);
    c.buffer.append(chunk, got);
    m_bodies.hold(c.body, c.buffer.capacity());
    c.lastRead = now;
    place(c);
    if (c.form && !readForm(c))
        return;
    // A whole request is taken in its address's turn; else the connection reads on.
    if (holdsWhole(c))
        queue(c);
    else
        watchStall(c);
}

bool HttpServer::holdsWhole(Connection& c)
{
    const bool whole = c.expected >= 0 ? c.buffer.size() >= c.expected
                                       : c.buffer.indexOf("\r\n\r\n", qMax<qsizetype>(0, c.scanned - 3)) >= 0
                                             || c.buffer.size() > HttpRequest::Limits().maxHeader;
    c.scanned = c.buffer.size();
    return whole;
}

bool HttpServer::onWritable(Connection& c)
{
    if (!send(c))
        return false;
    if (isSending(c)) {
        watch(c);
        return true;
    }
    return answersOut(c);
}

bool HttpServer::send(Connection& c)
{
    bool moved = false;
    bool full = false;          // the system took all it would
    const qsizetype before = c.outBytes;
    for (;;) {
        if (c.out.empty()) {
            if (!c.file)
                break;
            // The file's bytes go from the file to the socket, as far as the system takes them.
            const ssize_t sent = ::sendfile(c.fd, c.file.fd(), &c.fileOffset, size_t(c.fileLeft));
            if (sent < 0 && HttpServerDetail::isTransient(errno)) {
                full = true;
                break;
            }
            if (sent <= 0) {
                if (sent == 0)
                    qWarning("devserver: a file being sent could not be read to its end");
                drop(c); // the answer's length was promised
                return false;
            }
            moved = true;
            c.fileLeft -= sent;
            if (c.fileLeft == 0)
                releaseFile(c);
            continue;
        }
        // Everything waiting, head and body and the answers after, in one write.
        iovec pieces[64];
        int count = 0;
        qsizetype offered = 0;
        for (auto it = c.out.begin(); it != c.out.end() && count < 64; ++it, ++count) {
            const qsizetype skip = count == 0 ? c.outOffset : 0;
            pieces[count].iov_base = const_cast<char*>(it->constData()) + skip;
            pieces[count].iov_len = size_t(it->size() - skip);
            offered += it->size() - skip;
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = size_t(count);
        // A head whose body comes from a file waits for the file's first bytes, to go out with them.
        const int more = c.file && count == int(c.out.size()) ? MSG_MORE : 0;
        const ssize_t written = ::sendmsg(c.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT | more);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                full = true;
                break;
            }
            drop(c);
            return false;
        }
        moved = moved || written > 0;
        qsizetype left = written;
        while (left > 0) {
            const qsizetype rest = c.out.front().size() - c.outOffset;
            if (left < rest) {
                c.outOffset += left;
                break;
            }
            left -= rest;
            c.out.pop_front();
            c.outOffset = 0;
        }
        c.outBytes -= written;
        if (written < offered) {
            full = true; // the system took what it could
            break;
        }
    }
    if (moved) {
        c.lastWritten = m_clock.now();
        // Its progress is what its client's reader reads, looked at as it goes; an answer that went out whole
        // has nothing left to watch: its client is looked at only while one is still being sent.
        if (isSending(c) && c.lastWritten - c.peerLookedAt >= kPeerLookMs)
            lookAtPeer(c);
        place(c);
    }
    if (full && !c.filled) {
        // What its client may take from now without reading is what it took and the room it said it has; it is
        // looked at often for a while, so that what its reader reads beyond that shows soon.
        lookAtPeer(c);
        c.filled = true;
        c.filledAt = m_clock.now();
    }
    m_answers.hold(c.answer, c.outBytes);
    if (c.outBytes < before && !m_held.empty())
        release();
    return true;
}

bool HttpServer::answersOut(Connection& c)
{
    if (c.peerClosed) {
        drop(c);
        return false;
    }
    if (c.closing) {
        linger(c);
        return false;
    }
    // The time to bring the next request runs from when the answers are out (a request whose body comes after
    // a "100 Continue" keeps its own).
    if (c.expected < 0) {
        c.idleSince = c.lastRead = m_clock.now();
        armDeadline(c);
    }
    takeNext(c);
    return true;
}

void HttpServer::linger(Connection& c)
{
    // The client has the whole answer and an orderly end after it. What it still sends (the rest of an upload
    // refused or timed out) is read and let go: a close with unread bytes would reset the connection, and a
    // reset may reach the client before it read the answer. Once the client closes, or after the stall
    // time-out, the connection goes.
    if (c.lingering)
        return;
    c.lingering = true;
    c.lingerAt = m_clock.now();
    ::shutdown(c.fd, SHUT_WR);
    m_clock.cancel(c.deadline);
    c.deadline = 0;
    m_clock.cancel(c.stall);
    c.stall = m_clock.afterDelay(this, m_stallTimeoutMs, [this, id = c.id] { onStall(id); });
    watch(c, true);
}

void HttpServer::takeNext(Connection& c)
{
    // A request that came meanwhile is waited for from now.
    if (!c.buffer.isEmpty()) {
        c.lastRead = m_clock.now();
        if (holdsWhole(c)) {
            queue(c);
            return;
        }
        watchStall(c);
    }
    watch(c); // between requests, or a request under way: placed as such
}

void HttpServer::queue(Connection& c)
{
    if (c.queued || c.busy || c.closing)
        return;
    c.queued = true;
    watch(c);
    Address& a = m_addresses[c.address];
    a.waiting.push_back(c.id);
    if (!a.inTurn && !a.held) {
        a.inTurn = true;
        m_rotation.push_back(c.address);
    }
    if (!m_poll->inBatch() && !m_taking)
        scheduleTake(); // else taken when the batch is done, or in this round
}

void HttpServer::scheduleTake()
{
    if (m_takePosted)
        return;
    m_takePosted = true;
    m_budget.defer(this, [this] {
        m_takePosted = false;
        takeWaiting();
    });
}

void HttpServer::takeWaiting()
{
    m_taking = true;
    const auto done = qScopeGuard([this] {
        m_taking = false;
        watchChanged();
    });
    QElapsedTimer turn;
    turn.start();
    while (!m_rotation.empty()) {
        if (turn.nsecsElapsed() > kTurnBudgetMs * 1000000) {
            scheduleTake(); // the loop's other work goes first
            return;
        }
        const QString address = std::move(m_rotation.front());
        m_rotation.pop_front();
        auto a = m_addresses.find(address);
        if (a == m_addresses.end())
            continue;
        a->inTurn = false;
        quint64 next = 0;
        while (a != m_addresses.end() && !a->waiting.empty()) {
            Connection* c = find(a->waiting.front());
            if (!c || !c->queued) {
                a->waiting.pop_front();
                continue;
            }
            if (!hasAnswerRoom(*c, true)) {
                // The address has answers enough waiting for their clients (or the pool has, and the address
                // its share): its requests wait until some are taken.
                a->held = true;
                m_held.push_back(address);
                break;
            }
            a = m_addresses.find(address); // room may have been made by closing a connection
            next = a->waiting.front();
            a->waiting.pop_front();
            break;
        }
        if (next != 0) {
            Connection* c = find(next);
            c->queued = false;
            processNext(*c); // may drop it, and forget its address
        }
        a = m_addresses.find(address);
        if (a == m_addresses.end())
            continue;
        if (!a->waiting.empty() && !a->held && !a->inTurn) {
            a->inTurn = true;
            m_rotation.push_back(address);
        } else if (a->members.empty() && !a->inTurn && !a->held) {
            m_addresses.erase(a);
        }
    }
}

void HttpServer::release()
{
    // Addresses held for want of room for answers go back into the rotation once there is room again.
    for (auto it = m_held.begin(); it != m_held.end();) {
        auto a = m_addresses.find(*it);
        if (a == m_addresses.end()) {
            it = m_held.erase(it);
            continue;
        }
        Connection* first = nullptr;
        while (!a->waiting.empty() && !(first = find(a->waiting.front())))
            a->waiting.pop_front();
        if (first && !hasAnswerRoom(*first, false)) {
            ++it;
            continue;
        }
        a->held = false;
        if (!a->waiting.empty() && !a->inTurn) {
            a->inTurn = true;
            m_rotation.push_back(*it);
            scheduleTake();
        }
        it = m_held.erase(it);
    }
}

void HttpServer::processNext(Connection& c)
{
    // A client that does not take its answers gets no more of them.
    if (c.busy || c.closing || isSending(c)) {
        watch(c);
        return;
    }
    HttpRequest request;
    const HttpRequest::Outcome outcome = HttpRequest::take(c.buffer, request, HttpServerDetail::requestLimits());
    if (outcome.kind == HttpRequest::Outcome::NeedMore) {
        // The head is in: the rest of the body is read on (the client told to send it, if it waits to be), a
        // form the server parses as it comes, from what came with the head.
        c.expected = outcome.length > 0 ? outcome.length : -1;
        c.headBytes = outcome.headLength;
        if (c.expected > 0) {
            if (const std::optional<HttpForm::MultipartLimits> limits = HttpServerDetail::formLimitsOf(request)) {
                c.form = std::make_unique<HttpForm::MultipartReader>(
                    HttpForm::headerParam(request.headers.value("content-type"), "boundary"), *limits);
                if (!readForm(c))
                    return;
            }
        }
        if (outcome.expectsContinue) {
            static const QByteArray kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            c.outBytes += kContinue.size();
            c.out.push_back(kContinue);
            if (!send(c))
                return;
        }
        watch(c);
        watchStall(c);
        return;
    }
    if (outcome.kind == HttpRequest::Outcome::Error) {
        respond(c, outcome.status, "text/plain", outcome.message, true);
        return;
    }
    c.expected = -1;
    c.headBytes = 0;
    c.scanned = 0;
    const std::unique_ptr<HttpForm::MultipartReader> form = std::move(c.form);
    ++c.taken;
    // What came after it is kept in a buffer of its own size (an upload's room is not kept for the next
    // request).
    if (c.buffer.isEmpty())
        c.buffer = QByteArray();
    else if (c.buffer.capacity() > c.buffer.size())
        c.buffer = QByteArray(c.buffer.constData(), c.buffer.size());
    letGo(qMax<qsizetype>(0, c.body.pooled - c.buffer.capacity())); // back to the system once enough has gone
    m_bodies.hold(c.body, c.buffer.capacity());
    c.busy = true;
    c.head = request.isHead();
    watch(c);
    handle(c, request, form.get());
}

bool HttpServer::readForm(Connection& c)
{
    // The body of the request at the buffer's front, as far as it came.
    const qsizetype end = qMin(c.buffer.size(), c.expected);
    c.form->read(QByteArrayView(c.buffer).sliced(c.headBytes, end - c.headBytes));
    if (!c.form->refused())
        return true;
    const int status = c.form->status();
    const QByteArray why = c.form->refusal();
    c.form.reset();
    // The rest of the body is read and let go while the answer goes out.
    respond(c, status, "text/plain", why, true);
    return false;
}

void HttpServer::handle(Connection& c, HttpRequest& request, const HttpForm::MultipartReader* form)
{
    const bool close = !request.keepsAlive();
    const QString path = HttpServerDetail::routeOf(request);
    if (handleStorage(c, request, path, close, form))
        return;
    if (path.startsWith(QLatin1String("/res/"))) {
        serveResource(c, request, path.mid(5), close);
        return;
    }
    if (!path.startsWith(QLatin1String("/ClientApi/"))) {
        respond(c, 404, "application/json; charset=utf-8", R"({"code":404,"message":"not found","value":null})",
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
    const bool formBody = contentType.startsWith("application/x-www-form-urlencoded");
    if (HttpForm::fieldCount(request.query) + (formBody ? HttpForm::fieldCount(request.body) : 0) > kMaxFormFields) {
        respond(c, 413, "text/plain", "too many fields in the form", close);
        return;
    }
    QHash<QString, QString> fields = HttpForm::fields(request.query);
    if (formBody) {
        fields.insert(HttpForm::fields(request.body));
    } else if (contentType.startsWith("multipart/form-data")) {
        const HttpForm::Multipart multipart = HttpServerDetail::formOf(request, form);
        if (!multipart.refusal.isEmpty()) {
            respond(c, multipart.status, "text/plain", multipart.refusal, close);
            return;
        }
        for (const HttpForm::Part& part : multipart.parts) {
            const QString name = QString::fromUtf8(part.name);
            if (part.isFile) {
                call.fileFields.append(name);
                call.files.insert(name, part.body);
            } else {
                fields.insert(name, QString::fromUtf8(part.body));
            }
        }
    }

    const auto params = fields.constFind(QStringLiteral("params"));
    if (params != fields.constEnd() && params->size() > HttpRequest::Limits().maxBodyWithoutFiles) {
        // Beyond what any call takes: not deciphered (it would hold the loop for as long).
        respond(c, 413, "text/plain", "params too large", close);
        return;
    }
    World::Reply reply;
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
                reply = m_world->handle(World::Call{call.method, call.params, call.fileFields, c.address});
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

    auto send = [this, id = c.id, status, type, body, drop, close]() {
        Connection* c = find(id);
        if (!c)
            return;
        if (drop)
            this->drop(*c);
        else
            respond(*c, status, type, body, close);
    };
    if (script && script->delayMs > 0)
        QTimer::singleShot(script->delayMs, this, send);
    else
        send();
}

bool HttpServer::handleStorage(Connection& c, HttpRequest& request, const QString& path, bool close,
                               const HttpForm::MultipartReader* form)
{
    // Uploads: a multipart form with the fields "token" and "key" and the file part "file".
    if (path == QLatin1String("/upload") && request.verb == "POST") {
        QString token, key;
        QByteArray bytes;
        const HttpForm::Multipart multipart = HttpServerDetail::formOf(request, form);
        if (!multipart.refusal.isEmpty()) {
            // As a form refused while it came (and a body refused by its length) is answered.
            respond(c, multipart.status, "text/plain", multipart.refusal, close);
            return true;
        }
        for (const HttpForm::Part& part : multipart.parts) {
            if (part.name == "token")
                token = QString::fromUtf8(part.body);
            else if (part.name == "key")
                key = QString::fromUtf8(part.body);
            else if (part.name == "file" && part.isFile)
                bytes = part.body;
        }
        // The bytes are written off the event loop, and stay counted among the unfinished requests of the
        // client's address until they are stored; the connection waits for its answer meanwhile. The writer
        // opens one object's file at a time, seen when the process's descriptors are counted (an upload queued
        // behind it holds none); a file that finds no descriptor is answered 503.
        auto held = std::make_shared<BytePool::Holder>(BytePool::Holder{c.address, 0});
        m_bodies.hold(*held, bytes.size());
        m_world->objects()->put(token, key, bytes, [server = QPointer<HttpServer>(this), id = c.id, close,
                                                   held](const ObjectStore::PutResult& result) {
            if (!server)
                return;
            server->m_bodies.hold(*held, 0);
            Connection* c = server->find(id);
            if (!c)
                return;
            const QJsonObject answer = result.status == 200
                ? QJsonObject{{QStringLiteral("key"), result.key},
                              {QStringLiteral("hash"), QString::fromLatin1(result.hash)}}
                : QJsonObject{{QStringLiteral("error"), result.error}};
            server->respond(*c, result.status, "application/json; charset=utf-8",
                            QJsonDocument(answer).toJson(QJsonDocument::Compact), close,
                            result.status == 503 ? HttpServerDetail::kRetry : QByteArray());
        });
        return true;
    }
    // Uploaded objects under the resource address: only below the uploads' root, so that no upload stands in
    // for one of the resource host's own files.
    if ((request.verb == "GET" || request.isHead()) && path.startsWith(QLatin1String("/res/") + ObjectStore::kUploadRoot)) {
        const QString key = path.mid(5);
        qint64 size = 0;
        if (!takeFileRoom(c))
            return true;
        int error = 0;
        OpenFile file = m_world->objects()->open(key, &size, &error);
        if (file) {
            respondFile(c, 200, ObjectStore::contentTypeOf(key), std::move(file), size, close,
                        HttpServerDetail::kObjectHeaders);
            return true;
        }
        if (DescriptorBudget::isShortOf(error)) {
            // It is there, but no descriptor was left to read it with.
            releaseFile(c);
            respondBusy(c);
            return true;
        }
    }
    return false;
}


void HttpServer::serveResource(Connection& c, const HttpRequest& request, const QString& path, bool close)
{
    if (!request.isHead() && request.verb != "GET") {
        respond(c, 405, "text/plain", "GET or HEAD only", close);
        return;
    }
    if (!takeFileRoom(c))
        return;
    ResourceHost::File r = m_resources.open(path);
    if (r.status != 200) {
        releaseFile(c);
        if (r.status == 503)
            respondBusy(c);
        else
            respond(c, r.status, "text/plain", HttpServerDetail::reason(r.status), close);
        return;
    }
    respondFile(c, 200, r.contentType, std::move(r.file), r.size, close);
}

bool HttpServer::takeFileRoom(Connection& c)
{
    if (c.fileHeld)
        return true;
    // The file's descriptor counts as the connection's do, before it is opened: when every connection moves,
    // the request is told to come again.
    DescriptorBudget& budget = DescriptorBudget::process();
    budget.opened(c.address);
    if (budget.makeRoom(c.address) == DescriptorBudget::Room::Refused) {
        budget.closed(c.address);
        ++m_refusedForDescriptors;
        respondBusy(c);
        return false;
    }
    c.fileHeld = true;
    return true;
}

void HttpServer::respondBusy(Connection& c)
{
    respond(c, 503, "text/plain", HttpServerDetail::kAllBusy, true, HttpServerDetail::kRetry);
}

void HttpServer::respond(Connection& c, int status, const QByteArray& contentType, const QByteArray& body, bool close,
                         const QByteArray& extraHeaders)
{
    // The answer goes whole into the connection's unsent answers (counted in the pool of answers): its request
    // was taken only while its address had room, and what a call did is told. A HEAD's answer is the head
    // its GET would have, with the body's length.
    QByteArray head = HttpServerDetail::head(status, contentType, body.size(), close, extraHeaders);
    c.outBytes += head.size();
    c.out.push_back(std::move(head));
    if (!c.head && !body.isEmpty()) {
        c.outBytes += body.size();
        c.out.push_back(body);
    }
    c.closing = close;
    answered(c);
}

void HttpServer::respondFile(Connection& c, int status, const QByteArray& contentType, OpenFile file,
                             qint64 size, bool close, const QByteArray& extraHeaders)
{
    if (c.head || size <= 0)
        releaseFile(c); // nothing of it is sent
    if (!c.head && size > 0 && size <= kConnectionShareBytes) {
        // A small file goes out with its head in one write.
        const QByteArray body = file.readAll(size);
        file.reset();
        releaseFile(c);
        if (body.size() == size) {
            respond(c, status, contentType, body, close, extraHeaders);
            return;
        }
        qWarning("devserver: a file to be sent could not be read to its end");
        respond(c, 500, "text/plain", HttpServerDetail::reason(500), close);
        return;
    }
    if (!file && !c.head && size > 0) {
        releaseFile(c);
        respond(c, 500, "text/plain", HttpServerDetail::reason(500), close);
        return;
    }
    // A bigger file's descriptor stays counted while it is sent (takeFileRoom()).
    QByteArray head = HttpServerDetail::head(status, contentType, size, close, extraHeaders);
    c.outBytes += head.size();
    c.out.push_back(std::move(head));
    if (!c.head && size > 0) {
        c.file = std::move(file);
        c.fileOffset = 0;
        c.fileLeft = size;
    }
    c.closing = close;
    answered(c);
}

void HttpServer::answered(Connection& c)
{
    c.busy = false;
    c.head = false;
    // Its answer is given the benefit of the doubt at first: what its client reads shows only as its receive
    // window opens again.
    c.pace.begin(m_clock.now());
    c.filled = false;
    if (c.closing)
        c.form.reset();
    if (c.closing && c.buffer.capacity() > 0) {
        // Nothing more of it is answered.
        letGo(c.buffer.capacity());
        c.buffer = QByteArray();
        c.expected = -1;
        c.scanned = 0;
        m_bodies.hold(c.body, 0);
    }
    c.lastWritten = m_clock.now();
    if (!send(c))
        return;
    if (!isSending(c)) {
        answersOut(c);
        return;
    }
    watchStall(c);
    watch(c);
}

} // namespace devserver
