// The self-fetching models and the feed: the value of "feed_list" fills the model's feedList; the value of
// any other method is not wrapped.
#include "FeedListTest.h"
#include "RequestPathFixture.h"

#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using feedlisttest::FeedModel;

class FeedList : public httptest::RequestPathFixture {};

TEST_F(FeedList, FeedValueFillsFeedListAndKeepsItsResultAsItCame)
{
    signIn();
    const QJsonArray feed{QJsonObject{{"title", "第一条"}}, QJsonObject{{"title", "第二条"}}};
    for (const QString method : {QStringLiteral("feed_list"), QStringLiteral("feed_page")}) {
        SCOPED_TRACE(method.toStdString());
        world()->setHandler(method, [feed](const devserver::World::Call&) {
            devserver::World::Reply reply;
            reply.value = feed;
            return reply;
        });
        FeedModel model;
        model.method = method;
        std::optional<bool> outcome;
        model.RequestCompletionHandler([&outcome](bool success, const HMFetchModel::Error&) { outcome = success; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.has_value(); }));
        EXPECT_TRUE(*outcome);
        EXPECT_EQ(model.result, QJsonValue(feed));
        if (method == QLatin1String("feed_list")) {
            ASSERT_EQ(model.feedList.size(), 2);
            EXPECT_EQ(model.feedList.at(0)->title, "第一条");
            EXPECT_EQ(model.feedList.at(1)->title, "第二条");
        } else {
            EXPECT_TRUE(model.feedList.isEmpty());
        }
    }
}

} // namespace
