#pragma once
#include "base/Clock.h"
#include "base/UserText.h"
#include "devserver/common/BoundedLog.h"
#include "devserver/common/BytePool.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/common/HeapTrim.h"
#include "devserver/common/Refusals.h"
#include "devserver/game/GameWorld.h"
#include "devserver/game/UnreadPool.h"
#include "sfs/Message.h"
#include "sfs/Room.h"
#include "sfs/User.h"
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

class QTimer;

namespace devserver {

class GameConnection;
class Listener;
class TurnBudget;
class OutboxFlusher;
class MemoryGameWorld;

// Settings of the game server; the handshake announces the first two.
struct GameServerOptions {
    QString zone = QStringLiteral("Games");
    qsizetype compressionThreshold = 1024;
    qsizetype maxMessageSize = 1000000;
    // Frames before the zone login (handshake, login: a few hundred bytes) are at most this long; a longer
    // one closes the link before any of it is kept. After the login, maxMessageSize.
    qsizetype maxLoginMessageSize = 16 * 1024;
    // Each link's unfinished frame holds up to GameServer::kFrameShareBytes of its own; beyond that it draws on
    // a pool of this many bytes for all links, and a link whose frame would pass the pool is dropped.
    qsizetype maxUnfinishedFrameBytes = 32 * 1024 * 1024;
    // Seconds a lost session waits to be resumed (sent as rs in the login reply).
    int reconnectionSeconds = 30;
    // A link that has not finished the handshake and the zone login this long after it opened is closed.
    qint64 loginTimeoutMs = 10000;
    // A logged-in link that sends no whole message for this long is disconnected as idle (the client
    // sends its heartbeat every 10 s).
    qint64 idleTimeoutMs = 300000;
    // A link that leaves more than this unread is dropped.
    qsizetype maxSendQueueBytes = 4 * 1024 * 1024;
    // What all links leave unread together is at most this, and what the links of one client address leave
    // at most maxUnreadBytesPerAddress: when either would be passed, the links that hold the most unread
    // are dropped first (UnreadPool).
    qsizetype maxUnreadBytes = 64 * 1024 * 1024;
    qsizetype maxUnreadBytesPerAddress = 16 * 1024 * 1024;
    // One client address holds at most this many links at once; one more closes the address's own link whose
    // loss costs least, or is refused when all of them move (as the HTTP server's connections of an address
    // are bounded).
    int maxLinksPerAddress = 512;
    // Public messages of one user: at most chatBurst at once, then one per chatIntervalMs; more are
    // dropped. A public message's text (a chat record's chat_msg, or the whole of a message that is no
    // chat record) is at most maxChatText UTF-16 units (the bound of the application's chat field); a
    // longer one is dropped, and so is a text line in which nothing shows (base::UserText::isBlank).
    int chatBurst = 5;
    qint64 chatIntervalMs = 1000;
    int maxChatText = base::UserText::kMaxChatText;
};

// One decoded request, as logged.
struct LoggedRequest {
    int connectionId = 0;
    QString userName; // empty before the zone login
    quint8 controller = 0;
    qint16 action = 0;
    QString command; // extension requests: the command
    sfs::Object params;
    bool compressed = false;
    qsizetype wireSize = 0;
    qsizetype payloadSize = 0; // after inflating

    // One line for logs, with tokens and passwords masked.
    QString toString() const;
};

// The local game server over the binary protocol: handshake, zone login checked against the world's
// sessions, heartbeat replies, the live rooms "live_<anchor id>" with their variables, public messages,
// the room and gift commands, the list of online users ("getonlineusers"), disconnection by the server and resumption of lost sessions. Further
// extension commands (the games' rounds) plug in through setCommandHandler().
//
// Chat lines (public messages holding a JSON record) are rebuilt from the sender's record: chat_id, name,
// level, picture and gender are the world's; a text line ("1"), an entered-the-room line ("2") and, from
// an operator only, an operator's line ("4") are relayed; gift lines ("3") come only from "sendgift",
// made by the server from the gift list. Other public messages are relayed as they are, within the same
// length as a line's text.
//
// Test controls: push any extension reply, delay or drop heartbeat replies, kick, cut a socket, split
// writes into single bytes, send raw bytes; every decoded request is logged.
//
// Bounds: the login and idle time-outs of the options, on the server's own clock (clock(), real time
// unless a test steps it); the request log keeps the newest requests within a budget of bytes; frames
// before the zone login are at most maxLoginMessageSize, after it the announced message size, and inflate
// to at most that; unfinished frames beyond each link's share draw on one pool (maxUnfinishedFrameBytes),
// and the memory of closed links goes back to the system; each connection decodes a few frames per turn
// (GameConnection); a peer leaving more than maxSendQueueBytes unread is dropped, and what all peers leave
// unread is bounded by one pool with a part for each client address, the slowest readers dropped first
// when either is short (maxUnreadBytes, maxUnreadBytesPerAddress); each user's public messages are
// rate-limited. The links count in the process's DescriptorBudget beside the HTTP server's connections, and
// near the process's limit they close in its order, by what they make of their descriptor: logged-in links
// in no room, heard from by their heartbeats only, the longest idle first; then what makes no progress: a link
// that sent nothing within a second, one whose login has brought no byte for two seconds, one in a room whose
// peer acknowledged nothing of what it is sent for four (longer than a radio's stall); then links in a room
// whose peers read below an honest pace (Pace), the most behind first; then new links that have sent nothing
// yet. A link whose login is under way, and one in a room whose peer takes what it is sent, moves, and is
// never closed for a newcomer: when only such are left, the newcomer is refused (closed in order: what it sent
// is read, its sending side shut first; the protocol has no word for a refusal before the handshake). One
// client address holds at most maxLinksPerAddress links: one more closes that address's own link whose loss
// costs least, or is refused when all of them move. A room keeps its members, and the logged-in sessions are found by name and
// by user id, so what is sent to a room costs its members (the frame is encoded once for all of them) and
// not the whole server's sessions. Reading and writing of all links share a time budget per turn of the
// event loop (kTurnBudgetMs): a crowd's burst is spread over several turns, and the HTTP server on the same
// loop answers in between.
class GameServer : public QObject {
    Q_OBJECT
public:
    enum class DisconnectReason : qint8 { Idle = 0, Kick = 1, Ban = 2 };

    // Error codes of "error" replies.
    static constexpr int kErrorNotInRoom = 1;
    static constexpr int kErrorRefused = 2;
    static constexpr int kErrorNoRoom = 3;
    static constexpr int kErrorBadRequest = 4;
    static constexpr int kErrorBalance = 5;
    static constexpr int kErrorForbidden = 6;
    // The message of a request whose number is not a whole number or lies past its range (kErrorBadRequest).
    static inline const QString kBadRequestMessage = QStringLiteral("请求无效");
    // The most gifts one "sendgift" gives.
    static constexpr qint64 kMaxGiftCount = 100000;
    // The message of a refusal because the world could not keep the change (a stake, a gift).
    static inline const QString kNotKeptMessage = QStringLiteral("服务器存储失败，请稍后重试");

    static constexpr qint64 kTurnBudgetMs = 10;
    // The memory of an unfinished frame that is its link's own.
    static constexpr qsizetype kFrameShareBytes = 32 * 1024;

    // A request to an extension command, for handlers added with setCommandHandler().
    struct CommandContext {
        QString userName;
        int userId = -1;
        QString command;
        sfs::Object params;
        int roomId = -1;          // as sent (-1: zone)
        QString liveRoom;         // the live room the user is in, if any
    };
    using CommandHandler = std::function<void(const CommandContext&)>;

    // With no world the server makes and owns a MemoryGameWorld.
    explicit GameServer(GameWorld* world = nullptr, QObject* parent = nullptr);
    ~GameServer() override;

    // Listens on the address; port 0 picks a free one.
    bool start(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    void stop();
    quint16 port() const;

    GameWorld* world() const { return m_world; }
    // The own world when none was given, else nullptr.
    MemoryGameWorld* memoryWorld() const { return m_ownWorld.get(); }
    const GameServerOptions& options() const { return m_options; }
    // Applies to handshakes and logins from now on.
    void setOptions(const GameServerOptions& options);

    // Extension commands beyond the built-in ones; a handler for a built-in command replaces it.
    void setCommandHandler(const QString& command, CommandHandler handler);
    // Adds to the JSON of every "playgame" reply (the games' round state), for the user it goes to.
    using PlayGameState = std::function<void(const QString& roomName, const QString& userName, QJsonObject& reply)>;
    void setPlayGameState(PlayGameState fill);
    // Opens the live room of an anchor who has no session (a room whose rounds run by themselves).
    void openLive(const QString& anchorId, int gameId);
    // Opens a room with no anchor and no game that stays when its last user leaves (a lobby for trying out
    // joins and public messages); an existing room of that name is kept as it is.
    void openRoom(const QString& roomName);
    // Ends a running live as the server does (the room hears "endlive" with the duration and, when given,
    // the ban reason); false when the anchor is not live.
    bool endLiveOf(const QString& anchorId, const QString& banReason = QString());
    // The live room's anchor went live himself and his link is lost: his session waits for its resume.
    bool isAnchorAway(const QString& roomName) const;

    // Replies and broadcasts, also for command handlers. The reply's data goes as JSON text in "s".
    bool sendExtension(const QString& userName, const QString& command, const sfs::Object& params, int roomId = -1);
    void sendExtensionToRoom(const QString& roomName, const QString& command, const sfs::Object& params);
    bool replyJson(const QString& userName, const QString& command, const QJsonObject& data, int roomId = -1);
    void broadcastJson(const QString& roomName, const QString& command, const QJsonObject& data);
    bool replyError(const QString& userName, const QString& command, int code, const QString& message);
    bool replySuccess(const QString& userName, const QString& command);

    // Test controls.
    void setHeartbeatDelay(int ms) { m_heartbeatDelayMs = ms; }
    void setHeartbeatDropped(bool dropped) { m_heartbeatDropped = dropped; }
    // Sends the disconnection message with the reason and closes; the session ends, also one waiting for
    // its resume (whose resume token then finds nothing). False when the user has no session.
    bool kick(const QString& userName, DisconnectReason reason);
    // Drops the user's socket without a word; the session waits for a resume unless keepSession is false.
    bool cutSocket(const QString& userName, bool keepSession = true);
    void setSplitWrites(bool on);
    bool sendRaw(const QString& userName, const QByteArray& bytes);
    // While false, new connections are refused (closed at once).
    void setAcceptingConnections(bool on) { m_accepting = on; }

    // The most recent decoded requests, oldest first, as many as fit in maxLoggedBytes() (estimated).
    static constexpr qsizetype kDefaultMaxLoggedBytes = 64 * 1024 * 1024;
    const QList<LoggedRequest>& requests() const { return m_log.records(); }
    QList<LoggedRequest> requests(const QString& command) const;
    void clearRequests() { m_log.clear(); }
    qsizetype loggedBytes() const { return m_log.bytes(); }
    void setMaxLoggedBytes(qsizetype bytes) { m_log.setMaxBytes(bytes); }

    // The clock of the time-outs.
    base::Clock& clock() { return m_clock; }

    // State.
    bool isLoggedIn(const QString& userName) const;
    bool isConnected(const QString& userName) const;
    QStringList roomNames() const;
    std::optional<sfs::Room> room(const QString& roomName) const;
    QStringList usersInRoom(const QString& roomName) const;
    bool isBanned(const QString& roomName, const QString& userName) const;
    int connectionCount() const { return int(m_connections.size()); }
    // Links closed to keep the process's reserve of descriptors free; links refused for their address holding
    // maxLinksPerAddress links that all move, and links of that address closed to make room for its newcomer;
    // links refused while everything left moved.
    int linksClosedForDescriptors() const { return m_closedForDescriptors; }
    int linksRefused() const { return m_linksRefused; }
    int linksClosedAtAddressBound() const { return m_linksClosedAtBound; }
    int linksRefusedForDescriptors() const { return m_linksRefusedForDescriptors; }
    // Refused links being closed in order now.
    int refusalsClosing() const { return m_refusals.count(); }
    // The memory held for received bytes not yet decoded, of all links, and the part drawn from the pool.
    qsizetype unfinishedFrameBytes() const;
    qsizetype pooledFrameBytes() const { return m_framePool.pooled(); }
    // What the links have not read (as the unread pool counts it, each link measured now), of all and of one
    // client address.
    qsizetype unreadBytes()
    {
        m_unreadPool.recount();
        return m_unreadPool.held();
    }
    qsizetype unreadBytesOf(const QString& address)
    {
        m_unreadPool.recount();
        return m_unreadPool.heldBy(address);
    }

Q_SIGNALS:
    void requestLogged(const devserver::LoggedRequest& request);
    void protocolError(int connectionId, const QString& message);
    // A live room went live (also again, on a repeated "startlive") or ended.
    void liveChanged(const QString& roomName, const QString& anchor, int gameId, bool live);
    // The room variable viewercount changed (viewers: the users in the room other than its anchor).
    void viewerCountChanged(const QString& roomName, const QString& anchor, int viewers);

private:
    struct Session;
    struct LiveRoom;

    void onDescriptor(int fd, const QString& address);
    void onMessage(GameConnection* conn, const sfs::Message& m, bool compressed, qsizetype wireSize,
                   qsizetype payloadSize);
    void handleMessage(GameConnection* conn, Session* s, const sfs::Message& m);
    void onClosed(GameConnection* conn);
    // (Re)starts the connection's time-out; when it runs out, timedOut() ends the link.
    void armDeadline(GameConnection* conn, qint64 ms);
    void timedOut(GameConnection* conn);
    // Forgets the connection and its time-out; gives the session id it carried.
    int detach(GameConnection* conn);
    // Descriptors: what closing a link costs its client (DescriptorBudget::judge(); what it holds unread and its
    // peer's progress measured again, and its place put right, when `look`); the link whose close costs least,
    // of those that do not move (of all, as the first few of each index tell; of one address's), and closing it.
    using LinkIndex = std::set<std::tuple<qint64, int, GameConnection*>>;
    DescriptorBudget::Candidate candidateOf(GameConnection* conn, qint64 now, bool look);
    std::optional<DescriptorBudget::Candidate> cheapest();
    std::optional<DescriptorBudget::Candidate> cheapestOf(const QString& address);
    // Keeps in `best` the cheapest of the first of an index, the first looked at again while it moves back (a
    // few at most); those keyed past `upTo` make progress.
    void firstOf(const LinkIndex& index, qint64 upTo, qint64 now, std::optional<DescriptorBudget::Candidate>& best);
    static constexpr int kFirstLooks = 16;
    bool shed(quint64 key);
    // The link was heard from now (`active`: by more than its heartbeat).
    void hear(GameConnection* conn, bool active);
    // Puts the link in its place among those that could be closed, as it is now (logged in or not, what it
    // sent, in a room or not, what its peer took); takes it out.
    void place(GameConnection* conn);
    void unplace(GameConnection* conn);

    void handleHandshake(GameConnection* conn, const sfs::Object& p);
    void handleLogin(Session& s, const sfs::Object& p);
    void handleLogout(Session& s);
    void handleJoin(Session& s, const sfs::Object& p);
    void handlePublicMessage(Session& s, const sfs::Object& p);
    void handleExtension(Session& s, const sfs::Object& p);

    void heartbeat(Session& s);
    void startLive(Session& s, const sfs::Object& p);
    // ownLive: opened by the anchor's own "startlive" (not a room that runs without him).
    LiveRoom& goLive(const QString& anchor, int gameId, bool ownLive);
    void playGame(Session& s, const sfs::Object& p);
    void quitGame(Session& s);
    void endLive(Session& s);
    void finishLive(LiveRoom& room, const QString& banReason);
    void sendGift(Session& s, const sfs::Object& p, int roomId);
    void banUser(Session& s, const sfs::Object& p);
    void onlineUsers(Session& s, const sfs::Object& p);

    Session* sessionByName(const QString& userName) const;
    Session* sessionByUserId(int userId) const;
    // Logs the session in as the user (indexed by name and user id), or out of it.
    void setLoggedIn(Session& s, const sfs::User& user);
    void setLoggedOut(Session& s);
    Session* sessionById(int sessionId) const;
    LiveRoom* roomById(int id) const;
    // The room a request names by its id under key; nullptr when it names none (the key is missing, or its
    // value is not a whole number within a room id's range).
    LiveRoom* roomNamedBy(const sfs::Object& p, std::string_view key) const;
    LiveRoom* roomByName(const QString& name) const;
    LiveRoom* liveRoomOf(const Session& s) const;
    LiveRoom& createRoom(const QString& name);
    // The user's record as a room's member list and its entered-the-room message carry it.
    const sfs::Value& userRecord(const Session& s) const;
    void setUserVariable(Session& s, const sfs::Variable& variable);
    // The room's user count goes to its members at the end of this turn of the event loop.
    void roomCountsDue(LiveRoom& room);
    void sendRoomCounts();
    void sendTo(Session& s, const sfs::Message& m);
    void sendToRoom(LiveRoom& room, const sfs::Message& m, const Session* except = nullptr);
    void joinRoom(Session& s, LiveRoom& room);
    void leaveRoom(Session& s, LiveRoom& room);
    void updateViewerCount(LiveRoom& room);
    void setRoomVariables(LiveRoom& room, const QList<sfs::Variable>& vars);
    void sendRoomVariables(LiveRoom& room, const QList<sfs::Variable>& vars);
    void endSession(int sessionId);
    void playGameReply(Session& s, LiveRoom& room);
    // The chat record relayed for a public message's text; empty when it is refused.
    QString chatLine(const QString& text, const Session& s);
    // Whether the user may send another public message now (the rate limit).
    bool takeChatAllowance(const QString& userName);
    // The record of a paid gift's line.
    QString giftLine(const Session& s, int giftId, const QString& sentRecord);
    QJsonObject senderRecord(const Session& s, const QString& type);

    GameWorld* m_world;
    std::unique_ptr<MemoryGameWorld> m_ownWorld;
    GameServerOptions m_options;
    base::Clock m_clock;
    Listener* m_server;
    std::unique_ptr<TurnBudget> m_turnBudget;
    std::unique_ptr<OutboxFlusher> m_flusher;
    BytePool m_framePool{kFrameShareBytes, GameServerOptions().maxUnfinishedFrameBytes,
                         GameServerOptions().maxUnfinishedFrameBytes};
    UnreadPool m_unreadPool{GameServerOptions().maxUnreadBytes, GameServerOptions().maxUnreadBytesPerAddress};
    HeapTrim m_heapTrim{this};
    bool m_accepting = true;
    bool m_splitWrites = false;
    int m_heartbeatDelayMs = 0;
    bool m_heartbeatDropped = false;
    int m_nextConnectionId = 1;
    int m_nextSessionId = 1;
    int m_nextUserId = 1;
    int m_nextRoomId = 1;
    QHash<GameConnection*, int> m_connections; // connection -> session id (0 before the handshake)
    QHash<GameConnection*, int> m_deadlines;   // connection -> clock call of its time-out
    // Each link's clock times: of its opening (or its logout), of its last message other than a heartbeat; and
    // its place among the links in the order they go: those that sent nothing by when they opened, those whose
    // login is under way by their last byte, those logged in but in no room by when they were last active, and
    // those in a room by when their peer last took what it was sent and by their peer's pace. A link's place
    // is put right when it sends a message and when it is looked at as the first of its index; a key only grows
    // meanwhile (a login's bytes come, a peer takes), so the first of an index, looked at again, is the first.
    struct Heard {
        qint64 since = 0;
        qint64 active = 0;
        enum class Place { None, Unused, Login, Idle, Room };
        Place place = Place::None;
        qint64 placedAt = 0;
        qint64 placedPaid = 0;
    };
    QHash<GameConnection*, Heard> m_heard;
    LinkIndex m_unusedLinks;
    LinkIndex m_loginLinks;
    LinkIndex m_idleLinks;
    LinkIndex m_roomTaken;
    LinkIndex m_roomPace;
    int m_shedder = 0;      // its place among the process's descriptor budget's shedders
    int m_closedForDescriptors = 0;
    int m_linksClosedAtBound = 0;
    int m_linksRefused = 0;
    int m_linksRefusedForDescriptors = 0;
    QHash<QString, QList<GameConnection*>> m_linksByAddress; // the open links of each client address
    std::map<int, std::unique_ptr<Session>> m_sessions;
    QHash<QString, Session*> m_sessionByName; // logged-in sessions by user name
    QHash<int, Session*> m_sessionByUserId;   // logged-in sessions by user id
    std::map<int, std::unique_ptr<LiveRoom>> m_rooms;
    struct ChatAllowance {
        double tokens = 0;
        qint64 at = 0;
    };
    QHash<QString, ChatAllowance> m_chatAllowance; // user name -> public messages he may still send
    QHash<QString, CommandHandler> m_handlers;
    PlayGameState m_playGameState;
    bool m_roomCountsPosted = false;
    BoundedLog<LoggedRequest> m_log{kDefaultMaxLoggedBytes};
    Refusals m_refusals{this, m_clock};
};

} // namespace devserver

Q_DECLARE_METATYPE(devserver::LoggedRequest)
