/*
 * Checks how a Player reports game history and how it reacts to its login dropping and coming
 * back, against the fixture's local game server. CountingPlayer replaces only resumeGame, with a
 * counter, so the tests can see how often a returning login resumes the game. The history test
 * shows that one request serves every subscriber and that each subscription ends with the first
 * reply.
 */
#include "Game/Framework/Player.h"

#include "Service/LogUtil.h"
#include "Service/ServiceFixture.h"
#include "common/TestSupport.h"
#include "kit/NotificationCenter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace PlayerTestCases {

using servicetest::ServiceFixture;

namespace PlayerTestDetail {

// resumes starts at zero and grows by one per resumeGame call.
class CountingPlayer : public Player {
public:
    int resumes = 0;
    void resumeGame() override { ++resumes; }
};

} // namespace PlayerTestDetail

using namespace PlayerTestDetail;

TEST_F(ServiceFixture, PlayerHistorySignalDeliversTheReplyOnceToEachSubscriber)
{
    CountingPlayer player;
    // An empty notification name gives a null signal, with nothing to subscribe to.
    EXPECT_TRUE(player.signalForNotification(QString()).isNull());

    // Not logged in: nothing is sent and there is nothing to wait for.
    EXPECT_TRUE(player.getGameHistory().isNull());

    ServiceClient* client = loginViewer();
    player.setServiceClient(client);
    // The handler answers the one history request twice, the second time with {9}, so the checks
    // below can show that subscribers take only the first reply.
    m_server.setCommandHandler(QStringLiteral("history"), [this](const devserver::GameServer::CommandContext& c) {
        QJsonObject reply {{"history", QJsonArray {3, 1, 4}}};
        m_server.replyJson(c.userName, c.command, reply);
        reply.insert("history", QJsonArray {9});
        m_server.replyJson(c.userName, c.command, reply);
    });
    const kit::Signal history = player.getGameHistory();
    ASSERT_FALSE(history.isNull());
    QList<QVariant> first, second;
    int completions = 0;
    history.subscribe(nullptr, [&](const QVariant& v) { first.append(v); }, [&] { ++completions; });
    history.subscribe(nullptr, [&](const QVariant& v) { second.append(v); }, [&] { ++completions; });
    // completions counts the completion callbacks, so reaching 2 means both subscriptions have
    // ended.
    ASSERT_TRUE(testsupport::waitUntil([&] { return completions == 2; }));
    // The second reply reaches no one: each subscription ended with the first.
    pushAndSettle(QStringLiteral("history"), sfs::Object());
    EXPECT_EQ(first, (QList<QVariant> {QVariantList {3, 1, 4}}));
    EXPECT_EQ(second, first);
    // Two subscribers, yet the server saw one history request: the signal shares a single send.
    EXPECT_EQ(m_server.requests(QStringLiteral("history")).size(), 1);

    // A subscription whose context is gone hears nothing.
    auto context = std::make_unique<QObject>();
    int late = 0;
    player.signalForNotification(QStringLiteral("custom")).subscribe(context.get(), [&](const QVariant&) { ++late; });
    context.reset();
    kit::NotificationCenter::defaultCenter().post(QStringLiteral("custom"));
    EXPECT_EQ(late, 0);
}

TEST_F(ServiceFixture, PlayerResumesOnceForEachReturnOfTheLogin)
{
    ServiceClient* client = loginViewer();
    CountingPlayer player;
    player.setServiceClient(client);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // An idle kick drops the viewer's login; the wait confirms the client has noticed before
        // the extra loss is posted.
        ASSERT_TRUE(m_server.kick(kViewer, devserver::GameServer::DisconnectReason::Idle));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !client->isLogin(); }));
        // A further loss while waiting adds no second resume.
        kit::NotificationCenter::defaultCenter().post(ServiceConnectionLostNotification,
                                                      QVariant::fromValue<QObject*>(client));
        // The count holds at the previous round's value: 0 in round 1, 1 in round 2.
        EXPECT_EQ(player.resumes, round - 1);
        // Logging in again must bring the count up to the round number, once per return.
        client->retry();
        ASSERT_TRUE(testsupport::waitUntil([&] { return client->isLogin(); }));
        EXPECT_EQ(player.resumes, round);
    }
}

} // namespace PlayerTestCases
