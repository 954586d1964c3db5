/*
 * Each Core operation is called once against the local scripted server, and the test checks the
 * request it puts on the wire. SetUp scripts every method to answer with {"done": true}. Because
 * of that, cases differ only in the operation called, whether a session is signed in, and the
 * method, verb, parameters and file fields the server must log. The table loop clears the call log
 * for each case, waits for the result block, then compares the one recorded call. Before that
 * comparison, any kToken entry in the expected parameters is replaced by the fixture's token. A
 * second test covers calls that send nothing without a token, and app_handler, which is called
 * without a block.
 */
#include "RequestPathFixture.h"

#include "Http/Core.h"

#include "common/TestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

namespace CoreHttpV2TestCases {

using devserver::HttpServer;
using httptest::RequestPathFixture;

// Every method answers with a success value here, so cases only need to state the request side.
class CoreOperations : public RequestPathFixture {
protected:
    // The base SetUp runs before scripting. The catch-all "*" reply then carries the {"done":
    // true} value that each case later expects its block to receive.
    void SetUp() override
    {
        RequestPathFixture::SetUp();
        HttpServer::Script ok;
        ok.value = QJsonObject{{"done", true}};
        server.script("*", ok);
    }
};

// The session token in an expected parameter set.
const QJsonValue kToken = QStringLiteral("<token>");

// For each row, sets the session, calls the operation with a block, then checks the single logged
// call's method, verb, exact params and file fields, and the value delivered to the block.
TEST_F(CoreOperations, ParametersOfEachCall)
{
    Core* core = Core::current();
    // A 4x4 red image is the upload content for the avatar and record rows. Only its size is
    // compared after the server's copy is decoded.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The temporary directory, and the voice file inside it, lasts until the test ends, so the
    // file still exists when the last row uploads it.
    QTemporaryDir dir;
    const QString voice = dir.filePath("v.mp3");
    {
        // The inner scope closes the file, so its bytes are on disk before any upload reads them.
        QFile f(voice);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3-voice-bytes");
    }
    using R = Core::BlockResult;
    // session chooses signIn or no login model; op wraps one Core call that takes the result
    // block. method and verb are what the server must log, params is the whole expected parameter
    // object, and files lists multipart field names (empty by default).
    const struct {
        const char* name;
        bool session;
        std::function<QNetworkReply*(R)> op;
        const char* method;
        const char* verb;
        QJsonObject params;
        QStringList files = {};
    } cases[] = {
        {"user info", true, [core](R r) { return core->get_user_info_with_is_alert(true, r); }, "user_info", "GET",
         {{"user_token", kToken}}},
        {"basic info carries no token", true, [core](R r) { return core->user_basic_info_with_user_id("9", r); },
         "user_info2", "POST", {{"user_id", "9"}}},
        {"profile with gender (null)", true,
         [core](R r) { return core->update_profile_with_user_info("昵称", "(null)", "a.png", "1990-01-01", "签名", "北京", true, r); },
         "update_profile", "POST",
         {{"user_token", kToken}, {"nickname", "昵称"}, {"gender", ""}, {"image", "a.png"}, {"birth", "1990-01-01"},
          {"sign", "签名"}, {"city", "北京"}}},
        {"profile with blank gender, no session", false,
         [core](R r) { return core->update_profile_with_user_info("n", "  ", "i", "b", "s", "c", true, r); },
         "update_profile", "POST",
         {{"user_token", QJsonValue::Null}, {"nickname", "n"}, {"gender", ""}, {"image", "i"}, {"birth", "b"},
          {"sign", "s"}, {"city", "c"}}},
        {"profile keeps a gender", true,
         [core](R r) { return core->update_profile_with_user_info("n", "2", "i", "b", "s", "c", true, r); },
         "update_profile", "POST",
         {{"user_token", kToken}, {"nickname", "n"}, {"gender", "2"}, {"image", "i"}, {"birth", "b"}, {"sign", "s"},
          {"city", "c"}}},
        {"private profiles (e)", true,
         [core](R r) { return core->update_private_profiles(QVariant(), "wx", QString(), true, r); },
         "update_private_profiles", "POST",
         {{"user_token", kToken}, {"qq", ""}, {"wechat", "wx"}, {"zipai_video", ""}}},
        {"check register (n)", false,
         [core](R r) { return core->check_register_with_type("1", QVariant(), QVariant(), QVariant(), true, r); },
         "check_register", "POST",
         {{"step", "1"}, {"areacode", QJsonValue::Null}, {"mobilephone", QJsonValue::Null}, {"nickname", QJsonValue::Null}}},
        {"user setting without session", false, [core](R r) { return core->get_user_setting_with_is_alert(true, r); },
         "user_setting", "POST", {{"user_token", ""}}},
        {"answer time numbers", true,
         [core](R r) { return core->update_user_setting_answer_time_with_on(1, "08:00", "22:00", 0, true, r); },
         "update_answer_time", "POST",
         {{"user_token", kToken}, {"answer_time_switch", 1}, {"answer_time_begin_time", "08:00"},
          {"answer_time_end_time", "22:00"}, {"answer_stranger_status", 0}}},
        {"SMS code for binding", true,
         [core](R r) {
             // The extra map also holds "x", but the expected params have only type and
             // mobilephone, so keys other than mobilephone must not be sent.
             return core->mobilephone_code_with_type("bind_mobilephone", {{"mobilephone", "13900000000"}, {"x", "y"}},
                                                     true, r);
         },
         "sms_code", "GET", {{"type", "bind_mobilephone"}, {"mobilephone", "13900000000"}}},
        {"SMS code for login", true, [core](R r) { return core->loginSMSWithPhone("13900000000", true, r); },
         "sms_code", "GET", {{"type", "login"}, {"mobilephone", "13900000000"}}},
        {"recharge order", true, [core](R r) { return core->do_charge_with_type("alipay", "3", true, r); },
         "do_charge", "POST", {{"user_token", kToken}, {"item_id", "3"}, {"pay_type", "alipay"}}},
        {"receipt check", true, [core](R r) { return core->applepay_check_with_receipt("rcpt", 1, true, r); },
         "applepay_check", "POST", {{"user_token", kToken}, {"receipt", "rcpt"}, {"is_sandbox", 1}}},
        {"recharge order's state", true, [core](R r) { return core->order_status_with_order_id("W1", true, r); },
         "order_status", "POST", {{"user_token", kToken}, {"order_id", "W1"}}},
        {"account details default type", true, [core](R r) { return core->account_details_with_type(QVariant(), true, r); },
         "account_details", "POST", {{"user_token", kToken}, {"type", "0"}}},
        {"unfollow with nothing", false, [core](R r) { return core->follow_user(QVariant(), "1", true, r); },
         "follow", "POST", {{"user_token", QJsonValue::Null}, {"type", "1"}, {"user_id", QJsonValue::Null}}},
        {"follow without session", false, [core](R r) { return core->follow("5", "0", true, r); }, "follow", "POST",
         {{"user_token", QJsonValue::Null}, {"user_id", "5"}, {"type", "0"}}},
        {"guanZhu sends its integer as text", true, [core](R r) { return core->guanZhu(2, "5", r); }, "follow", "POST",
         {{"user_token", kToken}, {"user_id", "5"}, {"type", "2"}}},
        {"live list numbers", true, [core](R r) { return core->getLiveListWithPage(1, 20, r); }, "live_list", "GET",
         {{"user_token", kToken}, {"page", 1}, {"count", 20}}},
        {"photo list as JSON text", true,
         [core](R r) { return core->remove_photo_with_album_id_list({1, "a"}, true, r); }, "remove_photo", "POST",
         {{"user_token", kToken}, {"album_id_list", R"([1,"a"])"}}},
        {"message without video", true,
         [core](R r) { return core->chat_send_message_with_user_id("5", "1", QVariant(), QVariant(), true, r); },
         "send_message", "POST",
         {{"user_token", kToken}, {"user_id", "5"}, {"type", "1"}, {"video_url", ""}, {"video_unique", ""}}},
        {"share content with id", true, [core](R r) { return core->load_share_content_with_type("live", 12, true, r); },
         "share_content", "POST", {{"type", "live"}, {"user_token", kToken}, {"type_id", 12}}},
        {"feedback", true, [core](R r) { return core->commit_feedback_with_content("好", true, r); }, "reason", "POST",
         {{"user_token", kToken}, {"content", "好"}}},
        {"withdrawal", true, [core](R r) { return core->apply_cash_money("100", true, r); }, "apply_cash", "POST",
         {{"user_token", kToken}, {"money", "100"}}},
        {"Alipay binding", true, [core](R r) { return core->bind_alipay_user_info("张三", "a@b.c", true, r); },
         "bind_alipay", "POST", {{"user_token", kToken}, {"alipay_name", "张三"}, {"alipay_user", "a@b.c"}}},
        {"phone change", true,
         [core](R r) { return core->change_mobilephone_with_mobilephone("13900000000", "2", "1234", true, r); },
         "change_mobilephone", "POST",
         {{"user_token", kToken}, {"type", "2"}, {"mobilephone", "13900000000"}, {"sms_code", "1234"}}},
        {"live start", true, [core](R r) { return core->startLiveWithRoomID("r1", r); }, "live_start", "POST",
         {{"user_token", kToken}, {"room_id", "r1"}}},
        {"tags carry nothing", true, [core](R r) { return core->xingqu_tags_with_is_alert(true, r); }, "xingqu_tags",
         "POST", {}},
        {"signature stand-in", true, [core](R r) { return core->getTXSigWithBlockResult(r); }, "follow", "POST",
         {{"user_token", kToken}}},
        {"avatar upload", true, [core, image](R r) { return core->upload_user_avstar_with_image(image, true, r); },
         "upload_avstar", "POST", {{"user_token", kToken}}, {"image"}},
        {"record without voice", true, [core, image](R r) { return core->upload_record_with_image(image, QString(), true, r); },
         "upload_record", "POST", {{"user_token", kToken}, {"voice_length", "0"}}, {"image"}},
        {"record with voice", true, [core, image, voice](R r) { return core->upload_record_with_image(image, voice, true, r); },
         "upload_record", "POST", {{"user_token", kToken}, {"voice_length", 0}}, {"image", "voice"}},
    };
    // Rows run in order on one server, so each must reset the call log and the session state it
    // depends on.
    for (const auto& c : cases) {
        // Session rows sign in again. The others remove the login model, which makes user_token
        // appear as null or empty in their expected params.
        if (c.session)
            signIn();
        else
            session.setLoginModel(nullptr);
        // Clearing after the session change leaves only the operation's own request in the log for
        // the single-call check.
        server.clearCalls();
        int results = 0;
        QJsonValue value;
        // A null reply means the operation sent nothing, which fails the row. The block records
        // how often it ran and the value it received.
        EXPECT_NE(c.op([&results, &value](const QJsonValue&, const QJsonValue& v, const QString&) {
            ++results;
            value = v;
        }), nullptr) << c.name;
        // The block may run later on the event loop. waitUntil polls until at least one result
        // arrives, and ASSERT stops the whole test if it never does.
        ASSERT_TRUE(testsupport::waitUntil([&results] { return results > 0; })) << c.name;
        ASSERT_EQ(server.calls().size(), 1) << c.name;
        const HttpServer::CallRecord& call = server.calls().first();
        EXPECT_EQ(call.method, c.method) << c.name;
        EXPECT_EQ(call.verb, c.verb) << c.name;
        // Every expected value equal to kToken is swapped for the fixture's current token. This
        // lets the rows be written before any session exists.
        QJsonObject expected = c.params;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (*it == kToken)
                *it = token;
        // This is exact object equality. A missing or extra key fails, and so does a type change
        // such as voice_length sent as 0 where "0" is expected.
        EXPECT_EQ(call.params, expected) << c.name;
        EXPECT_EQ(call.fileFields, c.files) << c.name;
        EXPECT_EQ(value, QJsonObject({{"done", true}})) << c.name;
    }
    // The log is cleared per row, so its first call belongs to the last row, "record with voice".
    // That is why its files hold both the image and the voice.
    const HttpServer::CallRecord& last = server.calls().first();
    EXPECT_EQ(last.files.value("voice"), "ID3-voice-bytes");
    // The image comes back as JPG data, so only the 4x4 size is compared, not the pixels.
    EXPECT_TRUE(QImage::fromData(last.files.value("image"), "JPG").size() == image.size());
}

// A null login model and a signed-in session with an emptied token must both make get_list return
// null, send nothing and never run its block. A real token then sends exactly user_token.
TEST_F(CoreOperations, CallsThatSendNothing)
{
    // Without a session token get_list sends nothing and never answers; app_handler drops its outcome.
    int results = 0;
    // No signIn has run yet in this test, so no session token exists.
    EXPECT_EQ(Core::current()->get_list_with_is_alert(true, [&results](auto&&...) { ++results; }), nullptr);
    signIn();
    // The session is signed in but its token is emptied, which must count the same as having no
    // token.
    session.loginModel()->token.clear();
    EXPECT_EQ(Core::current()->get_list_with_is_alert(true, [&results](auto&&...) { ++results; }), nullptr);
    // Pending events are processed so that a late request or callback would show up before the
    // checks.
    drain();
    EXPECT_TRUE(server.calls().isEmpty());
    EXPECT_EQ(results, 0);

    signIn();
    Core::current()->get_list_with_is_alert(true, [&results](auto&&...) { ++results; });
    // results is shared with the two earlier calls, so reaching 1 means only this third call
    // answered.
    ASSERT_TRUE(testsupport::waitUntil([&results] { return results == 1; }));
    EXPECT_EQ(server.calls().last().params, QJsonObject({{"user_token", token}}));

    // app_handler gets no block, so it is judged only by its non-null reply and the call it logs.
    EXPECT_NE(Core::current()->app_handler(), nullptr);
    // Two calls in all are expected: get_list's and then app_handler's.
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(server.calls().last().method, "app_handler");
}

} // namespace CoreHttpV2TestCases
