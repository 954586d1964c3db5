// The self-fetching models and the feed: the value of "feed_list" fills the model's feedList; the same value
// of any other method is not wrapped and fills the model's list.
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
    for (const QString& method : {QStringLiteral("feed_list"), QStringLiteral("feed_page")}) {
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
        const bool feed = method == QLatin1String("feed_list");
        const QList<FeedModel*>& filled = feed ? model.feedList : model.list;
        ASSERT_EQ(filled.size(), 2);
        EXPECT_EQ(filled.at(0)->title, "第一条");
        EXPECT_EQ(filled.at(1)->title, "第二条");
        EXPECT_TRUE((feed ? model.list : model.feedList).isEmpty());
    }
}

} // namespace
