/*
 * HMFetchModel is exercised through two models: PresentModel, which sends gift_log by GET, and
 * DWPayModel, which sends wx_get_package by POST. send starts a model with
 * RequestCompletionHandler, waits for its Outcome, then drains briefly so a second completion
 * would be counted. The tests cover the user agent, how content type and body decide between
 * success and a transport error, and that a model deleted before its reply gets no completion.
 */
#include "RequestPathFixture.h"

#include "Http/DWPayModel.h"
#include "Http/PresentModel.h"
#include "Http/VQHttpWrapper.h"
#include "Utils/Tools.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace HMFetchModelTestCases {

using devserver::HttpServer;
using httptest::RequestPathFixture;

struct Outcome {
    int calls = 0;
    bool success = false;
    HMFetchModel::Error error;
};

class FetchModel : public RequestPathFixture {
protected:
    // The block holds a reference to out, so out must outlive the model's answer.
    HMFetchModel::Completion into(Outcome& out)
    {
        return [&out](bool ok, const HMFetchModel::Error& error) {
            ++out.calls;
            out.success = ok;
            out.error = error;
        };
    }
    // Sends the model and waits for its one answer.
    Outcome send(HMFetchModel& model)
    {
        Outcome out;
        model.RequestCompletionHandler(into(out));
        EXPECT_TRUE(testsupport::waitUntil([&out] { return out.calls > 0; }, 8000));
        // The extra 50 ms after the first answer gives a duplicate completion time to arrive, so a
        // count of 1 proves exactly one answer.
        drain(50);
        EXPECT_EQ(out.calls, 1);
        return out;
    }
};

TEST_F(FetchModel, SendsItsUserAgentByBothVerbs)
{
    signIn();
    PresentModel records;   // "gift_log", a GET method
    DWPayModel pay;         // "wx_get_package", a POST method
    // The goods ID is set before sending; the parameters it produces are not checked here.
    pay.goodsIDstr = QStringLiteral("1");
    send(records);
    send(pay);
    const QList<HttpServer::CallRecord> calls = server.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].verb, "GET");
    EXPECT_EQ(calls[1].verb, "POST");
    for (const HttpServer::CallRecord& call : calls)
        EXPECT_EQ(call.userAgent, "1") << call.method.toStdString();
}

// The body decides the outcome. JSON parses even under text/plain or text/javascript. HTML,
// cut-short JSON or an empty body is a transport error whatever the content type.
TEST_F(FetchModel, RepliesAreReadByContentTypeAndBody)
{
    signIn();
    const QByteArray records = R"({"code":200,"message":"ok","value":[{"id":"7","name":"玫瑰"}]})";
    const struct {
        const char* name;
        bool post;
        QByteArray contentType;
        QByteArray body;
        bool success;
        bool transportError;   // else a reply that was read
    } cases[] = {
        {"JSON typed text/plain (GET)", false, "text/plain; charset=utf-8", records, true, false},
        {"JSON typed text/javascript (GET)", false, "text/javascript", records, true, false},
        {"HTML to a POST", true, "text/html", "<html>502 Bad Gateway</html>", false, true},
        {"no JSON typed as JSON (POST)", true, "application/json", "{\"code\":200,", false, true},
        {"empty body (POST)", true, "application/json", "", false, true},
        {"no JSON typed text/plain (GET)", false, "text/plain", "ok", false, true},
    };
    for (const auto& c : cases) {
        HttpServer::Script s;
        s.httpStatus = 200;
        s.contentType = c.contentType;
        s.rawBody = c.body;
        server.script(c.post ? "wx_get_package" : "gift_log", s);
        Tools::showMessageWithTitle("before", "", 0);
        PresentModel list;
        DWPayModel pay;
        // Both models are fresh each round. Only the one matching post is sent, and items are
        // checked on the GET model's list.
        const Outcome out = send(c.post ? static_cast<HMFetchModel&>(pay) : list);
        EXPECT_EQ(out.success, c.success) << c.name;
        EXPECT_EQ(out.error.isError, c.transportError) << c.name;
        if (c.transportError) {
            EXPECT_EQ(out.error.domain, "transport") << c.name;
        }
        // A transport failure shows no banner (no banner with an empty title either).
        EXPECT_EQ(bannerTitle(), "before") << c.name;
        // The one record in the body fills the list as a single model with id "7".
        if (c.success) {
            ASSERT_EQ(list.list.size(), 1) << c.name;
            EXPECT_EQ(list.list.first()->idStr, "7");
            EXPECT_EQ(list.list.first()->name, "玫瑰");
        }
    }
}

// Deleting the model while its delayed reply is pending must suppress the completion and also
// remove the request's reply object.
TEST_F(FetchModel, AModelReleasedBeforeItsReplyHearsNothing)
{
    signIn();
    HttpServer::Script slow;
    slow.delayMs = 300;
    slow.value = QJsonArray();
    server.script("gift_log", slow);
    int calls = 0;
    QPointer<QNetworkReply> inFlight;
    {
        auto* model = new PresentModel;
        model->RequestCompletionHandler([&calls](bool, const HMFetchModel::Error&) { ++calls; });
        // The pending reply is taken as the newest QNetworkReply child of the shared manager. The
        // QPointer turns null once that reply is destroyed.
        const QList<QNetworkReply*> before = VQHttpWrapper::current()->manager()->findChildren<QNetworkReply*>();
        ASSERT_FALSE(before.isEmpty());
        inFlight = before.last();
        delete model;
    }
    drain(600);
    // Deferred deletes are flushed so that a reply released with deleteLater is gone before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(calls, 0);
    // The request went with its model: nothing of it is left behind.
    EXPECT_TRUE(inFlight.isNull());
}

} // namespace HMFetchModelTestCases
