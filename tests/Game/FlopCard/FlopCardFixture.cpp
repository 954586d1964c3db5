/*
 * Runs the flop-card tests against the devserver. SetUp configures the game on the server with the
 * same timings that installClientConfig gives the client, installs a round engine driven only by
 * advanceRounds, and routes played sounds into a list. The helpers log in as the anchor or the
 * viewer, build the dealer or player view under a 375×667 room, and pump the clock and loopback
 * replies in settle. waitForRequests then reads back what the server logged.
 */
#include "FlopCardFixture.h"

#include "App/Model/ConfigModel.h"
#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Service/GameCommand.h"
#include "common/TestSupport.h"
#include "devserver/game/FlopCardRules.h"
#include "devserver/game/MemoryGameWorld.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/SoundPlayer.h"
#include "kit/Window.h"
#include "sfs/Client.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <QJsonArray>
#include <QJsonObject>

namespace flopcardtest {

// settle advances the clock in slices of at most this size: settle(600) steps 250, 250, then 100
// ms.
constexpr qint64 kStepMs = 250;

void FlopCardFixture::SetUp()
{
    ServiceFixture::SetUp();
    // Mirrors installClientConfig's entry (pre 3 s, bet 5 s, post 5 s, interval kInterval, chips
    // 100 and 1000, cap kCap), so the client and the server agree on the round's timings.
    devserver::GameWorld::GameConfig game;
    game.known = true;
    game.name = QStringLiteral("翻牌");
    game.preTime = 3;
    game.betTime = 5;
    game.postTime = 5;
    game.intervalTime = kInterval;
    game.maxBet = kCap;
    game.chips = {100, 1000};
    m_server.memoryWorld()->setGameConfig(kFlopGame, game);
    m_server.memoryWorld()->setBalance(kViewer, 5000);
    devserver::RoundEngine::Options options;
    options.secondMs = 0;
    options.seed = 7;
    m_rounds = std::make_unique<devserver::RoundEngine>(&m_server, options);
    // Every round of kFlopGame gets a fresh FlopCardRules; the factory ignores its int argument.
    m_rounds->setRules(kFlopGame, [](int) { return std::make_unique<devserver::FlopCardRules>(); });
    installClientConfig();
    // The views built below occupy y 467 to 667, so they sit flush with this room's bottom edge.
    m_room = new kit::View(QRectF(0, 0, 375, 667));
    m_window->setRootView(m_room);
    // Sounds reach the player, which stays silent here and reports them.
    m_disableSound = qgetenv("DISABLE_SOUND");
    // The variable is unset for the test so that sounds reach the player and are reported;
    // TearDown restores it.
    qunsetenv("DISABLE_SOUND");
    m_soundWatch = std::make_unique<QObject>();
    QObject::connect(&kit::SoundPlayer::shared(), &kit::SoundPlayer::effectPlayed, m_soundWatch.get(),
                     [this](const QString& path) { m_sounds.append(QFileInfo(path).completeBaseName()); });
}

void FlopCardFixture::TearDown()
{
    m_soundWatch.reset();
    // When no value was saved, or an empty one was, "1" is written, so later tests run with sound
    // disabled.
    qputenv("DISABLE_SOUND", m_disableSound.isEmpty() ? QByteArray("1") : m_disableSound);
    m_anchorLink.reset();
    ServiceFixture::TearDown();
    m_rounds.reset();
}

// With configured false, game_config is an empty array and the client has no entry for the game at
// all.
void FlopCardFixture::installClientConfig(bool configured, int autoPlayGame)
{
    QJsonArray games;
    if (configured) {
        games.append(QJsonObject{{"id", kFlopGame}, {"name", QStringLiteral("翻牌")}, {"bet_option", "100,1000"},
                                 {"max_bet", kCap}, {"pre_time", 3}, {"bet_time", 5}, {"post_time", 5},
                                 {"interval_time", kInterval}});
    }
    const QJsonObject config{{"game_config", games}, {"common_config", QJsonObject{{"auto_play_game", autoPlayGame}}}};
    m_session.setConfigModel(kit::ModelMapping::create<ConfigModel>(config));
}

ServiceClient* FlopCardFixture::anchorGoesLive()
{
    LoginModel* session = m_session.loginModel();
    // The login model and member id are set to kAnchor before the login, so the shared link logs
    // in as the anchor.
    session->ID = kAnchor;
    setSession(QStringLiteral("1"));
    session->userInfo()->setMember_id(kAnchor);
    ServiceClient* link = loginViewer();
    GameCommand::startLive(link, kFlopGame);
    EXPECT_TRUE(testsupport::waitUntil([link] { return link->client()->lastJoinedRoomId() >= 0; }));
    return link;
}

ServiceClient* FlopCardFixture::viewerWithAnchor()
{
    // The anchor's link is live and has joined its room before the viewer logs in on the shared
    // link.
    m_anchorLink = loginAnchor();
    GameCommand::startLive(m_anchorLink.get(), kFlopGame);
    ServiceClient* anchor = m_anchorLink.get();
    EXPECT_TRUE(testsupport::waitUntil([anchor] { return anchor->client()->lastJoinedRoomId() >= 0; }));
    return loginViewer();
}

FlopCardDealerGameView* FlopCardFixture::makeDealerView()
{
    auto* view = FlopCardGameView::create<FlopCardDealerGameView>(QRectF(0, 467, 375, 200));
    m_room->addSubview(view);
    view->setGameId(kFlopGame);
    // A layout pass runs now, so callers read final frames.
    kit::View::layoutPendingViews();
    return view;
}

FlopCardPlayerGameView* FlopCardFixture::makePlayerView()
{
    auto* view = FlopCardGameView::create<FlopCardPlayerGameView>(QRectF(0, 467, 375, 200), kAnchor.toLongLong());
    m_room->addSubview(view);
    view->setGameId(kFlopGame);
    kit::View::layoutPendingViews();
    return view;
}

void FlopCardFixture::advanceRounds(int seconds)
{
    m_rounds->advance(seconds);
    settle();
}

void FlopCardFixture::settle(qint64 ms)
{
    // The replies come over loopback: let them in, then run the views' animations and delays.
    ServiceClient* client = ServiceClient::sharedInstance();
    // Logged out, there are no replies to wait for; only the clock moves.
    if (!client->isLogin()) {
        kit::Clock::shared().advance(ms);
        return;
    }
    settleReplies(m_session.loginModel()->ID);
    // In small steps, so the link's heartbeat replies come in between.
    ServiceClient* anchor = m_anchorLink.get();
    // With ms of 0 the loop does nothing, but the replies above have still been let in. Each step
    // waits up to 2 s for both links' heartbeats to clear; with no anchor link, only the shared
    // one is checked.
    for (qint64 done = 0; done < ms; done += kStepMs) {
        kit::Clock::shared().advance(std::min(kStepMs, ms - done));
        testsupport::waitUntil([client, anchor] {
            return client->pendingHeartbeatTimeouts() == 0 && (!anchor || anchor->pendingHeartbeatTimeouts() == 0);
        }, 2000);
    }
}

void FlopCardFixture::tapOn(kit::View* view)
{
    kit::View::layoutPendingViews();
    // A nullptr target converts the view's centre into window coordinates, which is what tap
    // takes.
    m_window->tap(view->convertPoint(view->boundsCenter(), nullptr));
}

QList<sfs::Object> FlopCardFixture::waitForRequests(const QString& command, int count)
{
    // A failed wait only records a failure; the requests logged so far are still returned.
    EXPECT_TRUE(testsupport::waitUntil([&] { return m_server.requests(command).size() >= count; }))
        << command.toStdString() << " seen " << m_server.requests(command).size() << " times";
    QList<sfs::Object> out;
    for (const devserver::LoggedRequest& r : m_server.requests(command))
        out.append(r.params.object("p") ? *r.params.object("p") : sfs::Object());
    return out;
}

sfs::Object FlopCardFixture::waitForRequest(const QString& command, int count)
{
    // value returns an empty object when fewer than count requests were logged.
    return waitForRequests(command, count).value(count - 1);
}

QStringList FlopCardFixture::takeSounds()
{
    QStringList out;
    // Swapping leaves m_sounds empty, so the next call returns only effects played after this one.
    out.swap(m_sounds);
    return out;
}

} // namespace flopcardtest
