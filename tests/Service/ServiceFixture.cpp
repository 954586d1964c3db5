/*
 * Builds the shared test bed for the service tests. Each test gets a started devserver with two
 * seeded accounts and a priced gift, a viewer session and a gift configuration in the fake session
 * store, and a key window; TearDown takes these down again. Tests log the shared link in as the
 * viewer through the facade, or a separate link as the anchor. A room opens when the anchor starts
 * its live and the viewer plays the anchor's game. Server pushes are synchronised by
 * settleReplies, which sends a numbered heartbeat marker after them and waits for it to come back.
 * Recorder collects the notifications posted while it lives, registered against its own context
 * object.
 */
#include "ServiceFixture.h"

#include "Service/ChatManager.h"
#include "Service/ServiceClientManager.h"
#include "Service/ServiceResponseHandler.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "Utils/HMTool.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/Reachability.h"
#include "sfs/Client.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>

namespace servicetest {

Recorder::Recorder(const QStringList& names) : m_context(std::make_unique<QObject>())
{
    // With no names, one observer is registered under a null QString. Otherwise each listed name
    // gets an observer of its own.
    const QStringList list = names.isEmpty() ? QStringList {QString()} : names;
    for (const QString& name : list)
        kit::NotificationCenter::defaultCenter().addObserver(m_context.get(), name,
                                                             [this](const kit::Notification& n) { all.append(n); });
}

// Filters all by exact name and keeps arrival order; count in the header is built on this.
QList<kit::Notification> Recorder::named(const QString& name) const
{
    QList<kit::Notification> out;
    for (const kit::Notification& n : all)
        if (n.name == name)
            out.append(n);
    return out;
}

void ServiceFixture::SetUpTestSuite()
{
    // Sets manual mode once for the whole suite, so time moves only when a test advances the
    // clock, as settleAnimations does.
    kit::Clock::shared().setManual(true);
}

void ServiceFixture::SetUp()
{
    // The server must be listening before installSession reads its port, and a failed start ends
    // SetUp here.
    ASSERT_TRUE(m_server.start());
    devserver::MemoryGameWorld* world = m_server.memoryWorld();
    // The anchor is seeded with 0 gold and the trailing true flag. The viewer gets 500, the same
    // figure setSession writes as member_gold text.
    world->addUser(kAnchor, kToken, QStringLiteral("主播"), QStringLiteral("http://res/a.png"), 0, true);
    world->addUser(kViewer, kToken, QStringLiteral("小明"), QStringLiteral("http://res/v.png"), 500);
    // Gift 7 costs 100 on the server, matching real_points 100 in the configuration below, so the
    // client and the server agree on its price.
    world->setGiftPrice(kGiftId, 100);

    installSession();

    // The client's gift list has one entry, and its gift_id equals kGiftId.
    const QJsonObject config = QJsonDocument::fromJson(R"({"gift_list": [
        {"gift_id": 7, "gift_name": "玫瑰", "gift_icon": "gift/rose.png", "real_points": 100}]})").object();
    m_session.setConfigModel(kit::ModelMapping::create<ConfigModel>(config));

    m_window = std::make_unique<kit::Window>();
    m_window->makeKey();
}

void ServiceFixture::installSession()
{
    auto* session = new LoginModel();
    session->ID = kViewer;
    session->token = kToken;
    session->sfs_url = QStringLiteral("127.0.0.1");
    // The port is written as text from the port the server actually bound, so every test connects
    // to its own start's port.
    session->sfs_port = QString::number(m_server.port());
    session->setUserInfo(new UserInfo());
    session->userInfo()->setBasic_info(new BasicInfo());
    m_session.setLoginModel(session);
    // setSession runs with its defaults, so a fresh install is a level 3, non-operator,
    // member_type 0 user.
    setSession();
}

void ServiceFixture::TearDown()
{
    // The shared link and the facade are dropped first, and the server is stopped only near the
    // end, after the chat state, its view and the window are gone.
    ServiceClientManager::purgeInstance();
    ChatManager::manager()->reset();
    // The chat list goes with its room (its frame, its scroll and its cells with it): the next test's room
    // makes a new one.
    delete ChatManager::manager()->chatShowView();
    // Reachability is shared, so a status forced by one test would otherwise carry into the next.
    kit::Reachability::shared().clearForcedStatus();
    // Moves the manual clock one second so views settle before their window is destroyed.
    settleAnimations();
    m_window.reset();
    m_server.stop();
    // Flushes the deleteLater requests queued during the test, so those objects are gone before
    // the next SetUp.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ServiceFixture::setSession(const QString& memberType, bool isOperator, const QString& level)
{
    // Relies on installSession having run: it dereferences userInfo and basic_info without checks.
    UserInfo* user = m_session.loginModel()->userInfo();
    user->setMember_id(kViewer);
    user->setMember_type(memberType);
    user->setMember_level(level);
    user->setMember_gold(QStringLiteral("500"));
    user->setIs_operator(isOperator);
    user->basic_info()->setNickname(QStringLiteral("小明"));
    user->basic_info()->setGender(QStringLiteral("1"));
    user->basic_info()->setAvstar_small(QStringLiteral("http://res/v_s.png"));
}

ServiceClient* ServiceFixture::loginViewer()
{
    ServiceClientManager::sharedInstance()->login([](const QString&) {});
    ServiceClient* client = ServiceClient::sharedInstance();
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot return a value. After a time-out
    // the client is still returned, and later checks fail instead.
    EXPECT_TRUE(testsupport::waitUntil([client] { return client->isLogin(); }));
    // The first heartbeat's reply has come.
    EXPECT_TRUE(testsupport::waitUntil([client] { return client->pendingHeartbeatTimeouts() == 0; }));
    return client;
}

std::unique_ptr<ServiceClient> ServiceFixture::loginAnchor()
{
    // This is a link of its own, not the shared instance, so the anchor and the viewer are two
    // connections to one server; the caller owns it.
    auto anchor = std::make_unique<ServiceClient>();
    anchor->login(kAnchor, QStringLiteral("127.0.0.1"), m_server.port(), [](const QString&, const QString&) {});
    ServiceClient* raw = anchor.get();
    // Waits for both the login and the first heartbeat answer in one condition.
    EXPECT_TRUE(testsupport::waitUntil([raw] { return raw->isLogin() && raw->pendingHeartbeatTimeouts() == 0; }));
    return anchor;
}

void ServiceFixture::openRoom(ServiceClient* anchor, ServiceClient* viewer)
{
    sfs::Object live;
    // startlive carries the game id. A negative lastJoinedRoomId means no room has been joined
    // yet.
    live.putInt("game_id", kGameId);
    anchor->sendExtensionRequest(QStringLiteral("startlive"), live, false);
    ASSERT_TRUE(testsupport::waitUntil([anchor] { return anchor->client()->lastJoinedRoomId() >= 0; }));
    sfs::Object play;
    // The viewer names the anchor by numeric id, parsed from the kAnchor text.
    play.putLong("user_id", kAnchor.toLongLong());
    viewer->sendExtensionRequest(QStringLiteral("playgame"), play, false);
    ASSERT_TRUE(testsupport::waitUntil([viewer] { return viewer->client()->lastJoinedRoomId() >= 0; }));
}

void ServiceFixture::pushAndSettle(const QString& command, const sfs::Object& params, const QString& user)
{
    // The server pushes the reply unprompted to the named user's connection, and settleReplies
    // then waits for a marker sent to that same user.
    ASSERT_TRUE(m_server.sendExtension(user, command, params));
    ASSERT_NO_FATAL_FAILURE(settleReplies(user));
}

void ServiceFixture::settleReplies(const QString& user)
{
    // Replies keep their order: once a marker sent after them has come, they have been handled. The marker is
    // a heartbeat answer with a number of its own that no real answer carries and no time (the link's server
    // time stays as it was), and it is caught as it arrives, so a real answer coming after it hides nothing.
    ServiceClient* client = ServiceClient::sharedInstance();
    // Each call takes a number one above the last, starting at 1 in a fresh fixture, so a late
    // marker from an earlier settle cannot end this wait.
    const qint64 marker = ++m_markers;
    bool seen = false;
    // Qt drops the connection when this local context is destroyed at return, so the captured
    // reference to seen is never used after the function ends.
    QObject context;
    QObject::connect(client->client(), &sfs::Client::extensionResponse, &context,
                     [&seen, marker](const QString& command, const sfs::Object& params, int) {
                         // Only keepconnection replies carrying this call's marker count; ordinary
                         // heartbeat answers lack the key and are passed over.
                         if (command == QLatin1String("keepconnection") && params.contains("settle_marker")
                             && params.toLongLong("settle_marker") == marker)
                             seen = true;
                     });
    sfs::Object beat;
    beat.putLong("settle_marker", marker);
    ASSERT_TRUE(m_server.sendExtension(user, QStringLiteral("keepconnection"), beat));
    // Waits at most kSettleMs, and the failure message names the marker and the user.
    ASSERT_TRUE(testsupport::waitUntil([&seen] { return seen; }, kSettleMs)) << "marker " << marker << " to " << qPrintable(user);
}

void ServiceFixture::postNetworkLost()
{
    // Only posts the notification with the not-reachable value; Reachability's own status is left
    // as it is.
    kit::NotificationCenter::defaultCenter().post(HMTool::kNetworkStatusChange, HMTool::kNetworkNotReachable);
}

void ServiceFixture::settleAnimations()
{
    // Advances 1000 ms of manual time; the clock stays manual afterwards.
    kit::Clock::shared().advance(1000);
}

} // namespace servicetest
