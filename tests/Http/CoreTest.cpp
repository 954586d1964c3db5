/*
 * Exercises Core's generic request pipeline against the scripted server. It covers how the HTTP
 * verb follows the method name, and how each reply shape becomes the code, value and message
 * triple and a banner. It also covers what happens with no network, a 401 code, a timeout and a
 * changed base address. The CoreClient fixture's send builds the request with
 * build_up_with_params, passes it to processs_request_with_params_v2, and waits for the Result
 * block. Standalone tests cover version parsing and Core_add's text checks.
 */
#include "RequestPathFixture.h"

#include "Http/Core.h"
#include "Http/Core_add.h"
#include "Http/KXBaseRequest.h"
#include "Utils/HMTool.h"
#include "Utils/Tools.h"

#include "common/TestSupport.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace CoreTestCases {

using devserver::HttpServer;
using httptest::RequestPathFixture;

// Holds the last code, value and message given to a result block, plus how many times the block
// ran. A count of 0 shows no answer was delivered.
struct Result {
    int calls = 0;
    QJsonValue code, value;
    QString message;
};

class CoreClient : public RequestPathFixture {
protected:
    // The block keeps a reference to r, so r must outlive any reply that can still arrive.
    Core::BlockResult into(Result& r)
    {
        return [&r](const QJsonValue& code, const QJsonValue& value, const QString& message) {
            ++r.calls;
            r.code = code;
            r.value = value;
            r.message = message;
        };
    }
    // Sends `method` through the pipeline and waits for its result.
    Result send(const QString& method, const QVariantMap& params = {})
    {
        Result r;
        // The method name travels inside the parameter map. The verb test shows it is not sent on
        // as a parameter.
        QVariantMap all = params;
        all.insert("method", method);
        Core* core = Core::current();
        // A null reply fails this expectation without stopping the test, and the wait below then
        // runs out after 8000 ms.
        EXPECT_NE(core->processs_request_with_params_v2(core->build_up_with_params(all), {}, false, into(r)), nullptr);
        EXPECT_TRUE(testsupport::waitUntil([&r] { return r.calls > 0; }, 8000)) << method.toStdString();
        return r;
    }
    // A member missing from the reply reaches the block as undefined, not null.
    static bool absent(const QJsonValue& v) { return v.isUndefined(); }
    // Scripts every method name to answer with an empty object value.
    static void answerAll(HttpServer& s)
    {
        HttpServer::Script ok;
        ok.value = QJsonObject();
        s.script("*", ok);
    }
};

// Each name is sent with only a mobilephone parameter. The logged call must keep that name and get
// the expected verb, exactly that one parameter, and a target under /ClientApi/.
TEST_F(CoreClient, VerbFollowsTheMethodName)
{
    answerAll(server);
    // The fifteen methods sent by GET; any other name, also one that differs only in case or a blank, by POST.
    const char* const gets[] = {"live_list", "sms_code", "follow_list", "user_info", "config_list",
                                "leaderboard", "notice_read", "notice_list", "apply_cash_log", "gift_log",
                                "qiniu_token", "get_yesterday_income", "pay_log", "rongyun_token", "live_time_list"};
    // user_info2 and live begin with GET names yet go by POST, so the choice is no prefix match.
    const char* const posts[] = {"SMS_CODE", "user_logout", "sms_code ", "user_info2", "live"};
    const auto expectVerb = [this](const char* method, const char* verb) {
        send(method, {{"mobilephone", kPhone}});
        const HttpServer::CallRecord& call = server.calls().last();
        EXPECT_EQ(call.verb, verb) << method;
        EXPECT_EQ(call.method, method) << method;
        EXPECT_EQ(call.params, QJsonObject({{"mobilephone", kPhone}})) << method;   // `method` is not sent
        EXPECT_TRUE(call.target.startsWith("/ClientApi/")) << method;
    };
    for (const char* method : gets)
        expectVerb(method, "GET");
    for (const char* method : posts)
        expectVerb(method, "POST");
}

// Every reply shape is tried on a GET method (notice_list) and on a POST method (user_info2). Each
// row gives the triple, the message per verb and any GET banner.
TEST_F(CoreClient, ReplyHandling)
{
    // Expected message for malformed, failed or dropped replies, where no code can be read.
    const QString transport = QStringLiteral("网络传输失败，请重试。");
    const struct {
        const char* name;
        QByteArray body;        // answered to both verbs
        int httpStatus;
        bool drop;
        QJsonValue code;        // expected; undefined: absent
        QJsonValue value;
        QString getMessage;     // null: absent
        QString postMessage;
        // Banner title expected only for GET. POST rows are always checked for no banner.
        QString getBanner;      // null: no banner
    } cases[] = {
        {"200 with a value", R"({"code":200,"message":"ok","value":{"a":1}})", 0, false, 200, QJsonObject{{"a", 1}},
         QString(), QString(), QString()},
        {"text 200", R"({"code":"200","value":[1]})", 0, false, "200", QJsonArray{1}, QString(), QString(), QString()},
        {"200 with a null value", R"({"code":200,"value":null})", 0, false, 200, QJsonValue::Undefined, QString(),
         QString(), QString()},
        {"200 with \"(null)\"", R"x({"code":200,"value":"(null)"})x", 0, false, 200, QJsonValue::Undefined, QString(),
         QString(), QString()},
        {"200 with a blank text", R"({"code":200,"value":" "})", 0, false, 200, QJsonValue::Undefined, QString(),
         QString(), QString()},
        {"200 without value", R"({"code":200})", 0, false, 200, QJsonValue::Undefined, QString(), QString(), QString()},
        {"500 with message", R"({"code":500,"message":"余额不足"})", 0, false, 500, QJsonValue::Undefined, "余额不足",
         "余额不足", "余额不足"},
        {"malformed JSON", R"({"code":200,)", 0, false, QJsonValue::Undefined, QJsonValue::Undefined, transport,
         QString(), QString()},
        {"HTTP 502", R"({"code":200})", 502, false, QJsonValue::Undefined, QJsonValue::Undefined, transport, transport,
         QString()},
        {"dropped", "", 0, true, QJsonValue::Undefined, QJsonValue::Undefined, transport, transport, QString()},
    };
    for (const auto& c : cases) {
        for (const bool get : {true, false}) {
            const QString method = get ? "notice_list" : "user_info2";
            HttpServer::Script s;
            s.rawBody = c.body;
            s.httpStatus = c.httpStatus;
            s.drop = c.drop;
            server.script(method, s);
            // A known banner is shown first, so "no banner" can be checked as the title staying
            // "before".
            Tools::showMessageWithTitle("before", "", 0);
            const Result r = send(method);
            const std::string name = std::string(c.name) + (get ? " GET" : " POST");
            EXPECT_EQ(r.calls, 1) << name;
            EXPECT_EQ(r.code, c.code) << name;
            // A 200 reply whose value is null, "(null)" or blank text delivers undefined, the same
            // as a reply with no value.
            EXPECT_EQ(r.value, c.value) << name;
            // Messages can differ by verb. For malformed JSON, GET reports the transport text
            // while POST leaves the message null.
            const QString message = get ? c.getMessage : c.postMessage;
            EXPECT_EQ(r.message, message) << name;
            // QString equality treats null and empty as equal, so nullness is compared separately.
            EXPECT_EQ(r.message.isNull(), message.isNull()) << name;
            const QString banner = get ? c.getBanner : QString();
            EXPECT_EQ(bannerTitle(), banner.isNull() ? QString("before") : banner) << name;
            if (!banner.isNull()) {
                // In the table only the 500 reply shows a banner on GET, and it must be an error
                // banner.
                EXPECT_EQ(bannerType(), Tools::Error) << name;
            }
        }
    }
    // No row, by either verb, may open an alert.
    EXPECT_TRUE(alerts().isEmpty());
}

// Both NotReachable and Unknown count as no network. The calls return null, a warning banner
// shows, and no block ever runs.
TEST_F(CoreClient, NoNetworkSendsNothing)
{
    for (const auto status : {kit::Reachability::NotReachable, kit::Reachability::Unknown}) {
        kit::Reachability::shared().forceStatus(status);
        Result r;
        EXPECT_EQ(Core::current()->user_logout_with_is_alert(true, into(r)), nullptr);
        EXPECT_EQ(Core::current()->notice_list_is_alert(true, into(r)), nullptr);
        EXPECT_EQ(bannerTitle(), "世界上最遥远的距离就是没有网络!");
        EXPECT_EQ(bannerType(), Tools::Warning);
        // Events are processed so that a late callback would be counted.
        drain();
        EXPECT_EQ(r.calls, 0);
    }
    // No request reached the server under either status.
    EXPECT_TRUE(server.calls().isEmpty());
}

// Two 401 replies arriving together raise one relogin alert, and neither result block runs.
// Answering it with false opens the login screen once. A later 401 raises a fresh alert.
TEST_F(CoreClient, OneReloginAlertAtATime)
{
    HttpServer::Script s;
    // code, unlike httpStatus, is the code in the reply body; the alert checks below show that 401
    // asks the user to sign in again.
    s.code = 401;
    server.script("*", s);
    Result r;
    Core::current()->notice_list_is_alert(true, into(r));
    Core::current()->user_logout_with_is_alert(true, into(r));
    // Both requests must reach the server, and events are drained, before alerts are counted, so a
    // second alert would already be visible.
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !alerts().isEmpty(); }));
    drain();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alertText(alerts().first(), 0), "温馨提示");
    EXPECT_EQ(alertText(alerts().first(), 1), "已退出或在另外的设备登录，需要重新登录");
    EXPECT_EQ(r.calls, 0);

    tapAlert(alerts().first(), false);
    EXPECT_EQ(loginScreensShown(), 1);
    EXPECT_TRUE(alerts().isEmpty());
    // With the first alert closed, a new 401 must raise a new alert.
    Core::current()->user_logout_with_is_alert(true, into(r));
    ASSERT_TRUE(testsupport::waitUntil([this] { return alerts().size() == 1; }));
    tapAlert(alerts().first(), true);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(r.calls, 0);
}

// A 200 ms client timeout against a reply delayed by 3 s delivers no code and the transport
// message.
TEST_F(CoreClient, TimeOutIsATransportFailure)
{
    VQHttpWrapper* http = VQHttpWrapper::current();
    // The timeout is restored right after send and before the checks, so later tests get the usual
    // limit.
    const int saved = http->timeoutMs();
    http->setTimeoutMs(200);
    HttpServer::Script slow;
    slow.delayMs = 3000;
    server.script("user_logout", slow);
    const Result r = send("user_logout");
    http->setTimeoutMs(saved);
    EXPECT_TRUE(absent(r.code));
    EXPECT_EQ(r.message, "网络传输失败，请重试。");
}

// A second server is started and the test host setting is pointed at it. The next call must go
// there, while the first server keeps only the earlier call.
TEST_F(CoreClient, BaseAddressIsReadAtEveryCall)
{
    HttpServer other;
    ASSERT_TRUE(other.start());
    answerAll(server);
    answerAll(other);
    send("user_logout");
    // After the override, switchServer(false) is what makes getServerURL report the other server's
    // API base.
    kit::Settings::shared().setOverride("http.testHost", QStringLiteral("127.0.0.1:%1").arg(other.port()));
    KXBaseRequest::switchServer(false);
    EXPECT_EQ(HMTool::getServerURL(), other.apiBaseUrl());
    Result r;
    Core::current()->user_logout_with_is_alert(true, into(r));
    ASSERT_TRUE(testsupport::waitUntil([&r] { return r.calls > 0; }));
    EXPECT_EQ(other.calls().size(), 1);
    EXPECT_EQ(server.calls().size(), 1);
    // switchServer(true) switches back to the default server.
    KXBaseRequest::switchServer(true);
}

TEST_F(CoreClient, VersionAndServiceNumber)
{
    Core* core = Core::current();
    EXPECT_EQ(core->app_version(), "1.3.0");
    EXPECT_DOUBLE_EQ(core->getCurrentVersion(), 1.3);
    const QString number = core->get_call_me_phone_number();
    // The service number must be exactly ten digits.
    EXPECT_TRUE(QRegularExpression("^[0-9]{10}$").match(number).hasMatch()) << number.toStdString();
    // An empty list returns true, and so does one with the number, after a leading space, as the
    // second entry. With the number second inside an entry beside "2", the result is false.
    EXPECT_TRUE(core->save_call_me_to_local_contact_list_process({}));
    EXPECT_TRUE(core->save_call_me_to_local_contact_list_process({{"1"}, {" " + number}}));
    EXPECT_FALSE(core->save_call_me_to_local_contact_list_process({{"1"}, {"2", number}}));
}

// The leading decimal number is read after leading blanks. "1.3.2" gives 1.3, "1,3" stops at the
// comma and gives 1, and text starting with a letter, or empty text, gives 0.
TEST(CoreVersion, ReadAsItsLeadingDecimalNumber)
{
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"1.3.2", 1.3}, {"2", 2}, {" 10.25.1", 10.25}, {"1.", 1}, {".5", 0.5}, {"-1.5.0", -1.5},
        {"1,3", 1}, {"v1.3", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Core::versionNumber(c.text), c.number) << c.text;
}

// Phone validity follows the trimmed length here: 11 characters pass, even "a@ho-st.com", while
// ten digits fail. Password rows pass from six to eleven characters and fail at thirteen.
TEST(CoreAdd, TextTests)
{
    const struct {
        QString text;
        bool empty, phone, password, email;
    } cases[] = {
        {"", true, false, false, false},
        {" \n\t", true, false, false, false},
        {" 13800001111 ", false, true, true, false},
        {"1380000111", false, false, true, false},
        {"abcdef", false, false, true, false},
        {"abcdefghijklm", false, false, false, false},
        {"a.b_c%d+e-f@host.com", false, false, false, true},
        {"a@hostXcom", false, false, true, true},   // the dot before the last part matches any character
        {"a@ho-st.com", false, true, true, false},
    };
    for (const auto& c : cases) {
        const std::string name = c.text.toStdString();
        EXPECT_EQ(Core_add::isEmpty(c.text), c.empty) << name;
        EXPECT_EQ(Core_add::checkPhoneValid(c.text), c.phone) << name;
        EXPECT_EQ(Core_add::checkPasswordValid(c.text), c.password) << name;
        EXPECT_EQ(Core_add::checkEmailValid(c.text), c.email) << name;
    }
    EXPECT_EQ(Core_add::trim("  a b \n"), "a b");
    // Null reads as length 0 and as the empty string, yet isEqualToString(Null, "") is false, so
    // equality needs a real string value.
    EXPECT_EQ(Core_add::length(QJsonValue::Null), 0);
    EXPECT_EQ(Core_add::stringValue(QJsonValue::Null), "");
    EXPECT_FALSE(Core_add::isEqualToString(QJsonValue::Null, ""));
    EXPECT_TRUE(Core_add::isEqualToString(QJsonValue("x"), "x"));
}

} // namespace CoreTestCases
