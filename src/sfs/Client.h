#pragma once
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include "sfs/Message.h"
#include "sfs/Room.h"
#include "sfs/User.h"
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QTcpSocket;

namespace sfs {

// One connection to the game server over TCP, driven by the thread's event loop (nothing blocks):
// handshake, zone login, rooms, public messages, extension requests, disconnection and reconnection
// within the server's window. Every result and server event arrives as a signal.
//
// Reconnection: when the socket closes without being asked to and the window is above 0 seconds,
// connectionRetry() is emitted and attempts start 1 s after the loss, 1 s after each failed one; an
// attempt repeats the handshake with the first handshake's token and ends in connectionResumed().
// When less than 1 s of the window is left at the next attempt, connectionLost("unknown"). A refused
// resume ends the reconnection with connectionLost("unknown"), unless an earlier attempt had sent its
// handshake and was given up unanswered: that handshake, read late by the server, may be what took the
// session, so the next attempt asks once more.
//
// Its timers (the retries, the window, the delayed close) run on the application's clock
// (base::Clock::shared()), so stepping that clock steps them.
class Client : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kApiVersion = "1.6.2";
    static constexpr int kRetryIntervalMs = 1000;
    static constexpr int kCloseDelayMs = 100;

    explicit Client(QObject* parent = nullptr);
    ~Client() override;

    // Opens the connection and sends the handshake; connected() tells the outcome. An empty host or a
    // port outside 0..65535 is refused at once (connected(false) follows from the event loop), as is a
    // call while a connection exists.
    bool connectToServer(const QString& host, int port);
    // The application's own disconnection: sends the manual-disconnection request while the window is
    // above 0, closes the socket 0.1 s later and emits connectionLost("manual"). A pending reconnection
    // stops at once with the same signal; with no open socket nothing happens.
    void disconnectFromServer();

    // Requests; each returns false (and sends nothing) while not connected or when refused.
    bool login(const QString& zone, const QString& userName, const QString& password = QString(),
               const Object& params = Object());
    bool logout();
    bool joinRoom(const QString& name, const QString& password = QString(), int roomIdToLeave = -1,
                  bool asSpectator = false);
    bool leaveRoom(int roomId);
    bool sendPublicMessage(const QString& text, int roomId);
    // roomId -1 targets the zone.
    bool sendExtensionRequest(const QString& command, const Object& params = Object(), int roomId = -1);
    // Sends any message; false when not connected or refused (errorOccurred() tells why).
    bool send(const Message& message);

    bool isConnected() const { return m_state == State::Connected; }
    bool isReconnecting() const { return m_state == State::Reconnecting || m_reconnectAttempt; }
    QString host() const { return m_host; }
    int port() const { return m_port; }

    // Seconds the server keeps a lost session; the login reply replaces it.
    int reconnectionSeconds() const { return m_reconnectionSeconds; }
    void setReconnectionSeconds(int seconds) { m_reconnectionSeconds = seconds; }
    // Outgoing limits, from the handshake reply.
    const FrameOptions& frameOptions() const { return m_options; }

    // Handshake fields.
    QString clientDescription() const { return m_clientDescription; }
    void setClientDescription(const QString& text) { m_clientDescription = text; }

    // State known from the server's messages.
    std::optional<User> mySelf() const;
    QString zoneName() const { return m_zone; }
    std::optional<Room> lastJoinedRoom() const;
    int lastJoinedRoomId() const { return m_joined.isEmpty() ? -1 : m_joined.last(); }
    QList<Room> joinedRooms() const;
    QList<Room> rooms() const { return m_rooms.values(); }
    std::optional<Room> roomById(int id) const;
    std::optional<Room> roomByName(const QString& name) const;
    std::optional<User> userById(int id) const;

Q_SIGNALS:
    void connected(bool success, const QString& errorMessage);
    void connectionLost(const QString& reason);
    void connectionRetry();
    void connectionResumed();
    void loggedIn(const sfs::User& user, const QString& zone, const sfs::Object& data);
    void loginFailed(const QString& errorMessage, int errorCode);
    void loggedOut();
    void roomJoined(const sfs::Room& room);
    void roomJoinFailed(const QString& errorMessage, int errorCode);
    void userEnteredRoom(const sfs::User& user, const sfs::Room& room);
    void userLeftRoom(const sfs::User& user, const sfs::Room& room);
    void userCountChanged(const sfs::Room& room, int users, int spectators);
    void roomVariablesUpdated(const sfs::Room& room, const QStringList& names);
    void userVariablesUpdated(const sfs::User& user, const QStringList& names);
    void publicMessageReceived(const sfs::User& sender, const QString& message, const sfs::Room& room,
                               const sfs::Object& data);
    void extensionResponse(const QString& command, const sfs::Object& params, int roomId);
    // Decoding errors, dropped frames and refused outgoing messages, with the protocol's texts.
    void errorOccurred(const QString& message);

private:
    enum class State { Idle, Connecting, Handshaking, Connected, Reconnecting, Closing };

    void onSocketConnected();
    void onSocketClosed();
    void onSocketError();
    void onReadyRead();
    void sendHandshake();
    void attemptReconnection();
    void connectionFailed(const QString& message);
    // The next reconnection attempt, a second from now.
    void retryLater();
    // The server refused the attempt's resume: the session is gone, unless an earlier attempt of this
    // reconnection that went unanswered took it (then the next attempt asks again, once).
    void resumeRefused();
    void lose(const QString& reason);
    void protocolFailure(const QString& message);
    void resetSession();
    void finishClose();
    // Runs fn after ms on the clock, replacing what timer held; disarm() cancels it.
    void arm(int& timer, qint64 ms, std::function<void()> fn);
    void disarm(int& timer);

    void dispatch(Message& message);
    void handleSystem(Message& message);
    void handleHandshake(const Object& p);
    void handleLogin(const Object& p);
    void handleJoin(const Object& p);
    void handleUserEnter(const Object& p);
    void handleUserExit(const Object& p);
    void handleUserLost(const Object& p);
    void handleGenericMessage(const Object& p);
    void handleRoomVariables(const Object& p);
    void handleUserVariables(const Object& p);
    void handleDisconnection(const Object& p);
    QList<Variable> readVariables(const Array* list);
    bool sendNow(const Message& message);

    QTcpSocket* m_socket;
    FrameReader m_reader;
    FrameOptions m_options;
    State m_state = State::Idle;
    bool m_reconnectAttempt = false;
    // Attempts of this reconnection whose handshake went out and that were replaced before an answer.
    int m_unansweredResumes = 0;
    quint64 m_generation = 0;
    QString m_host;
    int m_port = 0;
    QString m_token;
    int m_reconnectionSeconds = 0;
    qint64 m_lostAt = 0; // clock time of the loss that started the reconnection
    int m_retryTimer = 0;
    int m_attemptDeadline = 0;
    int m_closeTimer = 0;
    QString m_clientDescription;

    std::optional<User> m_me;
    QString m_zone;
    QHash<int, Room> m_rooms;
    QList<int> m_joined;
    QHash<int, User> m_users;
};

} // namespace sfs
