/*
 * Drives one game-server session over a QTcpSocket through the states Idle, Connecting,
 * Handshaking, Connected, Reconnecting and Closing, and keeps a cache of the user, zone, rooms and
 * users built from the server's messages. Socket signals advance the state machine. Incoming bytes
 * go through m_reader, which cuts them into frames, then Codec::decodeMessage, then dispatch(),
 * whose handlers update the cache and emit signals. Outgoing requests are built as Message objects
 * and framed by Codec::appendFrame with the options the handshake negotiated. Retry, window and
 * close delays share base::Clock::shared() through arm() and disarm(). m_generation is bumped
 * whenever a connection is dropped or replaced, so a read loop still walking frames of the old
 * connection stops.
 */
#include "sfs/Client.h"
#include "base/Clock.h"
#include "sfs/ErrorCodes.h"
#include <QSysInfo>
#include <QTcpSocket>
#include <QTimer>

namespace sfs {

// The socket is a child of this object, so Qt deletes it with the client. LowDelayOption disables
// Nagle's algorithm, so small request frames leave at once instead of being batched. The default
// description carries the OS product version and can be replaced before connecting.
Client::Client(QObject* parent) : QObject(parent), m_socket(new QTcpSocket(this))
{
    m_clientDescription = QStringLiteral("IOS version: %1").arg(QSysInfo::productVersion());
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::connected, this, &Client::onSocketConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &Client::onSocketClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &Client::onSocketError);
    connect(m_socket, &QTcpSocket::readyRead, this, &Client::onReadyRead);
}

Client::~Client()
{
    // Cancels every clock callback bound to this object, so no retry, deadline or close lambda
    // runs after destruction.
    base::Clock::shared().cancelAll(this);
    // The socket's signals are cut before the abort, so nothing the abort raises reaches a handler
    // of the half-destroyed client.
    m_socket->disconnect(this);
    m_socket->abort();
}

// Cancels whatever the slot held before scheduling, so each of the three timer slots has at most
// one pending callback, and a repeated arm simply moves it.
void Client::arm(int& timer, qint64 ms, std::function<void()> fn)
{
    base::Clock& clock = base::Clock::shared();
    clock.cancel(timer);
    timer = clock.afterDelay(this, ms, std::move(fn));
}

void Client::disarm(int& timer)
{
    base::Clock::shared().cancel(timer);
    // Zero marks the slot as empty.
    timer = 0;
}

bool Client::connectToServer(const QString& host, int port)
{
    // Bad arguments are checked before the state, so they are reported even while a connection
    // exists. The failure signal is posted through the event loop so callers can connect their
    // slots after the call returns, and the QPointer drops it if the client is deleted meanwhile.
    if (host.isEmpty() || port < 0 || port > 65535) {
        QPointer<Client> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                Q_EMIT self->connected(false, QStringLiteral("Invalid host or port"));
        });
        return false;
    }
    if (m_state != State::Idle)
        return false;
    // Clears the previous session's cache, token and limits before the new host is stored.
    resetSession();
    m_host = host;
    m_port = port;
    m_reconnectAttempt = false;
    m_state = State::Connecting;
    // Invalidates any read loop still handling data of an earlier connection.
    ++m_generation;
    m_socket->abort();
    m_socket->connectToHost(host, quint16(port));
    return true;
}

void Client::disconnectFromServer()
{
    // Reconnecting, or an in-flight reconnection attempt, ends at once with
    // connectionLost("manual"). A first attempt whose socket is not open yet ends silently in
    // Idle. Handshaking with an open socket, and Connected, go on to the delayed close.
    switch (m_state) {
    case State::Idle:
    case State::Closing: return;
    case State::Reconnecting: lose(QStringLiteral("manual")); return;
    case State::Connecting:
    case State::Handshaking:
        if (m_reconnectAttempt) {
            lose(QStringLiteral("manual"));
            return;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            // Nothing is open yet: drop the attempt quietly.
            m_state = State::Idle;
            ++m_generation;
            m_socket->abort();
            resetSession();
            return;
        }
        break;
    case State::Connected: break;
    }
    if (m_state == State::Connected && m_reconnectionSeconds > 0) {
        Message bye;
        bye.action = Message::kManualDisconnection;
        // Uses sendNow() because the state is about to change. flush() pushes the frame into the
        // socket before the close delay starts.
        sendNow(bye);
        m_socket->flush();
    }
    // While Closing, onReadyRead() ignores data and onSocketClosed() ignores the close, so only
    // finishClose() or another lose() ends the session.
    m_state = State::Closing;
    arm(m_closeTimer, kCloseDelayMs, [this] { finishClose(); });
}

void Client::finishClose()
{
    // Only acts if nothing else ended or changed the session during the delay.
    if (m_state != State::Closing)
        return;
    lose(QStringLiteral("manual"));
}

bool Client::login(const QString& zone, const QString& userName, const QString& password, const Object& params)
{
    Message m;
    m.action = Message::kLogin;
    // Keys are the protocol's short names. The caller's params go nested under "p".
    m.params.putString("zn", zone);
    m.params.putString("un", userName);
    m.params.putString("pw", password);
    m.params.putObject("p", params);
    return send(m);
}

bool Client::logout()
{
    Message m;
    m.action = Message::kLogout;
    return send(m);
}

bool Client::joinRoom(const QString& name, const QString& password, int roomIdToLeave, bool asSpectator)
{
    // An empty name is refused without sending anything.
    if (name.isEmpty())
        return false;
    Message m;
    m.action = Message::kJoinRoom;
    m.params.putString("n", name);
    // Optional fields are added only when set: a non-empty password, a room id of 0 or more, and
    // the spectator flag when true.
    if (!password.isEmpty())
        m.params.putString("p", password);
    if (roomIdToLeave >= 0)
        m.params.putInt("rl", roomIdToLeave);
    if (asSpectator)
        m.params.putBool("sp", true);
    return send(m);
}

bool Client::leaveRoom(int roomId)
{
    Message m;
    m.action = Message::kLeaveRoom;
    m.params.putInt("r", roomId);
    return send(m);
}

bool Client::sendPublicMessage(const QString& text, int roomId)
{
    // Needs a login, because the sender's own id goes in the message.
    if (!m_me)
        return false;
    Message m;
    m.action = Message::kGenericMessage;
    m.params.putByte("t", Message::kPublicMessageType);
    m.params.putInt("r", roomId);
    m.params.putInt("u", m_me->id());
    m.params.putString("m", text);
    return send(m);
}

bool Client::sendExtensionRequest(const QString& command, const Object& params, int roomId)
{
    Message m;
    m.controller = Message::kExtensionController;
    m.action = Message::kCallExtension;
    // Room for the three entries that follow.
    m.params.reserve(3);
    m.params.putString("c", command);
    m.params.putInt("r", roomId);
    m.params.putObject("p", params);
    return send(m);
}

bool Client::send(const Message& message)
{
    // Public requests go out only while Connected. Internal frames sent during the handshake or
    // the close use sendNow() directly.
    if (m_state != State::Connected)
        return false;
    return sendNow(message);
}

bool Client::sendNow(const Message& message)
{
    QByteArray frame;
    QString error;
    // m_options carries the compression threshold and size limit from the handshake reply. An
    // encoding failure sends nothing and reports the text through errorOccurred().
    if (!Codec::appendFrame(frame, message, m_options, &error)) {
        Q_EMIT errorOccurred(error);
        return false;
    }
    m_socket->write(frame);
    return true;
}

std::optional<User> Client::mySelf() const
{
    return m_me;
}

std::optional<Room> Client::lastJoinedRoom() const
{
    if (m_joined.isEmpty())
        return std::nullopt;
    // Empty when that room has since been removed from m_rooms.
    return roomById(m_joined.last());
}

QList<Room> Client::joinedRooms() const
{
    QList<Room> out;
    for (int id : m_joined)
        out.append(m_rooms.value(id));
    return out;
}

std::optional<Room> Client::roomById(int id) const
{
    auto it = m_rooms.constFind(id);
    if (it == m_rooms.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<Room> Client::roomByName(const QString& name) const
{
    // Linear scan in hash order: if two rooms share a name, which one is returned is unspecified.
    for (const Room& r : m_rooms) {
        if (r.name() == name)
            return r;
    }
    return std::nullopt;
}

std::optional<User> Client::userById(int id) const
{
    auto it = m_users.constFind(id);
    if (it == m_users.constEnd())
        return std::nullopt;
    return *it;
}

// ---- connection life ------------------------------------------------------------------------------

void Client::onSocketConnected()
{
    // Ignores a connect that arrives after the attempt was dropped or replaced.
    if (m_state != State::Connecting)
        return;
    m_state = State::Handshaking;
    // Reconnection attempts keep the session cache but not the reader: leftover bytes and the
    // previous handshake's frame limit are cleared until the new reply sets them.
    m_reader.reset();
    m_reader.setMaxFrameSize(FrameReader::kDefaultMaxFrameSize);
    sendHandshake();
}

void Client::sendHandshake()
{
    Message m;
    m.action = Message::kHandshake;
    m.params.putString("api", QString::fromLatin1(kApiVersion));
    m.params.putString("cl", m_clientDescription);
    // Only a reconnection attempt carries the token, which asks the server to resume the kept
    // session. A first handshake has none.
    if (m_reconnectAttempt && !m_token.isEmpty())
        m.params.putString("rt", m_token);
    // sendNow(), because the state is Handshaking, not Connected.
    sendNow(m);
}

void Client::onSocketError()
{
    // Failures to connect end here (no disconnected() follows); losses of an open socket end in
    // onSocketClosed().
    if (m_state == State::Connecting)
        connectionFailed(m_socket->errorString());
}

void Client::onSocketClosed()
{
    // Only the loss of an established session can start a reconnection. Losses during connect or
    // handshake count as a failed attempt.
    switch (m_state) {
    case State::Idle:
    case State::Closing:
    case State::Reconnecting: return;
    case State::Connecting:
    case State::Handshaking: connectionFailed(QStringLiteral("Connection closed before the handshake completed")); return;
    case State::Connected: break;
    }
    // A window of 0 or less means the server keeps nothing, so the session is simply lost.
    if (m_reconnectionSeconds <= 0) {
        lose(QStringLiteral("unknown"));
        return;
    }
    m_state = State::Reconnecting;
    m_lostAt = base::Clock::shared().now();
    m_unansweredResumes = 0;
    m_reader.reset();
    // The deadline covers the whole window from the loss, for example 10000 ms for a 10-second
    // window, however many attempts run meanwhile. isReconnecting() is also true while an attempt
    // is connecting or handshaking.
    arm(m_attemptDeadline, qint64(m_reconnectionSeconds) * 1000, [this] {
        if (isReconnecting())
            lose(QStringLiteral("unknown"));
    });
    arm(m_retryTimer, kRetryIntervalMs, [this] { attemptReconnection(); });
    Q_EMIT connectionRetry();
}

void Client::connectionFailed(const QString& message)
{
    if (m_reconnectAttempt) {
        // This attempt failed; the next one comes a second later. A handshake it sent may still reach the
        // server (a stalled one reads it when it goes on).
        if (m_state == State::Handshaking)
            ++m_unansweredResumes;
        retryLater();
        return;
    }
    // A failed first connection leaves nothing to keep: the socket, cache and token are dropped
    // before the signal.
    m_state = State::Idle;
    ++m_generation;
    m_socket->abort();
    resetSession();
    Q_EMIT connected(false, message);
}

void Client::retryLater()
{
    // Aborted before the state changes, so a stalled attempt's socket cannot deliver anything
    // later.
    m_socket->abort();
    m_state = State::Reconnecting;
    arm(m_retryTimer, kRetryIntervalMs, [this] { attemptReconnection(); });
}

void Client::resumeRefused()
{
    if (m_unansweredResumes > 0) {
        // An earlier attempt's handshake, read by the server before this one, may have taken the session: it
        // is the server's answer to that attempt, which this one replaced, so the next attempt asks again.
        m_unansweredResumes = 0;
        retryLater();
        return;
    }
    // Zeroing the window means a later loss is not resumed until a login reply sets it again.
    m_reconnectionSeconds = 0;
    lose(QStringLiteral("unknown"));
}

void Client::attemptReconnection()
{
    if (m_state != State::Reconnecting)
        return;
    // Time left in the window at this attempt. For example, a 10 s window with 9.3 s already gone
    // leaves 700 ms, which is under a second, so the session is given up instead of starting an
    // attempt that cannot finish.
    qint64 left = qint64(m_reconnectionSeconds) * 1000 - (base::Clock::shared().now() - m_lostAt);
    if (left < 1000) {
        lose(QStringLiteral("unknown"));
        return;
    }
    m_reconnectAttempt = true;
    m_state = State::Connecting;
    ++m_generation;
    m_socket->abort();
    m_socket->connectToHost(m_host, quint16(m_port));
}

void Client::lose(const QString& reason)
{
    // Idle and a new generation come first, so the running read loop and any socket signal raised
    // by the abort find nothing to do.
    m_state = State::Idle;
    m_unansweredResumes = 0;
    ++m_generation;
    disarm(m_retryTimer);
    disarm(m_attemptDeadline);
    disarm(m_closeTimer);
    m_socket->abort();
    resetSession();
    // Emitted after all cleanup, so slots see an Idle client and may call connectToServer() again.
    Q_EMIT connectionLost(reason);
}

void Client::protocolFailure(const QString& message)
{
    Q_EMIT errorOccurred(message);
    // The error is reported even when Idle, but only a live session is torn down.
    if (m_state != State::Idle)
        lose(QStringLiteral("unknown"));
}

void Client::resetSession()
{
    // Host, port, the reconnection window and the timers are left alone. lose() handles the
    // timers.
    m_reconnectAttempt = false;
    m_token.clear();
    m_options = FrameOptions();
    m_reader.reset();
    m_reader.setMaxFrameSize(FrameReader::kDefaultMaxFrameSize);
    m_me.reset();
    m_zone.clear();
    m_rooms.clear();
    m_joined.clear();
    m_users.clear();
}

void Client::onReadyRead()
{
    // Reads everything even when the data is ignored, so the socket's buffer is drained.
    QByteArray data = m_socket->readAll();
    if (m_state == State::Idle || m_state == State::Closing || m_state == State::Reconnecting)
        return;
    m_reader.append(data);
    QPointer<Client> self(this);
    // Each dispatched signal may delete the client, drop the session or start a new one. The
    // checks at the top of each pass stop the loop before it hands frames of an ended connection
    // to the new one.
    const quint64 generation = m_generation;
    for (;;) {
        if (!self || m_generation != generation || m_state == State::Idle || m_state == State::Closing)
            return;
        FrameReader::Result r = m_reader.next();
        if (r == FrameReader::Result::NeedMore)
            return;
        if (r == FrameReader::Result::Fatal) {
            protocolFailure(m_reader.errorString());
            return;
        }
        // A dropped frame was skipped by the reader. The next frame can still be read, so the loop
        // goes on.
        if (r == FrameReader::Result::Dropped) {
            Q_EMIT errorOccurred(m_reader.errorString());
            continue;
        }
        Message message;
        QString error;
        bool fatal = false;
        // Only decoding errors marked fatal, such as too deep nesting, end the session. Others
        // lose just this message.
        if (!Codec::decodeMessage(m_reader.payload(), message, &error, &fatal)) {
            if (fatal) {
                protocolFailure(error);
                return;
            }
            Q_EMIT errorOccurred(error);
            continue;
        }
        dispatch(message);
    }
}

// ---- messages ---------------------------------------------------------------------------------------

void Client::dispatch(Message& message)
{
    // Anything else that arrives before the reply is dropped.
    if (m_state == State::Handshaking) {
        // Only the handshake reply is expected before the handshake completes.
        if (message.controller == Message::kSystemController && message.action == Message::kHandshake)
            handleHandshake(message.params);
        else if (message.controller == Message::kSystemController && message.action == Message::kReconnectionFailure)
            m_reconnectAttempt ? resumeRefused() : lose(QStringLiteral("unknown"));
        return;
    }
    if (message.controller == Message::kExtensionController) {
        // Missing fields become an empty command, an empty object and room -1.
        const Value* c = message.params.value("c");
        const Object* p = message.params.object("p");
        int roomId = message.params.toInt("r", -1);
        Q_EMIT extensionResponse(c ? c->toString() : QString(), p ? *p : Object(), roomId);
        return;
    }
    handleSystem(message);
}

void Client::handleSystem(Message& message)
{
    const Object& p = message.params;
    switch (message.action) {
    // A repeated handshake reply is ignored.
    case Message::kHandshake: return; // a second reply changes nothing
    case Message::kLogin: handleLogin(p); return;
    case Message::kLogout:
        // Logout clears the cached user, zone, rooms and users but keeps the connection and the
        // resume token.
        m_me.reset();
        m_zone.clear();
        m_rooms.clear();
        m_joined.clear();
        m_users.clear();
        Q_EMIT loggedOut();
        return;
    case Message::kJoinRoom: handleJoin(p); return;
    case Message::kGenericMessage: handleGenericMessage(p); return;
    case Message::kSetRoomVariables: handleRoomVariables(p); return;
    case Message::kSetUserVariables: handleUserVariables(p); return;
    case Message::kUserEnterRoom: handleUserEnter(p); return;
    case Message::kUserCountChange: {
        // Counts for a room not in the cache are ignored.
        auto it = m_rooms.find(p.toInt("r", -1));
        if (it == m_rooms.end())
            return;
        it->setUserCount(p.toInt("uc"));
        it->setSpectatorCount(p.toInt("sc"));
        Q_EMIT userCountChanged(*it, it->userCount(), it->spectatorCount());
        return;
    }
    case Message::kUserLost: handleUserLost(p); return;
    case Message::kRoomLost: {
        int id = p.toInt("r", -1);
        // The room is removed from the cache and from the joined list together.
        m_rooms.remove(id);
        m_joined.removeAll(id);
        return;
    }
    case Message::kUserExitRoom: handleUserExit(p); return;
    case Message::kClientDisconnection: handleDisconnection(p); return;
    case Message::kReconnectionFailure:
        // The server refused to resume, so the window is zeroed before the session is dropped.
        m_reconnectionSeconds = 0;
        lose(QStringLiteral("unknown"));
        return;
    default: return;
    }
}

void Client::handleHandshake(const Object& p)
{
    // An error code in the reply is a refused handshake. On a reconnection attempt it is treated
    // as a refused resume.
    if (p.contains("ec")) {
        QString error = ErrorCodes::message(p.toInt("ec"), p.toStringList("ep"));
        if (m_reconnectAttempt)
            resumeRefused();
        else
            connectionFailed(error);
        return;
    }
    // Only the first handshake's token is kept: a resumed session keeps the token it started with.
    if (!m_reconnectAttempt)
        m_token = p.toString("tk");
    if (p.contains("ct"))
        m_options.compressionThreshold = p.toLongLong("ct");
    if (p.contains("ms")) {
        // The server's limit applies to what we read too, but never above our own ceiling: a frame header
        // must not be able to make us reserve more than that.
        const qint64 ms = p.toLongLong("ms");
        // A size of 0 or less is ignored and the defaults stay.
        if (ms > 0) {
            m_options.maxMessageSize = qMin<qint64>(ms, FrameReader::kDefaultMaxFrameSize);
            m_reader.setMaxFrameSize(m_options.maxMessageSize);
        }
    }
    // Set before the signals so their slots can send requests at once.
    m_state = State::Connected;
    if (m_reconnectAttempt) {
        // Reconnection ends here: attempts, the unanswered count and both timers are cleared.
        m_reconnectAttempt = false;
        m_unansweredResumes = 0;
        disarm(m_retryTimer);
        disarm(m_attemptDeadline);
        Q_EMIT connectionResumed();
    } else {
        Q_EMIT connected(true, QString());
    }
}

void Client::handleLogin(const Object& p)
{
    if (p.contains("ec")) {
        // A failed login keeps the connection, and the cache is unchanged.
        int code = p.toInt("ec");
        Q_EMIT loginFailed(ErrorCodes::message(code, p.toStringList("ep")), code);
        return;
    }
    User me(p.toInt("id"), p.toString("un"));
    me.setPrivilegeId(p.toInt("pi"));
    // m_me is set before loggedIn() is emitted, so slots can send public messages at once.
    m_me = me;
    m_zone = p.toString("zn");
    m_users.insert(me.id(), me);
    if (p.contains("rs"))
        m_reconnectionSeconds = p.toInt("rs");
    if (const Array* list = p.array("rl")) {
        for (const Value& item : *list) {
            const Array* rec = item.toArray();
            QString error;
            // A malformed room record is reported and skipped. The remaining rooms are still
            // cached.
            std::optional<Room> room = rec ? Room::fromArray(*rec, &error) : std::nullopt;
            if (room)
                m_rooms.insert(room->id(), *room);
            else
                Q_EMIT errorOccurred(rec ? error : QStringLiteral("Invalid room record"));
        }
    }
    const Object* data = p.object("p");
    Q_EMIT loggedIn(me, m_zone, data ? *data : Object());
}

void Client::handleJoin(const Object& p)
{
    if (p.contains("ec")) {
        int code = p.toInt("ec");
        Q_EMIT roomJoinFailed(ErrorCodes::message(code, p.toStringList("ep")), code);
        return;
    }
    const Array* rec = p.array("r");
    QString error;
    // Without a valid room record the join changes nothing.
    std::optional<Room> room = rec ? Room::fromArray(*rec, &error) : std::nullopt;
    if (!room) {
        Q_EMIT errorOccurred(rec ? error : QStringLiteral("Invalid room record"));
        return;
    }
    if (const Array* list = p.array("ul")) {
        for (const Value& item : *list) {
            const Array* urec = item.toArray();
            std::optional<User> user = urec ? User::fromArray(*urec, &error) : std::nullopt;
            if (!user) {
                Q_EMIT errorOccurred(urec ? error : QStringLiteral("Invalid user record"));
                continue;
            }
            // The join's own record of this user replaces m_me, so it carries any variables the
            // server sent.
            if (m_me && user->id() == m_me->id())
                m_me = *user;
            m_users.insert(user->id(), *user);
            room->addUser(user->id());
        }
    }
    // This user is always counted as a member, even when the list left them out.
    if (m_me)
        room->addUser(m_me->id());
    m_rooms.insert(room->id(), *room);
    // Removing and appending moves a rejoined room to the end, which is where lastJoinedRoom()
    // looks.
    m_joined.removeAll(room->id());
    m_joined.append(room->id());
    Q_EMIT roomJoined(*room);
}

void Client::handleUserEnter(const Object& p)
{
    auto it = m_rooms.find(p.toInt("r", -1));
    const Array* rec = p.array("u");
    // Entries for rooms not in the cache are ignored silently.
    if (it == m_rooms.end() || !rec)
        return;
    QString error;
    std::optional<User> user = User::fromArray(*rec, &error);
    if (!user) {
        Q_EMIT errorOccurred(error);
        return;
    }
    m_users.insert(user->id(), *user);
    it->addUser(user->id());
    Q_EMIT userEnteredRoom(*user, *it);
}

void Client::handleUserExit(const Object& p)
{
    int roomId = p.toInt("r", -1);
    int userId = p.toInt("u", -1);
    auto it = m_rooms.find(roomId);
    if (it == m_rooms.end())
        return;
    it->removeUser(userId);
    // Looked up before anything is forgotten. An unknown user becomes a record with the id and an
    // empty name.
    User user = m_users.value(userId, User(userId, QString()));
    // The copy is taken after the leaving user is removed but before the room's members are
    // cleared, so the signal shows who remained.
    Room room = *it;
    bool isMe = m_me && m_me->id() == userId;
    // Members are known while they are in a room this client is in: the members of a room it left are no
    // longer told to it, so they are forgotten with it (else every user ever met stays known).
    auto forgetUnlessJoined = [this](int id) {
        if (m_me && m_me->id() == id)
            return;
        for (int joined : std::as_const(m_joined)) {
            const auto room = m_rooms.constFind(joined);
            if (room != m_rooms.cend() && room->containsUser(id))
                return;
        }
        m_users.remove(id);
    };
    if (isMe) {
        // The room leaves m_joined and loses its members before the forgetting pass, so users seen
        // only in this room are dropped while those still sharing a joined room stay.
        m_joined.removeAll(roomId);
        const QList<int> members = it->userIds();
        for (int id : members)
            it->removeUser(id);
        for (int id : members)
            forgetUnlessJoined(id);
    } else {
        forgetUnlessJoined(userId);
    }
    Q_EMIT userLeftRoom(user, room);
}

void Client::handleUserLost(const Object& p)
{
    int userId = p.toInt("u", -1);
    // Same fallback as in handleUserExit(): the id with an empty name.
    User user = m_users.value(userId, User(userId, QString()));
    m_users.remove(userId);
    QList<Room> left;
    // Rooms are copied after the removal, so each signal shows the room without the lost user.
    for (Room& r : m_rooms) {
        if (r.containsUser(userId)) {
            r.removeUser(userId);
            left.append(r);
        }
    }
    QPointer<Client> self(this);
    for (const Room& r : left) {
        Q_EMIT userLeftRoom(user, r);
        // A slot may delete the client. The remaining signals are then skipped.
        if (!self)
            return;
    }
}

void Client::handleGenericMessage(const Object& p)
{
    // Only public messages are handled. Other message types are ignored.
    if (p.toInt("t", -1) != Message::kPublicMessageType)
        return;
    auto it = m_rooms.constFind(p.toInt("r", -1));
    if (it == m_rooms.constEnd())
        return;
    int senderId = p.toInt("u", -1);
    // A sender not in the cache becomes a record with the id and an empty name.
    User sender = m_users.value(senderId, User(senderId, QString()));
    const Object* data = p.object("p");
    Q_EMIT publicMessageReceived(sender, p.toString("m"), *it, data ? *data : Object());
}

QList<Variable> Client::readVariables(const Array* list)
{
    QList<Variable> vars;
    if (!list)
        return vars;
    for (const Value& item : *list) {
        const Array* rec = item.toArray();
        QString error;
        // Malformed variable records are reported and skipped. A missing list gives an empty
        // result.
        std::optional<Variable> v = rec ? Variable::fromArray(*rec, &error) : std::nullopt;
        if (v)
            vars.append(*v);
        else
            Q_EMIT errorOccurred(rec ? error : QStringLiteral("Invalid variable record"));
    }
    return vars;
}

void Client::handleRoomVariables(const Object& p)
{
    auto it = m_rooms.find(p.toInt("r", -1));
    if (it == m_rooms.end())
        return;
    // The names returned by the room's setVariables() are passed on to the signal.
    QStringList names = it->setVariables(readVariables(p.array("vl")));
    Q_EMIT roomVariablesUpdated(*it, names);
}

void Client::handleUserVariables(const Object& p)
{
    int userId = p.toInt("u", -1);
    auto it = m_users.find(userId);
    if (it == m_users.end())
        return;
    QStringList names = it->setVariables(readVariables(p.array("vl")));
    // m_me is a separate copy, so it is refreshed when this client's own variables change.
    if (m_me && m_me->id() == userId)
        m_me = *it;
    Q_EMIT userVariablesUpdated(*it, names);
}

void Client::handleDisconnection(const Object& p)
{
    static const char* const reasons[] = {"idle", "kick", "ban"};
    int code = p.toInt("dr", -1);
    // Codes 0 to 2 map to the names in the table. Any other code, or a missing one, gives
    // "unknown".
    QString reason = code >= 0 && code < 3 ? QString::fromLatin1(reasons[code]) : QStringLiteral("unknown");
    // A server-side kick, ban or idle disconnection is final: zeroing the window prevents a
    // reconnection.
    m_reconnectionSeconds = 0;
    lose(reason);
}

} // namespace sfs
