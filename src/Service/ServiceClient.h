#pragma once
#include "Service/ServicePublicMessageEntity.h"
#include "sfs/Object.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace kit {
struct Notification;
class Timer;
}
namespace sfs {
class Client;
class Room;
class User;
}
class ServiceResponseHandler;

// Notifications of the game-server link.
// Object: the link; user info {"reason": the reason} when a reason is known.
inline const QString ServiceConnectionLostNotification = QStringLiteral("ServiceConnectionLostNotification");
// Object: the link; no user info.
inline const QString ServiceConnectionRetryNotification = QStringLiteral("ServiceConnectionRetryNotification");
inline const QString ServiceConnectionResumeNotification = QStringLiteral("ServiceConnectionResumeNotification");
// Object: the error text, or nothing on success.
inline const QString LoginDidFinishedNotification = QStringLiteral("LoginDidFinishedNotification");
// Object: the link; user info: the command, and for "error" replies the code (a number) and the message.
inline const QString ServiceErrorOrSuccessResponseNotification =
    QStringLiteral("ServiceErrorOrSuccessResponseNotification");
inline const QString ServiceErrorOrSuccessResponseCommandKey = QStringLiteral("ServiceErrorOrSuccessResponseCommandKey");
inline const QString ServiceErrorOrSuccessResponseCodeKey = QStringLiteral("ServiceErrorOrSuccessResponseCodeKey");
inline const QString ServiceErrorOrSuccessResponseMessageKey = QStringLiteral("ServiceErrorOrSuccessResponseMessageKey");
// Key of the reason in the user info of ServiceConnectionLostNotification.
inline const QString ServiceConnectionLostReasonKey = QStringLiteral("reason");

// The persistent connection to the game and chat server: connects, logs into the zone "Games" with the
// session of the HTTP login, keeps the link alive with its heartbeat, turns every loss into one
// notification, exposes the rooms the server puts the user into, sends extension requests and public
// messages, and hands extension replies to itself (heartbeat, server ready, error and success) or to the
// registered response handlers. The protocol itself is sfs::Client's.
//
// The heartbeat and its time-outs run on kit::Clock. Main thread only.
//
// Loss reasons: "idle", "kick", "ban" (the server disconnected the user), "manual" (this side
// disconnected; never announced) and "unknown" (everything else: socket lost for good, reconnection window
// spent, three heartbeat time-outs in a row, network unreachable). A heartbeat answered sets the count of
// time-outs back to 0: a server that stalls and comes back (a heartbeat or two unanswered, then the answers)
// keeps the link, however many such stalls it has. Only heartbeats sent on the link that is up count: while
// the socket is being reconnected none is sent and none is counted (the reconnection window bounds that
// wait), the checks of those sent on the lost socket are dropped, and a resumed link starts with no time-out
// and sends a heartbeat at once.
class ServiceClient : public QObject {
    Q_OBJECT
    // Observable by key: isLoginChanged tells every change.
    Q_PROPERTY(bool isLogin READ isLogin NOTIFY isLoginChanged)
public:
    using LoginCompletion = std::function<void(const QString& error, const QString& userId)>;
    using UserCountChange = std::function<void(int count)>;
    using LiveBlock = std::function<void(bool isLive)>;
    using JoinRoomCompletion = std::function<void(const QString& error, const QString& roomName)>;
    using PublicMessageCompletion = std::function<void(const ServicePublicMessageEntity& entity)>;
    using RoomUserCompletion = std::function<void(const QVariantMap& info)>;

    static constexpr const char* kZone = "Games";
    static constexpr int kDefaultReconnectionSeconds = 30;
    static constexpr int kHeartbeatSeconds = 10;
    static constexpr qint64 kHeartbeatTimeoutMs = 10000;
    static constexpr int kMaxHeartbeatTimeouts = 3;

    // The application's one link, made on first use.
    static ServiceClient* sharedInstance();
    // Disconnects and cleans up the shared link and drops it (deleted from the event loop: holders keep a
    // QPointer); the next sharedInstance() is a fresh link without response handlers.
    static void purgeInstance();

    // A link of its own, apart from the shared one (developer screens, tests).
    explicit ServiceClient(QObject* parent = nullptr);
    ~ServiceClient() override;

    // Connects when needed and logs into the zone as userId; the completion gets (error, user id) for
    // every later result of this login too (retry, a resumed link that had to log in again), until a later
    // login stores its own. Ignored when the user id or the host is empty. Each caller is answered once
    // for its login: a login of the same user and server while one is under way joins it (no second
    // request: the server would refuse it), and one while logged in so is answered at once with success
    // (without LoginDidFinishedNotification: nothing changed). Another user or server closes the link in
    // use and connects afresh; the callers of a login under way then get "Login replaced by another login".
    // A login under way that the link loses ends with "Connection lost", one that disconnect() stops with
    // "Login cancelled". The login carries the session's token, or the given token when one
    // is named (the developer screens' test accounts each have their own; see setSessionTokenForUser).
    void login(const QString& userId, const QString& host, int port, LoginCompletion completion,
               const QString& token = QString());
    // The last login again, with its stored user id, host, port and completion; nothing while one is under
    // way (it answers the stored completion).
    void retry();
    // The session token a login as that user carries when the signed-in session is another user's (test
    // accounts of the developer menus); the signed-in user's own login always carries the session's token.
    void setSessionTokenForUser(const QString& userId, const QString& token);
    // Only while connected: clears the flags and sends a logout request.
    void logout();
    // Clears the flags and closes the connection (reason "manual", which is not announced).
    void disconnect();
    void killConnection() {}
    // Stops the heartbeat, cancels its pending time-outs and sets the time-out count back to 0.
    void cleanup();

    // Only while connected and for a non-empty command; inRoom targets the last room joined, else the zone.
    void sendExtensionRequest(const QString& command, const sfs::Object& params = sfs::Object(), bool inRoom = false);
    // Only while connected and in a room: a public message to the last room joined.
    void sendPublicMessage(const QString& text);
    // Appends a handler (the link takes ownership); each reply goes to the first that takes its command.
    void registerResponseHandler(ServiceResponseHandler* handler);
    const QList<ServiceResponseHandler*>& responseHandlers() const { return m_responseHandlers; }

    void joinRoom(const QString& roomName);
    void exitRoom();
    // The room variables islive and gameid of a room the client knows; false and 0 unless logged in.
    bool isLiveForRoom(const QString& roomName) const;
    qint64 gameIdForRoom(const QString& roomName) const;

    void setUserEnterRoomCompletion(RoomUserCompletion completion) { enterRoomCompletion = std::move(completion); }
    void setUserExitRoomCompletion(RoomUserCompletion completion) { exitRoomCompletion = std::move(completion); }

    // Heartbeat: sends "keepconnection" and checks 10 s later whether a reply came; nothing, and no check,
    // while the socket is not connected.
    void keepConnection();

    QString userId() const { return m_userId; }
    QString host() const { return m_host; }
    int port() const { return m_port; }
    const LoginCompletion& loginCompletion() const { return m_loginCompletion; }
    bool isLogin() const { return m_isLogin; }
    bool isLogining() const { return m_isLogining; }
    // The socket is being reconnected after a loss (isLogin keeps its value meanwhile); nothing sent now
    // leaves.
    bool isReconnecting() const;
    // Logged in and the socket open: a command sent now leaves for the server.
    bool canSend() const;
    int heartbeatInterval() const { return m_heartbeatInterval; }
    // Heartbeats in a row that were not answered in time (an answer sets it back to 0).
    int heartbeatTimeoutCount() const { return m_heartbeatTimeoutCount; }
    bool isHeartbeatRunning() const { return m_heartbeatTimer != nullptr; }
    int pendingHeartbeatTimeouts() const { return int(m_pendingTimeouts.size()); }
    // Seconds: the creation time, then the timestamp of the last heartbeat reply that carried one.
    qint64 serverTime() const { return m_serverTime; }
    // The protocol client underneath (read-only use: connection state, rooms).
    sfs::Client* client() const { return m_client; }

    // Room closures (a room installs them; each stays until replaced).
    UserCountChange userCountChange;
    LiveBlock liveBlock;
    JoinRoomCompletion joinRoomCompletion;
    PublicMessageCompletion publicMessageCompletion;
    RoomUserCompletion enterRoomCompletion;
    RoomUserCompletion exitRoomCompletion;

Q_SIGNALS:
    void isLoginChanged();

private:
    void setIsLogin(bool isLogin);
    void connectAndLogin();
    void sendLoginRequest();
    void reportLogin(const QString& error, const QString& userId);
    // The callers of the login under way (the joined ones, then the stored completion); the joined are
    // forgotten.
    QList<LoginCompletion> takeLoginCallers();
    void answerCallers(const QList<LoginCompletion>& callers, const QString& error);
    void loginFailed(const QString& error);
    void startHeartbeat();
    void heartbeatTimedOut(int id);
    void handleConnectionLost(const QString& reason);

    void onConnected(bool success, const QString& error);
    void onConnectionLost(const QString& reason);
    void onConnectionRetry();
    void onConnectionResumed();
    void onLoggedIn(const sfs::User& user);
    void onRoomJoined(const sfs::Room& room);
    void onRoomVariablesUpdated(const sfs::Room& room);
    void onUserEnteredRoom(const sfs::User& user, const sfs::Room& room);
    void onUserLeftRoom(const sfs::User& user, const sfs::Room& room);
    void onPublicMessage(const sfs::User& sender, const QString& message, const sfs::Room& room);
    void onExtensionResponse(const QString& command, const sfs::Object& params);
    void handleErrorOrSuccess(const QString& command, const sfs::Object& params);
    void handleKeepConnection(const sfs::Object& params);
    void handleServerReady();
    void passViewerCount(const sfs::Room& room);

    sfs::Client* m_client;
    QString m_userId;
    QString m_host;
    int m_port = 0;
    LoginCompletion m_loginCompletion;
    // Earlier callers of the login under way that a later caller joined: each hears its result once.
    QList<LoginCompletion> m_waitingCompletions;
    bool m_isLogin = false;
    bool m_isLogining = false;
    // A login asked for while the previous connection was still closing: connect once it is closed.
    bool m_connectWhenClosed = false;
    int m_heartbeatInterval = kHeartbeatSeconds;
    kit::Timer* m_heartbeatTimer = nullptr;
    int m_heartbeatTimeoutCount = 0;
    QList<int> m_pendingTimeouts;
    qint64 m_serverTime = 0;
    QList<ServiceResponseHandler*> m_responseHandlers;
    QHash<QString, QString> m_userTokens;
};
