// An account's session ended over HTTP (its logout, or a newer login of the account) ends the game session
// that logged in with it, tried from outside over HTTP and the game port: the open link is told it was
// kicked and closed, and a link lost before can no longer be resumed with its resume token.
#include "Http/ApiCall.h"
#include "base/Clock.h"
#include "devserver/GamePeer.h"
#include "devserver/WorldServerTest.h"
#include "devserver/game/GameServer.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SessionEndTestCases {

using devservertest::Peer;
using devservertest::waitUntil;

namespace SessionEndTestDetail {

class SessionEndTest : public devservertest::WorldServerTest {
protected:
    void TearDown() override { base::Clock::shared().setManual(false); }

    // Ends the viewer's HTTP session: his logout with the token, or a login of his account elsewhere.
    enum class End { Logout, NewerLogin };
    void endSession(End how, const QString& token)
    {
        if (how == End::Logout) {
            ASSERT_EQ(api("user_logout", {{"user_token", token}}).value("code").toInt(), 200);
            return;
        }
        const QJsonObject login = api("user_login", {{"type", 4}, {"mobilephone", world()->user(kViewer)->phone},
                                                     {"sms_code", world()->smsCode()}});
        ASSERT_EQ(login.value("value").toObject().value("id").toString(), kViewer);
    }
};

TEST_F(SessionEndTest, TheOpenGameLinkEndsWithTheHttpSession)
{
    for (const End how : {End::Logout, End::NewerLogin}) {
        SCOPED_TRACE(how == End::Logout ? "logout" : "newer login");
        std::unique_ptr<Peer> viewer = devservertest::loginPeer(server, kViewer);
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(viewer->enter(kAnchor));
        QSignalSpy lost(&viewer->client, &sfs::Client::connectionLost);

        endSession(how, viewer->token);
        ASSERT_TRUE(waitUntil([&] { return lost.count() == 1; }));
        EXPECT_EQ(lost.first().first().toString(), "kick");
        EXPECT_FALSE(server.game()->isLoggedIn(kViewer));
        EXPECT_FALSE(server.game()->usersInRoom(QStringLiteral("live_") + kAnchor).contains(kViewer));
    }
}

// The link is lost first (its session waits for a resume); the logout ends that session too, so the
// client's resume with its token is refused.
TEST_F(SessionEndTest, ALostLinkCannotBeResumedAfterTheLogout)
{
    base::Clock::shared().setManual(true); // the client tries its resume when the test says
    std::unique_ptr<Peer> viewer = devservertest::loginPeer(server, kViewer);
    ASSERT_TRUE(viewer);
    QSignalSpy retry(&viewer->client, &sfs::Client::connectionRetry);
    QSignalSpy resumed(&viewer->client, &sfs::Client::connectionResumed);
    QSignalSpy lost(&viewer->client, &sfs::Client::connectionLost);
    QTcpSocket* socket = viewer->client.findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    socket->abort();
    ASSERT_TRUE(waitUntil([&] { return retry.count() == 1 && !server.game()->isConnected(kViewer); }));
    ASSERT_TRUE(server.game()->isLoggedIn(kViewer));

    ASSERT_EQ(api("user_logout", {{"user_token", viewer->token}}).value("code").toInt(), 200);
    EXPECT_FALSE(server.game()->isLoggedIn(kViewer));
    base::Clock::shared().advance(sfs::Client::kRetryIntervalMs);
    ASSERT_TRUE(waitUntil([&] { return lost.count() == 1 || resumed.count() == 1; }));
    EXPECT_EQ(resumed.count(), 0);
    EXPECT_FALSE(server.game()->isLoggedIn(kViewer));
}

// In a stored world the end of a session is announced once it is stored, by whatever commit comes next: also
// the game server's own commit of a gift the same user sends. The gift is answered in full, and only then is
// the link ended.
TEST(SessionEndStored, ASessionEndStoredByTheUsersOwnGiftEndsTheLinkAfterTheGift)
{
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    devserver::DevServer server;
    devserver::DevServer::Options options;
    options.rounds.secondMs = 0;
    options.stateDir = state.path();
    ASSERT_TRUE(server.start(options)) << server.lastError().toStdString();
    const QString viewerId = QStringLiteral("10006");
    const QString token = server.world()->handle(devserver::World::Call{
        "user_login", QJsonObject{{"type", 4}, {"mobilephone", server.world()->user(viewerId)->phone},
                                  {"sms_code", server.world()->smsCode()}}, QStringList()})
                              .value.toObject().value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    std::unique_ptr<Peer> viewer = devservertest::loginPeer(server, viewerId, token);
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->enter(QStringLiteral("10001")));
    QSignalSpy lost(&viewer->client, &sfs::Client::connectionLost);
    const int chips = viewer->count(QStringLiteral("updatechips"));
    const int gifts = viewer->count(QStringLiteral("updategift"));

    server.world()->endSession(viewerId); // announced at the next commit: the gift's
    sfs::Object gift;
    gift.putInt("gift_id", 1);
    gift.putInt("count", 1);
    viewer->send(QStringLiteral("sendgift"), gift);
    ASSERT_TRUE(waitUntil([&] { return lost.count() == 1; }));
    EXPECT_EQ(lost.first().first().toString(), "kick");
    EXPECT_EQ(viewer->count(QStringLiteral("updatechips")), chips + 1);
    EXPECT_EQ(viewer->count(QStringLiteral("updategift")), gifts + 1);
    EXPECT_FALSE(server.game()->isLoggedIn(viewerId));
}

} // namespace SessionEndTestDetail

} // namespace SessionEndTestCases
