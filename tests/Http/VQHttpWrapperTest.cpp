/*
 * Runs VQHttpWrapper against a local HttpServer: enciphered parameters on GET and POST, URL
 * joining, which replies reach the closure as failures, retries of single-file uploads against
 * file lists, time-outs, dropped connections, verb names and connection reuse. Each test starts
 * the server and points the shared wrapper at its base URL. Closures made by into record the
 * result in an Outcome, which wait polls. The server logs every call with its verb, deciphered
 * parameters and files, and the tests compare these with what was sent.
 */
#include "Http/ApiCall.h"
#include "devserver/http/HttpServer.h"
#include "common/CaseNames.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace VQHttpWrapperTestCases {

using devserver::HttpServer;
using httptest::callApi;
using httptest::Outcome;

using testsupport::PrintTo;

class Wrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The wrapper is shared, so every SetUp sets the base URL again; this also undoes the URLs
        // that UrlJoinsBaseAndPathAsTheyAre leaves behind.
        http->setBase_url(server.apiBaseUrl());
        http->setDebug_mode(false);
    }

    Outcome wait(Outcome& out)
    {
        // Waits up to 10000 ms and returns the Outcome as it stands, even if done is still false;
        // the callers assert done or success themselves.
        testsupport::waitUntil([&out] { return out.done; }, 10000);
        return out;
    }
    VQHttpWrapper::Response into(Outcome& out, int* calls = nullptr)
    {
        // Captures out and calls by reference, so both must outlive the request. It also checks
        // that a reply object is passed, whether the request succeeded or failed.
        return [&out, calls](bool ok, const QVariant& reply, const VQHttpError& error, QNetworkReply* task) {
            EXPECT_NE(task, nullptr);
            out.done = true;
            out.success = ok;
            out.reply = reply;
            out.error = error;
            if (calls)
                ++*calls;
        };
    }

    HttpServer server;
    VQHttpWrapper* http = VQHttpWrapper::current();
};

TEST_F(Wrapper, GetSendsParamsThatSurviveAFormDecoder)
{
    // A parameter set whose enciphered value holds "+", "/" and "=".
    QVariantMap params{{"mobilephone", "13900000000"}, {"type", "login"}};
    // Searches for parameters whose enciphered value holds "+", "/" and a trailing "=", which a
    // form decoder would alter. pad cycles from 0 to 15 characters while n steps up once every 16
    // tries, so i = 17 gives n = 1 and a one-character pad.
    for (int i = 0;; ++i) {
        params["n"] = i / 16;
        params["pad"] = QString(i % 16, u'x');   // varies the length, so that some values end in "="
        const QString v = KXEncode::encodeParams(params).value("params").toString();
        if (v.contains('+') && v.contains('/') && v.endsWith('='))
            break;
    }
    const Outcome out = callApi(server.apiBaseUrl(), "sms_code", params);
    ASSERT_TRUE(out.success) << out.error.description.toStdString();
    EXPECT_EQ(out.json().value("code").toInt(), 200);
    ASSERT_EQ(server.calls().size(), 1);
    const HttpServer::CallRecord& call = server.calls().first();
    EXPECT_EQ(call.verb, "GET");
    EXPECT_TRUE(call.deciphered);
    // The server deciphers exactly the parameters that were sent, so none was altered on the way.
    EXPECT_EQ(call.params, QJsonObject::fromVariantMap(params));
    // The "+" went out percent-encoded as %2B, and no bare "+" remains after "?"; a form decoder
    // would read a bare "+" as a space.
    EXPECT_TRUE(call.target.contains("%2B"));
    EXPECT_FALSE(call.target.mid(call.target.indexOf('?')).contains('+'));
}

TEST_F(Wrapper, UrlJoinsBaseAndPathAsTheyAre)
{
    // url_process joins base and path as they are, adding or removing no slash; an empty base
    // leaves only the path, and an empty path leaves only the base.
    http->setBase_url("http://h/ClientApi/");
    EXPECT_EQ(http->url_process("user_info"), "http://h/ClientApi/user_info");
    http->setBase_url(QString());
    EXPECT_EQ(http->url_process("user_info"), "user_info");
    EXPECT_EQ(http->url_process(QString()), QString());
    http->setBase_url("http://h/");
    EXPECT_EQ(http->url_process(QString()), "http://h/");
}

TEST_F(Wrapper, PostHandsOverTheRawBodyOfAnyContentType)
{
    HttpServer::Script html;
    html.rawBody = "<html>ok</html>";
    html.contentType = "text/html";
    server.script("reason", html);
    Outcome out;
    // A 200 HTML reply to a POST reaches the closure as a success, with the raw bytes in a
    // QByteArray; the parameters go form-encoded.
    http->post("reason", KXEncode::encodeParams({{"content", "hi"}}), into(out));
    wait(out);
    ASSERT_TRUE(out.success);
    EXPECT_EQ(out.reply.toByteArray(), "<html>ok</html>");
    ASSERT_EQ(server.calls().size(), 1);
    EXPECT_EQ(server.calls().first().verb, "POST");
    EXPECT_TRUE(server.calls().first().contentType.startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(server.calls().first().params.value("content").toString(), "hi");
}

// One failing reply: the HTTP status, content type and body the server answers with, and whether
// the call is a POST.
struct FailureCase {
    const char* name;
    int status;
    const char* contentType;
    const char* body;
    bool post;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WrapperFailures : public Wrapper, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WrapperFailures, ReachTheClosureAsFailures)
{
    const FailureCase& c = GetParam();
    HttpServer::Script s;
    s.httpStatus = c.status;
    s.contentType = c.contentType;
    s.rawBody = c.body;
    // The "*" script answers any method, so path "x" gets this reply.
    server.script("*", s);
    Outcome out;
    if (c.post)
        http->post("x", {}, into(out));
    else
        http->get("x", {}, into(out));
    wait(out);
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.success);
    EXPECT_TRUE(out.error.isError);
    // A failure carries no reply value, and the error keeps the HTTP status, including 200 for the
    // GET rows with an HTML or broken JSON body.
    EXPECT_FALSE(out.reply.isValid());
    EXPECT_EQ(out.error.httpStatus, c.status);
}

// GET needs a JSON body even under status 200, and a 4xx or 5xx status fails with either verb.
INSTANTIATE_TEST_SUITE_P(Table, WrapperFailures, ::testing::Values(
    FailureCase{"GET html", 200, "text/html", "<html></html>", false},
    FailureCase{"GET body that is not JSON", 200, "application/json", "{oops", false},
    FailureCase{"GET server error", 500, "application/json", R"({"code":500})", false},
    FailureCase{"POST server error", 500, "text/html", "down", true},
    FailureCase{"GET not found", 404, "application/json", "{}", false}),
    testsupport::CaseNames());

TEST_F(Wrapper, SingleFileUploadRetriesFiveTimesThenReportsOnce)
{
    HttpServer::Script fail;
    fail.httpStatus = 500;
    fail.rawBody = "{}";
    server.script("upload_avstar", fail);
    Outcome out;
    int calls = 0;
    http->post("upload_avstar", KXEncode::encodeParams({{"user_token", "t"}}), QByteArray("JPEG"), "user_avstar.jpg",
               "image", "image/jpg", into(out, &calls));
    testsupport::waitUntil([&] { return out.done; }, 10000);
    testsupport::waitUntil([] { return false; }, 100);   // no late second report
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.error.httpStatus, 500);
    // Six calls: the first attempt plus five retries, all answered with 500; the closure ran only
    // once, after the last attempt.
    EXPECT_EQ(server.callsTo("upload_avstar").size(), 6);
    // timeNum is 0 again once the upload has reported, both here and in the recovering case below.
    EXPECT_EQ(http->timeNum(), 0);
}

TEST_F(Wrapper, SingleFileUploadSendsParamsAndFileAndRecovers)
{
    HttpServer::Script fail;
    fail.httpStatus = 503;
    fail.rawBody = "{}";
    // times = 2 makes only the first two attempts fail, so the third attempt gets the normal
    // reply.
    fail.times = 2;
    server.script("upload_avstar", fail);
    Outcome out;
    int calls = 0;
    http->post("upload_avstar", KXEncode::encodeParams({{"user_token", "t"}}), QByteArray("\xff\xd8 JPEG"),
               "user_avstar.jpg", "image", "image/jpg", into(out, &calls));
    wait(out);
    EXPECT_TRUE(out.success);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(http->timeNum(), 0);
    const QList<HttpServer::CallRecord> attempts = server.callsTo("upload_avstar");
    // Three attempts and one report: when a retry succeeds, the closure never sees the failures
    // before it.
    ASSERT_EQ(attempts.size(), 3);
    EXPECT_TRUE(attempts.last().deciphered);
    EXPECT_EQ(attempts.last().params.value("user_token").toString(), "t");
    EXPECT_EQ(attempts.last().fileFields, QStringList{"image"});
    // The last attempt still carries the deciphered token and the file bytes under the field name
    // image, so each retry sends the whole request again.
    EXPECT_EQ(attempts.last().files.value("image"), QByteArray("\xff\xd8 JPEG"));
}

TEST_F(Wrapper, FileListGoesInOrderWithoutRetry)
{
    // Each FilePart holds the bytes, field name, file name and MIME type; the server looks files
    // up by field name.
    const QList<VQHttpWrapper::FilePart> files{{"IMG", "image", "record.jpg", "image/jpg"},
                                               {"MP3", "voice", "voice.mp3", "audio/mpeg3"}};
    Outcome out;
    http->post("upload_record", KXEncode::encodeParams({{"voice_length", "0"}}), files, into(out));
    wait(out);
    EXPECT_TRUE(out.success);   // the world answers an unknown method with an envelope: a JSON reply
    ASSERT_EQ(server.callsTo("upload_record").size(), 1);
    const HttpServer::CallRecord call = server.callsTo("upload_record").first();
    // The file fields arrive in list order.
    EXPECT_EQ(call.fileFields, (QStringList{"image", "voice"}));
    EXPECT_EQ(call.files.value("voice"), "MP3");

    HttpServer::Script fail;
    fail.httpStatus = 500;
    fail.rawBody = "{}";
    server.script("upload_record", fail);
    Outcome failed;
    http->post("upload_record", {}, files, into(failed));
    wait(failed);
    EXPECT_FALSE(failed.success);
    // With a file list, a 500 fails at once: only one more call is logged, with no retries.
    EXPECT_EQ(server.callsTo("upload_record").size(), 2);
}

TEST_F(Wrapper, TimesOutWhenNothingArrives)
{
    HttpServer::Script slow;
    // The reply is held back for 3000 ms. The error must have timedOut set, which sets this apart
    // from the dropped connection below.
    slow.delayMs = 3000;
    server.script("user_info", slow);
    const Outcome out = callApi(server.apiBaseUrl(), "user_info", {}, false, 200);
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.success);
    EXPECT_TRUE(out.error.timedOut) << out.error.description.toStdString();
}

TEST_F(Wrapper, DroppedConnectionIsAFailure)
{
    HttpServer::Script drop;
    // The server closes the connection without answering; this fails without timedOut.
    drop.drop = true;
    server.script("user_info", drop);
    const Outcome out = callApi(server.apiBaseUrl(), "user_info", {});
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.success);
    EXPECT_FALSE(out.error.timedOut);
}

TEST_F(Wrapper, VerbByNameInAnyCase)
{
    // Verb names match regardless of case and are sent in upper case.
    const struct { const char* verb; const char* sent; } cases[] = {{"get", "GET"}, {"GET", "GET"}, {"Post", "POST"}};
    for (const auto& c : cases) {
        Outcome out;
        ASSERT_NE(http->requestWithMethod(c.verb, "sms_code", KXEncode::encodeParams({{"mobilephone", "1"}}),
                                          into(out)), nullptr);
        wait(out);
        EXPECT_TRUE(out.success) << c.verb;
        EXPECT_EQ(server.calls().last().verb, c.sent);
    }
    bool called = false;
    // An unsupported verb returns no reply object, never calls the closure and sends nothing: the
    // server has only the three calls from the loop.
    EXPECT_EQ(http->requestWithMethod("put", "sms_code", {}, [&](bool, const QVariant&, const VQHttpError&,
                                                                 QNetworkReply*) { called = true; }), nullptr);
    testsupport::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(called);
    EXPECT_EQ(server.calls().size(), 3);
}

TEST_F(Wrapper, KeepsOneConnectionAlive)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(callApi(server.apiBaseUrl(), "sms_code", {{"mobilephone", "13900000000"}}).success);
    // The server accepted a single connection for all three calls.
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

} // namespace VQHttpWrapperTestCases
