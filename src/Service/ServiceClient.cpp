/*
 * Wraps one sfs::Client as a process-wide link that logs a user into a zone and keeps the
 * connection alive. login either connects or reuses the socket, and connectAndLogin then sends the
 * login request from onConnected. The login counts as done only when the "serverready" reply
 * arrives; that sets isLogin, answers the stored and waiting completions and starts the
 * keepconnection heartbeats. m_isLogining, m_isLogin and m_connectWhenClosed are shared by every
 * loss path: disconnect, heartbeat time-outs, network loss and socket loss each clear them and
 * answer any login under way. Room events go to the public callback members, and other extension
 * replies go to registered handlers or are posted as notifications.
 */
#include "Service/ServiceClient.h"

#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "Service/ServiceResponseHandler.h"
#include "Utils/HMTool.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/Log.h"
#include "kit/NotificationCenter.h"
#include "kit/Timer.h"
#include "sfs/Client.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <memory>
#include <utility>

namespace ServiceClientDetail {

const QString kKeepConnection = QStringLiteral("keepconnection");
const QString kServerReady = QStringLiteral("serverready");
const QString kError = QStringLiteral("error");
const QString kSuccess = QStringLiteral("success");
const QString kUserLogin = QStringLiteral("userlogin");
const QString kManual = QStringLiteral("manual");
const QString kUnknown = QStringLiteral("unknown");
const QString kConnectFailed = QStringLiteral("Connect to server failed");
const QString kLoginReplaced = QStringLiteral("Login replaced by another login");
const QString kConnectionLost = QStringLiteral("Connection lost");
const QString kLoginCancelled = QStringLiteral("Login cancelled");

// Guards only creating, reading and clearing the shared instance pointer, not the client's own
// state.
QMutex& instanceLock()
{
    static QMutex lock;
    return lock;
}

// A QPointer, so it reads null once the client is deleted and sharedInstance then builds a fresh
// one.
QPointer<ServiceClient>& instance()
{
    static QPointer<ServiceClient> client;
    return client;
}

// The reply's string parameter, or a null text when it is absent (an empty text when it is empty).
QString replyText(const sfs::Object& params, std::string_view key)
{
    const sfs::Value* v = params.value(key);
    if (!v)
        return QString();
    const QString text = v->toString();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace ServiceClientDetail

// Created lazily on first use and again after each purgeInstance.
ServiceClient* ServiceClient::sharedInstance()
{
    QMutexLocker locker(&ServiceClientDetail::instanceLock());
    QPointer<ServiceClient>& client = ServiceClientDetail::instance();
    if (!client)
        client = new ServiceClient();
    return client;
}

void ServiceClient::purgeInstance()
{
    // Taken out and cleared under the lock, so a concurrent sharedInstance builds a new client
    // while this one is torn down outside the lock.
    QPointer<ServiceClient> client;
    {
        QMutexLocker locker(&ServiceClientDetail::instanceLock());
        client = ServiceClientDetail::instance();
        ServiceClientDetail::instance().clear();
    }
    if (!client)
        return;
    // Nobody is answered from a link being dropped: its callers' screens are going too.
    client->m_loginCompletion = nullptr;
    client->m_waitingCompletions.clear();
    // Completions are already cleared, so the kLoginCancelled report from disconnect reaches
    // nobody and posts no notification.
    client->disconnect();
    client->cleanup();
    // A purged link says nothing more: no reachability, no events of the closing socket.
    kit::NotificationCenter::defaultCenter().removeObserver(client.data());
    client->m_client->QObject::disconnect(client.data());
    // Deferred deletion lets any of this client's methods still on the stack return before the
    // object goes.
    client->deleteLater();
}

ServiceClient::ServiceClient(QObject* parent) : QObject(parent), m_client(new sfs::Client(this))
{
    m_client->setReconnectionSeconds(kDefaultReconnectionSeconds);
    // The local clock stands in until a keepconnection reply carries the server's timestamp.
    m_serverTime = QDateTime::currentSecsSinceEpoch();

    connect(m_client, &sfs::Client::connected, this, &ServiceClient::onConnected);
    connect(m_client, &sfs::Client::connectionLost, this, &ServiceClient::onConnectionLost);
    connect(m_client, &sfs::Client::connectionRetry, this, &ServiceClient::onConnectionRetry);
    connect(m_client, &sfs::Client::connectionResumed, this, &ServiceClient::onConnectionResumed);
    connect(m_client, &sfs::Client::loggedIn, this, [this](const sfs::User& user) { onLoggedIn(user); });
    connect(m_client, &sfs::Client::loginFailed, this, [this](const QString& error) { loginFailed(error); });
    connect(m_client, &sfs::Client::roomJoined, this, &ServiceClient::onRoomJoined);
    // A failed join reaches joinRoomCompletion with the error and an empty room name; a successful
    // one goes through onRoomJoined.
    connect(m_client, &sfs::Client::roomJoinFailed, this, [this](const QString& error) {
        if (joinRoomCompletion)
            joinRoomCompletion(error, QString());
    });
    connect(m_client, &sfs::Client::roomVariablesUpdated, this,
            [this](const sfs::Room& room) { onRoomVariablesUpdated(room); });
    connect(m_client, &sfs::Client::userEnteredRoom, this, &ServiceClient::onUserEnteredRoom);
    connect(m_client, &sfs::Client::userLeftRoom, this, &ServiceClient::onUserLeftRoom);
    connect(m_client, &sfs::Client::publicMessageReceived, this,
            [this](const sfs::User& sender, const QString& message, const sfs::Room& room) {
                onPublicMessage(sender, message, room);
            });
    connect(m_client, &sfs::Client::extensionResponse, this,
            [this](const QString& command, const sfs::Object& params) { onExtensionResponse(command, params); });

    // A network that became unreachable ends the link at once.
    kit::NotificationCenter::defaultCenter().addObserver(
        this, HMTool::kNetworkStatusChange, [this](const kit::Notification& n) {
            if (n.object.toString() == HMTool::kNetworkNotReachable)
                handleConnectionLost(ServiceClientDetail::kUnknown);
        });
}

ServiceClient::~ServiceClient()
{
    cleanup();
}

// ---- login ------------------------------------------------------------------------------------------

void ServiceClient::login(const QString& userId, const QString& host, int port, LoginCompletion completion,
                          const QString& token)
{
    // A missing user or host is ignored without calling the completion.
    if (userId.isEmpty() || host.isEmpty())
        return;
    // The token is stored per user; sendLoginRequest uses it only when the current session belongs
    // to someone else.
    if (!token.isEmpty())
        setSessionTokenForUser(userId, token);
    const bool sameLogin = userId == m_userId && host == m_host && port == m_port;
    if (sameLogin && m_isLogining) {
        // Joins the login under way: a second login request would be refused by the server ("already logged
        // in") and that refusal would end the first. The earlier caller still gets this login's result once.
        if (m_loginCompletion)
            m_waitingCompletions.append(m_loginCompletion);
        m_loginCompletion = std::move(completion);
        return;
    }
    if (sameLogin && m_isLogin) {
        // Already logged in as asked: answered at once; the link and its observers see no change.
        m_loginCompletion = std::move(completion);
        if (m_loginCompletion) {
            const LoginCompletion answer = m_loginCompletion;
            answer(QString(), m_userId);
        }
        return;
    }

    // Another user or server: the link in use is closed first (nothing of the old session can answer the new
    // login), and the callers of a login under way are told it was given up.
    const bool inUse = m_isLogining || m_isLogin;
    // Compared with the address the socket last used, before m_host is overwritten below.
    const bool otherServer = host != m_client->host() || port != m_client->port();
    QList<LoginCompletion> replaced;
    // Taken before m_loginCompletion is replaced, so the earlier callers hear kLoginReplaced
    // rather than the new login's result.
    if (m_isLogining)
        replaced = takeLoginCallers();
    m_userId = userId;
    m_host = host;
    m_port = port;
    m_loginCompletion = std::move(completion);
    if (inUse || (m_client->isConnected() && otherServer)) {
        setIsLogin(false);
        cleanup();
        // Cleared while the old socket closes, so any loss handling that runs meanwhile finds no
        // login to report or reconnect; it is set again just before connecting.
        m_isLogining = false;
        m_connectWhenClosed = false;
        m_client->disconnectFromServer();
        m_isLogining = true;
        connectAndLogin();
    } else {
        m_isLogining = true;
        if (m_client->isConnected())
            sendLoginRequest();
        else
            connectAndLogin();
    }
    // Answered only after the new login has started; answerCallers stops early if a caller
    // destroys this client.
    answerCallers(replaced, ServiceClientDetail::kLoginReplaced);
}

void ServiceClient::connectAndLogin()
{
    if (m_client->isReconnecting()) {
        // The resumed link logs in again (isLogin is false); a failed resumption connects afresh.
        m_connectWhenClosed = true;
        return;
    }
    // The window is 30 s until the zone login replaces it.
    m_client->setReconnectionSeconds(kDefaultReconnectionSeconds);
    if (m_client->connectToServer(m_host, m_port))
        return;
    if (m_port >= 0 && m_port <= 65535) {
        // Still closing the previous connection: connect once it is closed.
        m_connectWhenClosed = true;
    }
    // An invalid address is answered by connected(false) from the event loop.
}

void ServiceClient::retry()
{
    if (m_isLogining)
        return; // the login under way answers the stored completion
    // Re-runs login with the stored address and completion; with no stored user or host, login
    // returns at once.
    login(m_userId, m_host, m_port, m_loginCompletion);
}

void ServiceClient::setSessionTokenForUser(const QString& userId, const QString& token)
{
    // An empty token forgets the user's stored token.
    if (token.isEmpty())
        m_userTokens.remove(userId);
    else
        m_userTokens.insert(userId, token);
}

void ServiceClient::sendLoginRequest()
{
    sfs::Object params;
    const LoginModel* session = SessionProvider::session();
    QString token = session ? session->token : QString();
    // For example, with session user A and m_userId B holding a stored token, B's stored token is
    // sent; for A the session token is sent even if one is stored.
    if ((!session || session->ID != m_userId) && m_userTokens.contains(m_userId))
        token = m_userTokens.value(m_userId);
    params.putString("user_token", token);
    params.putString("device_id", Tools::getUUID());
    m_client->login(QString::fromLatin1(kZone), m_userId, QString(), params);
}

QList<ServiceClient::LoginCompletion> ServiceClient::takeLoginCallers()
{
    // Waiting callers come first, then the stored completion, which is returned but stays in
    // place.
    QList<LoginCompletion> callers = std::exchange(m_waitingCompletions, {});
    if (m_loginCompletion)
        callers.append(m_loginCompletion);
    return callers;
}

void ServiceClient::answerCallers(const QList<LoginCompletion>& callers, const QString& error)
{
    // A completion may destroy this client, so the loop stops at once rather than calling on a
    // dead object.
    QPointer<ServiceClient> self(this);
    for (const LoginCompletion& completion : callers) {
        completion(error, QString());
        if (!self)
            return;
    }
}

void ServiceClient::reportLogin(const QString& error, const QString& userId)
{
    // The callers that joined this login hear its result once; the stored completion hears every later one.
    const QList<LoginCompletion> waiting = std::exchange(m_waitingCompletions, {});
    // Copied because a completion may replace m_loginCompletion, for instance by calling login
    // again, while it is being called.
    const LoginCompletion completion = m_loginCompletion;
    if (!completion && waiting.isEmpty())
        return;
    QPointer<ServiceClient> self(this);
    for (const LoginCompletion& earlier : waiting) {
        earlier(error, userId);
        if (!self)
            return;
    }
    if (completion) {
        completion(error, userId);
        if (!self)
            return;
    }
    // A null error means success and posts an empty payload; any other text is the failure.
    kit::NotificationCenter::defaultCenter().post(LoginDidFinishedNotification,
                                                  error.isNull() ? QVariant() : QVariant(error));
}

void ServiceClient::setIsLogin(bool isLogin)
{
    if (m_isLogin == isLogin)
        return;
    m_isLogin = isLogin;
    Q_EMIT isLoginChanged();
}

void ServiceClient::loginFailed(const QString& error)
{
    m_isLogining = false;
    setIsLogin(false);
    // A null error would read as success downstream, so a failure with no text is reported as an
    // empty, non-null text.
    reportLogin(error.isNull() ? QStringLiteral("") : error, QString());
}

void ServiceClient::logout()
{
    // With no connection nothing changes, not even the login flags.
    if (!m_client->isConnected())
        return;
    m_isLogining = false;
    setIsLogin(false);
    m_client->logout();
}

void ServiceClient::disconnect()
{
    const bool wasLogining = m_isLogining;
    m_isLogining = false;
    setIsLogin(false);
    // Dropped before closing, so a loss event raised by the close does not start a queued connect.
    m_connectWhenClosed = false;
    QPointer<ServiceClient> self(this);
    m_client->disconnectFromServer();
    // Only a login that was under way is answered, with kLoginCancelled, and only if the close
    // left this client alive.
    if (self && wasLogining)
        reportLogin(ServiceClientDetail::kLoginCancelled, QString());
}

bool ServiceClient::isReconnecting() const
{
    return m_client->isReconnecting();
}

bool ServiceClient::canSend() const
{
    return m_isLogin && m_client->isConnected();
}

void ServiceClient::cleanup()
{
    // Resets heartbeat state only; the login flags and completions are untouched, so every loss
    // path can call it.
    m_heartbeatTimeoutCount = 0;
    if (m_heartbeatTimer) {
        m_heartbeatTimer->stop();
        m_heartbeatTimer->deleteLater();
        m_heartbeatTimer = nullptr;
    }
    for (int id : std::as_const(m_pendingTimeouts))
        kit::Clock::shared().cancel(id);
    m_pendingTimeouts.clear();
}

// ---- requests ---------------------------------------------------------------------------------------

void ServiceClient::sendExtensionRequest(const QString& command, const sfs::Object& params, bool inRoom)
{
    if (!m_client->isConnected() || command.isEmpty())
        return;
    // -1 sends the request outside any room; inRoom targets the last joined room.
    m_client->sendExtensionRequest(command, params, inRoom ? m_client->lastJoinedRoomId() : -1);
}

void ServiceClient::sendPublicMessage(const QString& text)
{
    if (!m_client->isConnected() || text.isEmpty())
        return;
    if (m_client->joinedRooms().isEmpty()) {
        kit::logWarning(QStringLiteral("ServiceClient | sendPublicMessage | User should be joined in a room in "
                                       "order to send a public message"));
        return;
    }
    m_client->sendPublicMessage(text, m_client->lastJoinedRoomId());
}

void ServiceClient::registerResponseHandler(ServiceResponseHandler* handler)
{
    if (!handler)
        return;
    // Parented to the client, so registered handlers are deleted with it.
    handler->setParent(this);
    m_responseHandlers.append(handler);
}

void ServiceClient::joinRoom(const QString& roomName)
{
    if (!m_client->isConnected() || roomName.isEmpty())
        return;
    m_client->joinRoom(roomName);
}

void ServiceClient::exitRoom()
{
    if (!m_client->isConnected() || m_client->lastJoinedRoomId() < 0)
        return;
    m_client->leaveRoom(m_client->lastJoinedRoomId());
}

bool ServiceClient::isLiveForRoom(const QString& roomName) const
{
    // False while not logged in, even for a room the client knows.
    if (roomName.isEmpty() || !m_isLogin)
        return false;
    const std::optional<sfs::Room> room = m_client->roomByName(roomName);
    const std::optional<sfs::Variable> live = room ? room->variable(QStringLiteral("islive")) : std::nullopt;
    return live && live->toBool();
}

qint64 ServiceClient::gameIdForRoom(const QString& roomName) const
{
    if (roomName.isEmpty() || !m_isLogin)
        return 0;
    const std::optional<sfs::Room> room = m_client->roomByName(roomName);
    const std::optional<sfs::Variable> gameId = room ? room->variable(QStringLiteral("gameid")) : std::nullopt;
    // 0 when not logged in, when the room is unknown, or when it has no gameid variable.
    return gameId ? gameId->value().toLongLong() : 0;
}

// ---- heartbeat --------------------------------------------------------------------------------------

void ServiceClient::keepConnection()
{
    // Only a heartbeat that left can come back late: nothing is asked of a link that is down.
    if (!m_client->isConnected()
        || !m_client->sendExtensionRequest(ServiceClientDetail::kKeepConnection, sfs::Object(), -1))
        return;
    // afterDelay's id is only known after it returns, so the callback reads it from a shared slot
    // filled right after, and heartbeatTimedOut removes exactly that id.
    auto slot = std::make_shared<int>(0);
    const int id = kit::Clock::shared().afterDelay(this, kHeartbeatTimeoutMs, [this, slot] { heartbeatTimedOut(*slot); });
    *slot = id;
    m_pendingTimeouts.append(id);
}

void ServiceClient::startHeartbeat()
{
    if (m_heartbeatTimer)
        return;
    QPointer<ServiceClient> self(this);
    // Repeats every m_heartbeatInterval seconds; the QPointer keeps a late tick from calling into
    // a deleted client.
    m_heartbeatTimer = kit::Timer::scheduled(this, qint64(m_heartbeatInterval) * 1000, true, [self] {
        if (self)
            self->keepConnection();
    });
}

void ServiceClient::heartbeatTimedOut(int id)
{
    m_pendingTimeouts.removeAll(id);
    ++m_heartbeatTimeoutCount;
    // Any reply resets the count in handleKeepConnection, so only kMaxHeartbeatTimeouts time-outs
    // in a row get past this check.
    if (m_heartbeatTimeoutCount < kMaxHeartbeatTimeouts)
        return;
    cleanup();
    handleConnectionLost(ServiceClientDetail::kUnknown);
}

void ServiceClient::handleKeepConnection(const sfs::Object& params)
{
    if (params.contains("timestamp"))
        m_serverTime = params.toLongLong("timestamp");
    for (int id : std::as_const(m_pendingTimeouts))
        kit::Clock::shared().cancel(id);
    m_pendingTimeouts.clear();
    // The server answers: the time-outs of a stall it came back from are over, and only time-outs in a row
    // end the link.
    m_heartbeatTimeoutCount = 0;
    // Restarts the repeating timer if a loss had stopped it; an already running timer is kept.
    startHeartbeat();
}

// ---- losses -----------------------------------------------------------------------------------------

void ServiceClient::handleConnectionLost(const QString& reason)
{
    // Captured before disconnect runs: with m_isLogining already false, disconnect reports
    // nothing, and the caller hears kConnectionLost below instead of kLoginCancelled.
    const bool wasLogining = m_isLogining;
    m_isLogining = false;
    setIsLogin(false);
    QPointer<ServiceClient> self(this);
    disconnect();
    if (!self)
        return;
    QVariantMap info;
    // An empty reason leaves the key out of the notification.
    if (!reason.isEmpty())
        info.insert(ServiceConnectionLostReasonKey, reason);
    kit::NotificationCenter::defaultCenter().post(ServiceConnectionLostNotification,
                                                  QVariant::fromValue<QObject*>(this), info);
    // A login under way ends with the link: its callers are answered rather than left waiting.
    if (self && wasLogining)
        reportLogin(ServiceClientDetail::kConnectionLost, QString());
}

// ---- events of the protocol client ------------------------------------------------------------------

void ServiceClient::onConnected(bool success, const QString&)
{
    if (success) {
        // The login request goes out on the new socket; its answer comes back as a serverready or
        // error reply.
        sendLoginRequest();
        return;
    }
    // A failed connect must not start another connect when a later close event arrives.
    m_connectWhenClosed = false;
    loginFailed(ServiceClientDetail::kConnectFailed);
}

void ServiceClient::onConnectionLost(const QString& reason)
{
    cleanup();
    QPointer<ServiceClient> self(this);
    // A close this client asked for ("manual") is not reported as a loss; any other reason posts
    // the loss notification and answers a login under way.
    if (reason != ServiceClientDetail::kManual) {
        handleConnectionLost(reason);
        if (!self)
            return;
    }
    m_isLogining = false;
    setIsLogin(false);
    if (!self)
        return;
    // Set by login or connectAndLogin while the old socket was still closing: the queued login now
    // connects.
    if (m_connectWhenClosed) {
        m_connectWhenClosed = false;
        m_isLogining = true;
        connectAndLogin();
    }
}

void ServiceClient::onConnectionRetry()
{
    // The heartbeats sent on the socket that went can no longer be answered: they count for nothing, and
    // the link is asked again once it is back.
    cleanup();
    kit::NotificationCenter::defaultCenter().post(ServiceConnectionRetryNotification,
                                                  QVariant::fromValue<QObject*>(this));
}

void ServiceClient::onConnectionResumed()
{
    // The resumed socket replaces any connect queued for after the close.
    m_connectWhenClosed = false;
    QPointer<ServiceClient> self(this);
    kit::NotificationCenter::defaultCenter().post(ServiceConnectionResumeNotification,
                                                  QVariant::fromValue<QObject*>(this));
    if (!self)
        return;
    // Back with no time-outs against it (the loss cleaned them up), and asked at once whether the server is
    // there; the next heartbeats follow from now.
    if (m_isLogin)
        keepConnection();
    startHeartbeat();
    if (!m_isLogin && !m_userId.isEmpty()) {
        // The link was declared lost meanwhile: log in again.
        m_isLogining = true;
        sendLoginRequest();
    }
}

void ServiceClient::onLoggedIn(const sfs::User& user)
{
    // The logged-in user's name, when present, replaces the requested id that later reports carry.
    if (!user.name().isEmpty())
        m_userId = user.name();
}

// A zone login is complete only at the serverready reply, not at loggedIn: only here is isLogin
// set and the callers answered.
void ServiceClient::handleServerReady()
{
    m_isLogining = false;
    QPointer<ServiceClient> self(this);
    setIsLogin(true);
    if (!self)
        return;
    reportLogin(QString(), m_userId);
    // A completion may log out or start another login, so heartbeats start only if the client is
    // still alive and logged in.
    if (!self || !m_isLogin)
        return;
    keepConnection();
    startHeartbeat();
}

void ServiceClient::passViewerCount(const sfs::Room& room)
{
    std::optional<sfs::Variable> count = room.variable(QStringLiteral("viewercount"));
    if (count && userCountChange)
        userCountChange(count->toInt());
}

void ServiceClient::onRoomJoined(const sfs::Room& room)
{
    // Each callback may destroy the client, so the QPointer is checked after every one.
    QPointer<ServiceClient> self(this);
    std::optional<sfs::Variable> live = room.variable(QStringLiteral("islive"));
    if (live && liveBlock)
        liveBlock(live->toBool());
    if (!self)
        return;
    passViewerCount(room);
    if (!self)
        return;
    if (joinRoomCompletion)
        joinRoomCompletion(QString(), room.name());
}

void ServiceClient::onRoomVariablesUpdated(const sfs::Room& room)
{
    passViewerCount(room);
}

void ServiceClient::onUserEnteredRoom(const sfs::User& user, const sfs::Room& room)
{
    if (!enterRoomCompletion)
        return;
    // Absent string variables become empty text, and an absent cp becomes 0.0.
    auto text = [&user](const QString& name) {
        std::optional<sfs::Variable> v = user.variable(name);
        return v ? v->toString() : QStringLiteral("");
    };
    std::optional<sfs::Variable> chips = user.variable(QStringLiteral("cp"));
    QVariantMap info;
    info.insert(QStringLiteral("userId"), user.name());
    info.insert(QStringLiteral("roomName"), room.name());
    info.insert(QStringLiteral("chips"), chips ? chips->toDouble() : 0.0);
    info.insert(QStringLiteral("userName"), text(QStringLiteral("un")));
    info.insert(QStringLiteral("icon"), text(QStringLiteral("ui")));
    enterRoomCompletion(info);
}

void ServiceClient::onUserLeftRoom(const sfs::User& user, const sfs::Room& room)
{
    if (!exitRoomCompletion)
        return;
    QVariantMap info;
    info.insert(QStringLiteral("userId"), user.name());
    info.insert(QStringLiteral("roomName"), room.name());
    exitRoomCompletion(info);
}

void ServiceClient::onPublicMessage(const sfs::User& sender, const QString& message, const sfs::Room& room)
{
    if (!publicMessageCompletion)
        return;
    // Starts from the value instance() gives, then fills in the sender, the text and the room.
    ServicePublicMessageEntity entity = ServicePublicMessageEntity::instance();
    entity.senderId = sender.name();
    entity.message = message;
    entity.roomName = room.name();
    publicMessageCompletion(entity);
}

// ---- replies ----------------------------------------------------------------------------------------

void ServiceClient::onExtensionResponse(const QString& command, const sfs::Object& params)
{
    using namespace ServiceClientDetail;
    // Protocol commands are handled here first; only other non-empty commands reach the handlers,
    // in registration order, and the first one that accepts ends the search.
    if (command == kError || command == kSuccess) {
        handleErrorOrSuccess(command, params);
        return;
    }
    if (command == kKeepConnection) {
        handleKeepConnection(params);
        return;
    }
    if (command == kServerReady) {
        handleServerReady();
        return;
    }
    if (command.isEmpty())
        return;
    const QString text = replyText(params, "s");
    // Copied: a handler's notification may register handlers or purge this link.
    const QList<QPointer<ServiceResponseHandler>> handlers(m_responseHandlers.cbegin(), m_responseHandlers.cend());
    for (const QPointer<ServiceResponseHandler>& handler : handlers) {
        if (handler && handler->handleResponse(command, text))
            return;
    }
}

void ServiceClient::handleErrorOrSuccess(const QString& command, const sfs::Object& params)
{
    using namespace ServiceClientDetail;
    const QString failed = replyText(params, "s");
    // For example, an error reply with s set to userlogin fails the login; with no s, the command
    // itself is reported as the answered command.
    const QString answered = failed.isNull() ? command : failed;
    const bool isError = command == kError;
    if (isError && answered == kUserLogin) {
        loginFailed(replyText(params, "m"));
        return;
    }
    QVariantMap info;
    info.insert(ServiceErrorOrSuccessResponseCommandKey, answered);
    if (isError) {
        // c is the error code and m the optional message; success replies carry only the answered
        // command.
        info.insert(ServiceErrorOrSuccessResponseCodeKey, params.toInt("c"));
        const QString message = replyText(params, "m");
        if (!message.isNull())
            info.insert(ServiceErrorOrSuccessResponseMessageKey, message);
    }
    kit::NotificationCenter::defaultCenter().post(ServiceErrorOrSuccessResponseNotification,
                                                  QVariant::fromValue<QObject*>(this), info);
}
