/*
 * Exercises HomeSceneModel's paging, list replacement and failure handling, and the parameters
 * carried by the home, follow, sign-in check and game list requests. The fixture signs in, then
 * builds a home model. answerLiveList scripts a raw "live_list" reply that later calls reuse,
 * while the other tests run against the server's world of users, rooms and games. runAndWait
 * starts a request and waits up to 8000 ms for its succeed or failed flag, so checks run only
 * after the reply was applied.
 */
#include "RequestPathFixture.h"

#include "App/Model/GameListItem.h"
#include "Http/FollowRequest.h"
#include "Http/HomeRequest.h"
#include "Http/HomeSceneModel.h"
#include "Http/LiveGameRequest.h"
#include "Http/LiveGameSceneModel.h"
#include "Http/SiginRequest.h"
#include "Http/SiginSceneModel.h"
#include "Login/Model/UserInfo.h"

#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>

namespace HomeSceneModelsTestCases {

using devserver::HttpServer;
using httptest::RequestPathFixture;

// Builds n live entries with ids counting up from "900", all with status "1"; for example, n = 3
// gives "900", "901" and "902".
QJsonArray lives(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"live_id", QString::number(900 + i)}, {"live_status", "1"}});
    return list;
}

class HomeSceneModels : public RequestPathFixture {
protected:
    void SetUp() override
    {
        RequestPathFixture::SetUp();
        signIn();
        model.reset(KXSceneModel::SceneModel<HomeSceneModel>());
    }
    // Sends a request through `send` and waits until its reply was applied or it failed.
    void runAndWait(KXBaseRequest* request, const std::function<void()>& send)
    {
        send();
        ASSERT_TRUE(testsupport::waitUntil([request] { return request->succeed() || request->failed(); }, 8000));
    }
    void answerLiveList(const QJsonObject& envelope)
    {
        HttpServer::Script script;
        script.httpStatus = 200;
        // The envelope is sent as compact raw JSON, so a "count" given as text or null reaches the
        // client as it is.
        script.rawBody = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        server.script(QStringLiteral("live_list"), script);
    }
    // Needs at least one logged call to the method, because last() is taken without a check.
    QJsonObject lastParams(const QString& method) const { return server.callsTo(method).last().params; }

    std::unique_ptr<HomeSceneModel> model;
};

// The page size is the reply's "count" (15 without one); a short page ends the list, a full one advances.
TEST_F(HomeSceneModels, PagingFollowsTheRepliesCount)
{
    struct Case {
        const char* name;
        QJsonValue count;   // undefined: no "count" member
        int items;
        bool isEnd;
        qint64 nextPage;
    };
    // Tracing the cases: count 20 with 15 items gives fewer than a page, so the list ends and the
    // page stays 1. Count 0 with no items is not fewer than 0, so the page advances to 2. The text
    // "10" with 10 items acts like a number, and a null count acts like a missing one, with 15
    // items.
    const Case cases[] = {
        {"no count, full page", QJsonValue(QJsonValue::Undefined), 15, false, 2},
        {"no count, short page", QJsonValue(QJsonValue::Undefined), 14, true, 1},
        {"count 20, 15 lives", 20, 15, true, 1},
        {"count 0, no lives", 0, 0, false, 2},
        {"count as text", QStringLiteral("10"), 10, false, 2},
        {"count null", QJsonValue(), 15, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so every case starts at page 1 with an empty list.
        model.reset(KXSceneModel::SceneModel<HomeSceneModel>());
        QJsonObject envelope{{"code", 200}, {"value", lives(c.items)}};
        if (!c.count.isUndefined())
            envelope.insert("count", c.count);
        answerLiveList(envelope);
        runAndWait(model->request, [this] { model->requestDataFromServer(); });
        EXPECT_TRUE(model->getDataSucceed.get());
        EXPECT_EQ(model->isEnd.get(), c.isEnd);
        EXPECT_EQ(model->page(), c.nextPage);
        EXPECT_EQ(model->lists.get().size(), c.items);
    }
}

TEST_F(HomeSceneModels, LaterPagesAppendAndARefreshReplacesOnlyWhenItsReplyComes)
{
    // The script stays in place, so both the first page and the next one get 15 lives, 30 in all.
    answerLiveList({{"code", 200}, {"value", lives(15)}});
    runAndWait(model->request, [this] { model->requestDataFromServer(); });
    runAndWait(model->request, [this] { model->requestMoreDataFromServer(); });
    ASSERT_EQ(model->lists.get().size(), 30);
    EXPECT_EQ(lastParams("live_list").value("page").toInteger(), 2);
    // No game was set, so the request carries an empty game_id.
    EXPECT_EQ(lastParams("live_list").value("game_id").toString(), QString());

    answerLiveList({{"code", 200}, {"value", lives(3)}});
    // There is no wait here, so the next checks see the state while the page-1 reply is still
    // pending.
    model->requestDataFromServer();
    EXPECT_EQ(model->lists.get().size(), 30) << "the list stays until the page-1 reply";
    EXPECT_FALSE(model->getDataSucceed.get());
    ASSERT_TRUE(testsupport::waitUntil([this] { return model->getDataSucceed.get(); }, 8000));
    EXPECT_EQ(model->lists.get().size(), 3);
    // Three items is fewer than the default page of 15, so the list ends.
    EXPECT_TRUE(model->isEnd.get());
}

TEST_F(HomeSceneModels, FailureLeavesTheListAndTheFlag)
{
    answerLiveList({{"code", 200}, {"value", lives(15)}});
    runAndWait(model->request, [this] { model->requestDataFromServer(); });
    HttpServer::Script error;
    error.code = 500;
    server.script(QStringLiteral("live_list"), error);
    // The 500 reply fails the request, which leaves the 15 items and page 2 from the first reply
    // untouched.
    runAndWait(model->request, [this] { model->requestMoreDataFromServer(); });
    EXPECT_FALSE(model->getDataSucceed.get());
    EXPECT_EQ(model->lists.get().size(), 15);
    EXPECT_EQ(model->page(), 2);
}

// Against the world: a game's anchors, one live by its id, follow and unfollow, the sign-in check.
TEST_F(HomeSceneModels, RequestsCarryTheirParameters)
{
    const auto& anchor = world()->addUser(QStringLiteral("13800009999"), QStringLiteral("主播"), 0, true);
    // A room in game 1003 for the anchor, so the game-filtered list has at least one live.
    world()->addRoom(anchor.id, 1003);
    model->setGameID(QStringLiteral("1003"));
    runAndWait(model->request, [this] { model->requestDataFromServer(); });
    EXPECT_EQ(lastParams("live_list").value("game_id").toString(), QStringLiteral("1003"));
    EXPECT_EQ(lastParams("live_list").value("user_token").toString(), token);
    ASSERT_FALSE(model->lists.get().isEmpty());
    ZVLiveItem* live = model->lists.get().first();
    EXPECT_EQ(live->live_game, 1003);
    ASSERT_TRUE(live->live_member_info);

    // A separate model keeps the id lookup's page and list apart from the game list above.
    auto byId = std::unique_ptr<HomeSceneModel>(KXSceneModel::SceneModel<HomeSceneModel>());
    runAndWait(byId->request, [&] { byId->requestDatawithLiveId(live->live_id.toULongLong()); });
    EXPECT_EQ(lastParams("live_list").value("live_id").toInteger(), live->live_id.toLongLong());
    ASSERT_EQ(byId->lists.get().size(), 1);
    EXPECT_EQ(byId->page(), 1);

    const QString anchorId = live->live_member_info->member_id();
    // false sends type "1" and leaves the user following the anchor; true then sends type "2" and
    // removes the follow, as the world check shows.
    for (bool following : {false, true}) {
        FollowRequest* follow = model->followRequest();
        runAndWait(follow, [&] { model->requestFollow(following, anchorId); });
        EXPECT_TRUE(follow->succeed());
        const QJsonObject sent = server.callsTo(QStringLiteral("follow")).last().params;
        EXPECT_EQ(sent.value("type").toString(), following ? QStringLiteral("2") : QStringLiteral("1"));
        EXPECT_EQ(sent.value("user_id").toString(), anchorId);
        EXPECT_EQ(world()->user(userId)->follows.contains(anchorId), !following);
    }

    std::unique_ptr<SiginSceneModel> sigin(KXSceneModel::SceneModel<SiginSceneModel>());
    runAndWait(sigin->siginRequest, [&] {
        // The recheck request sends the session as "token", never as "user_token", as the two
        // checks below confirm.
        sigin->siginRequest->setRecheck();
        sigin->siginRequest->startRequest();
    });
    EXPECT_TRUE(sigin->siginRequest->succeed());
    EXPECT_EQ(lastParams("recheck").value("token").toString(), token);
    EXPECT_FALSE(lastParams("recheck").contains("user_token"));
}

TEST_F(HomeSceneModels, GameListBecomesItemsAndHoldsNothingBeforeItsFirstReply)
{
    std::unique_ptr<LiveGameSceneModel> games(KXSceneModel::SceneModel<LiveGameSceneModel>());
    // The optional stays empty until a reply arrives, which tells "no reply yet" apart from an
    // empty game list.
    EXPECT_FALSE(games->items.get().has_value());
    runAndWait(games->request, [&] { games->request->startRequest(); });
    ASSERT_TRUE(games->items.get().has_value());
    const QList<GameListItem*> items = *games->items.get();
    ASSERT_EQ(items.size(), world()->games().size());
    EXPECT_EQ(items.first()->game_id, world()->games().first().id);
    EXPECT_EQ(lastParams("live_game_list").value("user_token").toString(), token);
}

} // namespace HomeSceneModelsTestCases
