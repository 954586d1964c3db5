/*
 * Integration tests for devserver::GameServer over real loopback sockets, driven either by
 * sfs::Client instances wrapped in Peer, which records every signal they emit, or by hand-written
 * frames through RawLink and bare QTcpSocket. The fixture puts both the shared client clock and
 * the server's own clock in manual mode, so retries, resume windows and login and idle time-outs
 * fire only when a test advances them, and waitUntil holds each check until its condition is met.
 * SetUp seeds a MemoryGameWorld with three users and one gift price before starting the server;
 * openRoom makes the anchor go live with the viewer in the room, and roundTrip waits for an
 * in-order reply so that everything sent before it has been handled. The tests cover login,
 * heartbeats, kicks, resumes, rooms, chat, gifts, bans, frame and buffer limits, time-outs and
 * running out of descriptors.
 */
#include "HexBytes.h"
#include "base/Clock.h"
#include "common/TestSupport.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/common/Listener.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/MemoryGameWorld.h"
#include "sfs/Client.h"
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace GameServerTestCases {

using devserver::GameServer;
using sfstest::frameOf;
using sfstest::hx;
using testsupport::waitUntil;

namespace GameServerTestDetail {

// User ids and names of the three seeded users; the anchor's id also names its room, "live_10001".
const QString kAnchor = QStringLiteral("10001");
const QString kViewer = QStringLiteral("20002");
const QString kOther = QStringLiteral("30003");

// One client with everything it received.
struct Peer {
    sfs::Client client;
    // Every extension response as (command, params) in arrival order; count, last, json and
    // commands all read this list.
    QList<std::pair<QString, sfs::Object>> replies;
    // The reason text of each connectionLost signal, such as "kick", "idle", "manual" or
    // "unknown".
    QStringList lost;
    QStringList errors;
    int retries = 0;
    int resumes = 0;
    QList<std::pair<QString, QString>> messages; // sender name, text
    QList<sfs::Room> joins;
    QList<std::pair<sfs::User, sfs::Room>> entered;
    QList<std::pair<sfs::User, sfs::Room>> left;
    QList<std::pair<sfs::Room, QStringList>> roomVars;

    Peer()
    {
        // Each connection uses the client as its context object, so the lambdas capturing this are
        // disconnected when the Peer, and with it the client, is destroyed.
        QObject::connect(&client, &sfs::Client::extensionResponse, &client,
                         [this](const QString& cmd, const sfs::Object& p, int) { replies.append({cmd, p}); });
        QObject::connect(&client, &sfs::Client::connectionLost, &client, [this](const QString& r) { lost.append(r); });
        QObject::connect(&client, &sfs::Client::errorOccurred, &client, [this](const QString& e) { errors.append(e); });
        QObject::connect(&client, &sfs::Client::connectionRetry, &client, [this] { ++retries; });
        QObject::connect(&client, &sfs::Client::connectionResumed, &client, [this] { ++resumes; });
        QObject::connect(&client, &sfs::Client::publicMessageReceived, &client,
                         [this](const sfs::User& u, const QString& m, const sfs::Room&, const sfs::Object&) {
                             messages.append({u.name(), m});
                         });
        QObject::connect(&client, &sfs::Client::roomJoined, &client, [this](const sfs::Room& r) { joins.append(r); });
        QObject::connect(&client, &sfs::Client::userEnteredRoom, &client,
                         [this](const sfs::User& u, const sfs::Room& r) { entered.append({u, r}); });
        QObject::connect(&client, &sfs::Client::userLeftRoom, &client,
                         [this](const sfs::User& u, const sfs::Room& r) { left.append({u, r}); });
        QObject::connect(&client, &sfs::Client::roomVariablesUpdated, &client,
                         [this](const sfs::Room& r, const QStringList& n) { roomVars.append({r, n}); });
    }

    // Counts every response of cmd received since the Peer was made, not only new ones.
    int count(const QString& cmd) const
    {
        int n = 0;
        for (const auto& r : replies)
            n += r.first == cmd;
        return n;
    }
    bool waitFor(const QString& cmd, int n = 1)
    {
        // Because count is cumulative, callers waiting for one more reply of a command already
        // seen pass its previous count plus one.
        return waitUntil([&] { return count(cmd) >= n; });
    }
    sfs::Object last(const QString& cmd) const
    {
        // Scans from the end so the newest reply wins; an empty Object comes back when cmd never
        // arrived.
        for (auto it = replies.crbegin(); it != replies.crend(); ++it) {
            if (it->first == cmd)
                return it->second;
        }
        return sfs::Object();
    }
    QJsonObject json(const QString& cmd) const
    {
        // Parses the "s" string of the newest cmd reply as JSON; a missing reply or text that is
        // not a JSON object gives an empty QJsonObject.
        return QJsonDocument::fromJson(last(cmd).toString("s").toUtf8()).object();
    }
    QStringList commands() const
    {
        QStringList out;
        for (const auto& r : replies)
            out.append(r.first);
        return out;
    }
    bool send(const QString& cmd, const sfs::Object& params = sfs::Object(), bool inRoom = false)
    {
        // An in-room request targets the last joined room; otherwise -1 marks a zone-level
        // request, as the heartbeat test checks on the server side.
        return client.sendExtensionRequest(cmd, params, inRoom ? client.lastJoinedRoomId() : -1);
    }
};

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clients' retries, windows and delayed closes run on the stepped clock.
        base::Clock::shared().setManual(true);
        // A fresh server per test, so the request log, rooms and sessions never carry over between
        // tests.
        server = std::make_unique<GameServer>();
        server->clock().setManual(true); // the server's time-outs are stepped too, on its own clock
        world = server->memoryWorld();
        // The fifth argument is the user's balance: the viewer's 100 drops to 40 after one gift of
        // price 60.
        world->addUser(kAnchor, QStringLiteral("tokA"), QStringLiteral("Anchor"), QStringLiteral("a.png"), 1000, true);
        world->addUser(kViewer, QStringLiteral("tokV"), QStringLiteral("Viewer"), QStringLiteral("v.png"), 100);
        world->addUser(kOther, QStringLiteral("tokO"), QStringLiteral("Other"), QStringLiteral("o.png"), 50);
        // Gift 5 costs 60: one gift from 100 leaves 40, and a second is refused since 40 < 60.
        world->setGiftPrice(5, 60);
        ASSERT_TRUE(server->start());
    }

    bool connectPeer(Peer& p)
    {
        // The spy exists before connectToServer so the signal cannot be missed; its first argument
        // tells whether the connection succeeded.
        QSignalSpy connected(&p.client, &sfs::Client::connected);
        // The server's own reconnection time replaces this value once logged in, as the first test
        // checks.
        p.client.setReconnectionSeconds(30);
        if (!p.client.connectToServer(QStringLiteral("127.0.0.1"), server->port()))
            return false;
        return waitUntil([&] { return connected.count() == 1; }) && connected.at(0).at(0).toBool();
    }

    // Connects, logs into the zone and waits for "serverready".
    std::unique_ptr<Peer> login(const QString& user, const QString& token)
    {
        auto p = std::make_unique<Peer>();
        if (!connectPeer(*p))
            return nullptr;
        sfs::Object params;
        params.putString("user_token", token);
        params.putString("device_id", QStringLiteral("device-1"));
        p->client.login(QStringLiteral("Games"), user, QString(), params);
        // The login counts as done only once "serverready" arrives; any failure before that
        // returns nullptr.
        if (!p->waitFor(QStringLiteral("serverready")))
            return nullptr;
        return p;
    }

    // The anchor live in game 1002 and a viewer in the room.
    void openRoom()
    {
        anchor = login(kAnchor, QStringLiteral("tokA"));
        viewer = login(kViewer, QStringLiteral("tokV"));
        ASSERT_TRUE(anchor && viewer);
        sfs::Object start;
        start.putInt("game_id", 1002);
        // Starting the live answers the anchor with "playgame", which the next line waits for.
        anchor->send(QStringLiteral("startlive"), start);
        ASSERT_TRUE(anchor->waitFor(QStringLiteral("playgame")));
        sfs::Object play;
        // A viewer joins a live by naming the anchor's user id as a long.
        play.putLong("user_id", kAnchor.toLongLong());
        viewer->send(QStringLiteral("playgame"), play);
        ASSERT_TRUE(viewer->waitFor(QStringLiteral("playgame")));
        // Waiting until the anchor has seen the viewer enter leaves every test starting with
        // membership settled on both sides.
        ASSERT_TRUE(waitUntil([&] { return anchor->entered.size() == 1; }));
    }

    // A request answered in order after everything sent before it.
    void roundTrip(Peer& p)
    {
        // "reportuser" works as a probe: its count before sending lets waitFor spot the new reply,
        // and because replies follow request order, every earlier request has been handled once it
        // comes.
        int before = p.count(QStringLiteral("reportuser"));
        p.send(QStringLiteral("reportuser"), sfs::Object(), true);
        ASSERT_TRUE(p.waitFor(QStringLiteral("reportuser"), before + 1));
    }

    std::unique_ptr<GameServer> server;
    devserver::MemoryGameWorld* world = nullptr;
    std::unique_ptr<Peer> anchor;
    std::unique_ptr<Peer> viewer;
};

} // namespace GameServerTestDetail

using GameServerTestDetail::kAnchor;
using GameServerTestDetail::kViewer;
using GameServerTestDetail::kOther;
using GameServerTestDetail::Peer;
using GameServerTestDetail::GameServerTest;

TEST_F(GameServerTest, ZoneLoginIsCheckedAndFollowedByServerReady)
{
    auto p = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->client.mySelf()->name(), kViewer);
    EXPECT_EQ(p->client.zoneName(), QStringLiteral("Games"));
    // The server's value replaces the 30 seconds connectPeer set on the client.
    EXPECT_EQ(p->client.reconnectionSeconds(), server->options().reconnectionSeconds);
    EXPECT_TRUE(server->isLoggedIn(kViewer));

    // The log holds every request; the token never shows in its text.
    const QList<devserver::LoggedRequest>& log = server->requests();
    ASSERT_GE(log.size(), 2);
    // The login is the second request the log holds for this link.
    EXPECT_EQ(log.at(1).action, sfs::Message::kLogin);
    EXPECT_EQ(log.at(1).params.object("p")->toString("user_token"), QStringLiteral("tokV"));
    // The token is kept in the logged params but left out of the log's text form.
    EXPECT_FALSE(log.at(1).toString().contains(QStringLiteral("tokV")));

    struct Case {
        const char* name;
        QString zone;
        QString user;
        QString token;
        const char* error;
    };
    const std::vector<Case> refused = {
        {"wrong token", QStringLiteral("Games"), kOther, QStringLiteral("nope"), "Wrong password for user 30003"},
        {"unknown user", QStringLiteral("Games"), QStringLiteral("999"), QStringLiteral("x"), "User name 999 is not recognised"},
        {"unknown zone", QStringLiteral("Lobby"), kOther, QStringLiteral("tokO"), "Zone Lobby does not exist"},
    };
    // Each refusal uses a fresh, unlogged link; the failure text has to begin with the expected
    // message, and no session or "serverready" may follow.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        Peer q;
        ASSERT_TRUE(connectPeer(q));
        QSignalSpy failed(&q.client, &sfs::Client::loginFailed);
        sfs::Object params;
        params.putString("user_token", c.token);
        q.client.login(c.zone, c.user, QString(), params);
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
        EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(QLatin1String(c.error))) << failed.at(0).at(0).toString().toStdString();
        EXPECT_FALSE(server->isLoggedIn(c.user));
        EXPECT_EQ(q.count(QStringLiteral("serverready")), 0);
    }
}

TEST_F(GameServerTest, HeartbeatRepliesCanBeDelayedOrDropped)
{
    auto p = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(p);
    p->send(QStringLiteral("keepconnection"));
    ASSERT_TRUE(p->waitFor(QStringLiteral("keepconnection")));
    // The timestamp is compared with the wall clock, not the manual clock, with a five-second
    // margin.
    EXPECT_NEAR(double(p->last(QStringLiteral("keepconnection")).toLongLong("timestamp")),
                double(QDateTime::currentSecsSinceEpoch()), 5);
    // A zone-level request carries room -1.
    EXPECT_EQ(server->requests(QStringLiteral("keepconnection")).last().params.toInt("r"), -1);

    // With replies dropped, the heartbeat is accepted but never answered: after the probe the
    // count is still 1.
    server->setHeartbeatDropped(true);
    p->send(QStringLiteral("keepconnection"));
    roundTrip(*p);
    EXPECT_EQ(p->count(QStringLiteral("keepconnection")), 1);

    server->setHeartbeatDropped(false);
    server->setHeartbeatDelay(150);
    p->send(QStringLiteral("keepconnection"));
    // The delayed heartbeat reply comes after the probe's, which was sent later, so the count is
    // still 1 here.
    roundTrip(*p); // answered first although sent later
    EXPECT_EQ(p->count(QStringLiteral("keepconnection")), 1);
    ASSERT_TRUE(p->waitFor(QStringLiteral("keepconnection"), 2));
    // The delayed reply arrives last of all the commands received.
    EXPECT_EQ(p->commands().last(), QStringLiteral("keepconnection"));
}

TEST_F(GameServerTest, KickCarriesItsReasonAndAllowsNoReconnection)
{
    const std::vector<std::pair<GameServer::DisconnectReason, QString>> reasons = {
        {GameServer::DisconnectReason::Idle, QStringLiteral("idle")},
        {GameServer::DisconnectReason::Kick, QStringLiteral("kick")},
        {GameServer::DisconnectReason::Ban, QStringLiteral("ban")},
    };
    // A fresh login for each reason, since every kick ends the session.
    for (const auto& [reason, text] : reasons) {
        SCOPED_TRACE(text.toStdString());
        auto p = login(kViewer, QStringLiteral("tokV"));
        ASSERT_TRUE(p);
        ASSERT_TRUE(server->kick(kViewer, reason));
        ASSERT_TRUE(waitUntil([&] { return !p->lost.isEmpty(); }));
        EXPECT_EQ(p->lost, QStringList{text});
        // No retry and a reconnection time of 0 show the client will not try to resume after a
        // kick.
        EXPECT_EQ(p->retries, 0);
        EXPECT_EQ(p->client.reconnectionSeconds(), 0);
        EXPECT_FALSE(server->isLoggedIn(kViewer));
    }
}

TEST_F(GameServerTest, LoggingInElsewhereKicksTheFirstLink)
{
    auto first = login(kViewer, QStringLiteral("tokV"));
    auto second = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(first && second);
    // The second login of the same user takes over: the first link is dropped with "kick" while
    // the second stays connected.
    ASSERT_TRUE(waitUntil([&] { return !first->lost.isEmpty(); }));
    EXPECT_EQ(first->lost, QStringList{QStringLiteral("kick")});
    EXPECT_TRUE(second->lost.isEmpty());
    EXPECT_TRUE(server->isConnected(kViewer));
}

TEST_F(GameServerTest, LostLinkResumesWithinTheWindow)
{
    openRoom();
    // The server closes the viewer's socket without ending its session.
    ASSERT_TRUE(server->cutSocket(kViewer));
    ASSERT_TRUE(waitUntil([&] { return viewer->retries == 1; }));
    // The retry waits on the shared manual clock; advancing it by one retry interval lets the
    // reconnection go ahead.
    base::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
    ASSERT_TRUE(waitUntil([&] { return viewer->resumes == 1; }));
    EXPECT_EQ(viewer->retries, 1);
    EXPECT_TRUE(viewer->lost.isEmpty());
    // The resume handshake named the first token; the session, its room and its user are the same.
    EXPECT_TRUE(server->requests().last().params.contains("rt"));
    // The resumed viewer is still in the anchor's room, listed after the anchor.
    EXPECT_EQ(server->usersInRoom(QStringLiteral("live_10001")), (QStringList{kAnchor, kViewer}));
    // Chat from the resumed link reaching the anchor shows the session works end to end.
    EXPECT_TRUE(viewer->client.sendPublicMessage(QStringLiteral("back"), viewer->client.lastJoinedRoomId()));
    ASSERT_TRUE(waitUntil([&] { return anchor->messages.size() == 1; }));
    EXPECT_EQ(anchor->messages.at(0), (std::pair{kViewer, QStringLiteral("back")}));
}

TEST_F(GameServerTest, ResumeFailsWhenTheServerForgotTheSessionOrTheWindowRunsOut)
{
    auto p = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(p);
    // The existing comment explains false; the client then loses the link with "unknown" after its
    // single retry.
    ASSERT_TRUE(server->cutSocket(kViewer, false)); // the resume meets the reconnection-failure message
    ASSERT_TRUE(waitUntil([&] { return p->retries == 1; }));
    base::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
    ASSERT_TRUE(waitUntil([&] { return !p->lost.isEmpty(); }));
    EXPECT_EQ(p->lost, QStringList{QStringLiteral("unknown")});
    EXPECT_EQ(p->retries, 1);

    devserver::GameServerOptions options = server->options();
    options.reconnectionSeconds = 2;
    // Shortens the resume window to 2 seconds; the next login picks the new value up.
    server->setOptions(options);
    auto q = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->client.reconnectionSeconds(), 2);
    // Refusing connections makes every resume attempt fail, so only the window can end the wait.
    server->setAcceptingConnections(false);
    ASSERT_TRUE(server->cutSocket(kViewer));
    ASSERT_TRUE(waitUntil([&] { return q->retries == 1; }));
    // 1999 ms into the 2000 ms window the client is still trying; the next millisecond ends it.
    base::Clock::shared().advance(1999);
    EXPECT_TRUE(q->lost.isEmpty());
    base::Clock::shared().advance(1); // the 2-second window ends
    EXPECT_EQ(q->lost, QStringList{QStringLiteral("unknown")});
    EXPECT_EQ(q->retries, 1);
    EXPECT_EQ(q->resumes, 0);
}

// A link written by hand, message by message, to play a client's attempts in any order.
struct RawLink {
    QTcpSocket socket;
    // Holds the stream's bytes across reads, so frames split over several TCP reads still come out
    // whole.
    sfs::FrameReader reader;
    // Every decoded message in arrival order; waitFor and the tests read it.
    QList<sfs::Message> received;

    bool open(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return waitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    // Encodes with default frame options.
    void send(const sfs::Message& m) { socket.write(sfs::Codec::encodeFrame(m)); }
    void handshake(const QString& resumeToken = QString())
    {
        sfs::Message hello;
        // A handshake names the API version; with a resume token it asks to resume that session
        // instead of starting a new one.
        hello.params.putString("api", QStringLiteral("1.6.2"));
        if (!resumeToken.isEmpty())
            hello.params.putString("rt", resumeToken);
        send(hello);
    }
    void keepConnection()
    {
        // Built field by field like the extension requests a Client sends: command "c", room -1
        // for zone level and empty params "p".
        sfs::Message beat;
        beat.controller = sfs::Message::kExtensionController;
        beat.action = sfs::Message::kCallExtension;
        beat.params.putString("c", QStringLiteral("keepconnection"));
        beat.params.putInt("r", -1);
        beat.params.putObject("p", sfs::Object());
        send(beat);
    }
    void read()
    {
        // Appends whatever the socket has and decodes every complete frame; payloads that fail to
        // decode are skipped, and the loop stops at the first result that is not Frame.
        reader.append(socket.readAll());
        while (reader.next() == sfs::FrameReader::Result::Frame) {
            sfs::Message m;
            if (sfs::Codec::decodeMessage(reader.payload(), m))
                received.append(m);
        }
    }
    // Waits for a message of the controller and action; nullptr when none came.
    const sfs::Message* waitFor(quint8 controller, qint16 action)
    {
        // Rescans all received messages on each pass and keeps the last match; the pointer refers
        // into received and is valid only until a later read() appends more.
        const sfs::Message* found = nullptr;
        waitUntil([&] {
            read();
            for (const sfs::Message& m : received)
                if (m.controller == controller && m.action == action)
                    found = &m;
            return found != nullptr;
        });
        return found;
    }
    bool closedByServer()
    {
        // Keeps reading while it waits, so frames sent just before the close are still collected.
        return waitUntil([this] {
            read();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
    }
};

// A client's resumes of one session: the session goes to its latest attempt. A resume on a newer connection takes
// the session from the one it has (which the server has not seen close), one on a connection older than the
// session's is refused, and one read from a connection the client has closed already takes nothing.
TEST_F(GameServerTest, TheLatestResumeOfASessionWins)
{
    const quint16 port = server->port();
    RawLink first;
    ASSERT_TRUE(first.open(port));
    first.handshake();
    const sfs::Message* hello = first.waitFor(sfs::Message::kSystemController, sfs::Message::kHandshake);
    ASSERT_NE(hello, nullptr);
    // The handshake reply's "tk" is the session token a resume must present.
    const QString token = hello->params.toString("tk");
    ASSERT_FALSE(token.isEmpty());
    sfs::Message login;
    // A login built by hand with zone, user, empty password and the token in "p", as Client::login
    // sends it.
    login.action = sfs::Message::kLogin;
    login.params.putString("zn", QStringLiteral("Games"));
    login.params.putString("un", kViewer);
    login.params.putString("pw", QString());
    sfs::Object data;
    data.putString("user_token", QStringLiteral("tokV"));
    login.params.putObject("p", data);
    first.send(login);
    // The first extension response shows the login went through.
    ASSERT_NE(first.waitFor(sfs::Message::kExtensionController, sfs::Message::kCallExtension), nullptr);
    ASSERT_TRUE(server->isLoggedIn(kViewer));

    // An attempt opened before the latest one, whose handshake the server reads after the latest one's.
    RawLink earlier;
    ASSERT_TRUE(earlier.open(port));
    // The earlier link is made and counted by the server before the latest one exists, but its
    // handshake is sent only later, so it is the older connection.
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 2; }));
    RawLink latest;
    ASSERT_TRUE(latest.open(port));
    latest.handshake(token);
    const sfs::Message* resumed = latest.waitFor(sfs::Message::kSystemController, sfs::Message::kHandshake);
    ASSERT_NE(resumed, nullptr);
    // No "ec" in the reply and the same token mean the resume was accepted.
    EXPECT_FALSE(resumed->params.contains("ec"));
    EXPECT_EQ(resumed->params.toString("tk"), token);
    EXPECT_TRUE(first.closedByServer()) << "the session's earlier connection stays";
    EXPECT_TRUE(server->isLoggedIn(kViewer));

    // The older connection's resume, read after the latest one's, is refused with the
    // reconnection-failure message and then closed.
    earlier.handshake(token);
    EXPECT_NE(earlier.waitFor(sfs::Message::kSystemController, sfs::Message::kReconnectionFailure), nullptr);
    EXPECT_TRUE(earlier.closedByServer());
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 1; }));

    // Read after the client closed it: nothing taken.
    RawLink gone;
    ASSERT_TRUE(gone.open(port));
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 2; }));
    gone.handshake(token);
    // The resume handshake is flushed out before the socket is shut down in both directions, so
    // the server reads it from a connection already closed.
    gone.socket.flush();
    ASSERT_EQ(::shutdown(int(gone.socket.socketDescriptor()), SHUT_RDWR), 0);
    // The closed link is dropped and the session stays with the latest link.
    EXPECT_TRUE(waitUntil([&] { return server->connectionCount() == 1; }));

    // The latest attempt holds the session throughout: its heartbeat is answered, as the user's.
    latest.keepConnection();
    ASSERT_TRUE(waitUntil([&] {
        latest.read();
        // Two messages: the reply to the resume handshake and the heartbeat reply.
        return latest.received.size() >= 2;
    }));
    EXPECT_EQ(latest.received.last().params.toString("c"), QStringLiteral("keepconnection"));
    EXPECT_EQ(server->requests(QStringLiteral("keepconnection")).last().userName, kViewer);
    EXPECT_EQ(latest.socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(GameServerTest, ManualDisconnectionEndsTheSession)
{
    auto p = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(p);
    p->client.disconnectFromServer();
    // The client closes only after its close delay, which runs on the shared manual clock.
    base::Clock::shared().advance(sfs::Client::kCloseDelayMs);
    ASSERT_TRUE(waitUntil([&] { return !p->lost.isEmpty(); }));
    EXPECT_EQ(p->lost, QStringList{QStringLiteral("manual")});
    // The server logs the client's manual-disconnection request as its last request.
    ASSERT_TRUE(waitUntil([&] { return server->requests().last().action == sfs::Message::kManualDisconnection; }));
    ASSERT_TRUE(waitUntil([&] { return !server->isLoggedIn(kViewer); }));
}

TEST_F(GameServerTest, LiveRoomCarriesItsVariablesAndUsers)
{
    openRoom();
    ASSERT_EQ(anchor->joins.size(), 1);
    const sfs::Room& room = anchor->joins.at(0);
    // The room is named after the anchor's id and carries the live flag and game id as variables.
    EXPECT_EQ(room.name(), QStringLiteral("live_10001"));
    EXPECT_TRUE(room.variable(QStringLiteral("islive"))->toBool());
    EXPECT_EQ(room.variable(QStringLiteral("gameid"))->toInt(), 1002);
    EXPECT_EQ(anchor->json(QStringLiteral("playgame")).value(QStringLiteral("game_id")).toInt(), 1002);

    ASSERT_EQ(viewer->joins.size(), 1);
    // The viewer's own join already counts it among the viewers.
    EXPECT_EQ(viewer->joins.at(0).variable(QStringLiteral("viewercount"))->toInt(), 1);
    EXPECT_EQ(viewer->json(QStringLiteral("playgame")).value(QStringLiteral("game_id")).toInt(), 1002);
    // The viewer knows the anchor as a room member, along with its "un" variable.
    EXPECT_EQ(viewer->client.userById(anchor->client.mySelf()->id())->variable(QStringLiteral("un"))->toString(),
              QStringLiteral("Anchor"));

    const sfs::User& entered = anchor->entered.at(0).first;
    EXPECT_EQ(entered.name(), kViewer);
    // User variables "cp", "un" and "ui" match what SetUp seeded for the viewer.
    EXPECT_EQ(entered.variable(QStringLiteral("cp"))->toDouble(), 100.0);
    EXPECT_EQ(entered.variable(QStringLiteral("un"))->toString(), QStringLiteral("Viewer"));
    EXPECT_EQ(entered.variable(QStringLiteral("ui"))->toString(), QStringLiteral("v.png"));
    // The anchor's copy of the room gets the new viewer count in a later update, so it is waited
    // for.
    ASSERT_TRUE(waitUntil([&] {
        auto r = anchor->client.roomByName(QStringLiteral("live_10001"));
        return r && r->variable(QStringLiteral("viewercount"))->toInt() == 1;
    }));

    // The viewer quits: the anchor sees the exit and the count go back.
    viewer->send(QStringLiteral("quitgame"), sfs::Object(), true);
    ASSERT_TRUE(waitUntil([&] { return anchor->left.size() == 1; }));
    EXPECT_EQ(anchor->left.at(0).first.name(), kViewer);
    ASSERT_TRUE(waitUntil([&] {
        return anchor->client.roomByName(QStringLiteral("live_10001"))->variable(QStringLiteral("viewercount"))->toInt() == 0;
    }));
    // Leaving clears the viewer's last joined room to -1.
    ASSERT_TRUE(waitUntil([&] { return viewer->client.lastJoinedRoomId() == -1; }));
    // Members are known while they share a room: the viewer who left forgets the anchor, the anchor him.
    const int anchorUser = anchor->client.mySelf()->id();
    const int viewerUser = viewer->client.mySelf()->id();
    EXPECT_FALSE(viewer->client.userById(anchorUser));
    EXPECT_FALSE(anchor->client.userById(viewerUser));
    EXPECT_TRUE(viewer->client.userById(viewerUser));
    // The viewer still knows the room by name, but no longer any member in it.
    EXPECT_TRUE(viewer->client.roomByName(QStringLiteral("live_10001"))->userIds().isEmpty());

    // A viewer asking for an anchor without a live room hears "no such live" (the code the application reads
    // as the live's end); a request naming no anchor is refused as such, not as an ended live.
    sfs::Object play;
    // An anchor id with no live room behind it.
    play.putLong("user_id", 424242);
    viewer->send(QStringLiteral("playgame"), play);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("error")));
    EXPECT_EQ(viewer->last(QStringLiteral("error")).toString("s"), QStringLiteral("playgame"));
    // The error names the request in "s" and gives the code in "c".
    EXPECT_EQ(viewer->last(QStringLiteral("error")).toInt("c"), devserver::GameServer::kErrorNoRoom);
    viewer->send(QStringLiteral("playgame"), sfs::Object());
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("error"), 2));
    EXPECT_EQ(viewer->last(QStringLiteral("error")).toString("s"), QStringLiteral("playgame"));
    EXPECT_EQ(viewer->last(QStringLiteral("error")).toInt("c"), devserver::GameServer::kErrorBadRequest);
}

// A crowd entering at once: everyone gets in with the members he found, every member hears of everyone who
// came after him, and all end with the same counts, however the server spreads the joins over its turns.
TEST_F(GameServerTest, ACrowdEnteringAtOnceGetsInAndEveryoneEndsWithTheRoomsCounts)
{
    openRoom();
    // Each crowd user is added to the world and logged in one at a time; only the joins go out
    // together.
    constexpr int kCrowd = 40;
    std::vector<std::unique_ptr<Peer>> crowd;
    for (int i = 0; i < kCrowd; ++i) {
        const QString id = QString::number(50000 + i);
        world->addUser(id, QStringLiteral("tok") + id, QStringLiteral("Crowd %1").arg(i), QString(), 10);
        crowd.push_back(login(id, QStringLiteral("tok") + id));
        ASSERT_TRUE(crowd.back());
    }
    // The newest user count each peer received; the handlers are connected before any join so no
    // change is missed.
    QHash<Peer*, int> lastCount;
    std::vector<Peer*> everyone{anchor.get(), viewer.get()};
    for (auto& p : crowd)
        everyone.push_back(p.get());
    for (Peer* p : everyone) {
        QObject::connect(&p->client, &sfs::Client::userCountChanged, &p->client,
                         [&lastCount, p](const sfs::Room&, int users, int) { lastCount[p] = users; });
    }
    sfs::Object play;
    play.putLong("user_id", kAnchor.toLongLong());
    for (auto& p : crowd)
        p->send(QStringLiteral("playgame"), play);

    // 40 crowd members plus the anchor and the viewer make 42; the viewer count excludes the
    // anchor, so it ends at 41.
    const int members = kCrowd + 2;
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(crowd.begin(), crowd.end(), [](const auto& p) { return p->count(QStringLiteral("playgame")) == 1; });
    }));
    auto roomOf = [](Peer* p) { return p->client.roomByName(QStringLiteral("live_10001")); };
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(everyone.begin(), everyone.end(), [&](Peer* p) {
            auto r = roomOf(p);
            // Each peer must end with the same three numbers: its last count signal, the room's
            // viewer count and the member list it holds.
            return r && lastCount.value(p) == members && r->variable(QStringLiteral("viewercount"))->toInt() == members - 1
                && int(r->userIds().size()) == members;
        });
    }));
    // Each newcomer found those before him, and heard of each one after him.
    for (int i = 0; i < kCrowd; ++i) {
        Peer* p = crowd[size_t(i)].get();
        ASSERT_EQ(p->joins.size(), 1);
        // The join's list includes the newcomer itself, so the first to get in finds 3 users and
        // hears of the 39 after it: 3 + 39 = 42.
        EXPECT_EQ(int(p->joins.at(0).userIds().size()) + p->entered.size(), members) << "newcomer " << i;
    }
    // The anchor hears of the viewer and the 40 crowd members: 41 entries.
    EXPECT_EQ(anchor->entered.size(), kCrowd + 1);
    EXPECT_EQ(server->room(QStringLiteral("live_10001"))->variable(QStringLiteral("viewercount"))->toInt(), members - 1);
}

TEST_F(GameServerTest, PublicMessagesReachEveryoneInTheRoomFromTheRealSender)
{
    openRoom();
    int roomId = viewer->client.lastJoinedRoomId();
    ASSERT_TRUE(viewer->client.sendPublicMessage(QStringLiteral("hello"), roomId));
    ASSERT_TRUE(waitUntil([&] { return anchor->messages.size() == 1 && viewer->messages.size() == 1; }));
    EXPECT_EQ(anchor->messages.at(0), (std::pair{kViewer, QStringLiteral("hello")}));
    // The sender receives its own public message too.
    EXPECT_EQ(viewer->messages.at(0), (std::pair{kViewer, QStringLiteral("hello")}));

    // A message naming another sender, in the protocol or in its chat record, goes out as the real one.
    sfs::Message forged;
    forged.action = sfs::Message::kGenericMessage;
    forged.params.putByte("t", 0);
    forged.params.putInt("r", roomId);
    forged.params.putInt("u", anchor->client.mySelf()->id());
    forged.params.putString("m", QStringLiteral("{\"chat_id\":\"10001\",\"chat_msg\":\"x\"}"));
    ASSERT_TRUE(viewer->client.send(forged));
    ASSERT_TRUE(waitUntil([&] { return anchor->messages.size() == 2; }));
    EXPECT_EQ(anchor->messages.at(1).first, kViewer);
    QJsonObject record = QJsonDocument::fromJson(anchor->messages.at(1).second.toUtf8()).object();
    // The server rewrites the chat record's chat_id to the real sender while keeping the text.
    EXPECT_EQ(record.value(QStringLiteral("chat_id")).toString(), kViewer);
    EXPECT_EQ(record.value(QStringLiteral("chat_msg")).toString(), QStringLiteral("x"));

    // Someone outside the room hears nothing and cannot post into it.
    auto outsider = login(kOther, QStringLiteral("tokO"));
    ASSERT_TRUE(outsider);
    outsider->client.sendPublicMessage(QStringLiteral("intruder"), roomId);
    // The probe ensures the intruder's line has been handled before the anchor posts, so no other
    // message can slip in before "after".
    roundTrip(*outsider);
    ASSERT_TRUE(anchor->client.sendPublicMessage(QStringLiteral("after"), roomId));
    // The viewer's three messages are "hello", the rewritten "x" and "after"; nothing from the
    // outsider.
    ASSERT_TRUE(waitUntil([&] { return viewer->messages.size() == 3; }));
    EXPECT_EQ(viewer->messages.at(2).second, QStringLiteral("after"));
    EXPECT_TRUE(outsider->messages.isEmpty());
}

TEST_F(GameServerTest, GiftsDebitTheSenderAndAreRefusedWithoutBalance)
{
    openRoom();
    sfs::Object gift;
    gift.putInt("gift_id", 5);
    gift.putInt("count", 1);
    // The message JSON is relayed inside the "updategift" broadcast, which the checks below
    // unpack.
    gift.putString("message", QStringLiteral("{\"chat_id\":\"20002\",\"chat_type\":\"3\",\"gift_id\":\"5\"}"));
    viewer->send(QStringLiteral("sendgift"), gift, true);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips")));
    // 100 - 60 = 40, both in the reply and in the world's record.
    EXPECT_EQ(viewer->json(QStringLiteral("updatechips")).value(QStringLiteral("user_chips")).toInteger(), 40);
    EXPECT_EQ(world->balance(kViewer), 40);
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("updategift")));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updategift")));
    QJsonObject broadcast = anchor->json(QStringLiteral("updategift"));
    QJsonObject record = QJsonDocument::fromJson(broadcast.value(QStringLiteral("message")).toString().toUtf8()).object();
    EXPECT_EQ(record.value(QStringLiteral("chat_type")).toString(), QStringLiteral("3"));
    EXPECT_EQ(record.value(QStringLiteral("gift_id")).toString(), QStringLiteral("5"));
    // Only the sender is told of its new balance.
    EXPECT_EQ(anchor->count(QStringLiteral("updatechips")), 0);

    // 40 coins left, 60 needed: refused, nothing taken, nobody told of a gift.
    viewer->send(QStringLiteral("sendgift"), gift, true);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("error")));
    sfs::Object error = viewer->last(QStringLiteral("error"));
    EXPECT_EQ(error.toString("s"), QStringLiteral("sendgift"));
    EXPECT_EQ(error.toInt("c"), GameServer::kErrorBalance);
    EXPECT_FALSE(error.toString("m").isEmpty());
    EXPECT_EQ(world->balance(kViewer), 40);
    // The probe makes sure any gift broadcast from the refused request would already have reached
    // the anchor.
    roundTrip(*anchor);
    EXPECT_EQ(anchor->count(QStringLiteral("updategift")), 1);

    // A count of 0 and an unknown gift are refused too.
    for (auto [id, count] : {std::pair{5, 0}, {77, 1}}) {
        sfs::Object bad;
        bad.putInt("gift_id", id);
        bad.putInt("count", count);
        int errors = viewer->count(QStringLiteral("error"));
        viewer->send(QStringLiteral("sendgift"), bad, true);
        ASSERT_TRUE(viewer->waitFor(QStringLiteral("error"), errors + 1));
    }
    EXPECT_EQ(world->balance(kViewer), 40);
}

TEST_F(GameServerTest, AnchorBansAndReleasesAViewer)
{
    openRoom();
    sfs::Object ban;
    ban.putLong("user_id", kViewer.toLongLong());
    // relieve false bans; true, sent later on the same object, lifts the ban.
    ban.putBool("relieve", false);
    anchor->send(QStringLiteral("banuser"), ban, true);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("banuser")));
    EXPECT_EQ(viewer->json(QStringLiteral("banuser")).value(QStringLiteral("user_id")).toString(), kViewer);
    EXPECT_FALSE(viewer->json(QStringLiteral("banuser")).value(QStringLiteral("relieve")).toBool(true));
    // The anchor gets a "success" reply naming the request, while the ban itself goes to the
    // banned viewer.
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("success")));
    EXPECT_EQ(anchor->last(QStringLiteral("success")).toString("s"), QStringLiteral("banuser"));
    EXPECT_TRUE(server->isBanned(QStringLiteral("live_10001"), kViewer));

    // A banned viewer's lines are not relayed; joining again reports the ban.
    int roomId = viewer->client.lastJoinedRoomId();
    viewer->client.sendPublicMessage(QStringLiteral("muted"), roomId);
    // Once the probe returns, the muted line has been handled; the viewer's first message being
    // the anchor's shows the banned line was not relayed, not even back to the viewer.
    roundTrip(*viewer);
    anchor->client.sendPublicMessage(QStringLiteral("anchor"), roomId);
    ASSERT_TRUE(waitUntil([&] { return viewer->messages.size() == 1; }));
    EXPECT_EQ(viewer->messages.at(0).second, QStringLiteral("anchor"));
    sfs::Object play;
    play.putLong("user_id", kAnchor.toLongLong());
    viewer->send(QStringLiteral("playgame"), play);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("playgame"), 2));
    // The second "playgame" reply flags the ban with "is_baned".
    EXPECT_TRUE(viewer->json(QStringLiteral("playgame")).value(QStringLiteral("is_baned")).toBool());

    // Only the room's anchor may ban.
    sfs::Object counter;
    counter.putLong("user_id", kAnchor.toLongLong());
    counter.putBool("relieve", false);
    // The viewer tries to ban the anchor in return; the request is refused and no ban is recorded.
    viewer->send(QStringLiteral("banuser"), counter, true);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("error")));
    EXPECT_EQ(viewer->last(QStringLiteral("error")).toString("s"), QStringLiteral("banuser"));
    EXPECT_FALSE(server->isBanned(QStringLiteral("live_10001"), kAnchor));

    ban.putBool("relieve", true);
    anchor->send(QStringLiteral("banuser"), ban, true);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("banuser"), 2));
    // The release reaches the viewer with relieve true, and its chat is relayed again.
    EXPECT_TRUE(viewer->json(QStringLiteral("banuser")).value(QStringLiteral("relieve")).toBool());
    viewer->client.sendPublicMessage(QStringLiteral("free"), roomId);
    ASSERT_TRUE(waitUntil([&] { return anchor->messages.size() == 2; }));
    EXPECT_EQ(anchor->messages.at(1).second, QStringLiteral("free"));
}

TEST_F(GameServerTest, StartLiveRefusalAndEndOfLive)
{
    // A live ban whose text the server returns as the error message when the live is started.
    world->setLiveBan(kAnchor, QStringLiteral("banned for testing"));
    auto a = login(kAnchor, QStringLiteral("tokA"));
    ASSERT_TRUE(a);
    sfs::Object start;
    start.putInt("game_id", 1001);
    a->send(QStringLiteral("startlive"), start);
    ASSERT_TRUE(a->waitFor(QStringLiteral("error")));
    EXPECT_EQ(a->last(QStringLiteral("error")).toString("s"), QStringLiteral("startlive"));
    EXPECT_EQ(a->last(QStringLiteral("error")).toString("m"), QStringLiteral("banned for testing"));
    EXPECT_TRUE(server->roomNames().isEmpty());
    a->client.disconnectFromServer();
    // Advancing the close delay and waiting until the server drops the anchor's session lets
    // openRoom log it in afresh.
    base::Clock::shared().advance(sfs::Client::kCloseDelayMs);
    ASSERT_TRUE(waitUntil([&] { return !server->isLoggedIn(kAnchor); }));

    // An empty text clears the live ban.
    world->setLiveBan(kAnchor, QString());
    openRoom();
    EXPECT_TRUE(world->isLive(kAnchor));
    anchor->send(QStringLiteral("endlive"), sfs::Object(), true);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("endlive")));
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("endlive")));
    // toInt(-1) makes a missing duration fail the check.
    EXPECT_GE(viewer->json(QStringLiteral("endlive")).value(QStringLiteral("live_duration")).toInt(-1), 0);
    ASSERT_TRUE(waitUntil([&] {
        // The room stays known after the live ends, with its live flag turned off.
        return !viewer->client.roomByName(QStringLiteral("live_10001"))->variable(QStringLiteral("islive"))->toBool();
    }));
    EXPECT_FALSE(world->isLive(kAnchor));
}

TEST_F(GameServerTest, SingleByteWritesAreReassembled)
{
    // The server splits what it writes, and both clients must reassemble it without reporting any
    // error.
    server->setSplitWrites(true);
    openRoom();
    viewer->client.sendPublicMessage(QStringLiteral("drip"), viewer->client.lastJoinedRoomId());
    ASSERT_TRUE(waitUntil([&] { return anchor->messages.size() == 1; }));
    EXPECT_TRUE(anchor->errors.isEmpty());
    EXPECT_TRUE(viewer->errors.isEmpty());
}

TEST_F(GameServerTest, FramesAboveSixtyFourKilobytesBothWays)
{
    // 1 << 30 never compresses; 1024 compresses the 100000-byte blob both ways, which the logged
    // request's compressed flag shows.
    for (qsizetype threshold : {qsizetype(1) << 30, qsizetype(1024)}) {
        SCOPED_TRACE(threshold);
        devserver::GameServerOptions options = server->options();
        options.compressionThreshold = threshold;
        server->setOptions(options);
        auto p = login(kViewer, QStringLiteral("tokV"));
        ASSERT_TRUE(p);

        QByteArray blob(100000, '\0');
        // Varied bytes, so a chunk that is lost, repeated or out of place changes the comparison.
        for (qsizetype i = 0; i < blob.size(); ++i)
            blob[i] = char((i * 7919) % 251);
        sfs::Object push;
        push.putByteArray("blob", blob);
        ASSERT_TRUE(server->sendExtension(kViewer, QStringLiteral("big"), push));
        ASSERT_TRUE(p->waitFor(QStringLiteral("big")));
        EXPECT_EQ(*p->last(QStringLiteral("big")).value("blob")->get<QByteArray>(), blob);

        ASSERT_TRUE(p->send(QStringLiteral("upload"), push));
        ASSERT_TRUE(waitUntil([&] { return !server->requests(QStringLiteral("upload")).isEmpty(); }));
        devserver::LoggedRequest rec = server->requests(QStringLiteral("upload")).last();
        EXPECT_EQ(rec.compressed, threshold == 1024);
        EXPECT_EQ(*rec.params.object("p")->value("blob")->get<QByteArray>(), blob);
        // Clears the log and ends the session so the next threshold starts with a fresh login and
        // a fresh log.
        server->clearRequests();
        p->client.disconnectFromServer();
        base::Clock::shared().advance(sfs::Client::kCloseDelayMs);
        ASSERT_TRUE(waitUntil([&] { return !server->isLoggedIn(kViewer); }));
    }
}

TEST_F(GameServerTest, MalformedFramesFromTheServer)
{
    auto p = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(p);
    // A frame whose payload can't be decoded is dropped; the link goes on.
    ASSERT_TRUE(server->sendRaw(kViewer, frameOf(hx("12 0001 0001'k' 14"))));
    ASSERT_TRUE(server->sendExtension(kViewer, QStringLiteral("next"), sfs::Object()));
    ASSERT_TRUE(p->waitFor(QStringLiteral("next")));
    // Exactly one error for the bad frame, and the following message still arrives.
    ASSERT_EQ(p->errors.size(), 1);
    EXPECT_TRUE(p->errors.at(0).contains(QLatin1String("unsupported type 20")));
    EXPECT_TRUE(p->lost.isEmpty());

    // Stream errors and broken limits close the link.
    std::string deep = "12 0003 0001'c' 02 00 0001'a' 03 0007 0001'p' 12 0001 0001'k' ";
    for (int i = 0; i < 70; ++i)
        deep += "11 0001 ";
    deep += "00";
    const std::vector<std::pair<const char*, QByteArray>> fatal = {
        {"unexpected header byte", hx("7F 0000")},
        {"above the negotiated size", hx("88 7FFFFFFF")},
        {"nesting deeper than 64", frameOf(hx(deep.c_str()))},
    };
    for (const auto& [name, bytes] : fatal) {
        SCOPED_TRACE(name);
        auto q = login(kOther, QStringLiteral("tokO"));
        ASSERT_TRUE(q);
        ASSERT_TRUE(server->sendRaw(kOther, bytes));
        ASSERT_TRUE(waitUntil([&] { return !q->lost.isEmpty(); }));
        // A broken stream ends the link as "unknown" and without a retry.
        EXPECT_EQ(q->lost, QStringList{QStringLiteral("unknown")});
        EXPECT_EQ(q->retries, 0);
        ASSERT_FALSE(q->errors.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return !server->isConnected(kOther); }));
        server->cutSocket(kOther, false);
    }
}

TEST_F(GameServerTest, MalformedFramesFromAClient)
{
    const std::vector<std::tuple<const char*, QByteArray, bool>> cases = {
        {"undecodable payload", frameOf(hx("12 0001 0001'k' 14")), false},
        {"unexpected header byte", hx("00 0000"), true},
        {"above the maximum message size", hx("88 7FFFFFFF"), true},
    };
    for (const auto& [name, bytes, closes] : cases) {
        SCOPED_TRACE(name);
        // A fresh spy per case, so each one expects exactly one protocol error of its own.
        QSignalSpy errors(server.get(), &GameServer::protocolError);
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, server->port());
        ASSERT_TRUE(waitUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
        raw.write(bytes);
        ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }));
        if (closes) {
            EXPECT_TRUE(waitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
        } else {
            // Still answers a handshake.
            sfs::Message hello;
            hello.params.putString("api", QStringLiteral("1.6.2"));
            raw.write(sfs::Codec::encodeFrame(hello));
            // Any reply to the handshake shows the server kept reading after the bad frame.
            ASSERT_TRUE(waitUntil([&] { return raw.bytesAvailable() > 0; }));
            EXPECT_EQ(raw.state(), QAbstractSocket::ConnectedState);
        }
    }
}

TEST_F(GameServerTest, LinksWithoutAZoneLoginInTimeAreClosed)
{
    sfs::Message hello;
    hello.params.putString("api", QStringLiteral("1.6.2"));
    const QByteArray handshake = sfs::Codec::encodeFrame(hello);
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"silent", QByteArray()},
        {"handshake only", handshake},
        {"half a frame", hx("80 0100") + QByteArray(10, 'x')},
    };
    // The login time-out runs on the server's manual clock, so it expires only when advanced
    // below.
    const qint64 timeout = server->options().loginTimeoutMs;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, server->port());
        // Waiting until the server has counted the link means its time-out has started before the
        // clock moves.
        ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 1; }));
        raw.write(bytes);
        // Waiting for the handshake reply makes sure the server has read it before time advances.
        if (bytes == handshake) {
            ASSERT_TRUE(waitUntil([&] { return raw.bytesAvailable() > 0; }));
        }
        // One millisecond short of the time-out the link stays; the last millisecond closes it,
        // whether the link was silent, only shook hands or sent half a frame.
        server->clock().advance(timeout - 1);
        EXPECT_EQ(server->connectionCount(), 1);
        server->clock().advance(1);
        EXPECT_EQ(server->connectionCount(), 0);
        EXPECT_TRUE(waitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
    }
    // A link that logs in in time stays.
    auto p = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(p);
    // A full time-out after logging in leaves the link open.
    server->clock().advance(timeout);
    EXPECT_TRUE(server->isConnected(kViewer));
}

TEST_F(GameServerTest, QuietLoggedInLinkIsDisconnectedAsIdle)
{
    auto p = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(p);
    const qint64 idle = server->options().idleTimeoutMs;
    server->clock().advance(idle - 1);
    // The heartbeat arrives one millisecond before the idle limit and restarts the count.
    p->send(QStringLiteral("keepconnection")); // a whole message starts the count again
    ASSERT_TRUE(p->waitFor(QStringLiteral("keepconnection")));
    server->clock().advance(idle - 1);
    EXPECT_TRUE(server->isLoggedIn(kViewer));
    // A full idle period after that heartbeat, the server ends the session as idle.
    server->clock().advance(1);
    EXPECT_FALSE(server->isLoggedIn(kViewer));
    ASSERT_TRUE(waitUntil([&] { return !p->lost.isEmpty(); }));
    EXPECT_EQ(p->lost, QStringList{QStringLiteral("idle")});
    EXPECT_EQ(p->retries, 0);
}

TEST_F(GameServerTest, AcceptingResumesOnceDescriptorsAreFreeAgain)
{
    // Sockets made now and connected once the process has no descriptor left: the server cannot accept
    // them until the limit is raised again.
    std::vector<int> clients;
    // The three client sockets are made while descriptors are still free.
    for (int i = 0; i < 3; ++i)
        clients.push_back(::socket(AF_INET, SOCK_STREAM, 0));
    // dup returns the lowest free descriptor; setting the limit to that number leaves no
    // descriptor the process may open, which accepting needs.
    const int lowestFree = ::dup(clients.front()); // every descriptor below it is taken
    ::close(lowestFree);
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Restores the limit and closes the sockets when the test ends, including on an early return
    // from a failed ASSERT.
    struct Restore {
        rlimit limit;
        std::vector<int>& fds;
        ~Restore()
        {
            devserver::DescriptorBudget::setLimit(limit.rlim_cur);
            for (int fd : fds)
                ::close(fd);
        }
    } restore{saved, clients};
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_TRUE(devserver::DescriptorBudget::setLimit(tight.rlim_cur));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int fd : clients)
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(); // the accept fails for want of descriptors
    EXPECT_EQ(server->connectionCount(), 0);

    ASSERT_TRUE(devserver::DescriptorBudget::setLimit(saved.rlim_cur));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // With descriptors free again the listener stays paused until its retry time passes on the
    // server clock.
    EXPECT_EQ(server->connectionCount(), 0); // paused, not spinning on the waiting connections
    server->clock().advance(devserver::Listener::kRetryMs);
    // After kRetryMs all three waiting connections are accepted.
    EXPECT_TRUE(waitUntil([&] { return server->connectionCount() == 3; }));
}

TEST_F(GameServerTest, RequestLogKeepsTheNewestWithinItsBudget)
{
    auto p = login(kViewer, QStringLiteral("tokV"));
    ASSERT_TRUE(p);
    // 100000 bytes hold at most four of the six 20000-byte uploads, plus the other requests, so
    // the oldest have to go.
    server->setMaxLoggedBytes(100000);
    for (int i = 0; i < 6; ++i) {
        sfs::Object push;
        push.putInt("n", i);
        push.putByteArray("blob", QByteArray(20000, char('a' + i)));
        ASSERT_TRUE(p->send(QStringLiteral("upload"), push));
        // The probe keeps each upload logged before the next is sent.
        roundTrip(*p);
    }
    EXPECT_LE(server->loggedBytes(), 100000);
    const QList<devserver::LoggedRequest> uploads = server->requests(QStringLiteral("upload"));
    ASSERT_FALSE(uploads.isEmpty());
    EXPECT_LT(uploads.size(), 6);
    // The newest upload, number 5, is always kept.
    EXPECT_EQ(uploads.last().params.object("p")->toInt("n"), 5);
}

// Frames before the zone login are small: a longer one closes the link before any of it is kept. After the
// login an unfinished frame beyond its link's share draws on one pool for all links; a link whose frame
// would pass it is dropped, and what the links held goes with them.
TEST_F(GameServerTest, UnfinishedFramesAreBounded)
{
    const qsizetype loginLimit = server->options().maxLoginMessageSize;
    auto rawLink = [&] {
        auto raw = std::make_unique<QTcpSocket>();
        raw->connectToHost(QHostAddress::LocalHost, server->port());
        return waitUntil([&] { return raw->state() == QAbstractSocket::ConnectedState; }) ? std::move(raw) : nullptr;
    };
    // A frame of that many bytes announced, all but its last byte sent.
    auto partialFrame = [](qsizetype length) {
        // Header 0x88 followed by a four-byte big-endian length, the same long form the frame
        // reader test checks.
        QByteArray head(5, char(0x88));
        qToBigEndian<quint32>(quint32(length), head.data() + 1);
        // All but the last byte, so the frame never completes and stays unfinished on the server.
        return head + QByteArray(length - 1, 'x');
    };
    const struct {
        const char* name;
        qsizetype length;
        bool closes;
    } beforeLogin[] = {
        {"at the login limit", loginLimit, false},
        {"above it", loginLimit + 1, true},
        {"a megabyte", 999999, true},
    };
    for (const auto& c : beforeLogin) {
        SCOPED_TRACE(c.name);
        auto raw = rawLink();
        ASSERT_TRUE(raw);
        QSignalSpy errors(server.get(), &GameServer::protocolError);
        // Refused frames send only their first 64 KiB, enough for the server to judge the length;
        // the frame at the limit is sent whole, minus its last byte.
        raw->write(c.closes ? partialFrame(c.length).left(64 * 1024) : partialFrame(c.length));
        if (c.closes) {
            ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }));
            EXPECT_TRUE(waitUntil([&] { return raw->state() == QAbstractSocket::UnconnectedState; }));
        } else {
            // A frame at the login limit is buffered without any error.
            ASSERT_TRUE(waitUntil([&] { return server->unfinishedFrameBytes() >= c.length - 1; }));
            EXPECT_EQ(errors.count(), 0);
        }
        // However the cases go, the server never holds much more than two login-limit frames.
        EXPECT_LE(server->unfinishedFrameBytes(), 2 * loginLimit + 16);
    }
    // Each raw socket is destroyed at the end of its iteration; once the server has dropped them
    // all, nothing unfinished is left.
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 0; }));
    EXPECT_EQ(server->unfinishedFrameBytes(), 0);

    // Logged in: 300 KB frames in a pool of 400 KB; each link's first 32 KB are its own.
    constexpr qsizetype kPool = 400 * 1024;
    devserver::GameServerOptions options = server->options();
    options.maxUnfinishedFrameBytes = kPool;
    server->setOptions(options);
    auto rawLogin = [&](const QString& user, const QString& token) {
        auto raw = rawLink();
        sfs::Message hello;
        hello.params.putString("api", QStringLiteral("1.6.2"));
        sfs::Message login;
        login.action = sfs::Message::kLogin;
        login.params.putString("zn", QStringLiteral("Games"));
        login.params.putString("un", user);
        login.params.putString("pw", QString());
        sfs::Object session;
        session.putString("user_token", token);
        login.params.putObject("p", session);
        if (raw)
            raw->write(sfs::Codec::encodeFrame(hello) + sfs::Codec::encodeFrame(login));
        return raw && waitUntil([&] { return server->isLoggedIn(user); }) ? std::move(raw) : nullptr;
    };
    auto anchorLink = rawLogin(kAnchor, QStringLiteral("tokA"));
    auto viewerLink = rawLogin(kViewer, QStringLiteral("tokV"));
    auto otherLink = rawLogin(kOther, QStringLiteral("tokO"));
    ASSERT_TRUE(anchorLink && viewerLink && otherLink);
    const QByteArray big = partialFrame(300 * 1024);
    anchorLink->write(big);
    ASSERT_TRUE(waitUntil([&] { return server->unfinishedFrameBytes() >= big.size(); }));
    // The anchor's 300 KB frame exceeds its own 32 KB, so the rest is drawn from the pool.
    EXPECT_GT(server->pooledFrameBytes(), 0);
    viewerLink->write(big);
    // The viewer needs about another 268 KB of pool on top of the anchor's 268 KB, more than 400
    // KB, so its link is dropped.
    ASSERT_TRUE(waitUntil([&] { return !server->isConnected(kViewer); }));
    EXPECT_LE(server->pooledFrameBytes(), kPool);
    EXPECT_TRUE(server->isConnected(kAnchor));
    // A link within its share goes on.
    sfs::Message ping;
    ping.controller = sfs::Message::kExtensionController;
    ping.action = sfs::Message::kCallExtension;
    ping.params.putString("c", QStringLiteral("ping"));
    ping.params.putInt("r", -1);
    ping.params.putObject("p", sfs::Object());
    // A small request stays within the third link's own share, and the server handles it.
    otherLink->write(sfs::Codec::encodeFrame(ping));
    ASSERT_TRUE(waitUntil([&] { return !server->requests(QStringLiteral("ping")).isEmpty(); }));

    // The link that held the pool goes, and so does what it held.
    anchorLink->abort();
    // Closing the anchor's link returns everything it drew from the pool.
    ASSERT_TRUE(waitUntil([&] { return server->pooledFrameBytes() == 0; }));
    EXPECT_LT(server->unfinishedFrameBytes(), 64 * 1024);
}

} // namespace GameServerTestCases
