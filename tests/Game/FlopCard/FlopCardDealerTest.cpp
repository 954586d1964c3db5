#include "FlopCardFixture.h"
#include "devserver/game/FlopCardRules.h"

#include "App/KXMainButton.h"
#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameTipView.h"
#include "common/TestSupport.h"
#include "kit/Button.h"
#include "kit/ImageView.h"

using flopcardtest::FlopCardFixture;

namespace FlopCardDealerTestDetail {
class FlopCardDealerTest : public FlopCardFixture {
protected:
    FlopCardView* boardCard(FlopCardDealerGameView* view, int place) { return view->cardGroupView()->cardViewWithIndex(place); }
};
} // namespace FlopCardDealerTestDetail
using FlopCardDealerTestDetail::FlopCardDealerTest;

TEST_F(FlopCardDealerTest, AnchorPlaysAWholeRoundAndRestartsByHimself)
{
    installClientConfig(true, 1);
    anchorGoesLive();
    FlopCardDealerGameView* view = makeDealerView();
    ASSERT_NE(view->autoCheckBtn(), nullptr);
    EXPECT_EQ(view->startBtn()->currentTitle(), QStringLiteral("开始游戏"));

    // Before the round opens a tap on the board sends nothing.
    tapOn(boardCard(view, 0));
    settle();
    EXPECT_TRUE(m_server.requests(QStringLiteral("draw")).isEmpty());

    tapOn(view->startBtn());
    EXPECT_FALSE(view->startBtn()->isEnabled());
    settle(); // the shuffle, then "startgame"
    waitForRequests(QStringLiteral("startgame"), 1);
    settle();
    EXPECT_TRUE(view->isBoardTouchEnabled());
    EXPECT_EQ(view->miniCardViews().size(), 3);

    // One draw at a time, with the draw index and the place of the tapped card.
    tapOn(boardCard(view, 4));
    tapOn(boardCard(view, 1));
    auto draws = waitForRequests(QStringLiteral("draw"), 1);
    settle();
    ASSERT_EQ(draws.size(), 1);
    EXPECT_EQ(draws.last().toInt("card_index"), 1);
    EXPECT_EQ(draws.last().toInt("card_position"), 4);
    EXPECT_FALSE(boardCard(view, 1)->isSelected());
    EXPECT_EQ(view->drawCount(), 1);
    EXPECT_FALSE(view->miniCardViews().at(0)->viewWithTag(121)->isHidden());
    for (int place : {1, 2}) {
        tapOn(boardCard(view, place));
        waitForRequests(QStringLiteral("draw"), view->drawCount() + 1);
        settle();
    }
    draws = waitForRequests(QStringLiteral("draw"), 3);
    EXPECT_EQ(draws.at(2).toInt("card_index"), 3);
    EXPECT_EQ(view->drawCount(), 3);
    // The third draw shuffles the board face up; a fourth tap sends nothing.
    EXPECT_TRUE(boardCard(view, 0)->isOpen());
    tapOn(boardCard(view, 5));
    settle();
    EXPECT_EQ(m_server.requests(QStringLiteral("draw")).size(), 3);

    advanceRounds(devserver::FlopCardRules::kShuffleSeconds); // the shuffle's time: betting opens
    EXPECT_FALSE(view->isBoardTouchEnabled());

    advanceRounds(5); // the stakes close: the drawn cards fly into the flop view
    ASSERT_EQ(view->cardViews().size(), 3);
    EXPECT_FALSE(view->cardViews().at(0)->isHidden());
    EXPECT_EQ(view->flopDegrees(), (QList<int>{0, 0, 0}));

    // Each tap asks for the next degree; the card moves only with the server's "flop".
    tapOn(view->cardViews().at(1));
    auto flops = waitForRequests(QStringLiteral("flop"), 1);
    EXPECT_EQ(flops.last().toInt("card_degree"), 1);
    EXPECT_EQ(flops.last().toInt("card_position"), 1);
    settle();
    EXPECT_EQ(view->flopDegrees(), (QList<int>{0, 1, 0}));
    tapOn(view->cardViews().at(1));
    flops = waitForRequests(QStringLiteral("flop"), 2);
    EXPECT_EQ(flops.last().toInt("card_degree"), 2);
    settle();

    advanceRounds(5); // the flop time runs out: the server turns the rest, then settles
    advanceRounds(2);
    EXPECT_EQ(view->flopView(), nullptr);
    // After the interval the next round starts by itself.
    settle(kInterval * 1000);
    settle();
    waitForRequests(QStringLiteral("startgame"), 2);
}

TEST_F(FlopCardDealerTest, RefusedStartShowsTheMessageAndRetriesAFewTimes)
{
    anchorGoesLive();
    FlopCardDealerGameView* view = makeDealerView();
    EXPECT_EQ(view->autoCheckBtn(), nullptr);
    tapOn(view->startBtn());
    settle();
    waitForRequests(QStringLiteral("startgame"), 1);
    settle();
    // A second start while the round runs is refused by the server.
    view->startGame();
    settle();
    waitForRequests(QStringLiteral("startgame"), 2);
    settle(0);
    EXPECT_EQ(bannerTitle(), QStringLiteral("本局游戏尚未结束"));
    EXPECT_EQ(m_views.bannerType(), 2);
    EXPECT_TRUE(view->startBtn()->isEnabled());
    for (int retry = 1; retry <= FlopCardDealerGameView::kMaxStartRetries; ++retry) {
        settle(FlopCardDealerGameView::kStartRetrySeconds * 1000);
        settle();
        waitForRequests(QStringLiteral("startgame"), 2 + retry);
        settle(0);
    }
    settle(10000);
    settle(10000);
    EXPECT_EQ(m_server.requests(QStringLiteral("startgame")).size(), 2 + FlopCardDealerGameView::kMaxStartRetries);
}

TEST_F(FlopCardDealerTest, LoggedOutTapsLeaveTheControlsAsTheyWere)
{
    FlopCardDealerGameView* view = makeDealerView();
    view->handleStartGame(QVariant());
    tapOn(boardCard(view, 2));
    EXPECT_TRUE(view->drawFlag());
    EXPECT_FALSE(boardCard(view, 2)->isSelected());
    tapOn(view->startBtn());
    settle();
    EXPECT_TRUE(view->startBtn()->isEnabled());
}
