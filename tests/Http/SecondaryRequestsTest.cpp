// The record-list and single-call scene models of the my tab's secondary requests: what each one sends, and
// how the list models gather records over several replies.
#include "RequestPathFixture.h"

#include "Http/AlipayRequest.h"
#include "Http/BindAliPaySceneModel.h"
#include "Http/ChongZhiRequest.h"
#include "Http/ChongZhiSceneModel.h"
#include "Http/FeedBackSceneModel.h"
#include "Http/FollowSceneModel.h"
#include "Http/LiveRecordSceneModel.h"
#include "Http/MsgSceneModel.h"
#include "Http/PresentSceneModel.h"
#include "Http/TixianAliPaySceneModel.h"
#include "Http/YesterdayIncomeSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"

#include "common/TestSupport.h"

#include <QJsonArray>
#include <functional>
#include <memory>

namespace SecondaryRequestsTestDetail {

// Adds three helpers to RequestPathFixture: switching the signed-in user's member type, fetching
// the call a model has just sent, and making scene models that the fixture owns.
class SecondaryRequestsTest : public httptest::RequestPathFixture {
protected:
    void setMemberType(const QString& type)
    {
        // Builds a fresh UserInfo with only the member type set and hands it to the login model,
        // so models made afterwards see this type.
        auto* info = new UserInfo;
        info->setMember_type(type);
        session.loginModel()->setUserInfo(info);
    }
    // The last call of a method once one more call has arrived.
    devserver::HttpServer::CallRecord sent(const QString& method)
    {
        // Waits until the server has logged one call beyond those already recorded; on a timeout
        // the failure names the method, but the lookup below still runs.
        EXPECT_TRUE(waitForCalls(int(server.calls().size()) + 1)) << method.toStdString();
        const auto calls = server.callsTo(method);
        // Returns a default-constructed record when the method was never called, so the callers'
        // checks fail instead of reading from an empty list.
        return calls.isEmpty() ? devserver::HttpServer::CallRecord() : calls.last();
    }
    template <class T> T* make()
    {
        // Models come from the KXSceneModel factory; storing each one in m_models puts it in a
        // unique_ptr, so it is deleted when the fixture is destroyed.
        T* model = KXSceneModel::SceneModel<T>();
        m_models.emplace_back(model);
        return model;
    }
    // Every model made through make, in creation order.
    std::vector<std::unique_ptr<KXSceneModel>> m_models;
};

TEST_F(SecondaryRequestsTest, EachSetterSendsItsMethodWithItsParameters)
{
    signIn();
    struct Case {
        const char* method;
        const char* verb;
        std::function<void()> send;
        QJsonObject params;
    };
    // One row per request: the method name the server should log, the HTTP verb, a closure that
    // makes a fresh model and calls its setter, and the parameters that must arrive with these
    // values; parameters not listed here are not checked.
    const Case cases[] = {
        {"reason", "POST", [this] { make<FeedBackSceneModel>()->setContent("反馈"); }, {{"content", "反馈"}}},
        {"apply_cash", "POST", [this] { make<TixianAliPaySceneModel>()->setMoney("101"); }, {{"money", "101"}}},
        {"bind_alipay", "POST", [this] { make<BindAliPaySceneModel>()->setAlipayName("王小二", "acct@example.com"); },
         {{"alipay_name", "王小二"}, {"alipay_user", "acct@example.com"}}},
        {"get_yesterday_income", "GET", [this] { make<YesterdayIncomeSceneModel>()->setParams(); }, {}},
        {"follow_list", "GET", [this] { make<FollowSceneModel>()->setLastid(0, 0); },
         {{"type", 1}, {"lastid", 0}, {"lastupdate", 0}}},
        {"notice_list", "GET", [this] { make<MsgSceneModel>()->setLastid(30, 100); }, {{"lastid", 30}, {"lastupdate", 100}}},
        {"live_time_list", "GET", [this] { make<LiveRecordSceneModel>()->setLastid(0, 0, 2); },
         {{"lastid", 0}, {"lastupdate", 0}, {"type", 2}}},
        {"pay_log", "GET", [this] { make<ChongZhiSceneModel>()->setLastid(0, 0); }, {{"lastid", 0}}},
        {"gift_log", "GET", [this] { make<PresentSceneModel>()->setLastid(5, 0); }, {{"lastid", 5}}},
    };
    // Cases run in order against one server, so sent() counts from the calls already logged and
    // waits for exactly the call that this case triggers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        c.send();
        const auto call = sent(QString::fromLatin1(c.method));
        EXPECT_EQ(call.verb, QString::fromLatin1(c.verb));
        // Every request, GET or POST, must carry the token issued at signIn.
        EXPECT_EQ(call.params.value("user_token").toString(), token);
        for (auto it = c.params.begin(); it != c.params.end(); ++it)
            EXPECT_EQ(call.params.value(it.key()), it.value()) << it.key().toStdString();
        // The devserver knows the method (a viewer's withdrawal is refused, but not as unknown).
        EXPECT_TRUE(world()->serves(QString::fromLatin1(c.method)));
        // A 404 code in the reply envelope would mean the method was treated as unknown; any other
        // code passes, including a refusal.
        EXPECT_NE(call.reply.value("code").toInt(), 404);
    }
}

TEST_F(SecondaryRequestsTest, TheUsersTypeChoosesTheFollowKindAndTheMoneyLog)
{
    signIn();
    // Member type "0" and then "1"; type "1" is the one the test calls anchor.
    for (const char* type : {"0", "1"}) {
        const bool anchor = QLatin1String(type) == QLatin1String("1");
        SCOPED_TRACE(type);
        setMemberType(QString::fromLatin1(type));
        make<FollowSceneModel>()->setLastid(0, 0);
        // The follow list asks for type 2 when the member type is "1" and for type 1 otherwise,
        // using the type that was set just before the model was made.
        EXPECT_EQ(sent("follow_list").params.value("type").toInt(), anchor ? 2 : 1);
        ChongZhiSceneModel* money = make<ChongZhiSceneModel>();
        // The path is chosen when the model is made; a later change of type leaves it.
        setMemberType(anchor ? QStringLiteral("0") : QStringLiteral("1"));
        money->setLastid(0, 0);
        EXPECT_EQ(money->chongZhiRequest->PATH, anchor ? "/apply_cash_log" : "/pay_log");
        // The server must log the call under the method that matches the fixed path, and the call
        // must still carry the session token.
        EXPECT_EQ(sent(anchor ? "apply_cash_log" : "pay_log").params.value("user_token").toString(), token);
    }
}

TEST_F(SecondaryRequestsTest, ListModelsAppendEveryReplysRecordsInOrder)
{
    signIn();
    // Two extra users are added to the server's world and set as the signed-in user's follows, so
    // each follow_list reply holds exactly these two records, in this order.
    const QString first = world()->addUser("13800002222", "甲").id;
    const QString second = world()->addUser("13800003333", "乙").id;
    world()->user(userId)->follows = {first, second};

    FollowSceneModel* model = make<FollowSceneModel>();
    // lists holds no value until the first reply has arrived.
    EXPECT_FALSE(model->lists.has_value());
    // Sends the same request twice with the same paging. After reply n the list must hold 2*n
    // records (2, then 4), so the second reply is appended to the first rather than replacing it.
    for (int send = 1; send <= 2; ++send) {
        model->setLastid(0, 0);
        ASSERT_TRUE(testsupport::waitUntil([&] { return model->lists && model->lists->size() == 2 * send; }));
    }
    QStringList ids;
    for (QObject* record : *model->lists)
        ids << qobject_cast<FollowAndFansModel*>(record)->member_id;
    EXPECT_EQ(ids, (QStringList{first, second, first, second}));
    // followModel() gives an empty record for a new model and returns the same object on every
    // call.
    EXPECT_TRUE(model->followModel()->member_id.isEmpty());
    EXPECT_EQ(model->followModel(), model->followModel());

    PresentSceneModel* gifts = make<PresentSceneModel>();
    devserver::HttpServer::Script oneGift;
    // An element that is not a dictionary makes no record.
    oneGift.value = QJsonArray{QStringLiteral("junk"), QJsonObject{{"gift_id", "3"}, {"points", "20"}}};
    // The scripted value becomes the gift_log reply's list for this call; of its two elements,
    // only the dictionary can become a PresentModel.
    server.script("gift_log", oneGift);
    gifts->setLastid(0, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return gifts->lists.has_value(); }));
    // Exactly one record: the string element was skipped rather than turned into an empty record.
    ASSERT_EQ(gifts->lists->size(), 1);
    const auto* record = qobject_cast<PresentModel*>(gifts->lists->first());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->gift_id, "3");
}

TEST_F(SecondaryRequestsTest, RepliesWithoutAListOrWithAnErrorAddNothing)
{
    signIn();
    MsgSceneModel* model = make<MsgSceneModel>();
    using Script = devserver::HttpServer::Script;
    // Three bad replies in turn: a dictionary where a list is expected, a reply with code 500, and
    // an HTTP 200 whose body is not JSON.
    Script scripts[3];
    scripts[0].value = QJsonObject{{"id", 1}};
    scripts[1].code = 500;
    scripts[2].httpStatus = 200;
    scripts[2].rawBody = "not json";
    for (const Script& script : scripts) {
        server.script("notice_list", script);
        model->setLastid(0, 0);
        // Waits until the request settles either way, because a reply can succeed at the transport
        // level and still carry no list.
        ASSERT_TRUE(testsupport::waitUntil([&] { return model->msgRequest->succeed() || model->msgRequest->failed(); }));
        // lists still holds no value after each reply, so none of the three produced even an empty
        // list.
        EXPECT_FALSE(model->lists.has_value());
    }
}

} // namespace SecondaryRequestsTestDetail
