/*
 * Runs room tests against an in-process dev world that serves HTTP calls, a game server and
 * streams. SetUp saves the clock mode and current session for restoring, installs the DataCenter,
 * starts the world, loads its config and opens a 375 x 667 window. Helpers sign in through the
 * world's user_login call, add anchors sharing another room's stream, list live items, enter and
 * leave rooms, filter logged game requests by the signed-in user, and drive touches and time in
 * frame steps. TearDown undoes SetUp in reverse, settling time before deleting views.
 */
#include "RoomFixture.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/ZVLiveItem.h"
#include "Live/Model/LiveManager.h"
#include "Live/RoomScene.h"
#include "Login/Model/LoginModel.h"
#include "Service/ChatManager.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "Utils/SessionProvider.h"
#include "common/TestSupport.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/World.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/Settings.h"
#include "kit/ViewController.h"

#include <QCoreApplication>

namespace roomtest {

using testsupport::waitUntil;

void RoomFixture::SetUp()
{
    // Saved so TearDown restores whatever clock mode and session were active before the test.
    m_wasManual = kit::Clock::shared().isManual();
    m_previousSession = SessionProvider::current();
    kit::Clock::shared().setManual(true);
    SessionProvider::install(DataCenter::sharedInstance());
    kit::Settings::shared().setOverride(QStringLiteral("media.publisher.source"), QStringLiteral("test"));
    // Parent of the ZVLiveItems made by liveItems, so they are freed in TearDown.
    m_records = std::make_unique<QObject>();

    // A failed ASSERT leaves SetUp early, before any window is opened, which TearDown allows for.
    ASSERT_TRUE(m_world.start({.streams = true})) << m_world.error().toStdString();
    DataCenter::sharedInstance()->setConfigModel(kit::ModelMapping::create<ConfigModel>(world().configJson()));

    openWindow(kit::Window::kScreen375x667);
}

void RoomFixture::TearDown()
{
    LiveManager::manager()->shutDown();
    LiveManager::manager()->clear();
    ServiceClientManager::purgeInstance();
    ChatManager::manager()->reset();
    // The window is missing when the world failed to start.
    if (m_window)
        m_window->setRootViewController(nullptr);
    // Two seconds of frames let timers and queued events from shutdown finish before views are
    // deleted.
    settle(2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_world.stop();
    m_records.reset();
    DataCenter::sharedInstance()->setLoginModel(nullptr);
    DataCenter::sharedInstance()->setConfigModel(nullptr);
    kit::Settings::shared().clearOverrides();
    SessionProvider::install(m_previousSession);
    kit::Clock::shared().setManual(m_wasManual);
}

devserver::World& RoomFixture::world()
{
    return *m_world.server().world();
}

devserver::GameServer& RoomFixture::game()
{
    return *m_world.server().game();
}

LoginModel* RoomFixture::signIn(const QString& phone)
{
    devserver::World::Call call;
    call.method = QStringLiteral("user_login");
    // Type 4 with the world's current SMS code signs the phone in.
    call.params = QJsonObject {{"type", 4}, {"mobilephone", phone}, {"sms_code", world().smsCode()}};
    const devserver::World::Reply reply = world().handle(call);
    EXPECT_EQ(reply.code.toInt(), 200) << reply.message.toStdString();
    auto* session = kit::ModelMapping::create<LoginModel>(reply.value.toObject());
    if (!session)
        return nullptr;
    DataCenter::sharedInstance()->setLoginModel(session);

    ServiceClientManager::sharedInstance()->login([](const QString&) {});
    ServiceClient* client = ServiceClient::sharedInstance();
    // The login callback is ignored; this waits until the client is logged in with no outstanding
    // heartbeat timeouts.
    EXPECT_TRUE(waitUntil([client] { return client->isLogin() && client->pendingHeartbeatTimeouts() == 0; }));
    return session;
}

QString RoomFixture::addLiveAnchor(int gameId, const QString& nickname, const QString& streamOf)
{
    static int next = 0;
    // A static counter keeps phones distinct across tests in the process: the first call pads 1 to
    // four digits, giving "13700000001".
    const QString phone = QStringLiteral("1370000%1").arg(++next, 4, 10, QLatin1Char('0'));
    devserver::World::User& anchor = world().addUser(phone, nickname, 1000, true);
    const QString id = anchor.id;
    world().addRoom(id, gameId);
    // The anchor's room reuses streamOf's stream name, so it plays whatever is published there;
    // streamOf must already have a room.
    world().roomOf(id)->streamName = world().roomOf(streamOf)->streamName;
    game().openLive(id, gameId);
    return id;
}

QList<ZVLiveItem*> RoomFixture::liveItems(int gameId)
{
    devserver::World::Call call;
    call.method = QStringLiteral("live_list");
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // With no session the token is sent empty.
    call.params = QJsonObject {{"user_token", session ? session->token : QString()}, {"game_id", gameId}};
    const devserver::World::Reply reply = world().handle(call);
    EXPECT_EQ(reply.code.toInt(), 200) << reply.message.toStdString();
    return kit::ModelMapping::createList<ZVLiveItem>(reply.value.toArray(), m_records.get());
}

ZVLiveItem* RoomFixture::itemOfAnchor(const QList<ZVLiveItem*>& items, const QString& anchorId) const
{
    // Items without member info are skipped; the first match is returned, or nullptr when none
    // matches.
    for (ZVLiveItem* item : items)
        if (item->live_member_info && item->live_member_info->member_id() == anchorId)
            return item;
    return nullptr;
}

RoomScene* RoomFixture::enterRoom(const ZVLiveItem* item, qint64 gameId, const QList<ZVLiveItem*>& all)
{
    RoomScene* room = RoomScene::scene(item, gameId, all);
    m_root->presentViewController(room, false);
    return room;
}

void RoomFixture::openWindow(const QSizeF& size)
{
    // The old window's root is detached before the assignment below destroys that window.
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_window = std::make_unique<kit::Window>(size);
    m_window->makeKey();
    m_root = new kit::ViewController;
    m_window->setRootViewController(m_root);
}

RoomScene* RoomFixture::enterRoomOnScreen(const QSizeF& size, int gameId, const QString& anchorId)
{
    openWindow(size);
    const QList<ZVLiveItem*> items = liveItems(gameId);
    // A null item from itemOfAnchor is passed on as it is.
    return enterRoom(itemOfAnchor(items, anchorId), gameId, items);
}

void RoomFixture::leaveRoom(RoomScene* room)
{
    room->dismissScene();
    // Six seconds of frames let the dismissal finish before deferred deletes are flushed.
    settle(6000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<devserver::LoggedRequest> RoomFixture::requests(const QString& command)
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    QList<devserver::LoggedRequest> mine;
    for (const devserver::LoggedRequest& request : game().requests(command)) {
        // Only requests whose user name equals the signed-in session's ID are kept; with no
        // session the list is empty.
        if (session && request.userName == session->ID)
            mine.append(request);
    }
    return mine;
}

bool RoomFixture::waitForRequests(const QString& command, int count)
{
    return waitUntil([this, command, count] { return requests(command).size() >= count; }, 10000);
}

void RoomFixture::swipe(const QPointF& from, const QPointF& by, int ms)
{
    m_window->press(from);
    // One step per 16 ms with at least one: 300 ms gives 18 steps, each moving by/18. The release
    // lands exactly at from + by.
    const int steps = qMax(1, ms / 16);
    for (int i = 1; i <= steps; ++i) {
        kit::Clock::shared().advance(16);
        m_window->move(from + by * (qreal(i) / steps));
    }
    m_window->release(from + by);
    settle();
}

void RoomFixture::settle(qint64 ms)
{
    // Events are processed before each frame step and once more after the last, so events queued
    // by the final advance also run; ms of 0 only processes events once.
    for (qint64 done = 0; done < ms; done += kit::Clock::kFrameMs) {
        QCoreApplication::processEvents();
        kit::Clock::shared().advance(kit::Clock::kFrameMs);
    }
    QCoreApplication::processEvents();
}

} // namespace roomtest
