/*
 * Tests the client's request objects against the dev server. ProbeSceneModel builds a
 * GetCodeRequest and a ConfigRequest through RequestWithBlock, and the RequestObjectPath fixture
 * activates a request and waits until it stops sending. Each test then checks the request's state,
 * message and output, the copy KXCache keeps under "HTTP_REQUEST_" plus the request's class name,
 * the notifications the scene model posts, and the server's call log. Replies are shaped with
 * HttpServer scripts. The last test checks that sharedInstance hands out one instance whichever
 * subclass asks for it.
 */
#include "RequestPathFixture.h"

#include "Http/ConfigRequest.h"
#include "Http/GetCodeRequest.h"
#include "Http/KXBaseRequest.h"
#include "Http/KXCache.h"
#include "Http/KXSceneModel.h"

#include "common/TestSupport.h"
#include "kit/Clock.h"

#include <QJsonDocument>
#include <QPointer>

namespace KXSceneModelTestCases {

using devserver::HttpServer;
using httptest::RequestPathFixture;

// A scene model with one request of each kind, sent without the stored copy.
class ProbeSceneModel : public KXSceneModel {
public:
    using KXSceneModel::KXSceneModel;
    void loadSceneModel() override
    {
        KXSceneModel::loadSceneModel();
        // Every activation of these requests runs this block. StoredCopyIsHandedOverFirst calls
        // SEND_CACHE_ACTION itself to get the other path.
        auto send = [this](KXBaseRequest* r) { SEND_NO_CACHE_ACTION(r); };
        code = KXBaseRequest::RequestWithBlock<GetCodeRequest>(send, this);
        // The phone and the Login purpose become the request's params, mobilephone and type
        // "login", as EveryActivationSendsOnce checks.
        code->setPhone(RequestPathFixture::kPhone, SmsCodePurpose::Login);
        config = KXBaseRequest::RequestWithBlock<ConfigRequest>(send, this);
    }
    GetCodeRequest* code = nullptr;
    ConfigRequest* config = nullptr;
};

class RequestObjectPath : public RequestPathFixture {
protected:
    ProbeSceneModel* makeModel(bool cache)
    {
        // Replaces any earlier model. useCache is what lets successful replies be stored in
        // KXCache; without it nothing is stored.
        model.reset(KXSceneModel::SceneModel<ProbeSceneModel>());
        if (cache)
            model->useCache();
        return model.get();
    }
    // Activates the request and waits for its reply.
    void sendAndWait(KXBaseRequest* request)
    {
        // Activation sends at once, so sending() is already true on return; the wait allows up to
        // 8000 ms for the reply.
        request->setRequestNeedActive(true);
        EXPECT_TRUE(request->sending());
        EXPECT_TRUE(testsupport::waitUntil([request] { return !request->sending(); }, 8000));
    }
    // Reads KXCache directly; an empty optional means nothing is stored under that key.
    std::optional<QJsonObject> stored(const QString& key) { return KXCache::shared().objectForKey(key); }

    std::unique_ptr<ProbeSceneModel> model;
};

TEST_F(RequestObjectPath, SuccessIsStoredAndItsTimeComesBackAsLastupdate)
{
    // Gives the fixture the token that the config request must carry as user_token.
    signIn();
    ProbeSceneModel* m = makeModel(true);
    ConfigRequest* request = m->config;
    EXPECT_EQ(request->requestURL().toString(), server.apiBaseUrl() + "config_list");

    sendAndWait(request);
    ASSERT_TRUE(request->succeed());
    const HttpServer::CallRecord first = server.calls().last();
    EXPECT_EQ(first.verb, "GET");
    // A first send carries lastupdate as the text "0".
    EXPECT_EQ(first.params.value("lastupdate").toString(), "0");
    EXPECT_EQ(first.params.value("user_token").toString(), token);
    EXPECT_EQ(request->message, first.reply.value("message").toString());
    EXPECT_TRUE(request->getContent().toObject().contains("game_config"));
    ASSERT_TRUE(stored("HTTP_REQUEST_ConfigRequest"));
    EXPECT_EQ(*stored("HTTP_REQUEST_ConfigRequest"), *request->output);

    // The reply's time replaces the request's own "0"; the world answers 201 (not modified).
    sendAndWait(request);
    // The second send carries the time of the held reply in place of "0", which makes the world
    // answer 201.
    EXPECT_EQ(server.calls().last().params.value("lastupdate").toInteger(), world()->configTime());
    EXPECT_FALSE(request->succeed());
    EXPECT_TRUE(request->failed());
    // A 201 ends in RequestDidError, yet it posts only the error notification, never the failed
    // one, and shows no alert.
    EXPECT_EQ(request->state.get(), KXBaseRequest::RequestDidError);
    EXPECT_TRUE(KXSceneModel::requestNotModified(request));
    EXPECT_EQ(request->output->value("code").toInt(), 201);   // the request holds the 201 reply
    EXPECT_EQ(*stored("HTTP_REQUEST_ConfigRequest"), first.reply);   // the stored copy stays
    const QList<kit::Notification> errors = posted(KXSceneModel::HTTPRequestErrorMessage);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().objectAsQObject(), request);
    EXPECT_TRUE(posted(KXSceneModel::HTTPRequestFailedMessage).isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(RequestObjectPath, CodeCheckAndStoring)
{
    // A first reply of 200 is stored; each case then answers its body.
    const struct {
        const char* name;
        QByteArray body;
        QString state;
        QString message;     // "<kept>": the previous message stays
        bool stored;         // the case's reply replaces the stored copy
        bool notModified;
        bool loggedAsError;  // an error line on the console ("not modified" is an ordinary answer)
    } cases[] = {
        {"text 200 passes", R"({"code":"200","message":"好","value":{"n":2}})", KXBaseRequest::RequestDidSuccess, "好", true, false, false},
        {"200 without message", R"({"code":200,"value":null})", KXBaseRequest::RequestDidSuccess, "", true, false, false},
        {"500 is not stored", R"({"code":500,"message":"服务器错误"})", KXBaseRequest::RequestDidError, "服务器错误", false, false, true},
        {"500 without message", R"({"code":500})", KXBaseRequest::RequestDidError, "<kept>", false, false, true},
        {"no code", R"({"message":"无码"})", KXBaseRequest::RequestDidError, "无码", false, false, true},
        {"201 number", R"({"code":201,"message":"未修改"})", KXBaseRequest::RequestDidError, "未修改", false, true, false},
        {"201 text", R"({"code":"201","message":"未修改"})", KXBaseRequest::RequestDidError, "未修改", false, false, true},
    };
    // One request is reused for every case. Each case first gets a one-off 200 reply, so a stored
    // copy and a message exist, and then gets the case's body. For example, "500 without message"
    // keeps the earlier message, and a numeric 201 counts as not modified while the text "201" is
    // a logged error.
    ProbeSceneModel* m = makeModel(true);
    GetCodeRequest* request = m->code;
    for (const auto& c : cases) {
        // Each case starts with no scripts, so the one-off 200 below answers the first send.
        server.clearScripts();
        HttpServer::Script first;
        first.rawBody = R"({"code":200,"message":"先前","value":{"n":1}})";
        first.times = 1;
        server.script("sms_code", first);
        sendAndWait(request);
        ASSERT_TRUE(request->succeed()) << c.name;
        const QJsonObject before = *request->output;

        HttpServer::Script s;
        s.rawBody = c.body;
        server.script("sms_code", s);
        const int errorsBefore = int(posted(KXSceneModel::HTTPRequestErrorMessage).size());
        ::testing::internal::CaptureStderr();
        sendAndWait(request);
        const std::string console = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(console.find("E | HTTP | request ") != std::string::npos, c.loggedAsError) << c.name << ": " << console;
        EXPECT_EQ(request->state.get(), c.state) << c.name;
        EXPECT_EQ(request->message, QString(c.message) == "<kept>" ? QString("先前") : c.message) << c.name;
        EXPECT_EQ(KXSceneModel::requestNotModified(request), c.notModified) << c.name;
        // output holds the raw reply whatever the outcome, so for cases that are not stored it
        // differs from the stored copy.
        EXPECT_EQ(*request->output, QJsonDocument::fromJson(c.body).object()) << c.name;
        EXPECT_EQ(*stored("HTTP_REQUEST_GetCodeRequest"), c.stored ? *request->output : before) << c.name;
        const bool error = c.state == KXBaseRequest::RequestDidError;
        // Every RequestDidError posts exactly one error notification, the not-modified case
        // included.
        EXPECT_EQ(posted(KXSceneModel::HTTPRequestErrorMessage).size(), errorsBefore + (error ? 1 : 0)) << c.name;
    }
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(RequestObjectPath, NotModifiedWithoutAStoredCopyStoresNothing)
{
    ProbeSceneModel* m = makeModel(true);
    HttpServer::Script s;
    // A 201 on the very first send is still "not modified", but there is no copy to keep, and it
    // posts one error notification.
    s.code = 201;
    s.message = QStringLiteral("未修改");
    server.script("sms_code", s);
    sendAndWait(m->code);
    EXPECT_TRUE(KXSceneModel::requestNotModified(m->code));
    EXPECT_FALSE(m->code->succeed());
    EXPECT_FALSE(stored("HTTP_REQUEST_GetCodeRequest"));
    EXPECT_EQ(posted(KXSceneModel::HTTPRequestErrorMessage).size(), 1);
}

TEST_F(RequestObjectPath, TransportFailuresEndFailed)
{
    // The user reads a Chinese text by kind of failure; the English detail is only logged.
    const struct {
        const char* name;
        HttpServer::Script script;
        // 0 for the cases that must not time out; 0.2 is set against a 3000 ms delay for the one
        // that must.
        double timeout;
        bool timedOut;
        QString userMessage;
    } cases[] = {
        {"malformed JSON", [] { HttpServer::Script s; s.rawBody = "{\"code\": 200,"; return s; }(), 0, false,
         VQHttpError::kBadReplyMessage},
        {"not an object", [] { HttpServer::Script s; s.rawBody = "[200]"; return s; }(), 0, false,
         VQHttpError::kBadReplyMessage},
        {"HTTP 500", [] { HttpServer::Script s; s.httpStatus = 500; s.rawBody = R"({"code":200})"; return s; }(), 0,
         false, VQHttpError::kServerMessage},
        {"dropped", [] { HttpServer::Script s; s.drop = true; return s; }(), 0, false, VQHttpError::kNoConnectionMessage},
        {"time-out", [] { HttpServer::Script s; s.delayMs = 3000; return s; }(), 0.2, true, VQHttpError::kTimeoutMessage},
    };
    ProbeSceneModel* m = makeModel(true);
    GetCodeRequest* request = m->code;
    for (const auto& c : cases) {
        server.script("sms_code", c.script);
        request->timeoutInterval = c.timeout;
        const int failedBefore = int(posted(KXSceneModel::HTTPRequestFailedMessage).size());
        sendAndWait(request);
        EXPECT_EQ(request->state.get(), KXBaseRequest::RequestDidFailed) << c.name;
        EXPECT_TRUE(request->failed()) << c.name;
        EXPECT_TRUE(request->error.isError) << c.name;
        EXPECT_EQ(request->isTimeout, c.timedOut) << c.name;
        EXPECT_EQ(request->message, c.userMessage) << c.name;
        EXPECT_EQ(request->errorString(), c.userMessage) << c.name;
        // The detail kept for the log must not be empty and must not hold the request's
        // parameters.
        EXPECT_FALSE(request->error.description.isEmpty()) << c.name;
        EXPECT_FALSE(request->error.description.contains("params")) << c.name;   // logged: no parameters in it
        EXPECT_EQ(posted(KXSceneModel::HTTPRequestFailedMessage).size(), failedBefore + 1) << c.name;
    }
    // Transport failures post only the failed notification, never the error one, and store
    // nothing.
    EXPECT_TRUE(posted(KXSceneModel::HTTPRequestErrorMessage).isEmpty());
    EXPECT_FALSE(stored("HTTP_REQUEST_GetCodeRequest"));
}

TEST_F(RequestObjectPath, EveryActivationSendsOnce)
{
    ProbeSceneModel* m = makeModel(false);
    GetCodeRequest* request = m->code;
    // Before any send the error string is the default text and the state is empty.
    EXPECT_EQ(request->errorString(), "请求发生错误");
    EXPECT_TRUE(request->state.get().isEmpty());
    // Two activations in a row send twice: the flag reads false again at once, so the second is
    // not merged into the first.
    request->setRequestNeedActive(true);
    request->setRequestNeedActive(true);
    EXPECT_FALSE(request->requestNeedActive());
    // Waits until both calls reach the server, then drains so that both replies are handled before
    // the log is counted.
    ASSERT_TRUE(waitForCalls(2));
    drain();
    EXPECT_EQ(server.calls().size(), 2);
    const QJsonObject params = server.calls().first().params;
    EXPECT_EQ(params, QJsonObject({{"mobilephone", kPhone}, {"type", "login"}}));
    // Without useCache nothing is stored.
    EXPECT_TRUE(request->succeed());
    EXPECT_FALSE(stored("HTTP_REQUEST_GetCodeRequest"));
}

TEST_F(RequestObjectPath, StoredCopyIsHandedOverFirst)
{
    const QJsonObject copy = QJsonDocument::fromJson(R"({"code":200,"message":"旧","value":{"n":0},"time":77})").object();
    // The copy carries time 77 and is stored before the model exists, so the first send finds it.
    KXCache::shared().setObject(copy, "HTTP_REQUEST_GetCodeRequest");
    ProbeSceneModel* m = makeModel(false);
    GetCodeRequest* request = m->code;
    QStringList states;
    request->state.observe(m, [&states](const QString& s) { states << s; });

    // The copy reaches output at once, but its success waits on the manual clock: the request is
    // still sending after 99 units and has succeeded after 100. The server's own reply then brings
    // the second RequestDidSuccess.
    m->SEND_CACHE_ACTION(request);
    EXPECT_EQ(*request->output, copy);
    kit::Clock::shared().advance(99);
    EXPECT_TRUE(request->sending());
    kit::Clock::shared().advance(1);
    EXPECT_TRUE(request->succeed());
    EXPECT_EQ(request->message, "旧");
    // Once the copy is loaded, its time of 77 becomes the next lastupdate.
    EXPECT_EQ(request->plainRequestParams().value("lastupdate").toInt(), 77);
    ASSERT_TRUE(testsupport::waitUntil([&states] { return states.size() == 4; }));
    EXPECT_EQ(states, QStringList({"", "RequestDidSending", "RequestDidSuccess", "RequestDidSuccess"}));
    // The parameters were taken before the copy was loaded.
    EXPECT_FALSE(server.calls().last().params.contains("lastupdate"));
}

TEST_F(RequestObjectPath, ReplyOutlivingItsSceneModelIsStillStored)
{
    ProbeSceneModel* m = makeModel(true);
    HttpServer::Script slow;
    slow.delayMs = 100;
    server.script("sms_code", slow);
    m->code->setRequestNeedActive(true);
    // The model is destroyed while the 100 ms reply is still pending; the reply must still be
    // stored, with no error posted.
    model.reset();
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(testsupport::waitUntil([this] { return stored("HTTP_REQUEST_GetCodeRequest").has_value(); }));
    EXPECT_EQ(stored("HTTP_REQUEST_GetCodeRequest")->value("code").toInt(), 200);
    EXPECT_TRUE(posted(KXSceneModel::HTTPRequestErrorMessage).isEmpty());
}

class OtherSceneModel : public KXSceneModel {
public:
    using KXSceneModel::KXSceneModel;
};

TEST(KXSceneModelShared, OneInstanceForTheWholeFamily)
{
    // The first call creates the instance with the subclass that asks for it; every later call,
    // even one for OtherSceneModel, returns that same object.
    KXSceneModel* first = KXSceneModel::sharedInstance<ProbeSceneModel>();
    ASSERT_NE(dynamic_cast<ProbeSceneModel*>(first), nullptr);
    EXPECT_EQ(KXSceneModel::sharedInstance<ProbeSceneModel>(), first);
    EXPECT_EQ(KXSceneModel::sharedInstance<OtherSceneModel>(), first);
}

} // namespace KXSceneModelTestCases
