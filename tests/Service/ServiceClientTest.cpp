#include "ServiceFixture.h"

#include "Service/ServiceClientManager.h"
#include "Utils/Tools.h"
#include "common/TestSupport.h"
#include "kit/Clock.h"
#include "sfs/Client.h"
#include "sfs/Message.h"

#include "devserver/ProgramRun.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <csignal>
#include <sys/socket.h>
#include <memory>

namespace ServiceClientTestCases {

using servicetest::Recorder;
using servicetest::ServiceFixture;

// The system requests of one action (handshake, login ...) the server received, in order.
QList<devserver::LoggedRequest> systemRequests(const devserver::GameServer& server, int action)
{
    QList<devserver::LoggedRequest> out;
    for (const devserver::LoggedRequest& r : server.requests())
        if (r.controller == sfs::Message::kSystemController && r.action == action)
            out.append(r);
    return out;
}

TEST_F(ServiceFixture, LoginSendsSessionAndCountsOnlyAfterServerReady)
{
    Recorder finished({LoginDidFinishedNotification});
    ServiceClient* client = ServiceClient::sharedInstance();
    QList<QPair<QString, QString>> results;
    bool logingWhenReady = false;
    client->login(kViewer, QStringLiteral("127.0.0.1"), m_server.port(),
                  [&](const QString& error, const QString& userId) {
                      results.append({error, userId});
                      logingWhenReady = client->isLogining();
                  });
    EXPECT_TRUE(client->isLogining());
    EXPECT_FALSE(client->isLogin());
    ASSERT_TRUE(testsupport::waitUntil([client] { return client->isLogin(); }));

    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].first.isNull());
    EXPECT_EQ(results[0].second, kViewer);
    EXPECT_FALSE(logingWhenReady);
    ASSERT_EQ(finished.all.size(), 1);
    EXPECT_FALSE(finished.all[0].object.isValid());

    const QList<devserver::LoggedRequest> logins = systemRequests(m_server, sfs::Message::kLogin);
    ASSERT_EQ(logins.size(), 1);
    const sfs::Object& p = logins[0].params;
    EXPECT_EQ(p.toString("zn"), "Games");
    EXPECT_EQ(p.toString("un"), kViewer);
    EXPECT_TRUE(p.toString("pw").isEmpty());
    ASSERT_NE(p.object("p"), nullptr);
    EXPECT_EQ(p.object("p")->toString("user_token"), kToken);
    EXPECT_EQ(p.object("p")->toString("device_id"), Tools::getUUID());
    // The first heartbeat went out with "serverready", before any time passed (the clock is stepped by
    // hand); the server reads it on a later turn of the loop.
    EXPECT_TRUE(testsupport::waitUntil([this] { return !m_server.requests(QStringLiteral("keepconnection")).isEmpty(); }));
    EXPECT_EQ(m_server.requests(QStringLiteral("keepconnection")).size(), 1);
    EXPECT_TRUE(client->isHeartbeatRunning());
}

TEST_F(ServiceFixture, LoginFailuresReachTheCompletionAndNotification)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int deadPort = closed.serverPort();
    closed.close();

    struct Case {
        const char* name;
        QString userId;
        int port;            // 0: the devserver's
        QString token;
        QString expectedError; // empty: any non-empty text
    };
    const QList<Case> cases = {
        {"refused token", kViewer, 0, QStringLiteral("wrong"), QString()},
        {"unknown user", QStringLiteral("999"), 0, kToken, QString()},
        {"no server", kViewer, deadPort, kToken, QStringLiteral("Connect to server failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.loginModel()->token = c.token;
        Recorder finished({LoginDidFinishedNotification});
        ServiceClient client;
        QStringList errors;
        client.login(c.userId, QStringLiteral("127.0.0.1"), c.port ? c.port : m_server.port(),
                     [&](const QString& error, const QString& userId) {
                         errors.append(error);
                         EXPECT_TRUE(userId.isEmpty());
                     });
        ASSERT_TRUE(testsupport::waitUntil([&] { return !errors.isEmpty(); }));
        EXPECT_FALSE(client.isLogin());
        EXPECT_FALSE(client.isLogining());
        if (c.expectedError.isEmpty())
            EXPECT_FALSE(errors[0].isEmpty());
        else
            EXPECT_EQ(errors[0], c.expectedError);
        ASSERT_EQ(finished.all.size(), 1);
        EXPECT_EQ(finished.all[0].object.toString(), errors[0]);
    }
    m_session.loginModel()->token = kToken;

    // An empty user id or host is ignored.
    ServiceClient ignored;
    ignored.login(QString(), QStringLiteral("127.0.0.1"), m_server.port(), [](const QString&, const QString&) {});
    ignored.login(kViewer, QString(), m_server.port(), [](const QString&, const QString&) {});
    EXPECT_FALSE(ignored.isLogining());
    ignored.retry();
    EXPECT_FALSE(ignored.isLogining());
}

TEST_F(ServiceFixture, ErrorReplyForUserLoginFailsTheLoginWithoutErrorNotification)
{
    ServiceClient* client = loginViewer();
    QStringList errors;
    // Already logged in: answered at once, and this completion hears the later results.
    ServiceClientManager::sharedInstance()->login([&](const QString& error) { errors.append(error); });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].isNull());
    errors.clear();

    Recorder recorder({ServiceErrorOrSuccessResponseNotification, LoginDidFinishedNotification});
    m_server.replyError(kViewer, QStringLiteral("userlogin"), 9, QStringLiteral("账号已冻结"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList {QStringLiteral("账号已冻结")});
    EXPECT_FALSE(client->isLogin());
    EXPECT_EQ(recorder.count(ServiceErrorOrSuccessResponseNotification), 0);
    ASSERT_EQ(recorder.count(LoginDidFinishedNotification), 1);
    EXPECT_EQ(recorder.all[0].object.toString(), QStringLiteral("账号已冻结"));
}

TEST_F(ServiceFixture, SecondLoginsAnswerEachCallerOnce)
{
    ServiceClient* client = ServiceClient::sharedInstance();
    ServiceClientManager* manager = ServiceClientManager::sharedInstance();
    Recorder finished({LoginDidFinishedNotification});
    QStringList lobby, screen, later;

    // Two logins in flight (the lobby's own and a screen's) and a retry: one request, one answer each.
    manager->login([&](const QString& error) { lobby.append(error); });
    client->retry();
    manager->login([&](const QString& error) { screen.append(error); });
    ASSERT_TRUE(testsupport::waitUntil([client] { return client->isLogin(); }));
    // Any further reply of the server has come once a marker pushed after it is back.
    pushAndSettle(QStringLiteral("keepconnection"), sfs::Object());
    EXPECT_EQ(lobby, QStringList {QString()});
    EXPECT_EQ(screen, QStringList {QString()});
    EXPECT_TRUE(lobby[0].isNull());
    EXPECT_TRUE(screen[0].isNull());
    EXPECT_EQ(finished.all.size(), 1);
    EXPECT_EQ(systemRequests(m_server, sfs::Message::kLogin).size(), 1);
    EXPECT_TRUE(client->isLogin());

    // A login while logged in: answered at once, nothing sent, the link unchanged.
    manager->login([&](const QString& error) { later.append(error); });
    ASSERT_EQ(later.size(), 1);
    EXPECT_TRUE(later[0].isNull());
    pushAndSettle(QStringLiteral("keepconnection"), sfs::Object());
    EXPECT_EQ(later.size(), 1);
    EXPECT_EQ(finished.all.size(), 1);
    EXPECT_EQ(systemRequests(m_server, sfs::Message::kLogin).size(), 1);
    EXPECT_TRUE(client->isLogin());
    EXPECT_TRUE(m_server.isLoggedIn(kViewer));

    // A later result of the link reaches only the last caller.
    m_server.replyError(kViewer, QStringLiteral("userlogin"), 9, QStringLiteral("账号已冻结"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return later.size() == 2; }));
    EXPECT_EQ(later[1], QStringLiteral("账号已冻结"));
    EXPECT_EQ(lobby.size(), 1);
    EXPECT_EQ(screen.size(), 1);
}

TEST_F(ServiceFixture, LoginAsAnotherUserReplacesTheLinkAndALostLoginIsAnswered)
{
    ServiceClient* client = ServiceClient::sharedInstance();
    const QString host = QStringLiteral("127.0.0.1");
    QStringList viewer, anchor, again;

    // Another user while a login is under way: the first caller is told at once, the second logs in on a
    // fresh connection.
    client->login(kViewer, host, m_server.port(), [&](const QString& error, const QString&) { viewer.append(error); });
    client->login(kAnchor, host, m_server.port(), [&](const QString& error, const QString& userId) {
        anchor.append(error);
        EXPECT_EQ(userId, error.isNull() ? kAnchor : QString());
    });
    EXPECT_EQ(viewer, QStringList {QStringLiteral("Login replaced by another login")});
    ASSERT_TRUE(testsupport::waitUntil([client] { return client->isLogin(); }));
    EXPECT_EQ(client->userId(), kAnchor);
    EXPECT_TRUE(m_server.isLoggedIn(kAnchor));

    // Another user while logged in: the link is replaced, the earlier caller hears nothing more.
    client->login(kViewer, host, m_server.port(), [&](const QString& error, const QString&) { again.append(error); });
    EXPECT_FALSE(client->isLogin());
    kit::Clock::shared().advance(sfs::Client::kCloseDelayMs);
    ASSERT_TRUE(testsupport::waitUntil([client] { return client->isLogin(); }));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !m_server.isConnected(kAnchor); }));
    pushAndSettle(QStringLiteral("keepconnection"), sfs::Object());
    EXPECT_EQ(viewer.size(), 1);
    EXPECT_EQ(anchor, QStringList {QString()});
    EXPECT_EQ(again, QStringList {QString()});
    EXPECT_EQ(client->userId(), kViewer);
    EXPECT_TRUE(m_server.isLoggedIn(kViewer));

    // A login that the link loses before "serverready" is answered, once.
    ServiceClient lost;
    QStringList errors;
    Recorder finished({LoginDidFinishedNotification});
    lost.login(kViewer, host, m_server.port(), [&](const QString& error, const QString&) { errors.append(error); });
    lost.login(kViewer, host, m_server.port(), [&](const QString& error, const QString&) { errors.append(error); });
    postNetworkLost();
    EXPECT_EQ(errors, (QStringList {QStringLiteral("Connection lost"), QStringLiteral("Connection lost")}));
    EXPECT_FALSE(lost.isLogining());
    kit::Clock::shared().advance(sfs::Client::kCloseDelayMs); // closed: nothing of that link comes any more
    EXPECT_FALSE(lost.client()->isConnected());
    EXPECT_EQ(errors.size(), 2);
    EXPECT_FALSE(lost.isLogin());
}

TEST_F(ServiceFixture, LoginWhileConnectedSendsOnlyTheLoginRequest)
{
    ServiceClient* client = loginViewer();
    client->logout();
    EXPECT_FALSE(client->isLogin());
    ASSERT_TRUE(testsupport::waitUntil([this] { return !m_server.isLoggedIn(kViewer); }));
    ASSERT_TRUE(client->client()->isConnected());

    client->retry();
    EXPECT_TRUE(client->isLogining());
    ASSERT_TRUE(testsupport::waitUntil([client] { return client->isLogin(); }));
    EXPECT_EQ(systemRequests(m_server, sfs::Message::kLogin).size(), 2);
    EXPECT_EQ(systemRequests(m_server, sfs::Message::kHandshake).size(), 1);
}

TEST_F(ServiceFixture, FacadeWithoutSessionDoesNothing)
{
    m_session.setLoginModel(nullptr);
    bool called = false;
    ServiceClientManager::sharedInstance()->login([&](const QString&) { called = true; });
    EXPECT_FALSE(ServiceClient::sharedInstance()->isLogining());
    EXPECT_FALSE(called);
}

TEST_F(ServiceFixture, HeartbeatEveryTenSecondsAndRepliesCancelTimeouts)
{
    ServiceClient* client = loginViewer();
    EXPECT_EQ(client->heartbeatInterval(), 10);
    const int first = int(m_server.requests(QStringLiteral("keepconnection")).size());
    kit::Clock::shared().advance(9999);
    EXPECT_EQ(m_server.requests(QStringLiteral("keepconnection")).size(), first);
    kit::Clock::shared().advance(1);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return m_server.requests(QStringLiteral("keepconnection")).size() == first + 1; }));
    ASSERT_TRUE(testsupport::waitUntil([client] { return client->pendingHeartbeatTimeouts() == 0; }));
    EXPECT_GT(client->serverTime(), 0);
    EXPECT_EQ(client->heartbeatTimeoutCount(), 0);
    EXPECT_FALSE(client->isLiveForRoom(kRoom)); // a room the link does not know
    EXPECT_EQ(client->gameIdForRoom(kRoom), 0);
}

TEST_F(ServiceFixture, OnlyLateHeartbeatsInARowEndTheLink)
{
    ServiceClient* client = loginViewer();
    Recorder lost({ServiceConnectionLostNotification});
    auto period = [&](bool answered) {
        m_server.setHeartbeatDropped(!answered);
        kit::Clock::shared().advance(10000);
        if (answered) {
            ASSERT_TRUE(testsupport::waitUntil([client] { return client->pendingHeartbeatTimeouts() == 0; }));
        }
    };
    // Two late replies, then an answer, many times over: the answer sets the count back each time.
    for (int i = 0; i < 4; ++i) {
        period(false);
        period(false);
        EXPECT_EQ(client->heartbeatTimeoutCount(), 1);
        period(true); // the second dropped one's check: 2; then the new one is answered
        EXPECT_EQ(client->heartbeatTimeoutCount(), 0);
    }
    EXPECT_TRUE(client->isLogin());
    EXPECT_EQ(lost.all.size(), 0);

    // Three late replies in a row end it.
    period(false);
    period(false);
    period(false);
    EXPECT_EQ(client->heartbeatTimeoutCount(), 2);
    EXPECT_TRUE(client->isLogin());
    kit::Clock::shared().advance(10000); // the third late reply
    EXPECT_FALSE(client->isLogin());
    EXPECT_EQ(client->heartbeatTimeoutCount(), 0);
    EXPECT_FALSE(client->isHeartbeatRunning());
    ASSERT_EQ(lost.all.size(), 1);
    EXPECT_EQ(lost.all[0].userInfo.value(QStringLiteral("reason")).toString(), "unknown");
    EXPECT_EQ(lost.all[0].objectAsQObject(), client);
    kit::Clock::shared().advance(sfs::Client::kCloseDelayMs); // the socket closes after the goodbye
    ASSERT_TRUE(testsupport::waitUntil([this] { return !m_server.isConnected(kViewer); }));
}

// The devserver program, stopped (SIGSTOP) and continued (SIGCONT) as a stalled server is: while it stands,
// the heartbeats wait in its socket and the link's clock runs on; when it goes on, it answers them.
class StalledServerTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        const QString settings = m_dir.filePath(QStringLiteral("app-config.json"));
        m_program = std::make_unique<devservertest::ProgramRun>(
            QStringList{QStringLiteral("--no-world"), QStringLiteral("--write-config"), settings});
        ASSERT_TRUE(m_program->game) << m_program->process.readAllStandardError().toStdString();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo(settings).size() > 0; }, 20000));
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A test account of the developer menus: its own session token, made by the program.
        const QJsonObject viewer = QJsonDocument::fromJson(file.readAll())
                                       .object().value("developer").toObject().value("accounts").toObject()
                                       .value("viewer").toObject();
        m_user = viewer.value("id").toString();
        m_token = viewer.value("token").toString();
        ASSERT_FALSE(m_user.isEmpty());
        ASSERT_FALSE(m_token.isEmpty());
    }
    void TearDown() override
    {
        if (m_program)
            ::kill(pid_t(m_program->process.processId()), SIGCONT);
        ServiceFixture::TearDown();
        m_program.reset();
    }

    // The shared link logged in as the program's test viewer; the time of its first heartbeat.
    ServiceClient* login()
    {
        ServiceClient* client = ServiceClient::sharedInstance();
        bool done = false;
        client->login(m_user, QStringLiteral("127.0.0.1"), m_program->game,
                      [&done](const QString&, const QString&) { done = true; }, m_token);
        EXPECT_TRUE(testsupport::waitUntil([&] { return done && client->isLogin(); }, 20000));
        m_beatAt = kit::Clock::shared().now();
        return client;
    }
    // The link's clock run to just before its next heartbeat, a second at a time, the running server answering
    // each heartbeat before the clock goes on (on a loaded machine its answer may take longer than a step).
    void toNextHeartbeat()
    {
        const qint64 now = kit::Clock::shared().now();
        const qint64 period = qint64(ServiceClient::kHeartbeatSeconds) * 1000;
        const qint64 next = m_beatAt + ((now - m_beatAt) / period + 1) * period;
        ServiceClient* client = ServiceClient::sharedInstance();
        for (qint64 left = next - 1 - now; left > 0;) {
            const qint64 step = qMin<qint64>(left, 1000);
            advance(step);
            left -= step;
            ASSERT_TRUE(testsupport::waitUntil([client] { return client->pendingHeartbeatTimeouts() == 0; }, 20000))
                << "the running server did not answer a heartbeat";
        }
    }
    // The server stopped while the link's clock runs `ms`, a second at a time (what the link sends leaves for
    // the stopped server's socket), then continued.
    void stall(qint64 ms)
    {
        ASSERT_EQ(::kill(pid_t(m_program->process.processId()), SIGSTOP), 0);
        advance(ms);
        ASSERT_EQ(::kill(pid_t(m_program->process.processId()), SIGCONT), 0);
    }
    static void advance(qint64 ms)
    {
        while (ms > 0) {
            const qint64 step = qMin<qint64>(ms, 1000);
            kit::Clock::shared().advance(step);
            QCoreApplication::processEvents();
            ms -= step;
        }
    }

    QTemporaryDir m_dir;
    std::unique_ptr<devservertest::ProgramRun> m_program;
    QString m_user;
    QString m_token;
    qint64 m_beatAt = 0;
};

// The server stalls for 25 s, three times, each time from just before a heartbeat (two of them time out), and
// comes back: the link stays, no alert comes and nothing is announced. A stall of three heartbeats in a row ends
// the link, with its alert.
TEST_F(StalledServerTest, StallsTheServerComesBackFromLeaveTheLinkAndTellNothing)
{
    ServiceClientManager* manager = ServiceClientManager::sharedInstance();
    manager->setEnableRetry(true);
    QList<bool> retries;
    manager->setRetryAction([&](bool retry) { retries.append(retry); });
    Recorder lost({ServiceConnectionLostNotification});
    ServiceClient* client = login();
    ASSERT_TRUE(client->isLogin());

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(QStringLiteral("stall %1").arg(i + 1).toStdString());
        ASSERT_NO_FATAL_FAILURE(toNextHeartbeat());
        ASSERT_NO_FATAL_FAILURE(stall(25000));
        EXPECT_EQ(client->heartbeatTimeoutCount(), 2);
        // The server answers what waited for it.
        ASSERT_TRUE(testsupport::waitUntil(
            [client] { return client->pendingHeartbeatTimeouts() == 0 || !client->isLogin(); }, 20000));
        EXPECT_TRUE(client->isLogin());
        EXPECT_EQ(client->heartbeatTimeoutCount(), 0);
        EXPECT_TRUE(lost.all.isEmpty());
        EXPECT_TRUE(alerts().isEmpty());
    }
    EXPECT_TRUE(retries.isEmpty());

    ASSERT_NO_FATAL_FAILURE(toNextHeartbeat());
    ASSERT_NO_FATAL_FAILURE(stall(31000));
    EXPECT_FALSE(client->isLogin());
    ASSERT_EQ(lost.all.size(), 1);
    EXPECT_EQ(lost.all[0].userInfo.value(QStringLiteral("reason")).toString(), "unknown");
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alertTitle(alerts()[0]), ServiceClientManager::kRetryTitle);
}

// The server stalls, and 2 s later the link is cut under it (its socket shut from outside, as a dropped
// route or `ss -K` does); the link tries again and the stalled server takes the attempt into its backlog.
// The server goes on at 25 or 29 s: the link resumes, is asked at once whether the server is there, and
// stays up however long it runs on; no heartbeat that was never sent, nor one sent on the link before the
// cut, counts against it.
TEST_F(StalledServerTest, ALinkCutInAStallAndResumedStaysUp)
{
    ServiceClientManager* manager = ServiceClientManager::sharedInstance();
    manager->setEnableRetry(true);
    Recorder events({ServiceConnectionRetryNotification, ServiceConnectionResumeNotification,
                     ServiceConnectionLostNotification});
    ServiceClient* client = login();
    ASSERT_TRUE(client->isLogin());
    int beats = 0;
    QObject context;
    QObject::connect(client->client(), &sfs::Client::extensionResponse, &context,
                     [&beats](const QString& command, const sfs::Object&, int) {
                         beats += command == QLatin1String("keepconnection");
                     });
    const pid_t server = pid_t(m_program->process.processId());

    for (const qint64 stalledMs : {25000, 29000}) {
        SCOPED_TRACE(QStringLiteral("server back at %1 s").arg(stalledMs / 1000).toStdString());
        events.clear();
        ASSERT_NO_FATAL_FAILURE(toNextHeartbeat());
        ASSERT_EQ(::kill(server, SIGSTOP), 0);
        advance(2000); // the heartbeat goes out to the stalled server
        auto* socket = client->client()->findChild<QTcpSocket*>();
        ASSERT_NE(socket, nullptr);
        ASSERT_EQ(::shutdown(int(socket->socketDescriptor()), SHUT_RDWR), 0);
        ASSERT_TRUE(testsupport::waitUntil([&] { return events.count(ServiceConnectionRetryNotification) == 1; }, 20000));
        advance(stalledMs - 2000);
        ASSERT_TRUE(client->isReconnecting());
        ASSERT_EQ(::kill(server, SIGCONT), 0);

        // Back: the server answers the handshake waiting in its backlog and, at once, a heartbeat.
        const int before = beats;
        ASSERT_TRUE(testsupport::waitUntil([&] { return events.count(ServiceConnectionResumeNotification) == 1; }, 20000));
        EXPECT_TRUE(testsupport::waitUntil([&] { return beats > before; }, 20000)) << "no heartbeat on the resumed link";
        EXPECT_EQ(client->heartbeatTimeoutCount(), 0);

        // Half a minute on, the server answering: the link stays, and nobody hears of a loss.
        for (int second = 0; second < 31 && client->isLogin(); ++second) {
            advance(1000);
            // Each heartbeat answered before the clock goes on (unless time-outs are counted already).
            ASSERT_TRUE(testsupport::waitUntil([client] {
                return client->pendingHeartbeatTimeouts() == 0 || client->heartbeatTimeoutCount() > 0 || !client->isLogin();
            }, 20000));
        }
        EXPECT_TRUE(client->isLogin());
        EXPECT_TRUE(client->canSend());
        EXPECT_EQ(client->heartbeatTimeoutCount(), 0);
        EXPECT_EQ(events.count(ServiceConnectionLostNotification), 0);
        EXPECT_TRUE(alerts().isEmpty());
    }
}

// The server stalls and the link is cut under it two or three times before it goes on (at 2 and 9 s, or at 2, 5
// and 8 s): each attempt the link makes meanwhile waits in the stalled server's backlog with its resume
// handshake, and each but the last is given up. When the server goes on it reads the handshakes of the attempts
// already gone before or beside the live one's: the live attempt resumes the session, nobody hears of a loss
// and the link stays up.
TEST_F(StalledServerTest, TwoAndThreeCutsInOneStallEndInTheLiveAttemptsResume)
{
    ServiceClientManager* manager = ServiceClientManager::sharedInstance();
    manager->setEnableRetry(true);
    Recorder events({ServiceConnectionRetryNotification, ServiceConnectionResumeNotification,
                     ServiceConnectionLostNotification});
    ServiceClient* client = login();
    ASSERT_TRUE(client->isLogin());
    const pid_t server = pid_t(m_program->process.processId());
    auto* socket = client->client()->findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);

    struct Case {
        QList<qint64> cutsAt;
        qint64 backAt;
    };
    const QList<Case> cases = {{{2000, 9000}, 12000}, {{2000, 9000}, 25000}, {{2000, 5000, 8000}, 12000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutsAt.size() << " cuts, server back at " << c.backAt / 1000 << " s");
        events.clear();
        ASSERT_NO_FATAL_FAILURE(toNextHeartbeat());
        ASSERT_EQ(::kill(server, SIGSTOP), 0);
        qint64 at = 0;
        for (const qint64 cutAt : c.cutsAt) {
            advance(cutAt - at);
            at = cutAt;
            // The link's socket of the moment: the logged-in one, then an attempt waiting in the backlog for the
            // answer to its handshake.
            ASSERT_TRUE(testsupport::waitUntil([socket] { return socket->state() == QAbstractSocket::ConnectedState; },
                                               20000));
            ASSERT_EQ(::shutdown(int(socket->socketDescriptor()), SHUT_RDWR), 0);
            ASSERT_TRUE(testsupport::waitUntil([socket] { return socket->state() != QAbstractSocket::ConnectedState; },
                                               20000));
        }
        ASSERT_EQ(events.count(ServiceConnectionRetryNotification), 1);
        advance(c.backAt - at);
        // The last attempt waits for its answer.
        ASSERT_TRUE(testsupport::waitUntil([socket] { return socket->state() == QAbstractSocket::ConnectedState; },
                                           20000));
        ASSERT_EQ(::kill(server, SIGCONT), 0);

        // Resumed; should an attempt be refused, the link asks again a second later, as it does after any attempt
        // that failed.
        for (int attempt = 0; attempt < 3 && events.count(ServiceConnectionResumeNotification) == 0
                              && events.count(ServiceConnectionLostNotification) == 0;
             ++attempt) {
            ASSERT_TRUE(testsupport::waitUntil([&] {
                return events.count(ServiceConnectionResumeNotification) + events.count(ServiceConnectionLostNotification) > 0
                       || socket->state() == QAbstractSocket::UnconnectedState;
            }, 20000));
            if (events.count(ServiceConnectionResumeNotification) + events.count(ServiceConnectionLostNotification) == 0)
                advance(sfs::Client::kRetryIntervalMs);
        }
        ASSERT_EQ(events.count(ServiceConnectionLostNotification), 0) << "the link was called lost";
        ASSERT_EQ(events.count(ServiceConnectionResumeNotification), 1);
        EXPECT_TRUE(alerts().isEmpty());

        // Half a minute on, the server answering: the link stays.
        for (int second = 0; second < 31 && client->isLogin(); ++second) {
            advance(1000);
            ASSERT_TRUE(testsupport::waitUntil([client] {
                return client->pendingHeartbeatTimeouts() == 0 || client->heartbeatTimeoutCount() > 0 || !client->isLogin();
            }, 20000));
        }
        EXPECT_TRUE(client->canSend());
        EXPECT_EQ(client->heartbeatTimeoutCount(), 0);
        EXPECT_EQ(events.count(ServiceConnectionLostNotification), 0);
        EXPECT_TRUE(alerts().isEmpty());
    }
}

// A heartbeat still waiting for its answer when the socket drops can no longer be answered: it counts for
// nothing during the reconnection, however many went unanswered before it, and the resumed link is asked again.
TEST_F(ServiceFixture, AHeartbeatWaitingWhenTheLinkDropsDoesNotTimeOutDuringTheReconnection)
{
    ServiceClient* client = loginViewer();
    Recorder events({ServiceConnectionRetryNotification, ServiceConnectionResumeNotification,
                     ServiceConnectionLostNotification});
    // Two heartbeats go unanswered, and a third waits when the socket is cut.
    m_server.setHeartbeatDropped(true);
    for (int beat = 0; beat < 3; ++beat) {
        const auto sent = m_server.requests(QStringLiteral("keepconnection")).size();
        kit::Clock::shared().advance(qint64(ServiceClient::kHeartbeatSeconds) * 1000);
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return m_server.requests(QStringLiteral("keepconnection")).size() > sent; }));
    }
    ASSERT_EQ(client->heartbeatTimeoutCount(), 2);
    ASSERT_EQ(client->pendingHeartbeatTimeouts(), 1);
    m_server.setHeartbeatDropped(false);
    m_server.setAcceptingConnections(false);
    ASSERT_TRUE(m_server.cutSocket(kViewer));
    ASSERT_TRUE(testsupport::waitUntil([&] { return events.count(ServiceConnectionRetryNotification) == 1; }));

    // Past the time-out of the heartbeat that was waiting.
    kit::Clock::shared().advance(ServiceClient::kHeartbeatTimeoutMs + 1000);
    EXPECT_EQ(events.count(ServiceConnectionLostNotification), 0);
    EXPECT_EQ(client->heartbeatTimeoutCount(), 0);
    EXPECT_TRUE(client->isLogin());

    m_server.setAcceptingConnections(true);
    const auto sent = m_server.requests(QStringLiteral("keepconnection")).size();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        kit::Clock::shared().advance(50);
        return events.count(ServiceConnectionResumeNotification) == 1;
    }));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return m_server.requests(QStringLiteral("keepconnection")).size() > sent && client->pendingHeartbeatTimeouts() == 0;
    }));
    EXPECT_EQ(events.count(ServiceConnectionLostNotification), 0);
    EXPECT_TRUE(client->canSend());
}

TEST_F(ServiceFixture, ServerDisconnectionsAnnounceTheirReasonAndShowTheirAlert)
{
    struct Case {
        devserver::GameServer::DisconnectReason reason;
        const char* text;
        QString title;
    };
    const QList<Case> cases = {
        {devserver::GameServer::DisconnectReason::Idle, "idle", ServiceClientManager::kRetryTitle},
        {devserver::GameServer::DisconnectReason::Kick, "kick", ServiceClientManager::kKickTitle},
        {devserver::GameServer::DisconnectReason::Ban, "ban", ServiceClientManager::kRetryTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        installSession();
        ServiceClient* client = loginViewer();
        ServiceClientManager* manager = ServiceClientManager::sharedInstance();
        manager->setEnableRetry(true);
        QList<bool> retries;
        manager->setRetryAction([&](bool retry) { retries.append(retry); });
        Recorder lost({ServiceConnectionLostNotification});

        ASSERT_TRUE(m_server.kick(kViewer, c.reason));
        ASSERT_TRUE(testsupport::waitUntil([&] { return lost.all.size() == 1; }));
        EXPECT_EQ(lost.all[0].userInfo.value(QStringLiteral("reason")).toString(), c.text);
        EXPECT_FALSE(client->isLogin());
        EXPECT_FALSE(client->isHeartbeatRunning());
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alertTitle(alerts()[0]), c.title);

        if (c.title == ServiceClientManager::kKickTitle) {
            tapButton(alerts()[0], false); // "重新登录"
            EXPECT_EQ(m_views.loginScreens, 1);
            EXPECT_TRUE(retries.isEmpty());
        } else {
            EXPECT_TRUE(manager->isShowRetryAlert());
            tapButton(alerts()[0], false); // "重连"
            EXPECT_EQ(retries, QList<bool> {true});
            EXPECT_FALSE(manager->isShowRetryAlert());
        }
        settleAnimations();
        EXPECT_TRUE(alerts().isEmpty());
        ServiceClientManager::purgeInstance();
    }
}

TEST_F(ServiceFixture, OneRetryAlertAtATimeAndKickAlwaysShown)
{
    loginViewer();
    ServiceClientManager* manager = ServiceClientManager::sharedInstance();
    QList<bool> retries;
    manager->setRetryAction([&](bool retry) { retries.append(retry); });

    // Without enableRetry a loss is only announced.
    Recorder lost({ServiceConnectionLostNotification});
    kit::NotificationCenter::defaultCenter().post(ServiceConnectionLostNotification, {},
                                                  {{QStringLiteral("reason"), QStringLiteral("unknown")}});
    EXPECT_TRUE(alerts().isEmpty());

    manager->setEnableRetry(true);
    // No reason, no alert.
    kit::NotificationCenter::defaultCenter().post(ServiceConnectionLostNotification);
    EXPECT_TRUE(alerts().isEmpty());

    postNetworkLost();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alertTitle(alerts()[0]), ServiceClientManager::kRetryTitle);
    kit::NotificationCenter::defaultCenter().post(ServiceConnectionLostNotification, {},
                                                  {{QStringLiteral("reason"), QStringLiteral("idle")}});
    EXPECT_EQ(alerts().size(), 1);
    kit::NotificationCenter::defaultCenter().post(ServiceConnectionLostNotification, {},
                                                  {{QStringLiteral("reason"), QStringLiteral("kick")}});
    ASSERT_EQ(alerts().size(), 2);
    EXPECT_EQ(alertTitle(alerts()[1]), ServiceClientManager::kKickTitle);

    tapButton(alerts()[0], true); // "取消"
    EXPECT_EQ(retries, QList<bool> {false});
}

// The retry alert is up and the link logs in again by another road (the lobby's login, a room's game): the
// alert goes unanswered, so none stands over a working game; a later loss brings it again.
TEST_F(ServiceFixture, ARetryAlertGoesWhenTheLinkIsBackWithoutIt)
{
    ServiceClient* client = loginViewer();
    ServiceClientManager* manager = ServiceClientManager::sharedInstance();
    manager->setEnableRetry(true);
    QList<bool> retries;
    manager->setRetryAction([&](bool retry) { retries.append(retry); });

    for (int loss = 0; loss < 2; ++loss) {
        SCOPED_TRACE(loss);
        ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
        ASSERT_TRUE(testsupport::waitUntil([&] { return alerts().size() == 1; }));
        EXPECT_EQ(alertTitle(alerts()[0]), ServiceClientManager::kRetryTitle);
        EXPECT_TRUE(manager->isShowRetryAlert());
        manager->login({});
        ASSERT_TRUE(testsupport::waitUntil([client] { return client->isLogin(); }));
        EXPECT_TRUE(alerts().isEmpty());
        EXPECT_FALSE(manager->isShowRetryAlert());
    }
    EXPECT_TRUE(retries.isEmpty());
}

TEST_F(ServiceFixture, ReachabilityLossEndsTheLinkAtOnce)
{
    ServiceClient* client = loginViewer();
    Recorder lost({ServiceConnectionLostNotification});
    postNetworkLost();
    EXPECT_FALSE(client->isLogin());
    ASSERT_EQ(lost.all.size(), 1);
    EXPECT_EQ(lost.all[0].userInfo.value(QStringLiteral("reason")).toString(), "unknown");
    // The closing socket reports the manual close, which stops the heartbeat and announces nothing more.
    kit::Clock::shared().advance(sfs::Client::kCloseDelayMs);
    ASSERT_TRUE(testsupport::waitUntil([client] { return !client->isHeartbeatRunning(); }));
    EXPECT_EQ(lost.all.size(), 1);
    ASSERT_TRUE(testsupport::waitUntil([this] { return !m_server.isConnected(kViewer); }));
}

TEST_F(ServiceFixture, ManualDisconnectIsNotAnnounced)
{
    ServiceClient* client = loginViewer();
    ServiceClientManager::sharedInstance()->setEnableRetry(true);
    Recorder lost({ServiceConnectionLostNotification});
    client->disconnect();
    EXPECT_FALSE(client->isLogin());
    kit::Clock::shared().advance(sfs::Client::kCloseDelayMs);
    ASSERT_TRUE(testsupport::waitUntil([client] { return !client->isHeartbeatRunning(); }));
    EXPECT_TRUE(lost.all.isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(ServiceFixture, LostSocketResumesWithinTheWindowWithoutNewLogin)
{
    ServiceClient* client = loginViewer();
    Recorder events({ServiceConnectionRetryNotification, ServiceConnectionResumeNotification,
                     ServiceConnectionLostNotification});
    ASSERT_TRUE(m_server.cutSocket(kViewer));
    ASSERT_TRUE(testsupport::waitUntil([&] { return events.count(ServiceConnectionRetryNotification) == 1; }));
    kit::Clock::shared().advance(sfs::Client::kRetryIntervalMs); // the first attempt
    ASSERT_TRUE(testsupport::waitUntil([&] { return events.count(ServiceConnectionResumeNotification) == 1; }));
    EXPECT_EQ(events.count(ServiceConnectionRetryNotification), 1);
    EXPECT_EQ(events.count(ServiceConnectionLostNotification), 0);
    EXPECT_TRUE(client->isLogin());
    EXPECT_EQ(systemRequests(m_server, sfs::Message::kLogin).size(), 1);

    const auto beats = m_server.requests(QStringLiteral("keepconnection")).size();
    kit::Clock::shared().advance(10000);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return m_server.requests(QStringLiteral("keepconnection")).size() > beats && client->pendingHeartbeatTimeouts() == 0;
    }));
}

// While the socket is being reconnected no heartbeat leaves and none is counted late: a server that takes
// no connection for longer than three heartbeat periods ends the link when the reconnection window is spent.
TEST_F(ServiceFixture, AReconnectionEndsWithItsWindowNotWithHeartbeatsNeverSent)
{
    devserver::GameServerOptions options = m_server.options();
    options.reconnectionSeconds = 60;
    m_server.setOptions(options);
    ServiceClient* client = loginViewer();
    Recorder events({ServiceConnectionRetryNotification, ServiceConnectionLostNotification});
    m_server.setAcceptingConnections(false);
    ASSERT_TRUE(m_server.cutSocket(kViewer));
    ASSERT_TRUE(testsupport::waitUntil([&] { return events.count(ServiceConnectionRetryNotification) == 1; }));
    kit::Clock::shared().advance(45000);
    EXPECT_EQ(client->heartbeatTimeoutCount(), 0);
    EXPECT_EQ(client->pendingHeartbeatTimeouts(), 0);
    EXPECT_TRUE(client->isLogin()); // still waiting for the server
    EXPECT_EQ(events.count(ServiceConnectionLostNotification), 0);
    kit::Clock::shared().advance(15000);
    EXPECT_FALSE(client->isLogin());
    ASSERT_EQ(events.count(ServiceConnectionLostNotification), 1);
    EXPECT_EQ(events.named(ServiceConnectionLostNotification)[0].userInfo.value("reason").toString(), "unknown");
    EXPECT_FALSE(client->client()->isReconnecting());
}

TEST_F(ServiceFixture, PurgedLinkHasNoHandlersUntilTheFacadeIsMadeAgain)
{
    ServiceClientManager::sharedInstance();
    EXPECT_EQ(ServiceClient::sharedInstance()->responseHandlers().size(), 2);
    ServiceClientManager::purgeInstance();
    EXPECT_TRUE(ServiceClient::sharedInstance()->responseHandlers().isEmpty());
    ServiceClientManager::sharedInstance();
    EXPECT_EQ(ServiceClient::sharedInstance()->responseHandlers().size(), 2);
}

} // namespace ServiceClientTestCases
