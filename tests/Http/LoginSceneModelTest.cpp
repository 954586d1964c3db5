/*
 * Drives LoginSceneModel's login chain against the fixture's local devserver: activating the phone
 * login sends user_login, its reply fills the session store, and a config_list request follows
 * carrying the new token. The LoginChain fixture counts the true values that loginSucceed and
 * loginFailed deliver, so each test can wait for exactly one end per chain. The tests check the
 * parameters each login type builds, that a 201 configuration reply counts as success and keeps
 * the stored reply, that failures at either step end with loginFailed, and that a second login on
 * the same model sends the fresh token.
 */
#include "RequestPathFixture.h"

#include "App/Model/ConfigModel.h"
#include "Http/ConfigRequest.h"
#include "Http/GetCodeRequest.h"
#include "Http/HTTPLoginRequest.h"
#include "Http/KXCache.h"
#include "Http/LoginSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "Utils/Tools.h"

#include "common/TestSupport.h"
#include "kit/Clock.h"

#include <QJsonDocument>
#include <algorithm>

namespace LoginSceneModelTestCases {

using devserver::HttpServer;
using httptest::RequestPathFixture;

// Keys under which KXCache holds the last login and configuration replies; the fixture's SetUp
// removes them, so each test starts with nothing stored.
const QString kLoginKey = QStringLiteral("HTTP_REQUEST_HTTPLoginRequest");
const QString kConfigKey = QStringLiteral("HTTP_REQUEST_ConfigRequest");

// Adds one LoginSceneModel per test and counters of chain ends to the request-path fixture.
class LoginChain : public RequestPathFixture {
protected:
    void SetUp() override
    {
        RequestPathFixture::SetUp();
        model.reset(KXSceneModel::SceneModel<LoginSceneModel>());
        // The observers add the bool itself, so a false value leaves the counter unchanged and
        // only true deliveries count as an end.
        model->loginSucceed.observe(model.get(), [this](bool v) { succeeded += v; });
        model->loginFailed.observe(model.get(), [this](bool v) { failed += v; });
    }
    // Activates the login and waits for the chain's end.
    void loginAndWait()
    {
        // Snapshot of the ends so far, so the wait still works when the helper runs more than once
        // in a test; after the 8 s wait, drain(50) lets trailing replies land before the counts
        // are asserted.
        const int ends = succeeded + failed;
        model->loginRequest->setRequestNeedActive(true);
        ASSERT_TRUE(testsupport::waitUntil([this, ends] { return succeeded + failed > ends; }, 8000));
        drain(50);
    }
    void phoneLogin()
    {
        // The SMS code comes from the world, so the devserver accepts the login.
        model->loginRequest->setPhone(kPhone, world()->smsCode());
        loginAndWait();
    }
    // Returns nullopt when nothing is stored, so tests use it both as a presence check and to
    // compare with the server's recorded replies.
    std::optional<QJsonObject> stored(const QString& key) { return KXCache::shared().objectForKey(key); }
    QString sessionToken() const
    {
        const LoginModel* s = session.loginModel();
        // Empty when the session store holds no login.
        return s ? s->token : QString();
    }

    std::unique_ptr<LoginSceneModel> model;
    int succeeded = 0;
    int failed = 0;
};

TEST_F(LoginChain, PhoneLoginFillsTheSessionStoreAndTheStoredReplies)
{
    // Neither flag is set before any request has run.
    EXPECT_FALSE(model->loginSucceed.get());
    EXPECT_FALSE(model->loginFailed.get());
    // The code request runs on its own first; SmsCodePurpose::Login is sent as type "login".
    model->getCodeRequest->setPhone(kPhone, SmsCodePurpose::Login);
    model->getCodeRequest->setRequestNeedActive(true);
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(testsupport::waitUntil([this] { return model->getCodeRequest->succeed(); }));
    EXPECT_EQ(server.calls().first().verb, "GET");
    EXPECT_EQ(server.calls().first().params, QJsonObject({{"mobilephone", kPhone}, {"type", "login"}}));
    // A successful code request also leaves its reply in the cache.
    EXPECT_TRUE(stored("HTTP_REQUEST_GetCodeRequest"));

    phoneLogin();
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
    const HttpServer::CallRecord login = server.callsTo("user_login").value(0);
    EXPECT_EQ(login.verb, "POST");
    // The client's description fields, then type 4 with the phone number, the SMS code and an
    // empty "{}" data text.
    EXPECT_EQ(login.params, QJsonObject({{"version", Tools::getVersion()}, {"release", 130}, {"platform", 1},
                                         {"device_token", Tools::getUUID()}, {"ip", "192.168.0.1"},
                                         {"app_source", "vt"}, {"idfa", "empty"}, {"type", 4},
                                         {"mobilephone", kPhone}, {"sms_code", world()->smsCode()}, {"data", "{}"}}));
    const LoginModel* record = session.loginModel();
    ASSERT_NE(record, nullptr);
    // The session store holds the very object the model exposes, not an equal copy.
    EXPECT_EQ(record, model->loginModel.data());
    EXPECT_EQ(record->ID, userId);
    EXPECT_FALSE(record->token.isEmpty());
    EXPECT_EQ(session.pushRegistrations, 1);
    const ConfigModel* configuration = session.configModel();
    ASSERT_NE(configuration, nullptr);
    // The predicate skips null entries in game_config.
    EXPECT_TRUE(std::any_of(configuration->game_config.begin(), configuration->game_config.end(),
                            [](const GameConfig* game) { return game && game->ID == 1001; }));

    const HttpServer::CallRecord config = server.callsTo("config_list").value(0);
    EXPECT_EQ(config.verb, "GET");
    // lastupdate is "0" because no configuration reply was stored before this chain.
    EXPECT_EQ(config.params, QJsonObject({{"user_token", record->token}, {"lastupdate", "0"}}));
    // Both stored replies equal exactly what the server answered.
    EXPECT_EQ(stored(kLoginKey), login.reply);
    EXPECT_EQ(stored(kConfigKey), config.reply);
}

TEST_F(LoginChain, LoginParametersByType)
{
    // Each case configures an unsent request; identity lists what must remain once the description
    // keys are removed.
    const struct {
        const char* name;
        std::function<void(HTTPLoginRequest*)> set;
        QJsonObject identity;   // the keys beside the client's description
    } cases[] = {
        {"session", [](HTTPLoginRequest* r) { r->setID("10086", "tok", HTTPLoginType::Token, QString()); },
         {{"type", 0}, {"id", "10086"}, {"user_token", "tok"}}},
        {"WeChat", [](HTTPLoginRequest* r) { r->setID(QString(), QString(), HTTPLoginType::WeChat, R"({"openid":"o1"})"); },
         {{"type", 2}, {"data", R"({"openid":"o1"})"}}},
        {"session then QQ", [](HTTPLoginRequest* r) {
             // A later setID with empty id and token replaces the session fields, so the QQ case
             // sends neither id nor user_token.
             r->setID("10086", "tok", HTTPLoginType::Token, QString());
             r->setID(QString(), QString(), HTTPLoginType::QQ, R"({"openid":"q"})");
         }, {{"type", 1}, {"data", R"({"openid":"q"})"}}},
        {"phone keeps id and token", [](HTTPLoginRequest* r) {
             // setPhone keeps the id and token set before it and adds the phone fields with data
             // "{}".
             r->setID("7", "t7", HTTPLoginType::Token, QString());
             r->setPhone("13900000000", "1234");
         }, {{"type", 4}, {"id", "7"}, {"user_token", "t7"}, {"mobilephone", "13900000000"}, {"sms_code", "1234"},
             {"data", "{}"}}},
    };
    const QStringList description = {"version", "release", "platform", "device_token", "ip", "app_source", "idfa"};
    for (const auto& c : cases) {
        // The request is built with an empty block and never activated, so nothing goes to the
        // server; only its parameter map is read.
        std::unique_ptr<HTTPLoginRequest> request(KXBaseRequest::RequestWithBlock<HTTPLoginRequest>({}));
        c.set(request.get());
        QJsonObject params = QJsonObject::fromVariantMap(request->plainRequestParams());
        // Each description key must be present; removing them leaves only the identity keys, so
        // the comparison below is exact.
        for (const QString& key : description) {
            EXPECT_TRUE(params.contains(key)) << c.name << " " << key.toStdString();
            params.remove(key);
        }
        EXPECT_EQ(params, c.identity) << c.name;
    }
}

TEST_F(LoginChain, ConfigurationNotModifiedCountsAsSuccess)
{
    phoneLogin();
    ASSERT_EQ(succeeded, 1);
    const std::optional<QJsonObject> storedConfig = stored(kConfigKey);
    // The first chain must leave a configuration reply in the cache for the second chain to send
    // its time.
    ASSERT_TRUE(storedConfig);
    ConfigModel* config = session.configModel();

    // A new chain (as at the next launch): the stored reply's time goes out and the world answers 201.
    model.reset(KXSceneModel::SceneModel<LoginSceneModel>());
    // The counters carry over from the first model, so this chain's success makes the count 2.
    model->loginSucceed.observe(model.get(), [this](bool v) { succeeded += v; });
    model->loginFailed.observe(model.get(), [this](bool v) { failed += v; });
    phoneLogin();
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(failed, 0);
    const HttpServer::CallRecord second = server.callsTo("config_list").value(1);
    EXPECT_EQ(second.params.value("lastupdate").toInteger(), world()->configTime());
    EXPECT_EQ(second.reply.value("code").toInt(), 201);
    // A 201 leaves the stored reply and the session's ConfigModel pointer unchanged.
    EXPECT_EQ(stored(kConfigKey), storedConfig);
    EXPECT_EQ(session.configModel(), config);
}

TEST_F(LoginChain, FailuresEndTheChainWithLoginFailed)
{
    const struct {
        const char* name;
        QString method;
        HttpServer::Script script;
        // configCalls is 0 when the login fails, since the chain stops before the configuration
        // request, and 1 when the configuration step fails.
        bool newSession;       // the session store holds the login's new session afterwards
        int configCalls;
    } cases[] = {
        {"login refused", "user_login", [] { HttpServer::Script s; s.code = 400; s.message = "验证码错误"; return s; }(), false, 0},
        {"login dropped", "user_login", [] { HttpServer::Script s; s.drop = true; return s; }(), false, 0},
        {"login value null", "user_login", [] { HttpServer::Script s; s.value = QJsonValue(); return s; }(), false, 0},
        {"login value without token", "user_login",
         [] { HttpServer::Script s; s.value = QJsonObject{{"id", "1"}}; return s; }(), false, 0},
        {"configuration 500", "config_list", [] { HttpServer::Script s; s.code = 500; return s; }(), true, 1},
        {"configuration not JSON", "config_list", [] { HttpServer::Script s; s.rawBody = "<html>"; return s; }(), true, 1},
    };
    for (const auto& c : cases) {
        // Each case starts as a first login: no session, no stored replies, no scripts and an
        // empty call log. The counters are not reset, so failed is compared to its previous value
        // and succeeded must stay 0 through every case.
        session.setLoginModel(nullptr);
        KXCache::shared().removeObjectForKey(kLoginKey);
        KXCache::shared().removeObjectForKey(kConfigKey);
        server.clearScripts();
        server.clearCalls();
        server.script(c.method, c.script);
        const int before = failed;
        phoneLogin();
        EXPECT_EQ(failed, before + 1) << c.name;
        EXPECT_EQ(succeeded, 0) << c.name;
        EXPECT_EQ(server.callsTo("config_list").size(), c.configCalls) << c.name;
        // A configuration failure leaves the login's session in the store; a login failure leaves
        // none.
        EXPECT_EQ(session.loginModel() != nullptr, c.newSession) << c.name;
        EXPECT_FALSE(stored(kConfigKey)) << c.name;
    }
}

TEST_F(LoginChain, AnotherLoginOnTheSameModelSendsTheNewToken)
{
    HttpServer::Script once;
    once.code = 500;
    // times = 1 makes only the first config_list call fail; the second chain gets the normal
    // reply.
    once.times = 1;
    server.script("config_list", once);
    phoneLogin();
    ASSERT_EQ(failed, 1);
    const QString firstToken = sessionToken();

    phoneLogin();   // a new session: the world ends the first one
    EXPECT_EQ(succeeded, 1);
    EXPECT_NE(sessionToken(), firstToken);
    // The second configuration request carries the second session's token, not the one from the
    // first chain.
    EXPECT_EQ(server.callsTo("config_list").value(1).params.value("user_token").toString(), sessionToken());
    // One end reported per chain.
    EXPECT_EQ(failed, 1);
}

} // namespace LoginSceneModelTestCases
