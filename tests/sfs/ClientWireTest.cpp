/*
 * Drives an sfs::Client against a local scripted TCP peer and checks two things: that each request
 * it writes matches a hand-built frame byte for byte, and that the replies move it through
 * connect, login, room join, reconnection and close. ScriptedServer gathers every byte the client
 * writes into one buffer, and tests take fixed-size slices from its front, so expected frames must
 * be taken in the order the client sends them. The shared base::Clock is switched to manual mode,
 * so retry and close delays only pass when a test advances it.
 */
#include "HexBytes.h"
#include "base/Clock.h"
#include "common/TestSupport.h"
#include "sfs/Client.h"
#include "sfs/Codec.h"
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace ClientWireTestCases {

using sfstest::frameOf;
using sfstest::hx;
using testsupport::waitUntil;

namespace ClientWireTestDetail {

// A peer that answers with hand-written bytes and records every byte the client writes.
class ScriptedServer {
public:
    // Listening on port 0 lets the system pick a free port, which port() reads back for the
    // client.
    ScriptedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // Drains every pending connection. m_peer keeps only the newest, so send() and drop()
            // act on the latest link, while m_connections counts them all so tests can see that a
            // reconnection happened.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                m_peer = s;
                ++m_connections;
                // Bytes from every connection go into the same buffer, so leftovers from a dropped
                // link are still in front of the next handshake.
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { m_received += s->readAll(); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }

    // The next n bytes the client wrote (waits for them).
    QByteArray take(qsizetype n)
    {
        // If waitUntil gives up before n bytes have arrived, an empty array is returned, so the
        // caller's comparison fails instead of waiting forever.
        if (!waitUntil([&] { return m_received.size() >= n; }))
            return QByteArray();
        QByteArray out = m_received.left(n);
        // Removing the taken bytes makes the next take() start right after this frame.
        m_received.remove(0, n);
        return out;
    }
    // Takes one whole frame of the expected size.
    QByteArray takeLike(const QByteArray& expected) { return take(expected.size()); }
    void send(const QByteArray& bytes)
    {
        m_peer->write(bytes);
        m_peer->flush();
    }
    void drop() { m_peer->abort(); }
    qsizetype pending() const { return m_received.size(); }

private:
    QTcpServer m_server;
    // QPointer reads as null once the socket object is deleted.
    QPointer<QTcpSocket> m_peer;
    QByteArray m_received;
    int m_connections = 0;
};

// Envelope openers written by hand: {c: BYTE, a: SHORT, p: SFS_OBJECT with n entries}.
QByteArray envelope(const char* controller, const char* action, const char* params)
{
    // Builds the hex text of an object with three entries: c as a BYTE (type 02), a as a SHORT
    // (type 03) and p as an SFS_OBJECT (type 12), whose count and entries are the params text. For
    // example, envelope("00", "0002", "0000") is controller 0, action 2, with an empty p.
    return hx((std::string("12 0003 0001'c' 02 ") + controller + " 0001'a' 03 " + action + " 0001'p' 12 " + params).c_str());
}

} // namespace ClientWireTestDetail

using ClientWireTestDetail::ScriptedServer;
using ClientWireTestDetail::envelope;

TEST(ClientWire, RequestsMatchTheirHandWrittenBytes)
{
    base::Clock::shared().setManual(true); // the retry and the delayed close are stepped
    ScriptedServer server;
    sfs::Client client;
    client.setClientDescription(QStringLiteral("IOS version: 17.0"));
    QSignalSpy connected(&client, &sfs::Client::connected);
    // A true result only means the attempt started; the outcome arrives later through the
    // connected signal.
    ASSERT_TRUE(client.connectToServer(QStringLiteral("127.0.0.1"), server.port()));

    // The handshake carries the API version and the description set above; its length field 0011
    // is 17, the number of characters in "IOS version: 17.0".
    QByteArray handshake = frameOf(envelope("00", "0000", "0002 0003'api' 08 0005'1.6.2' 0002'cl' 08 0011'IOS version: 17.0'"));
    EXPECT_EQ(server.takeLike(handshake).toHex(' '), handshake.toHex(' '));

    // Reply: token "T", compression threshold as a SHORT (1024), maximum size as a LONG (100000).
    server.send(frameOf(envelope("00", "0000", "0003 0002'tk' 08 0001'T' 0002'ct' 03 0400 0002'ms' 05 00000000000186A0")));
    ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));
    EXPECT_TRUE(connected.at(0).at(0).toBool());
    // The client adopts the negotiated limits from the reply, so later frames follow them.
    EXPECT_EQ(client.frameOptions().compressionThreshold, 1024);
    EXPECT_EQ(client.frameOptions().maxMessageSize, 100000);

    sfs::Object loginParams;
    loginParams.putString("user_token", QStringLiteral("tok"));
    loginParams.putString("device_id", QStringLiteral("dev"));
    // An empty password still goes on the wire as a zero-length string (08 0000), and the extra
    // parameters are nested under p.
    ASSERT_TRUE(client.login(QStringLiteral("Games"), QStringLiteral("10001"), QString(), loginParams));
    QByteArray login = frameOf(envelope("00", "0001",
                                        "0004 0002'zn' 08 0005'Games' 0002'un' 08 0005'10001' 0002'pw' 08 0000"
                                        " 0001'p' 12 0002 000A'user_token' 08 0003'tok' 0009'device_id' 08 0003'dev'"));
    EXPECT_EQ(server.takeLike(login).toHex(' '), login.toHex(' '));

    QSignalSpy loggedIn(&client, &sfs::Client::loggedIn);
    // The login reply gives user id 7 and rs 001E, which is 30; the checks below read these back
    // through mySelf() and reconnectionSeconds().
    server.send(frameOf(envelope("00", "0001",
                                 "0007 0002'zn' 08 0005'Games' 0002'un' 08 0005'10001' 0002'id' 04 00000007"
                                 " 0002'pi' 03 0000 0002'rs' 03 001E 0002'rl' 11 0000 0001'p' 12 0000")));
    ASSERT_TRUE(waitUntil([&] { return loggedIn.count() == 1; }));
    EXPECT_EQ(client.mySelf()->id(), 7);
    EXPECT_EQ(client.reconnectionSeconds(), 30);

    // A room-scoped request before any room is joined goes to -1.
    EXPECT_EQ(client.lastJoinedRoomId(), -1);

    ASSERT_TRUE(client.joinRoom(QStringLiteral("live_10001")));
    // The join request carries only the room name, under n.
    QByteArray join = frameOf(envelope("00", "0004", "0001 0001'n' 08 000A'live_10001'"));
    EXPECT_EQ(server.takeLike(join).toHex(' '), join.toHex(' '));

    QSignalSpy joined(&client, &sfs::Client::roomJoined);
    // The reply's room record starts with id 3 and its user list holds user 7; after it,
    // lastJoinedRoomId() becomes 3.
    server.send(frameOf(envelope("00", "0004",
                                 "0002 0001'r' 11 0009 04 00000003 08 000A'live_10001' 08 0004'live' 01 00 01 00 01 00"
                                 " 03 0001 03 0064 11 0000"
                                 " 0002'ul' 11 0001 11 0005 04 00000007 08 0005'10001' 03 0000 03 0000 11 0000")));
    ASSERT_TRUE(waitUntil([&] { return joined.count() == 1; }));
    EXPECT_EQ(client.lastJoinedRoomId(), 3);

    ASSERT_TRUE(client.sendPublicMessage(QStringLiteral("hi"), 3));
    // Room 3 and user 7 come from the join and login replies above.
    QByteArray pub = frameOf(envelope("00", "0007", "0004 0001't' 02 00 0001'r' 04 00000003 0001'u' 04 00000007 0001'm' 08 0002'hi'"));
    EXPECT_EQ(server.takeLike(pub).toHex(' '), pub.toHex(' '));

    sfs::Object bet;
    bet.putString("user_bets", QStringLiteral("1#100"));
    ASSERT_TRUE(client.sendExtensionRequest(QStringLiteral("bet"), bet, -1));
    // Extension requests use controller 01 and action 000D; room -1 is written as the INT
    // FFFFFFFF.
    QByteArray ext = frameOf(envelope("01", "000D",
                                      "0003 0001'c' 08 0003'bet' 0001'r' 04 FFFFFFFF 0001'p' 12 0001 0009'user_bets' 08 0005'1#100'"));
    EXPECT_EQ(server.takeLike(ext).toHex(' '), ext.toHex(' '));

    // Above the negotiated threshold the request goes compressed.
    sfs::Object large;
    large.putUtf8("f", std::string(3000, 'x'));
    ASSERT_TRUE(client.sendExtensionRequest(QStringLiteral("big"), large));
    // A compressed frame starts with flag A0 followed by a two-byte big-endian length.
    QByteArray head = server.take(3);
    ASSERT_EQ(head.left(1), hx("A0"));
    // Joins the two length bytes high byte first; for example, 01 2C gives 300 bytes of packed
    // data.
    QByteArray packed = server.take((quint8(head.at(1)) << 8) | quint8(head.at(2)));
    QByteArray inflated;
    ASSERT_TRUE(sfs::Codec::decompress(packed, inflated));
    sfs::Message back;
    // Inflating and decoding the packed bytes must give back the whole 3000-character string under
    // p.
    ASSERT_TRUE(sfs::Codec::decodeMessage(inflated, back));
    EXPECT_EQ(back.params.object("p")->toString("f").size(), 3000);

    ASSERT_TRUE(client.leaveRoom(3));
    // Leaving names the room by id under r.
    QByteArray leave = frameOf(envelope("00", "000E", "0001 0001'r' 04 00000003"));
    EXPECT_EQ(server.takeLike(leave).toHex(' '), leave.toHex(' '));

    ASSERT_TRUE(client.logout());
    // Logout sends an empty parameter object.
    QByteArray logout = frameOf(envelope("00", "0002", "0000"));
    EXPECT_EQ(server.takeLike(logout).toHex(' '), logout.toHex(' '));

    // The link drops: a retry, then after a second a new handshake carrying the first token.
    QSignalSpy retry(&client, &sfs::Client::connectionRetry);
    QSignalSpy resumed(&client, &sfs::Client::connectionResumed);
    // Aborting the peer socket cuts the link without a clean close, which the client answers with
    // a retry.
    server.drop();
    ASSERT_TRUE(waitUntil([&] { return retry.count() == 1; }));
    // The retry timer waits on the manual clock, so this advance is what lets the second
    // connection be made.
    base::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
    ASSERT_TRUE(waitUntil([&] { return server.connections() == 2; }));
    // The new handshake adds rt, carrying the token T from the first reply, so the session can be
    // resumed.
    QByteArray rehandshake = frameOf(envelope("00", "0000",
                                              "0003 0003'api' 08 0005'1.6.2' 0002'cl' 08 0011'IOS version: 17.0'"
                                              " 0002'rt' 08 0001'T'"));
    EXPECT_EQ(server.takeLike(rehandshake).toHex(' '), rehandshake.toHex(' '));
    // This reply sends ct and ms as INTs rather than the SHORT and LONG used before; the client
    // must still accept it and resume.
    server.send(frameOf(envelope("00", "0000", "0003 0002'tk' 08 0001'T' 0002'ct' 04 00000400 0002'ms' 04 000186A0")));
    ASSERT_TRUE(waitUntil([&] { return resumed.count() == 1; }));
    // A resumed link emits connectionResumed, not a second connected.
    EXPECT_EQ(connected.count(), 1);
    EXPECT_TRUE(client.isConnected());

    // Closing on request: the manual-disconnection request, then the loss with "manual".
    QSignalSpy lost(&client, &sfs::Client::connectionLost);
    client.disconnectFromServer();
    // The client reports itself disconnected at once, even though connectionLost waits for the
    // close delay.
    EXPECT_FALSE(client.isConnected());
    QByteArray bye = frameOf(envelope("00", "001A", "0000"));
    EXPECT_EQ(server.takeLike(bye).toHex(' '), bye.toHex(' '));
    EXPECT_EQ(lost.count(), 0);
    base::Clock::shared().advance(sfs::Client::kCloseDelayMs);
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).toString(), QStringLiteral("manual"));
}

// A resume refused after an earlier attempt of the same reconnection was given up with its handshake
// unanswered: that handshake, read late by a stalled server, may be what took the session, so the link asks once
// more and resumes. A refusal with no such attempt before it ends the link at once.
TEST(ClientWire, AResumeRefusedAfterAnAttemptGivenUpUnansweredIsAskedOnceMore)
{
    base::Clock::shared().setManual(true);
    ScriptedServer server;
    sfs::Client client;
    client.setReconnectionSeconds(30);
    QSignalSpy connected(&client, &sfs::Client::connected);
    QSignalSpy resumed(&client, &sfs::Client::connectionResumed);
    QSignalSpy lost(&client, &sfs::Client::connectionLost);
    // An accepted reply carries only the token. A refusal is an envelope with action 03EE and
    // empty parameters.
    const QByteArray accepted = frameOf(envelope("00", "0000", "0001 0002'tk' 08 0001'T'"));
    const QByteArray refused = frameOf(envelope("00", "03EE", "0000"));
    // The handshake of the connection made `connections`-th, read whole.
    auto handshakeOf = [&server](int connections) {
        ASSERT_TRUE(waitUntil([&] { return server.connections() == connections && server.pending() > 0; }));
        server.take(server.pending());
    };
    ASSERT_TRUE(client.connectToServer(QStringLiteral("127.0.0.1"), server.port()));
    handshakeOf(1);
    server.send(accepted);
    ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));

    server.drop();
    // Reconnection mode starts on the drop; its first attempt still waits for the retry interval
    // below.
    ASSERT_TRUE(waitUntil([&] { return client.isReconnecting(); }));
    base::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
    handshakeOf(2);
    server.drop(); // given up without an answer
    // findChild returns the client's socket, and the wait ensures the abandoned attempt has closed
    // before the next retry starts.
    auto* socket = client.findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(waitUntil([socket] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    base::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
    handshakeOf(3);
    server.send(refused);
    // The clock moves in tenths of the retry interval inside the predicate, so the wait ends at
    // whichever comes first, a fourth connection or a loss; only the fourth connection is
    // expected.
    ASSERT_TRUE(waitUntil([&] {
        base::Clock::shared().advance(sfs::Client::kRetryIntervalMs / 10);
        return server.connections() == 4 || !lost.isEmpty();
    }));
    EXPECT_TRUE(lost.isEmpty());
    handshakeOf(4);
    server.send(accepted);
    ASSERT_TRUE(waitUntil([&] { return resumed.count() == 1; }));
    EXPECT_TRUE(lost.isEmpty());

    // Lost again; the first attempt is refused: the session is gone.
    server.drop();
    // A new reconnection starts with no abandoned attempt behind it, so a refusal on its first try
    // ends the link.
    ASSERT_TRUE(waitUntil([&] { return client.isReconnecting(); }));
    base::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
    handshakeOf(5);
    server.send(refused);
    ASSERT_TRUE(waitUntil([&] { return !lost.isEmpty(); }));
    // A refused resume reports the loss with the reason "unknown".
    EXPECT_EQ(lost.at(0).at(0).toString(), QStringLiteral("unknown"));
    EXPECT_EQ(resumed.count(), 1);
}

TEST(ClientWire, BadPortOrHostIsRefusedBeforeConnecting)
{
    // An empty host, a negative port and a port past the 16-bit range, 65535.
    for (auto [host, port] : {std::pair{QString(), 80}, {QStringLiteral("127.0.0.1"), -1}, {QStringLiteral("127.0.0.1"), 65536}}) {
        sfs::Client client;
        QSignalSpy connected(&client, &sfs::Client::connected);
        // The call is refused synchronously, yet connected(false) is still emitted, and the loop
        // waits for it.
        EXPECT_FALSE(client.connectToServer(host, port));
        ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));
        EXPECT_FALSE(connected.at(0).at(0).toBool());
    }
}

TEST(ClientWire, RequestsWhileNotConnectedSendNothing)
{
    sfs::Client client;
    // With no open link, each request returns false and nothing is sent.
    EXPECT_FALSE(client.sendExtensionRequest(QStringLiteral("bet")));
    EXPECT_FALSE(client.sendPublicMessage(QStringLiteral("hi"), 1));
    EXPECT_FALSE(client.login(QStringLiteral("Games"), QStringLiteral("1")));
    QSignalSpy lost(&client, &sfs::Client::connectionLost);
    client.disconnectFromServer(); // nothing open: nothing happens
    QCoreApplication::processEvents();
    EXPECT_EQ(lost.count(), 0);
}

TEST(ClientWire, ConnectionRefusedReportsFailure)
{
    // A port that this process holds closed: nothing else can listen on it meanwhile.
    sfs::Client client;
    QSignalSpy connected(&client, &sfs::Client::connected);
    // Connecting starts (true), then fails asynchronously, reported as connected(false).
    ASSERT_TRUE(client.connectToServer(QStringLiteral("127.0.0.1"), testsupport::closedPort()));
    ASSERT_TRUE(waitUntil([&] { return connected.count() == 1; }));
    EXPECT_FALSE(connected.at(0).at(0).toBool());
    EXPECT_FALSE(client.isConnected());
}

} // namespace ClientWireTestCases
