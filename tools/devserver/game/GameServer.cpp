#include "devserver/game/GameServer.h"
#include "devserver/common/Listener.h"
#include "devserver/common/Pace.h"
#include "devserver/common/TurnBudget.h"
#include "devserver/game/GameConnection.h"
#include "devserver/game/MemoryGameWorld.h"
#include "devserver/game/OutboxFlusher.h"
#include "sfs/ErrorCodes.h"
#include <algorithm>
#include <vector>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <limits>

Q_LOGGING_CATEGORY(lcDevGame, "devserver.game", QtWarningMsg)

namespace devserver {

namespace GameServerDetail {

const QString kKeepConnection = QStringLiteral("keepconnection");
const QString kLivePrefix = QStringLiteral("live_");

QString randomToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QByteArray raw(reinterpret_cast<const char*>(words), sizeof(words));
    return QString::fromLatin1(raw.toHex());
}

QString compactJson(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

sfs::Message systemMessage(qint16 action)
{
    sfs::Message m;
    m.controller = sfs::Message::kSystemController;
    m.action = action;
    return m;
}

} // namespace GameServerDetail

QString LoggedRequest::toString() const
{
    static const QStringList secret = {QStringLiteral("user_token"), QStringLiteral("rt"), QStringLiteral("pw"),
                                       QStringLiteral("tk")};
    return QStringLiteral("#%1 %2 c=%3 a=%4%5%6 %7")
        .arg(connectionId)
        .arg(userName.isEmpty() ? QStringLiteral("-") : userName)
        .arg(controller)
        .arg(action)
        .arg(command.isEmpty() ? QString() : QStringLiteral(" cmd=") + command)
        .arg(compressed ? QStringLiteral(" (compressed)") : QString())
        .arg(params.toDebugString(secret));
}

struct GameServer::Session {
    int id = 0;
    QString token;
    QPointer<GameConnection> conn;
    bool loggedIn = false;
    bool manualBye = false;
    bool ending = false;
    sfs::User user;
    QString avatar;
    QString displayName;
    QList<int> roomIds;
    int expiry = 0; // the server clock's call that ends a lost session, 0 when none
    // The user's record as members' lists carry it, made again when his variables change: a room's newcomer
    // is sent every member's record, so a crowd's joins would otherwise build each record once per join.
    mutable std::optional<sfs::Value> record;

    QString name() const { return user.name(); }
};

struct GameServer::LiveRoom {
    sfs::Room room;
    QString anchor; // the anchor's user name; empty for a room without one
    int gameId = 0;
    bool live = false;
    bool ownLive = false;   // went live by the anchor's own "startlive"
    bool permanent = false; // stays when empty (openRoom)
    QSet<QString> banned;
    QElapsedTimer since;
    // Members came or went since the room's counts were last sent (sendRoomCounts()), and the viewer count
    // changed with them.
    bool countsDue = false;
    bool viewerCountDue = false;
};

GameServer::GameServer(GameWorld* world, QObject* parent)
    : QObject(parent), m_world(world), m_server(new Listener(m_clock, this)),
      m_turnBudget(std::make_unique<TurnBudget>(this, kTurnBudgetMs)),
      m_flusher(std::make_unique<OutboxFlusher>(this))
{
    if (!m_world) {
        m_ownWorld = std::make_unique<MemoryGameWorld>();
        m_world = m_ownWorld.get();
    }
    m_server->takeDescriptors([this](int fd, const QString& address) { onDescriptor(fd, address); });
    m_unreadPool.setClock(&m_clock);
}

GameServer::~GameServer()
{
    stop();
    // Links closing or closed and not deleted yet go before the pools they are counted in.
    qDeleteAll(findChildren<GameConnection*>(Qt::FindDirectChildrenOnly));
}

bool GameServer::start(quint16 port, const QHostAddress& address)
{
    if (!m_server->start(address, port))
        return false;
    if (m_shedder == 0)
        m_shedder = DescriptorBudget::process().addShedder({[this] { return cheapest(); },
                                                            [this](const QString& address) { return cheapestOf(address); },
                                                            [this](quint64 key) { return shed(key); },
                                                            [this] { return m_refusals.closeOldest(); },
                                                            &m_closedForDescriptors});
    return true;
}

void GameServer::stop()
{
    DescriptorBudget::process().removeShedder(m_shedder);
    m_shedder = 0;
    m_server->stop();
    const auto conns = m_connections.keys();
    for (GameConnection* c : conns) {
        c->disconnect(this);
        delete c;
    }
    m_connections.clear();
    m_linksByAddress.clear();
    m_deadlines.clear();
    m_heard.clear();
    for (auto* index : {&m_unusedLinks, &m_loginLinks, &m_idleLinks, &m_roomTaken, &m_roomPace})
        index->clear();
    while (m_refusals.closeOldest()) {
    }
    m_sessionByName.clear();
    m_sessionByUserId.clear();
    m_sessions.clear();
    m_rooms.clear();
}

void GameServer::setOptions(const GameServerOptions& options)
{
    m_options = options;
    m_framePool.setMax(options.maxUnfinishedFrameBytes);
    m_framePool.setMaxPerAddress(options.maxUnfinishedFrameBytes);
    m_unreadPool.setBounds(options.maxUnreadBytes, options.maxUnreadBytesPerAddress);
}

qsizetype GameServer::unfinishedFrameBytes() const
{
    qsizetype total = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        total += it.key()->bufferedCapacity();
    return total;
}

quint16 GameServer::port() const
{
    return m_server->serverPort();
}

void GameServer::setCommandHandler(const QString& command, CommandHandler handler)
{
    m_handlers.insert(command, std::move(handler));
}

void GameServer::setPlayGameState(PlayGameState fill)
{
    m_playGameState = std::move(fill);
}

void GameServer::openLive(const QString& anchorId, int gameId)
{
    goLive(anchorId, gameId, false);
}

void GameServer::setSplitWrites(bool on)
{
    m_splitWrites = on;
    for (GameConnection* c : m_connections.keys())
        c->setSplitWrites(on);
}

QList<LoggedRequest> GameServer::requests(const QString& command) const
{
    QList<LoggedRequest> out;
    for (const LoggedRequest& r : m_log.records()) {
        if (r.command == command)
            out.append(r);
    }
    return out;
}

// ---- connections ------------------------------------------------------------------------------------

void GameServer::onDescriptor(int fd, const QString& address)
{
    if (!m_accepting) {
        ::close(fd);
        return;
    }
    // One address holds a bounded number of links, and the process's room is kept: the links whose close costs
    // least make room; when all of them move, the newcomer is refused (closed in order: the protocol has no
    // word for a refusal before the handshake).
    DescriptorBudget& budget = DescriptorBudget::process();
    switch (budget.admit(m_shedder, fd, address, m_linksByAddress.value(address).size() >= m_options.maxLinksPerAddress)) {
    case DescriptorBudget::Admission::RefusedAtBound:
        qCInfo(lcDevGame) << "a link from" << address << "refused: too many links from its address";
        ++m_linksRefused;
        m_refusals.refuse(fd, {}, false);
        return;
    case DescriptorBudget::Admission::Refused:
        qCInfo(lcDevGame) << "a link from" << address << "refused: descriptors are short";
        ++m_linksRefusedForDescriptors;
        m_refusals.refuse(fd, {}, false);
        return;
    case DescriptorBudget::Admission::AdmittedAtBound:
        ++m_linksClosedAtBound;
        break;
    case DescriptorBudget::Admission::Admitted:
        break;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        budget.closed(address);
        ::close(fd);
        delete socket;
        return;
    }
    auto* conn = new GameConnection(socket, m_nextConnectionId++, this);
    m_linksByAddress[conn->address()].append(conn);
    conn->setReadLimit(m_options.maxLoginMessageSize);
    conn->setFramePool(&m_framePool);
    conn->setSendLimit(m_options.maxSendQueueBytes);
    conn->setUnreadPool(&m_unreadPool);
    conn->setSplitWrites(m_splitWrites);
    conn->setTurnBudget(m_turnBudget.get());
    conn->setOutboxFlusher(m_flusher.get());
    m_connections.insert(conn, 0);
    connect(conn, &GameConnection::messageReceived, this,
            [this, conn](const sfs::Message& m, bool compressed, qsizetype size, qsizetype payload) {
                onMessage(conn, m, compressed, size, payload);
            });
    connect(conn, &GameConnection::protocolError, this, [this, conn](const QString& message, bool fatal) {
        qCWarning(lcDevGame) << "connection" << conn->id() << (fatal ? "closed:" : "dropped a frame:") << message;
        Q_EMIT protocolError(conn->id(), message);
    });
    connect(conn, &GameConnection::closed, this, [this, conn] { onClosed(conn); });
    const qint64 now = m_clock.now();
    m_heard.insert(conn, Heard{now, now});
    place(conn);
    armDeadline(conn, m_options.loginTimeoutMs);
}

DescriptorBudget::Candidate GameServer::candidateOf(GameConnection* conn, qint64 now, bool look)
{
    using Doing = DescriptorBudget::Doing;
    const Heard heard = m_heard.value(conn);
    const Session* s = sessionById(m_connections.value(conn));
    Doing doing = Doing::Busy;
    qint64 since = now;
    qint64 behind = -1;
    if (!s || !s->loggedIn || s->conn != conn) {
        // Not logged in (yet, or any more): since it opened, or logged out, or (its login under way) since its
        // last byte.
        doing = conn->hasReceived() ? Doing::Requesting : Doing::Unused;
        since = qMax(heard.since, conn->lastByteAt());
    } else if (s->roomIds.isEmpty()) {
        doing = Doing::Idle; // heard from by its heartbeat, in no room
        since = heard.active;
    } else if ((look ? conn->recountUnread() : conn->unreadBytes()) > 0) {
        // In a room, with bytes its peer has not read: it moves while its peer takes them. What it holds is
        // measured again before it counts against it.
        doing = Doing::Taking;
        since = conn->tookAt();
        behind = conn->pace().behind(now);
    }
    if (look)
        place(conn); // as measured now
    DescriptorBudget::Candidate candidate = DescriptorBudget::judge(doing, now - since, behind);
    candidate.key = quintptr(conn);
    candidate.order = quint64(conn->id());
    candidate.address = conn->address();
    return candidate;
}

void GameServer::place(GameConnection* conn)
{
    const auto heard = m_heard.find(conn);
    if (heard == m_heard.end())
        return;
    using Place = Heard::Place;
    const Session* s = sessionById(m_connections.value(conn));
    const bool loggedIn = s && s->loggedIn && s->conn == conn;
    if (!loggedIn && (heard->place == Place::Idle || heard->place == Place::Room))
        heard->since = m_clock.now(); // logged out: not logged in from now on
    Place where = Place::Room;
    qint64 at = conn->tookAt();
    qint64 paid = conn->pace().paidUntil;
    if (!loggedIn) {
        where = conn->hasReceived() ? Place::Login : Place::Unused;
        at = qMax(heard->since, conn->lastByteAt());
        paid = 0;
    } else if (s->roomIds.isEmpty()) {
        where = Place::Idle;
        at = heard->active;
        paid = 0;
    }
    if (where == heard->place && at == heard->placedAt && paid == heard->placedPaid)
        return;
    unplace(conn);
    heard->place = where;
    heard->placedAt = at;
    heard->placedPaid = paid;
    const auto entry = [conn](qint64 key) { return std::make_tuple(key, conn->id(), conn); };
    switch (where) {
    case Place::None: break;
    case Place::Unused: m_unusedLinks.insert(entry(at)); break;
    case Place::Login: m_loginLinks.insert(entry(at)); break;
    case Place::Idle: m_idleLinks.insert(entry(at)); break;
    case Place::Room:
        m_roomTaken.insert(entry(at));
        m_roomPace.insert(entry(paid));
        break;
    }
}

void GameServer::unplace(GameConnection* conn)
{
    const auto heard = m_heard.find(conn);
    if (heard == m_heard.end())
        return;
    using Place = Heard::Place;
    const auto entry = [conn](qint64 key) { return std::make_tuple(key, conn->id(), conn); };
    switch (heard->place) {
    case Place::None: break;
    case Place::Unused: m_unusedLinks.erase(entry(heard->placedAt)); break;
    case Place::Login: m_loginLinks.erase(entry(heard->placedAt)); break;
    case Place::Idle: m_idleLinks.erase(entry(heard->placedAt)); break;
    case Place::Room:
        m_roomTaken.erase(entry(heard->placedAt));
        m_roomPace.erase(entry(heard->placedPaid));
        break;
    }
    heard->place = Place::None;
}

void GameServer::hear(GameConnection* conn, bool active)
{
    const auto heard = m_heard.find(conn);
    if (heard == m_heard.end())
        return;
    if (active)
        heard->active = m_clock.now();
    place(conn);
}

std::optional<DescriptorBudget::Candidate> GameServer::cheapest()
{
    std::optional<DescriptorBudget::Candidate> best;
    const qint64 now = m_clock.now();
    constexpr qint64 kAll = std::numeric_limits<qint64>::max();
    // The first of each index is the one that goes first of its kind: idle the longest, not logged in the
    // longest (of those that sent nothing, and of those whose login is under way, since its last byte), in a
    // room whose peer took nothing for the longest, and whose peer is the most behind an honest pace; but what
    // an index holds may have moved on since it was placed (a login's bytes came, a peer took what it was
    // sent), so each first is measured again, and looked at again while it moves back.
    firstOf(m_idleLinks, kAll, now, best);
    firstOf(m_unusedLinks, kAll, now, best);
    firstOf(m_loginLinks, now - DescriptorBudget::kStillMs, now, best);
    firstOf(m_roomTaken, now - DescriptorBudget::kTakenMs, now, best);
    firstOf(m_roomPace, now - Pace::kSlackMs, now, best);
    return best;
}

void GameServer::firstOf(const LinkIndex& index, qint64 upTo, qint64 now, std::optional<DescriptorBudget::Candidate>& best)
{
    // Its entries' keys only grow as links move on (a login's last byte, a peer's progress and pace): one found
    // first at a key that no longer holds takes its place further on, and the next first is looked at, a few
    // at most; past `upTo`, none can make no progress.
    for (int looks = 0; looks < kFirstLooks && !index.empty(); ++looks) {
        const auto first = *index.begin();
        if (std::get<0>(first) > upTo)
            return;
        DescriptorBudget::process().consider(best, candidateOf(std::get<2>(first), now, true));
        if (!index.empty() && *index.begin() == first)
            return;
    }
}

std::optional<DescriptorBudget::Candidate> GameServer::cheapestOf(const QString& address)
{
    std::optional<DescriptorBudget::Candidate> best;
    const qint64 now = m_clock.now();
    const QList<GameConnection*> links = m_linksByAddress.value(address);
    for (GameConnection* conn : links) {
        if (conn->isOpen() && m_connections.contains(conn))
            DescriptorBudget::process().consider(best, candidateOf(conn, now, true));
    }
    return best;
}

bool GameServer::shed(quint64 key)
{
    auto* conn = reinterpret_cast<GameConnection*>(quintptr(key));
    if (!m_connections.contains(conn))
        return false;
    qCInfo(lcDevGame) << "connection" << conn->id() << "closed: descriptors are short";
    conn->refuse(); // a logged-in user's session waits for his resume, as after any lost link
    return true;
}

void GameServer::armDeadline(GameConnection* conn, qint64 ms)
{
    m_clock.cancel(m_deadlines.value(conn));
    // The connection is the call's target: one gone before its time-out takes the call with it.
    m_deadlines.insert(conn, m_clock.afterDelay(conn, ms, [this, conn] { timedOut(conn); }));
}

int GameServer::detach(GameConnection* conn)
{
    m_clock.cancel(m_deadlines.take(conn));
    unplace(conn);
    m_heard.remove(conn);
    if (const auto links = m_linksByAddress.find(conn->address()); links != m_linksByAddress.end()) {
        links->removeOne(conn);
        if (links->isEmpty())
            m_linksByAddress.erase(links);
    }
    return m_connections.take(conn);
}

void GameServer::timedOut(GameConnection* conn)
{
    if (!m_connections.contains(conn))
        return;
    Session* s = sessionById(m_connections.value(conn));
    if (s && s->loggedIn && s->conn == conn) {
        qCInfo(lcDevGame) << "connection" << conn->id() << "idle: disconnected";
        kick(s->name(), DisconnectReason::Idle);
        return;
    }
    qCInfo(lcDevGame) << "connection" << conn->id() << "closed: no zone login in time";
    conn->abort(); // onClosed() ends what the link had begun
}

void GameServer::onClosed(GameConnection* conn)
{
    m_heapTrim.request(); // what its buffers held goes back to the system
    int sessionId = detach(conn);
    conn->deleteLater();
    Session* s = sessionById(sessionId);
    if (!s || s->conn != conn)
        return;
    s->conn.clear();
    if (s->loggedIn && !s->manualBye && m_options.reconnectionSeconds > 0) {
        // Keep the session for a resume within the window.
        s->expiry = m_clock.afterDelay(this, qint64(m_options.reconnectionSeconds) * 1000,
                                       [this, sessionId] { endSession(sessionId); });
        return;
    }
    endSession(sessionId);
}

void GameServer::endSession(int sessionId)
{
    Session* s = sessionById(sessionId);
    if (!s)
        return;
    s->ending = true;
    m_clock.cancel(s->expiry);
    const QList<int> rooms = s->roomIds;
    for (int id : rooms) {
        if (LiveRoom* r = roomById(id))
            leaveRoom(*s, *r);
    }
    if (s->conn) {
        detach(s->conn);
        s->conn->disconnect(this);
        s->conn->abort();
        s->conn->deleteLater();
    }
    setLoggedOut(*s);
    m_sessions.erase(sessionId);
}

void GameServer::onMessage(GameConnection* conn, const sfs::Message& m, bool compressed, qsizetype wireSize,
                           qsizetype payloadSize)
{
    Session* s = sessionById(m_connections.value(conn));
    LoggedRequest rec;
    rec.connectionId = conn->id();
    rec.userName = s && s->loggedIn ? s->name() : QString();
    rec.controller = m.controller;
    rec.action = m.action;
    if (m.controller == sfs::Message::kExtensionController)
        rec.command = m.params.toString("c");
    rec.params = m.params;
    rec.compressed = compressed;
    rec.wireSize = wireSize;
    rec.payloadSize = payloadSize;
    qCInfo(lcDevGame).noquote() << rec.toString();
    // Decoded objects hold about twice their payload (strings in UTF-16, one entry per value).
    m_log.append(rec, 256 + 2 * payloadSize);
    Q_EMIT requestLogged(rec);

    // A heartbeat tells the link is there, not that it is in use.
    const bool heartbeat = m.controller == sfs::Message::kExtensionController
                           && m.params.toString("c") == GameServerDetail::kKeepConnection;
    hear(conn, !heartbeat);
    handleMessage(conn, s, m);
    place(conn); // logged in or out by it, into a room or out of one
    // A logged-in link's idle time-out counts from its last whole message.
    if (Session* now = sessionById(m_connections.value(conn)); now && now->loggedIn && now->conn == conn)
        armDeadline(conn, m_options.idleTimeoutMs);
}

void GameServer::handleMessage(GameConnection* conn, Session* s, const sfs::Message& m)
{
    if (m.controller == sfs::Message::kSystemController && m.action == sfs::Message::kHandshake) {
        handleHandshake(conn, m.params);
        return;
    }
    if (!s)
        return; // nothing before the handshake
    if (m.controller == sfs::Message::kExtensionController) {
        if (m.action == sfs::Message::kCallExtension)
            handleExtension(*s, m.params);
        return;
    }
    switch (m.action) {
    case sfs::Message::kLogin: handleLogin(*s, m.params); break;
    case sfs::Message::kLogout: handleLogout(*s); break;
    case sfs::Message::kJoinRoom: handleJoin(*s, m.params); break;
    case sfs::Message::kLeaveRoom:
        if (LiveRoom* r = roomNamedBy(m.params, "r"); r && s->roomIds.contains(r->room.id()))
            leaveRoom(*s, *r);
        break;
    case sfs::Message::kGenericMessage: handlePublicMessage(*s, m.params); break;
    case sfs::Message::kManualDisconnection: s->manualBye = true; break;
    default: break;
    }
}

void GameServer::handleHandshake(GameConnection* conn, const sfs::Object& p)
{
    if (m_connections.value(conn) != 0)
        return; // one handshake per connection
    sfs::FrameOptions frames;
    frames.compressionThreshold = m_options.compressionThreshold;
    frames.maxMessageSize = m_options.maxMessageSize;
    conn->setFrameOptions(frames);

    Session* s = nullptr;
    QString resumeToken = p.toString("rt");
    if (!resumeToken.isEmpty()) {
        for (auto& [id, candidate] : m_sessions) {
            if (candidate->token == resumeToken) {
                s = candidate.get();
                break;
            }
        }
        // A client tries again on a new connection each time an attempt fails, so the session goes to its
        // latest attempt: one read late (a stalled server reads the handshakes queued meanwhile) from a
        // connection the client has closed already takes nothing, and one from a connection older than the
        // session's own is refused; a newer one takes the session from the connection it has, which the
        // client has given up (the server may not have seen it close yet).
        if (s && conn->peerHasLeft()) {
            qCInfo(lcDevGame) << "connection" << conn->id() << "resumes nothing: closed by the client already";
            conn->closeGracefully();
            return;
        }
        GameConnection* holder = s ? s->conn.data() : nullptr;
        if (!s || (holder && holder->id() > conn->id())) {
            conn->send(GameServerDetail::systemMessage(sfs::Message::kReconnectionFailure));
            conn->closeGracefully();
            return;
        }
        if (holder) {
            qCInfo(lcDevGame) << "connection" << holder->id() << "replaced by the resume on connection" << conn->id();
            m_connections.insert(holder, 0); // its close no longer touches the session
            holder->abort();
        }
        m_clock.cancel(s->expiry);
        s->expiry = 0;
        s->manualBye = false;
    } else {
        auto created = std::make_unique<Session>();
        created->id = m_nextSessionId++;
        created->token = GameServerDetail::randomToken();
        s = created.get();
        m_sessions.emplace(s->id, std::move(created));
    }
    s->conn = conn;
    m_connections.insert(conn, s->id);
    // A resumed session is logged in already.
    if (s->loggedIn)
        conn->setReadLimit(m_options.maxMessageSize);

    sfs::Message reply = GameServerDetail::systemMessage(sfs::Message::kHandshake);
    reply.params.putString("tk", s->token);
    reply.params.putInt("ct", qint32(m_options.compressionThreshold));
    reply.params.putInt("ms", qint32(m_options.maxMessageSize));
    conn->send(reply);
}

void GameServer::handleLogin(Session& s, const sfs::Object& p)
{
    sfs::Message reply = GameServerDetail::systemMessage(sfs::Message::kLogin);
    auto refuse = [&](int code, const QStringList& params) {
        reply.params.putShort("ec", qint16(code));
        reply.params.putStringArray("ep", params);
        sendTo(s, reply);
    };
    QString zone = p.toString("zn");
    QString name = p.toString("un");
    if (s.loggedIn)
        return refuse(sfs::ErrorCodes::kAlreadyLoggedIn, {s.name(), m_options.zone});
    if (zone != m_options.zone)
        return refuse(sfs::ErrorCodes::kZoneUnknown, {zone});
    const sfs::Object* data = p.object("p");
    GameWorld::SessionCheck check = m_world->checkSession(name, data ? data->toString("user_token") : QString());
    if (!check.accepted || name.isEmpty()) {
        qCInfo(lcDevGame) << "login refused for" << name << check.reason;
        // The session token stands for the password.
        return refuse(check.knownUser ? sfs::ErrorCodes::kWrongPassword : sfs::ErrorCodes::kUserNameUnknown, {name});
    }

    // The same account on another connection: that one is logged out from elsewhere.
    if (Session* other = sessionByName(name); other && other != &s)
        kick(name, DisconnectReason::Kick);

    setLoggedIn(s, sfs::User(m_nextUserId++, name));
    s.displayName = check.displayName;
    s.avatar = check.avatar;
    setUserVariable(s, sfs::Variable::fromDouble(QStringLiteral("cp"), double(m_world->balance(name))));
    setUserVariable(s, sfs::Variable::fromString(QStringLiteral("un"), check.displayName));
    setUserVariable(s, sfs::Variable::fromString(QStringLiteral("ui"), check.avatar));

    sfs::Array rooms;
    for (const auto& [id, r] : m_rooms)
        rooms.append(sfs::Value::fromArray(r->room.toArray()));
    reply.params.putString("zn", m_options.zone);
    reply.params.putString("un", name);
    reply.params.putInt("id", s.user.id());
    reply.params.putShort("pi", 0);
    reply.params.putShort("rs", qint16(m_options.reconnectionSeconds));
    reply.params.putArray("rl", std::move(rooms));
    reply.params.putObject("p", sfs::Object());
    sendTo(s, reply);
    sendExtension(name, QStringLiteral("serverready"), sfs::Object());
}

void GameServer::handleLogout(Session& s)
{
    if (!s.loggedIn)
        return;
    s.ending = true;
    const QList<int> rooms = s.roomIds;
    for (int id : rooms) {
        if (LiveRoom* r = roomById(id))
            leaveRoom(s, *r);
    }
    s.ending = false;
    setLoggedOut(s);
    sfs::Message reply = GameServerDetail::systemMessage(sfs::Message::kLogout);
    reply.params.putString("zn", m_options.zone);
    sendTo(s, reply);
    s.user = sfs::User();
    s.record.reset();
}

void GameServer::handleJoin(Session& s, const sfs::Object& p)
{
    if (!s.loggedIn)
        return;
    LiveRoom* r = p.contains("n") ? roomByName(p.toString("n")) : roomNamedBy(p, "i");
    auto refuse = [&](int code, const QString& param) {
        sfs::Message reply = GameServerDetail::systemMessage(sfs::Message::kJoinRoom);
        reply.params.putShort("ec", qint16(code));
        reply.params.putStringArray("ep", {param});
        sendTo(s, reply);
    };
    if (!r)
        return refuse(sfs::ErrorCodes::kRoomUnknown, p.toString("n"));
    if (s.roomIds.contains(r->room.id()))
        return refuse(sfs::ErrorCodes::kAlreadyInRoom, s.name());
    if (LiveRoom* old = roomNamedBy(p, "rl"); old && s.roomIds.contains(old->room.id()))
        leaveRoom(s, *old);
    joinRoom(s, *r);
}

void GameServer::handlePublicMessage(Session& s, const sfs::Object& p)
{
    LiveRoom* r = roomNamedBy(p, "r");
    if (!s.loggedIn || !r || p.toWholeNumber("t") != sfs::Message::kPublicMessageType || !s.roomIds.contains(r->room.id()))
        return;
    if (r->banned.contains(s.name()))
        return; // banned from chatting in this room
    if (!takeChatAllowance(s.name()))
        return; // faster than anyone types
    const QString line = chatLine(p.toString("m"), s);
    if (line.isEmpty())
        return;
    sfs::Message relay = GameServerDetail::systemMessage(sfs::Message::kGenericMessage);
    relay.params.putByte("t", sfs::Message::kPublicMessageType);
    relay.params.putInt("r", r->room.id());
    relay.params.putInt("u", s.user.id());
    relay.params.putString("m", line);
    sendToRoom(*r, relay);
}

bool GameServer::takeChatAllowance(const QString& userName)
{
    // A bucket of chatBurst messages that refills by one every chatIntervalMs.
    const qint64 now = m_clock.now();
    const double burst = qMax(1, m_options.chatBurst);
    auto it = m_chatAllowance.find(userName);
    if (it == m_chatAllowance.end())
        it = m_chatAllowance.insert(userName, ChatAllowance{burst, now});
    if (m_options.chatIntervalMs > 0)
        it->tokens = qMin(burst, it->tokens + double(now - it->at) / double(m_options.chatIntervalMs));
    else
        it->tokens = burst;
    it->at = now;
    if (it->tokens < 1)
        return false;
    it->tokens -= 1;
    return true;
}

QJsonObject GameServer::senderRecord(const Session& s, const QString& type)
{
    // Who the line is from, as the world knows him, whatever the request said.
    const GameWorld::Profile profile = m_world->profile(s.name());
    QJsonObject o{{QStringLiteral("chat_id"), s.name()},
                  {QStringLiteral("chat_name"), profile.name.isEmpty() ? s.displayName : profile.name},
                  {QStringLiteral("chat_touxiang"), profile.avatar.isEmpty() ? s.avatar : profile.avatar},
                  {QStringLiteral("count"), 0},
                  {QStringLiteral("chat_type"), type}};
    if (profile.level > 0)
        o.insert(QStringLiteral("chat_level"), QString::number(profile.level));
    if (!profile.gender.isEmpty())
        o.insert(QStringLiteral("chat_sex"), profile.gender);
    return o;
}

QString GameServer::chatLine(const QString& text, const Session& s)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) // not a chat record: the clients show none of it
        return text.size() > m_options.maxChatText || base::UserText::isBlank(text) ? QString() : text;
    const QJsonObject sent = doc.object();
    QString type = sent.value(QStringLiteral("chat_type")).toString();
    if (type.isEmpty())
        type = QStringLiteral("1");
    // Gift lines come from "sendgift" only; the operator's lines from operators only.
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("4"))
        return {};
    if (type == QLatin1String("4") && !m_world->profile(s.name()).isOperator)
        return {};
    const QString message = sent.value(QStringLiteral("chat_msg")).toString();
    if (message.size() > m_options.maxChatText)
        return {};
    // A line that shows nothing would be an empty row in everyone's chat (the entered-the-room notice shows
    // its own words whatever it carries).
    if (type != QLatin1String("2") && base::UserText::isBlank(message))
        return {};
    QJsonObject line = senderRecord(s, type);
    if (sent.contains(QStringLiteral("chat_msg")))
        line.insert(QStringLiteral("chat_msg"), message);
    return GameServerDetail::compactJson(line);
}

QString GameServer::giftLine(const Session& s, int giftId, const QString& sentRecord)
{
    QJsonObject line = senderRecord(s, QStringLiteral("3"));
    const GameWorld::GiftInfo gift = m_world->giftInfo(giftId);
    line.insert(QStringLiteral("gift_id"), QString::number(giftId));
    line.insert(QStringLiteral("gift_name"), gift.name);
    line.insert(QStringLiteral("gift_icon"), gift.icon);
    // The sender's mark of this sending (its banner counts repeats by it), when it is a short text.
    const QString mark = QJsonDocument::fromJson(sentRecord.toUtf8()).object().value(QStringLiteral("testUUID")).toString();
    if (!mark.isEmpty() && mark.size() <= 64)
        line.insert(QStringLiteral("testUUID"), mark);
    return GameServerDetail::compactJson(line);
}

// ---- extension commands ----------------------------------------------------------------------------

void GameServer::handleExtension(Session& s, const sfs::Object& p)
{
    if (!s.loggedIn)
        return;
    QString command = p.toString("c");
    const sfs::Object* paramsPtr = p.object("p");
    sfs::Object params = paramsPtr ? *paramsPtr : sfs::Object();
    // A room id that is not a whole number within an id's range names no room.
    const int roomId = int(p.toWholeNumber("r", 0, std::numeric_limits<int>::max()).value_or(-1));

    auto custom = m_handlers.constFind(command);
    if (custom != m_handlers.constEnd()) {
        CommandContext ctx;
        ctx.userName = s.name();
        ctx.userId = s.user.id();
        ctx.command = command;
        ctx.params = params;
        ctx.roomId = roomId;
        if (LiveRoom* r = liveRoomOf(s))
            ctx.liveRoom = r->room.name();
        (*custom)(ctx);
        return;
    }
    if (command == GameServerDetail::kKeepConnection)
        heartbeat(s);
    else if (command == QLatin1String("startlive"))
        startLive(s, params);
    else if (command == QLatin1String("playgame"))
        playGame(s, params);
    else if (command == QLatin1String("quitgame"))
        quitGame(s);
    else if (command == QLatin1String("endlive"))
        endLive(s);
    else if (command == QLatin1String("sendgift"))
        sendGift(s, params, roomId);
    else if (command == QLatin1String("banuser"))
        banUser(s, params);
    else if (command == QLatin1String("reportuser")) {
        // The reply itself carries nothing; the success reply is what the reporting card waits for.
        replyJson(s.name(), command, QJsonObject());
        replySuccess(s.name(), command);
    } else if (command == QLatin1String("getonlineusers")) {
        onlineUsers(s, params);
    }
}

// {"count": users logged in, "users": [{"user_id", "nickname"}, ...]}: at most "c" of them (all when "c" is
// missing or not positive), in the order they logged in. A "c" that is not a whole number is refused.
void GameServer::onlineUsers(Session& s, const sfs::Object& p)
{
    const std::optional<qint64> limit = p.contains("c") ? p.toWholeNumber("c") : 0;
    if (!limit) {
        replyError(s.name(), QStringLiteral("getonlineusers"), kErrorBadRequest, kBadRequestMessage);
        return;
    }
    QJsonArray users;
    int count = 0;
    for (const auto& [id, other] : m_sessions) {
        if (!other->loggedIn)
            continue;
        ++count;
        if (*limit <= 0 || users.size() < *limit)
            users.append(QJsonObject{{QStringLiteral("user_id"), other->name()},
                                     {QStringLiteral("nickname"), other->displayName}});
    }
    replyJson(s.name(), QStringLiteral("getonlineusers"),
              QJsonObject{{QStringLiteral("count"), count}, {QStringLiteral("users"), users}});
}

void GameServer::heartbeat(Session& s)
{
    if (m_heartbeatDropped)
        return;
    int sessionId = s.id;
    auto reply = [this, sessionId] {
        Session* target = sessionById(sessionId);
        if (!target || !target->loggedIn)
            return;
        sfs::Object params;
        params.putLong("timestamp", QDateTime::currentSecsSinceEpoch());
        sendExtension(target->name(), GameServerDetail::kKeepConnection, params);
    };
    if (m_heartbeatDelayMs > 0)
        QTimer::singleShot(m_heartbeatDelayMs, this, reply);
    else
        reply();
}

void GameServer::startLive(Session& s, const sfs::Object& p)
{
    // A game id past an id's range, or not a whole number, names no game (and is never cut to one that does).
    const std::optional<qint64> gameId = p.toWholeNumber("game_id", 0, std::numeric_limits<int>::max());
    if (!gameId) {
        replyError(s.name(), QStringLiteral("startlive"), kErrorBadRequest, kBadRequestMessage);
        return;
    }
    GameWorld::LiveCheck check = m_world->mayStartLive(s.name(), int(*gameId));
    if (!check.allowed) {
        replyError(s.name(), QStringLiteral("startlive"), kErrorRefused, check.reason);
        return;
    }
    LiveRoom* r = &goLive(s.name(), int(*gameId), true);
    if (LiveRoom* old = liveRoomOf(s); old && old != r)
        leaveRoom(s, *old);
    if (!s.roomIds.contains(r->room.id()))
        joinRoom(s, *r);
    playGameReply(s, *r);
}

GameServer::LiveRoom& GameServer::goLive(const QString& anchor, int gameId, bool ownLive)
{
    QString name = GameServerDetail::kLivePrefix + anchor;
    LiveRoom* r = roomByName(name);
    if (!r)
        r = &createRoom(name);
    r->anchor = anchor;
    r->gameId = gameId;
    r->live = true;
    r->ownLive = ownLive;
    r->since.start();
    m_world->setLive(anchor, true, gameId);
    setRoomVariables(*r, {sfs::Variable::fromBool(QStringLiteral("islive"), true),
                          sfs::Variable::fromInt(QStringLiteral("gameid"), gameId)});
    Q_EMIT liveChanged(name, anchor, gameId, true);
    return *r;
}

void GameServer::playGame(Session& s, const sfs::Object& p)
{
    // "No such live" (kErrorNoRoom) tells the client that the live is over: only for an anchor it names.
    const std::optional<qint64> anchorId = p.toWholeNumber("user_id", 1);
    if (!anchorId) {
        replyError(s.name(), QStringLiteral("playgame"), kErrorBadRequest, kBadRequestMessage);
        return;
    }
    QString anchor = QString::number(*anchorId);
    LiveRoom* r = roomByName(GameServerDetail::kLivePrefix + anchor);
    if (!r) {
        replyError(s.name(), QStringLiteral("playgame"), kErrorNoRoom, QStringLiteral("直播间不存在"));
        return;
    }
    if (LiveRoom* old = liveRoomOf(s); old && old != r)
        leaveRoom(s, *old);
    if (!s.roomIds.contains(r->room.id()))
        joinRoom(s, *r);
    playGameReply(s, *r);
}

void GameServer::playGameReply(Session& s, LiveRoom& room)
{
    QJsonObject reply;
    reply.insert(QStringLiteral("game_id"), room.gameId);
    reply.insert(QStringLiteral("anchor_id"), room.anchor);
    reply.insert(QStringLiteral("is_baned"), room.banned.contains(s.name()));
    if (m_playGameState)
        m_playGameState(room.room.name(), s.name(), reply);
    replyJson(s.name(), QStringLiteral("playgame"), reply, room.room.id());
}

void GameServer::quitGame(Session& s)
{
    if (LiveRoom* r = liveRoomOf(s))
        leaveRoom(s, *r);
    replyJson(s.name(), QStringLiteral("quitgame"), QJsonObject());
}

void GameServer::endLive(Session& s)
{
    LiveRoom* r = roomByName(GameServerDetail::kLivePrefix + s.name());
    if (!r || !r->live) {
        replyError(s.name(), QStringLiteral("endlive"), kErrorNoRoom, QStringLiteral("直播间不存在"));
        return;
    }
    finishLive(*r, QString());
}

bool GameServer::isAnchorAway(const QString& roomName) const
{
    const LiveRoom* r = roomByName(roomName);
    if (!r || !r->live || !r->ownLive)
        return false;
    const Session* anchor = sessionByName(r->anchor);
    return anchor && !anchor->conn;
}

bool GameServer::endLiveOf(const QString& anchorId, const QString& banReason)
{
    LiveRoom* r = roomByName(GameServerDetail::kLivePrefix + anchorId);
    if (!r || !r->live)
        return false;
    finishLive(*r, banReason);
    return true;
}

void GameServer::finishLive(LiveRoom& room, const QString& banReason)
{
    const QString anchor = room.anchor;
    const QString name = room.room.name();
    room.live = false;
    m_world->setLive(anchor, false, room.gameId);
    setRoomVariables(room, {sfs::Variable::fromBool(QStringLiteral("islive"), false)});
    Q_EMIT liveChanged(name, anchor, room.gameId, false);
    QJsonObject data;
    data.insert(QStringLiteral("live_duration"), room.since.elapsed() / 1000);
    if (!banReason.isEmpty())
        data.insert(QStringLiteral("ban_reason"), banReason);
    broadcastJson(name, QStringLiteral("endlive"), data);
    // The anchor leaves his room with the live; the room goes when nobody is left in it.
    Session* s = sessionByName(anchor);
    LiveRoom* r = roomByName(name);
    if (s && r && s->roomIds.contains(r->room.id()))
        leaveRoom(*s, *r);
}

void GameServer::sendGift(Session& s, const sfs::Object& p, int roomId)
{
    const QString command = QStringLiteral("sendgift");
    LiveRoom* r = roomById(roomId);
    if (!r || !s.roomIds.contains(r->room.id()))
        r = liveRoomOf(s);
    if (!r) {
        replyError(s.name(), command, kErrorNotInRoom, QStringLiteral("不在直播间"));
        return;
    }
    // Neither number is ever cut: a gift id past an id's range names no gift, and a count is a whole number
    // of gifts.
    const std::optional<qint64> giftId = p.toWholeNumber("gift_id", std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max());
    const std::optional<qint64> count = p.toWholeNumber("count", 1, kMaxGiftCount);
    if (!giftId || !count) {
        replyError(s.name(), command, kErrorBadRequest, kBadRequestMessage);
        return;
    }
    const qint64 price = m_world->giftPrice(int(*giftId));
    if (price < 0) {
        replyError(s.name(), command, kErrorBadRequest, QStringLiteral("礼物不存在"));
        return;
    }
    // A gift the world could not record is refused with the true reason, not as a failed write.
    if (const QString refusal = m_world->giftRefusal(); !refusal.isEmpty()) {
        replyError(s.name(), command, kErrorRefused, refusal);
        return;
    }
    switch (m_world->payGift(s.name(), r->anchor, int(*giftId), price * *count)) {
    case GameWorld::Outcome::Done:
        break;
    case GameWorld::Outcome::Short:
        replyError(s.name(), command, kErrorBalance, QStringLiteral("余额不足"));
        return;
    case GameWorld::Outcome::NotKept:
        replyError(s.name(), command, kErrorRefused, kNotKeptMessage);
        return;
    }
    qint64 balance = m_world->balance(s.name());
    QJsonObject chips;
    chips.insert(QStringLiteral("user_chips"), balance);
    replyJson(s.name(), QStringLiteral("updatechips"), chips, r->room.id());

    sfs::Variable cp = sfs::Variable::fromDouble(QStringLiteral("cp"), double(balance));
    setUserVariable(s, cp);
    sfs::Message vars = GameServerDetail::systemMessage(sfs::Message::kSetUserVariables);
    vars.params.putInt("u", s.user.id());
    vars.params.putArray("vl", sfs::Array{sfs::Value::fromArray(cp.toArray(false))});
    sendToRoom(*r, vars);

    QJsonObject gift;
    gift.insert(QStringLiteral("user_id"), s.name());
    gift.insert(QStringLiteral("gift_id"), *giftId);
    gift.insert(QStringLiteral("count"), *count);
    gift.insert(QStringLiteral("message"), giftLine(s, int(*giftId), p.toString("message")));
    broadcastJson(r->room.name(), QStringLiteral("updategift"), gift);
}

void GameServer::banUser(Session& s, const sfs::Object& p)
{
    const QString command = QStringLiteral("banuser");
    LiveRoom* r = liveRoomOf(s);
    if (!r || r->anchor != s.name()) {
        replyError(s.name(), command, kErrorForbidden, QStringLiteral("只有主播可以禁言"));
        return;
    }
    const std::optional<qint64> targetId = p.toWholeNumber("user_id", 1);
    if (!targetId) {
        replyError(s.name(), command, kErrorBadRequest, kBadRequestMessage);
        return;
    }
    const QString target = QString::number(*targetId);
    bool relieve = p.toBool("relieve");
    if (relieve)
        r->banned.remove(target);
    else
        r->banned.insert(target);
    QJsonObject data;
    data.insert(QStringLiteral("user_id"), target);
    data.insert(QStringLiteral("relieve"), relieve);
    broadcastJson(r->room.name(), command, data);
    replySuccess(s.name(), command);
}

// ---- rooms -----------------------------------------------------------------------------------------

void GameServer::openRoom(const QString& roomName)
{
    if (!roomByName(roomName))
        createRoom(roomName).permanent = true;
}

GameServer::LiveRoom& GameServer::createRoom(const QString& name)
{
    auto r = std::make_unique<LiveRoom>();
    r->room = sfs::Room(m_nextRoomId++, name, QStringLiteral("live"));
    r->room.setMaxUsers(10000);
    r->room.setVariable(sfs::Variable::fromBool(QStringLiteral("islive"), false));
    r->room.setVariable(sfs::Variable::fromInt(QStringLiteral("gameid"), 0));
    r->room.setVariable(sfs::Variable::fromInt(QStringLiteral("viewercount"), 0));
    LiveRoom& ref = *r;
    m_rooms.emplace(ref.room.id(), std::move(r));
    return ref;
}

void GameServer::joinRoom(Session& s, LiveRoom& room)
{
    room.room.addUser(s.user.id());
    room.room.setUserCount(int(room.room.userIds().size()));
    s.roomIds.append(room.room.id());
    if (s.conn)
        place(s.conn.data());
    updateViewerCount(room);

    sfs::Array users;
    users.reserve(room.room.userIds().size());
    for (int id : room.room.userIds()) {
        if (const Session* member = sessionByUserId(id))
            users.append(userRecord(*member));
    }
    sfs::Message reply = GameServerDetail::systemMessage(sfs::Message::kJoinRoom);
    reply.params.putArray("r", room.room.toArray());
    reply.params.putArray("ul", std::move(users));
    sendTo(s, reply);

    sfs::Message entered = GameServerDetail::systemMessage(sfs::Message::kUserEnterRoom);
    entered.params.putInt("r", room.room.id());
    entered.params.put("u", userRecord(s));
    sendToRoom(room, entered, &s);
    roomCountsDue(room);
}

void GameServer::leaveRoom(Session& s, LiveRoom& room)
{
    int roomId = room.room.id();
    sfs::Message left = GameServerDetail::systemMessage(sfs::Message::kUserExitRoom);
    left.params.putInt("r", roomId);
    left.params.putInt("u", s.user.id());
    sendToRoom(room, left);
    room.room.removeUser(s.user.id());
    room.room.setUserCount(int(room.room.userIds().size()));
    s.roomIds.removeAll(roomId);
    if (s.conn)
        place(s.conn.data());

    // The anchor's session is gone for good: the live is over, and the viewers hear it as when he ends it.
    if (room.anchor == s.name() && room.live && (s.ending || !s.loggedIn))
        finishLive(room, QString());
    if (room.room.userIds().isEmpty() && !room.live && !room.permanent) {
        m_rooms.erase(roomId);
        return;
    }
    updateViewerCount(room);
    roomCountsDue(room);
}

void GameServer::roomCountsDue(LiveRoom& room)
{
    // The members hear the room's count once for all who came and went in this turn of the event loop, so a
    // crowd entering at once costs each member one count per turn, not one per newcomer.
    room.countsDue = true;
    if (m_roomCountsPosted)
        return;
    m_roomCountsPosted = true;
    QMetaObject::invokeMethod(this, &GameServer::sendRoomCounts, Qt::QueuedConnection);
}

void GameServer::sendRoomCounts()
{
    m_roomCountsPosted = false;
    QList<int> due;
    for (const auto& [id, r] : m_rooms) {
        if (r->countsDue)
            due.append(id);
    }
    for (int id : due) {
        LiveRoom* r = roomById(id); // a member dropped meanwhile may have taken the room along
        if (!r)
            continue;
        r->countsDue = false;
        if (std::exchange(r->viewerCountDue, false)) {
            if (std::optional<sfs::Variable> viewers = r->room.variable(QStringLiteral("viewercount")))
                sendRoomVariables(*r, {*viewers});
        }
        sfs::Message count = GameServerDetail::systemMessage(sfs::Message::kUserCountChange);
        count.params.putInt("r", id);
        count.params.putShort("uc", qint16(r->room.userCount()));
        count.params.putShort("sc", 0);
        sendToRoom(*r, count);
    }
}

void GameServer::updateViewerCount(LiveRoom& room)
{
    int viewers = int(room.room.userIds().size());
    if (const Session* anchor = room.anchor.isEmpty() ? nullptr : sessionByName(room.anchor);
        anchor && room.room.containsUser(anchor->user.id()))
        --viewers;
    std::optional<sfs::Variable> current = room.room.variable(QStringLiteral("viewercount"));
    if (current && current->toInt() == viewers)
        return;
    // The room holds the new count at once (a newcomer's join reply carries it); the members hear it with the
    // room's user count.
    room.room.setVariables({sfs::Variable::fromInt(QStringLiteral("viewercount"), viewers)});
    room.viewerCountDue = true;
    roomCountsDue(room);
    Q_EMIT viewerCountChanged(room.room.name(), room.anchor, viewers);
}

void GameServer::setRoomVariables(LiveRoom& room, const QList<sfs::Variable>& vars)
{
    room.room.setVariables(vars);
    sendRoomVariables(room, vars);
}

void GameServer::sendRoomVariables(LiveRoom& room, const QList<sfs::Variable>& vars)
{
    sfs::Array list;
    for (const sfs::Variable& v : vars)
        list.append(sfs::Value::fromArray(v.toArray(true)));
    sfs::Message m = GameServerDetail::systemMessage(sfs::Message::kSetRoomVariables);
    m.params.putInt("r", room.room.id());
    m.params.putArray("vl", std::move(list));
    sendToRoom(room, m);
}

const sfs::Value& GameServer::userRecord(const Session& s) const
{
    if (!s.record)
        s.record = sfs::Value::fromArray(s.user.toArray());
    return *s.record;
}

void GameServer::setUserVariable(Session& s, const sfs::Variable& variable)
{
    s.user.setVariable(variable);
    s.record.reset();
}

// ---- sending ---------------------------------------------------------------------------------------

void GameServer::sendTo(Session& s, const sfs::Message& m)
{
    if (!s.conn)
        return; // a lost session waiting for its resume misses what is sent meanwhile
    QString error;
    if (!s.conn->send(m, &error))
        qCWarning(lcDevGame) << "not sent to" << s.name() << ":" << error;
}

void GameServer::sendToRoom(LiveRoom& room, const sfs::Message& m, const Session* except)
{
    // One frame for every member whose link writes with the same options (all of them, unless the options
    // changed between their handshakes).
    QByteArray frame;
    std::optional<sfs::FrameOptions> encodedFor;
    bool refused = false;
    // A copy: a member dropped for what he left unread leaves the room (and may take it along) meanwhile.
    const QList<int> members = room.room.userIds();
    const QString roomName = room.room.name();
    for (int id : members) {
        Session* s = sessionByUserId(id);
        if (!s || s == except || !s->conn)
            continue; // a lost session waiting for its resume misses what is sent meanwhile
        const sfs::FrameOptions& options = s->conn->frameOptions();
        if (!encodedFor || encodedFor->compressionThreshold != options.compressionThreshold
            || encodedFor->maxMessageSize != options.maxMessageSize) {
            encodedFor = options;
            frame.clear();
            QString error;
            refused = !sfs::Codec::appendFrame(frame, m, options, &error);
            if (refused)
                qCWarning(lcDevGame) << "not sent to room" << roomName << ":" << error;
        }
        if (!refused)
            s->conn->sendRaw(frame);
    }
}

bool GameServer::sendExtension(const QString& userName, const QString& command, const sfs::Object& params, int roomId)
{
    Session* s = sessionByName(userName);
    if (!s)
        return false;
    sfs::Message m;
    m.controller = sfs::Message::kExtensionController;
    m.action = sfs::Message::kCallExtension;
    m.params.putString("c", command);
    m.params.putObject("p", params);
    if (roomId >= 0)
        m.params.putInt("r", roomId);
    sendTo(*s, m);
    return true;
}

void GameServer::sendExtensionToRoom(const QString& roomName, const QString& command, const sfs::Object& params)
{
    LiveRoom* r = roomByName(roomName);
    if (!r)
        return;
    sfs::Message m;
    m.controller = sfs::Message::kExtensionController;
    m.action = sfs::Message::kCallExtension;
    m.params.putString("c", command);
    m.params.putObject("p", params);
    m.params.putInt("r", r->room.id());
    sendToRoom(*r, m);
}

bool GameServer::replyJson(const QString& userName, const QString& command, const QJsonObject& data, int roomId)
{
    sfs::Object params;
    params.putString("s", GameServerDetail::compactJson(data));
    return sendExtension(userName, command, params, roomId);
}

void GameServer::broadcastJson(const QString& roomName, const QString& command, const QJsonObject& data)
{
    sfs::Object params;
    params.putString("s", GameServerDetail::compactJson(data));
    sendExtensionToRoom(roomName, command, params);
}

bool GameServer::replyError(const QString& userName, const QString& command, int code, const QString& message)
{
    sfs::Object params;
    params.putString("s", command);
    params.putInt("c", code);
    params.putString("m", message);
    return sendExtension(userName, QStringLiteral("error"), params);
}

bool GameServer::replySuccess(const QString& userName, const QString& command)
{
    sfs::Object params;
    params.putString("s", command);
    return sendExtension(userName, QStringLiteral("success"), params);
}

// ---- test controls and state ------------------------------------------------------------------------

bool GameServer::kick(const QString& userName, DisconnectReason reason)
{
    Session* s = sessionByName(userName);
    if (!s)
        return false;
    sfs::Message m = GameServerDetail::systemMessage(sfs::Message::kClientDisconnection);
    m.params.putByte("dr", qint8(reason));
    sendTo(*s, m);
    GameConnection* conn = s->conn;
    if (conn) {
        detach(conn);
        conn->disconnect(this);
        // Connected first: writing what waits may find the peer gone and close the link at once.
        connect(conn, &GameConnection::closed, conn, &QObject::deleteLater);
        conn->closeGracefully();
        s->conn.clear();
    }
    endSession(s->id);
    return true;
}

bool GameServer::cutSocket(const QString& userName, bool keepSession)
{
    Session* s = sessionByName(userName);
    if (!s || !s->conn)
        return false;
    if (!keepSession) {
        endSession(s->id);
        return true;
    }
    s->conn->abort(); // onClosed() keeps the session for its resume
    return true;
}

bool GameServer::sendRaw(const QString& userName, const QByteArray& bytes)
{
    Session* s = sessionByName(userName);
    if (!s || !s->conn)
        return false;
    s->conn->sendRaw(bytes);
    return true;
}

bool GameServer::isLoggedIn(const QString& userName) const
{
    return sessionByName(userName) != nullptr;
}

bool GameServer::isConnected(const QString& userName) const
{
    Session* s = sessionByName(userName);
    return s && s->conn;
}

QStringList GameServer::roomNames() const
{
    QStringList out;
    for (const auto& [id, r] : m_rooms)
        out.append(r->room.name());
    return out;
}

std::optional<sfs::Room> GameServer::room(const QString& roomName) const
{
    LiveRoom* r = roomByName(roomName);
    if (!r)
        return std::nullopt;
    return r->room;
}

QStringList GameServer::usersInRoom(const QString& roomName) const
{
    QStringList out;
    LiveRoom* r = roomByName(roomName);
    if (!r)
        return out;
    for (int id : r->room.userIds()) {
        if (const Session* s = sessionByUserId(id))
            out.append(s->name());
    }
    return out;
}

bool GameServer::isBanned(const QString& roomName, const QString& userName) const
{
    LiveRoom* r = roomByName(roomName);
    return r && r->banned.contains(userName);
}

GameServer::Session* GameServer::sessionByName(const QString& userName) const
{
    return m_sessionByName.value(userName);
}

GameServer::Session* GameServer::sessionByUserId(int userId) const
{
    return m_sessionByUserId.value(userId);
}

void GameServer::setLoggedIn(Session& s, const sfs::User& user)
{
    setLoggedOut(s);
    s.loggedIn = true;
    if (s.conn)
        s.conn->setReadLimit(m_options.maxMessageSize);
    s.user = user;
    s.record.reset();
    m_sessionByName.insert(s.name(), &s);
    m_sessionByUserId.insert(s.user.id(), &s);
    if (s.conn)
        place(s.conn.data());
}

void GameServer::setLoggedOut(Session& s)
{
    if (!s.loggedIn)
        return;
    s.loggedIn = false;
    if (s.conn)
        s.conn->setReadLimit(m_options.maxLoginMessageSize);
    if (m_sessionByName.value(s.name()) == &s)
        m_sessionByName.remove(s.name());
    if (m_sessionByUserId.value(s.user.id()) == &s)
        m_sessionByUserId.remove(s.user.id());
    if (s.conn)
        place(s.conn.data());
}

GameServer::Session* GameServer::sessionById(int sessionId) const
{
    auto it = m_sessions.find(sessionId);
    return it == m_sessions.end() ? nullptr : it->second.get();
}

GameServer::LiveRoom* GameServer::roomById(int id) const
{
    auto it = m_rooms.find(id);
    return it == m_rooms.end() ? nullptr : it->second.get();
}

GameServer::LiveRoom* GameServer::roomNamedBy(const sfs::Object& p, std::string_view key) const
{
    const std::optional<qint64> id = p.toWholeNumber(key, 0, std::numeric_limits<int>::max());
    return id ? roomById(int(*id)) : nullptr;
}

GameServer::LiveRoom* GameServer::roomByName(const QString& name) const
{
    for (const auto& [id, r] : m_rooms) {
        if (r->room.name() == name)
            return r.get();
    }
    return nullptr;
}

GameServer::LiveRoom* GameServer::liveRoomOf(const Session& s) const
{
    for (int id : s.roomIds) {
        LiveRoom* r = roomById(id);
        if (r && r->room.name().startsWith(GameServerDetail::kLivePrefix))
            return r;
    }
    return nullptr;
}

} // namespace devserver
