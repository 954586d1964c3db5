/*
 * Tests DataCenter's restoring of the login and configuration replies that KXCache keeps as files,
 * along with isHost, the clearing calls, balance updates, push registration, reachability posts,
 * and KXCache's own file handling. Each fixture test gets its own temporary folder. store() writes
 * raw bytes where the cache expects the file for a key, so a test can plant even malformed
 * content. launch() then builds a DataCenter whose setup reads those files. A test must therefore
 * store before it launches, and every relaunch reads the files again.
 */
#include "App/DataCenter.h"
#include "Http/KXCache.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"

#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"
#include "kit/Reachability.h"
#include "kit/UserDefaults.h"
#include "sdk/LocalPush.h"
#include "common/StandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace DataCenterTestDetail {

// member_type "1" makes this session a host, and member_gold "500" is the first balance the
// balance test hears; id "10086" is the account push registration reports.
const char* kLoginReply = R"({"code": 200, "message": "", "time": 1700000000, "value": {
    "id": "10086", "token": "tok-1", "res_url": "http://res/",
    "user_info": {"member_id": "10086", "member_type": "1", "member_gold": "500"}}})";
// Id 1003 appears twice so a lookup can show that the first entry wins; 1001 is left out to give a
// lookup that finds nothing.
const char* kConfigReply = R"({"code": 200, "time": 1700000001, "value": {
    "game_config": [{"id": 1003, "name": "first"}, {"id": 1002, "name": "roulette"}, {"id": 1003, "name": "second"}]}})";

class DataCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below lies inside this folder, so the test stops here if it could not be
        // made.
        ASSERT_TRUE(m_dir.isValid());
        m_cache = std::make_unique<KXCache>(m_dir.filePath("replies"));
    }

    // Writes the file directly rather than through KXCache::setObject, so bytes that are not even
    // JSON can be planted.
    void store(const QString& key, const QByteArray& fileContent)
    {
        // The "replies" folder does not exist until something is first written, so it is created
        // before the file is opened.
        QDir().mkpath(m_cache->directory());
        QFile f(m_cache->filePathForKey(key));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fileContent);
    }

    std::unique_ptr<DataCenter> launch()
    {
        // Dropping what the cache holds in memory makes setup read the file as it now stands; in
        // the malformed-input loop each round overwrites the same file and must not see the
        // previous round's object.
        m_cache->clearMemory();
        auto center = std::make_unique<DataCenter>(m_cache.get());
        // Reading the cache happens in setup, not in the constructor: IsHostOnlyForMemberTypeOne
        // builds a DataCenter without setup and gets no restored session.
        center->setup();
        return center;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<KXCache> m_cache;
};

TEST_F(DataCenterTest, EmptyCacheRestoresNothing)
{
    auto center = launch();
    EXPECT_EQ(center->loginModel(), nullptr);
    EXPECT_EQ(center->configModel(), nullptr);
    EXPECT_FALSE(center->isHost());
    // With nothing restored, a lookup returns null rather than failing.
    EXPECT_EQ(center->gameConfigForId(1001), nullptr);
}

TEST_F(DataCenterTest, RestoresStoredSessionAndConfiguration)
{
    store(DataCenter::kLoginReplyKey, kLoginReply);
    store(DataCenter::kConfigReplyKey, kConfigReply);
    auto center = launch();
    ASSERT_NE(center->loginModel(), nullptr);
    EXPECT_EQ(center->loginModel()->token, "tok-1");
    EXPECT_EQ(center->loginModel()->userInfo()->member_gold(), "500");
    EXPECT_TRUE(center->isHost());
    ASSERT_NE(center->gameConfigForId(1003), nullptr);
    EXPECT_EQ(center->gameConfigForId(1003)->name, "first");  // the first of two with the same id
    EXPECT_EQ(center->gameConfigForId(1002)->name, "roulette");
    EXPECT_EQ(center->gameConfigForId(1001), nullptr);
}

TEST_F(DataCenterTest, MalformedStoredRepliesGiveNoRecord)
{
    // Each entry fails at a different depth: not JSON, JSON but not an object, no value, a null
    // value, a string value, an array value; none may produce a login or configuration record.
    const QByteArray bad[] = {
        "not json at all {",
        "[1, 2, 3]",
        R"({"code": 200})",
        R"({"code": 200, "value": null})",
        R"({"code": 200, "value": "text"})",
        R"({"code": 200, "value": [{"id": 1}]})",
    };
    for (const QByteArray& content : bad) {
        // The same bytes go under both keys, so one relaunch checks both restorers.
        store(DataCenter::kLoginReplyKey, content);
        store(DataCenter::kConfigReplyKey, content);
        auto center = launch();
        EXPECT_EQ(center->loginModel(), nullptr) << content.constData();
        EXPECT_EQ(center->configModel(), nullptr) << content.constData();
        EXPECT_FALSE(center->isHost());
    }
}

TEST_F(DataCenterTest, StoredValueOfWrongShapeStillYieldsWhatMaps)
{
    // The value is an object but most fields have the wrong type: the record is still created,
    // fields that fit (res_url) are kept, and the ones that do not stay empty or null.
    store(DataCenter::kLoginReplyKey, R"({"code": 200, "value": {"id": [1], "token": {"a": 1},
        "user_info": "nope", "res_url": "http://res/"}})");
    // game_config given as an object instead of an array still yields a configuration record, but
    // one holding no game entries.
    store(DataCenter::kConfigReplyKey, R"({"code": 200, "value": {"game_config": {"id": 1001}}})");
    auto center = launch();
    ASSERT_NE(center->loginModel(), nullptr);
    EXPECT_TRUE(center->loginModel()->ID.isEmpty());
    EXPECT_TRUE(center->loginModel()->token.isEmpty());
    EXPECT_EQ(center->loginModel()->res_url, "http://res/");
    EXPECT_EQ(center->loginModel()->userInfo(), nullptr);
    ASSERT_NE(center->configModel(), nullptr);
    EXPECT_EQ(center->gameConfigForId(1001), nullptr);
}

TEST_F(DataCenterTest, IsHostOnlyForMemberTypeOne)
{
    // Only "1" or the number 1 counts as host; "01" is rejected, so a string is not read as an
    // integer, and a missing member_type or user_info gives false.
    const std::pair<const char*, bool> cases[] = {
        {R"({"user_info": {"member_type": "1"}})", true},
        {R"({"user_info": {"member_type": 1}})", true},
        {R"({"user_info": {"member_type": "0"}})", false},
        {R"({"user_info": {"member_type": ""}})", false},
        {R"({"user_info": {"member_type": "01"}})", false},
        {R"({"user_info": {}})", false},
        {R"({"id": "1"})", false},
    };
    DataCenter center(m_cache.get());
    for (auto [json, host] : cases) {
        // Each round replaces the model before isHost is read, so no round depends on the one
        // before.
        center.setLoginModel(kit::ModelMapping::create<LoginModel>(QJsonDocument::fromJson(json).object()));
        EXPECT_EQ(center.isHost(), host) << json;
    }
    // A null login model gives false instead of dereferencing a missing record.
    center.setLoginModel(nullptr);
    EXPECT_FALSE(center.isHost());
}

TEST_F(DataCenterTest, ClearLoginDropsTheSessionAndKeepsTheConfiguration)
{
    store(DataCenter::kLoginReplyKey, kLoginReply);
    store(DataCenter::kConfigReplyKey, kConfigReply);
    auto center = launch();
    // clearLogin removes the file as well as the model, which is why the relaunch below finds no
    // session while the configuration file still restores.
    center->clearLogin();
    EXPECT_EQ(center->loginModel(), nullptr);
    EXPECT_NE(center->configModel(), nullptr);
    EXPECT_FALSE(QFile::exists(m_cache->filePathForKey(DataCenter::kLoginReplyKey)));

    auto relaunched = launch();
    EXPECT_EQ(relaunched->loginModel(), nullptr);
    EXPECT_NE(relaunched->gameConfigForId(1002), nullptr);

    relaunched->clearConfig();
    EXPECT_EQ(relaunched->configModel(), nullptr);
    // clearConfig also deletes the configuration file, so a fresh launch restores no configuration
    // either.
    EXPECT_EQ(launch()->configModel(), nullptr);
}

// Installed, the data centre is the source of the one balance: its session record's member_gold, told at every
// write (also of the same value), across a replaced record and a new session, in 64 bits; the record that was
// replaced no longer speaks for it.
TEST_F(DataCenterTest, TheBalanceFollowsTheSessionsRecord)
{
    store(DataCenter::kLoginReplyKey, kLoginReply);
    auto center = launch();
    // The provider in place beforehand is kept so the last line can put it back for later tests.
    SessionProvider* installed = SessionProvider::current();
    SessionProvider::install(center.get());
    QList<qint64> heard;
    QObject view;
    SessionProvider::balance().observe(&view, [&](qint64 coins) { heard << coins; });
    UserInfo* first = center->loginModel()->userInfo();
    // 5000000000 exceeds the 32-bit range, so hearing it unchanged shows the balance is carried in
    // 64 bits.
    first->setMember_gold(QStringLiteral("5000000000"));
    // Setting the same amount again is still reported, which is why 5000000000 appears twice
    // below.
    first->setGoldAmount(5000000000);
    auto* second = new UserInfo;
    second->setMember_gold(QStringLiteral("700"));
    center->loginModel()->setUserInfo(second);
    // This record was replaced at the previous line, so this write is not heard.
    first->setMember_gold(QStringLiteral("1"));
    center->setLoginModel(kit::ModelMapping::create<LoginModel>(QJsonObject{{"user_info", QJsonObject{{"member_gold", 42}}}}));
    center->setLoginModel(nullptr);
    // Traced: 500 restored, 5000000000 twice from the two writes, 700 from the new user record,
    // nothing from the old record, 42 from the new session's numeric member_gold, then 0 once
    // there is no session.
    EXPECT_EQ(heard, (QList<qint64>{500, 5000000000, 5000000000, 700, 42, 0}));
    SessionProvider::install(installed);
}

TEST_F(DataCenterTest, ClearLoginUnregistersARegisteredDevice)
{
    testsupport::StandIn<sdk::Push, sdk::LocalPush> push;
    // A device token must be present in the defaults for registePushHub to register anything; the
    // next test shows the case without one.
    kit::UserDefaults::standard().setObject(QByteArray("\x01\x02token-bytes"), DataCenter::kDeviceTokenKey);
    store(DataCenter::kLoginReplyKey, kLoginReply);
    auto center = launch();

    center->registePushHub();
    // The account given to the push service is the restored session's id.
    EXPECT_EQ(push->account(), "10086");
    ASSERT_EQ(push->callsOf("registerDevice").size(), 1);
    EXPECT_FALSE(push->isUnregistered());
    center->registePushHub();  // already registered: nothing more
    EXPECT_EQ(push->callsOf("registerDevice").size(), 1);

    center->clearLogin();
    EXPECT_EQ(push->callsOf("unregisterDevice").size(), 1);
    EXPECT_TRUE(push->isUnregistered());
    center->clearLogin();      // unregistered already: nothing more
    EXPECT_EQ(push->callsOf("unregisterDevice").size(), 1);
    // The standard defaults live beyond this test, so the token is removed again.
    kit::UserDefaults::standard().removeObject(DataCenter::kDeviceTokenKey);
}

TEST_F(DataCenterTest, RegistePushHubWithoutATokenDoesNothing)
{
    testsupport::StandIn<sdk::Push, sdk::LocalPush> push;
    kit::UserDefaults::standard().removeObject(DataCenter::kDeviceTokenKey);
    store(DataCenter::kLoginReplyKey, kLoginReply);
    auto center = launch();
    center->registePushHub();
    // Without a token nothing reaches the push service, not even the account.
    EXPECT_TRUE(push->callsOf("setAccount").isEmpty());
    EXPECT_TRUE(push->callsOf("registerDevice").isEmpty());
}

TEST(DataCenterReachability, PublishesEveryStatus)
{
    QObject context;
    QStringList seen;
    kit::NotificationCenter::defaultCenter().addObserver(&context, DataCenter::kNetworkStatusChange,
                                                         [&](const kit::Notification& n) { seen << n.object.toString(); });
    // Statuses 1 and 2 post reachable, 0 and -1 post not reachable, and anything else (3, -2)
    // posts nothing.
    const std::pair<int, const char*> cases[] = {
        {2, "NETWORK_STATUS_CHANGE_REACHABLE"},  {0, "NETWORK_STATUS_CHANGE_NO_REACHABLE"},
        {1, "NETWORK_STATUS_CHANGE_REACHABLE"},  {2, "NETWORK_STATUS_CHANGE_REACHABLE"},
        {-1, "NETWORK_STATUS_CHANGE_NO_REACHABLE"}, {3, nullptr}, {-2, nullptr},
    };
    for (auto [status, expected] : cases) {
        // Cleared each round so that only this call's posts are compared.
        seen.clear();
        DataCenter::postReachabilityStatus(status);
        EXPECT_EQ(seen, expected ? QStringList{expected} : QStringList{}) << status;
    }

    // setup publishes the current status at once, then every change of the monitor.
    kit::Reachability& reachability = kit::Reachability::shared();
    // The status is forced before setup so that setup's immediate post has a known value.
    reachability.forceStatus(kit::Reachability::ReachableViaWiFi);
    seen.clear();
    KXCache cache(QDir::temp().filePath("zuvin-reachability-test"));
    DataCenter center(&cache);
    center.setup();
    EXPECT_EQ(seen, QStringList{"NETWORK_STATUS_CHANGE_REACHABLE"});
    EXPECT_TRUE(center.networkReachable());
    reachability.forceStatus(kit::Reachability::NotReachable);
    // A later change of the monitor is posted without any call on the center.
    EXPECT_EQ(seen.last(), "NETWORK_STATUS_CHANGE_NO_REACHABLE");
    EXPECT_FALSE(center.networkReachable());
    // Releases the forced status so later tests see the monitor's own value.
    reachability.clearForcedStatus();
}

TEST(KXCacheTest, WritesOwnerOnlyFilesInsideItsFolder)
{
    QTemporaryDir dir;
    KXCache cache(dir.filePath("replies"));
    const QJsonObject reply{{"code", 200}, {"value", QJsonObject{{"a", 1}}}};
    // setObject writes the file that the permission checks below inspect.
    ASSERT_TRUE(cache.setObject(reply, "HTTP_REQUEST_HTTPLoginRequest"));
    const QString path = cache.filePathForKey("HTTP_REQUEST_HTTPLoginRequest");
    EXPECT_EQ(QFile::permissions(path) & 0x0077, 0);  // nothing for group and others
    // Owner read and write must both be set, so the file stays readable by the cache itself.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner | QFile::WriteOwner);
    // With memory cleared, the comparison below proves the reply round-trips through the file.
    cache.clearMemory();
    EXPECT_EQ(cache.objectForKey("HTTP_REQUEST_HTTPLoginRequest"), reply);

    // A key never names a file outside the folder.
    for (const char* key : {"../escape", "/etc/passwd", "a/../../b", ".."}) {
        const QString file = cache.filePathForKey(key);
        // Each traversal-shaped key must map to a file directly in the cache folder.
        EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(cache.directory()).absolutePath()) << key;
    }
    cache.removeObjectForKey("HTTP_REQUEST_HTTPLoginRequest");
    EXPECT_FALSE(QFile::exists(path));
    // After removal, a read gives an empty optional, not an empty object.
    EXPECT_FALSE(cache.objectForKey("HTTP_REQUEST_HTTPLoginRequest").has_value());
}

} // namespace DataCenterTestDetail
