// The card games' round controllers clear a settled round once: after its interval, or at the next round's
// "startgame" when that comes first (the anchor started early, the server's interval was shorter, the round
// was joined settled). A round that has begun is never followed by the anchor's automatic start.
#include "Game/Bullfight/BullfightGameControl.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameViewsFixture.h"
#include "Game/Texas/TexasGameControl.h"
#include "Service/LogUtil.h"
#include "kit/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QStringList>
#include <gtest/gtest.h>

namespace ClearingTestCases {

namespace ClearingTestDetail {

// An anchor's controller with automatic start that notes its steps and the starts it would send.
template <typename Control>
struct AnchorControl : Control {
    explicit AnchorControl(qint64 gameId) : Control(gameId)
    {
        this->setIsHost(true);
        this->setAutoGame(true);
        this->GameResultCompletion = [this](GameResult*) { calls << "result"; };
        this->ClearResultCompletion = [this] { calls << "clear"; };
        this->StartGameCompletion = [this] { calls << "start"; };
    }
    void startGame() override { ++starts; }
    QStringList calls;
    int starts = 0;
};

constexpr qint64 kUnconfiguredGame = 1099;

void post(const QString& command, const char* json = nullptr)
{
    const QVariant object = json ? QJsonDocument::fromJson(json).toVariant() : QVariant();
    kit::NotificationCenter::defaultCenter().post(LogUtil::serviceNotificationNameForCommand(command), object);
}

template <typename Control>
class ClearingTest : public GameViewsFixture {
protected:
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GameViewsFixture::TearDown();
    }
};

using Controls = ::testing::Types<BullfightGameControl, TexasGameControl>;
TYPED_TEST_SUITE(ClearingTest, Controls);

} // namespace ClearingTestDetail

using namespace ClearingTestDetail;

TYPED_TEST(ClearingTest, ASettledRoundIsClearedOnceAndNeverStartsASecondRound)
{
    // A game without configuration: the interval is the controller's fallback of 10 s.
    {
        SCOPED_TRACE("live result, next round after the interval");
        AnchorControl<TypeParam> anchor(kUnconfiguredGame);
        post("result", R"({"win_chips":0})");
        this->advance(10000);
        EXPECT_EQ(anchor.calls, (QStringList{"result", "clear"}));
        EXPECT_EQ(anchor.starts, 1);
        anchor.cleanup();
    }
    {
        SCOPED_TRACE("live result, next round before the interval ends");
        AnchorControl<TypeParam> anchor(kUnconfiguredGame);
        post("result", R"({"win_chips":0})");
        this->advance(2000);
        post("startgame");
        EXPECT_EQ(anchor.calls, (QStringList{"result", "clear", "start"}));
        this->advance(30000);
        EXPECT_EQ(anchor.calls, (QStringList{"result", "clear", "start"}));
        EXPECT_EQ(anchor.starts, 0);
        anchor.cleanup();
    }
    {
        SCOPED_TRACE("joined settled with 2 s left");
        AnchorControl<TypeParam> anchor(kUnconfiguredGame);
        anchor.handlePlayGame(QJsonDocument::fromJson(R"({"status":4,"left_time":2,"bet_index":2})").toVariant().toMap());
        this->advance(1900);
        EXPECT_EQ(anchor.calls, (QStringList{"result"}));
        this->advance(100);
        EXPECT_EQ(anchor.calls, (QStringList{"result", "clear"}));
        EXPECT_EQ(anchor.starts, 1);
        anchor.cleanup();
    }
}

} // namespace ClearingTestCases
