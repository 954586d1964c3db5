/*
 * Checks that a 401 reply, whether its code comes as a number or as text, raises a single relogin
 * alert even when several requests, or several request paths, get it at once. A scene model
 * subclass holds two code requests for the same phone. The fixture scripts the "sms_code" reply
 * and then activates both requests, waiting until the server has seen both calls and neither
 * request is still sending. Each test then checks the alerts, the posted error messages and how
 * many login screens were shown, using the fixture's helpers.
 */
#include "RequestPathFixture.h"

#include "Http/Core.h"
#include "Http/GetCodeRequest.h"
#include "Http/HTTPResponseManager.h"
#include "Http/KXSceneModel.h"

#include "common/TestSupport.h"

namespace HTTPResponseManagerTestCases {

using devserver::HttpServer;
using httptest::RequestPathFixture;

// A scene model that, once loaded, owns two identical code requests, so one reply reaches two
// request objects at the same time.
class CodeSceneModel : public KXSceneModel {
public:
    using KXSceneModel::KXSceneModel;
    void loadSceneModel() override
    {
        // The base load runs first, and the requests are built after it.
        KXSceneModel::loadSceneModel();
        // The pointer is taken by reference so that the assignment fills the array slot itself.
        for (auto*& r : requests) {
            r = KXBaseRequest::RequestWithBlock<GetCodeRequest>([this](KXBaseRequest* q) { SEND_NO_CACHE_ACTION(q); },
                                                                this);
            r->setPhone(RequestPathFixture::kPhone, SmsCodePurpose::Login);
        }
    }
    // Both slots stay null until loadSceneModel fills them.
    GetCodeRequest* requests[2] = {};
};

class ReloginAlert : public RequestPathFixture {
protected:
    void SetUp() override
    {
        RequestPathFixture::SetUp();
        model.reset(KXSceneModel::SceneModel<CodeSceneModel>());
    }
    void replyCode(const QByteArray& code)
    {
        HttpServer::Script s;
        // The code is spliced in raw, so "401" becomes a JSON number and "\"401\"" becomes a JSON
        // string.
        s.rawBody = R"({"code":)" + code + R"(,"message":"已在别处登录"})";
        server.script("sms_code", s);
    }
    void sendBoth()
    {
        // Counting from the calls already logged keeps an earlier sendBoth from satisfying this
        // wait.
        const qsizetype before = server.calls().size();
        for (GetCodeRequest* r : model->requests)
            r->setRequestNeedActive(true);
        ASSERT_TRUE(waitForCalls(int(before) + 2));
        // Waiting until both requests are done sending lets every reply's handling settle before
        // the test looks at the alerts.
        ASSERT_TRUE(testsupport::waitUntil([this] {
            return !model->requests[0]->sending() && !model->requests[1]->sending();
        }));
    }
    std::unique_ptr<CodeSceneModel> model;
};

TEST_F(ReloginAlert, OneAlertAtATimeOnTheRequestObjectPath)
{
    replyCode("401");
    sendBoth();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alertText(alerts().first(), 0), "温馨提示");
    EXPECT_EQ(alertText(alerts().first(), 1), "您的账号在另一个设备上登录了, 需要重新登录");
    EXPECT_EQ(alerts().first()->cancelTitle, "取消");
    EXPECT_EQ(alerts().first()->doTitle, "重新登录");
    EXPECT_TRUE(model->requests[0]->failed());
    // Both requests post an error message, even though only one alert is shown.
    EXPECT_EQ(posted(KXSceneModel::HTTPRequestErrorMessage).size(), 2);

    // Either button returns to the login screen.
    tapAlert(alerts().first(), true);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(loginScreensShown(), 1);

    // A 401 written as text raises it again; the "重新登录" button does the same.
    replyCode("\"401\"");
    sendBoth();
    ASSERT_EQ(alerts().size(), 1);
    tapAlert(alerts().first(), false);
    EXPECT_EQ(loginScreensShown(), 2);
}

TEST_F(ReloginAlert, AnAlertThatCouldNotShowDoesNotBlockTheNext)
{
    views.showAlerts = false;   // as with no window to show it on
    replyCode("401");
    sendBoth();
    // An alert that could not be shown does not leave the showing flag set, so the second sendBoth
    // below can show one.
    EXPECT_FALSE(HTTPResponseManager::isReloginAlertShowing());
    views.showAlerts = true;
    sendBoth();
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(loginScreensShown(), 0);
}

TEST_F(ReloginAlert, OtherCodesRaiseNoAlert)
{
    // A text "4010" is not a 401, and neither are the numbers 500 and 201.
    for (const QByteArray code : {"500", "201", "\"4010\""}) {
        replyCode(code);
        sendBoth();
        EXPECT_TRUE(alerts().isEmpty()) << code.constData();
    }
}

TEST_F(ReloginAlert, OneAlertAcrossRequestPaths)
{
    replyCode("401");
    sendBoth();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(HTTPResponseManager::isReloginAlertShowing());

    // The client's own 401 while the alert is up: no second alert, no result.
    HttpServer::Script s;
    s.code = 401;
    server.script("user_logout", s);
    int results = 0;
    signIn();
    // The counter checks that the callback never runs while the alert is up.
    Core::current()->user_logout_with_is_alert(true, [&results](const QJsonValue&, const QJsonValue&, const QString&) { ++results; });
    ASSERT_TRUE(testsupport::waitUntil([this] { return !server.callsTo("user_logout").isEmpty(); }));
    drain();
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(results, 0);

    tapAlert(alerts().first(), false);
    EXPECT_FALSE(HTTPResponseManager::isReloginAlertShowing());
    // Once the alert is dismissed, the same call raises a fresh alert, with this path's own
    // message.
    Core::current()->user_logout_with_is_alert(true, {});
    ASSERT_TRUE(testsupport::waitUntil([this] { return alerts().size() == 1; }));
    EXPECT_EQ(alertText(alerts().first(), 1), "已退出或在另外的设备登录，需要重新登录");
}

} // namespace HTTPResponseManagerTestCases
