/*
 * Starts a private devserver game side for each test and seeds its in-memory world with four
 * anchors and one viewer, each with a fixed id and a token derived from that id. It then signs the
 * session in and points the developer settings at that server's port and those accounts. Tests use
 * goLive to put an anchor live over a separate client link, waitForRequests to poll the server's
 * request log, and open to show a screen. TearDown drops the shared service clients before
 * stopping the server, then reloads the settings after the base fixture's teardown.
 */
#include "DevGamesFixture.h"

#include "My/Test/DevSettings.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "sfs/Client.h"

#include "kit/Settings.h"

namespace devgamestest {

namespace {

// The server world and the developer accounts both derive tokens here, so they agree; user 30002
// gets "tok-30002".
QString tokenOf(const QString& userId) { return QStringLiteral("tok-") + userId; }

} // namespace

void DevGamesFixture::SetUp()
{
    MyTabFixture::SetUp();
    // ASSERT_TRUE returns from SetUp on failure, so no user is seeded when the server did not
    // start.
    ASSERT_TRUE(m_game.start());
    devserver::MemoryGameWorld* world = m_game.memoryWorld();
    for (const QString& id : {kAnchor, kAnchorC, kAnchorD, kAnchorE})
        world->addUser(id, tokenOf(id), QStringLiteral("主播") + id, QString(), 0, true);
    world->addUser(kViewer, tokenOf(kViewer), QStringLiteral("观众"), QString(), 1000);
    signInNew(QStringLiteral("dev"));
    writeAccounts();
}

void DevGamesFixture::writeAccounts(const QStringList& wrongTokens)
{
    QVariantMap accounts;
    const QList<std::pair<QString, QString>> keys{
        {"anchor", kAnchor}, {"viewer", kViewer}, {"anchorC", kAnchorC}, {"anchorD", kAnchorD}, {"anchorE", kAnchorE}};
    for (const auto& [key, id] : keys)
        accounts.insert(key, QVariantMap{{"id", id.toLongLong()},
                                         {"token", wrongTokens.contains(key) ? QStringLiteral("wrong") : tokenOf(id)}});
    // The override carries m_game.port(), so this needs the server already started.
    // DevSettings::reload makes the new values visible to code that reads them.
    kit::Settings::shared().setOverride(
        QStringLiteral("developer"),
        QVariantMap{{"gameServer", QVariantMap{{"host", "127.0.0.1"}, {"port", int(m_game.port())}}},
                    {"accounts", accounts}});
    DevSettings::reload();
}

void DevGamesFixture::TearDown()
{
    // The shared clients are purged first and the server is stopped after them, in that order.
    ServiceClientManager::purgeInstance();
    ServiceClient::purgeInstance();
    m_game.stop();
    MyTabFixture::TearDown();
    DevSettings::reload();
}

std::unique_ptr<ServiceClient> DevGamesFixture::goLive(const QString& userId, int gameId)
{
    auto client = std::make_unique<ServiceClient>();
    // The login callback is empty; success is observed by polling isLogin below.
    client->login(userId, QStringLiteral("127.0.0.1"), m_game.port(), [](const QString&, const QString&) {},
                  tokenOf(userId));
    ServiceClient* raw = client.get();
    EXPECT_TRUE(testsupport::waitUntil([raw] { return raw->isLogin(); }));
    sfs::Object live;
    live.putInt("game_id", gameId);
    raw->sendExtensionRequest(QStringLiteral("startlive"), live, false);
    // A joined room id of 0 or more marks that startlive went through. The caller holds the
    // returned client, and the link lasts as long as it does.
    EXPECT_TRUE(testsupport::waitUntil([raw] { return raw->client()->lastJoinedRoomId() >= 0; }));
    return client;
}

bool DevGamesFixture::waitForRequests(const QString& command, int count)
{
    // Counts every request of the command logged since the server started, so count is a running
    // total, not new requests since this call.
    return waitFor([&] { return m_game.requests(command).size() >= count; });
}

kit::ViewController* DevGamesFixture::open(kit::ViewController* screen)
{
    show(screen);
    step(1000);
    return screen;
}

} // namespace devgamestest
