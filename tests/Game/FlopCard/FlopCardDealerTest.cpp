#include "FlopCardFixture.h"
#include "devserver/game/FlopCardRules.h"

#include "App/KXMainButton.h"
#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameRankView.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/UserRank.h"
#include "common/TestSupport.h"
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NotificationCenter.h"
#include "kit/TableViewCell.h"
#include "kit/Window.h"

namespace FlopCardDealerTestCases {

using flopcardtest::FlopCardFixture;

namespace FlopCardDealerTestDetail {
class FlopCardDealerTest : public FlopCardFixture {
protected:
    FlopCardView* boardCard(FlopCardDealerGameView* view, int place) { return view->cardGroupView()->cardViewWithIndex(place); }
};

// The shown views of a class under a view, in drawing order.
template <typename T> QList<T*> shownDescendants(kit::View* root)
{
    QList<T*> found;
    for (kit::View* sub : root->subviews()) {
        if (sub->isHidden() || sub->alpha() <= 0.01)
            continue;
        if (auto* t = qobject_cast<T*>(sub))
            found.append(t);
        found += shownDescendants<T>(sub);
    }
    return found;
}
} // namespace FlopCardDealerTestDetail
using FlopCardDealerTestDetail::FlopCardDealerTest;
using FlopCardDealerTestDetail::shownDescendants;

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
    ASSERT_EQ(view->miniCardViews().size(), 3);

    // One draw at a time, with the draw index and the place of the tapped card.
    tapOn(boardCard(view, 4));
    tapOn(boardCard(view, 1));
    const auto draws = waitForRequests(QStringLiteral("draw"), 1);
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
    EXPECT_EQ(waitForRequest(QStringLiteral("draw"), 3).toInt("card_index"), 3);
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
    sfs::Object flop = waitForRequest(QStringLiteral("flop"), 1);
    EXPECT_EQ(flop.toInt("card_degree"), 1);
    EXPECT_EQ(flop.toInt("card_position"), 1);
    settle();
    EXPECT_EQ(view->flopDegrees(), (QList<int>{0, 1, 0}));
    tapOn(view->cardViews().at(1));
    flop = waitForRequest(QStringLiteral("flop"), 2);
    EXPECT_EQ(flop.toInt("card_degree"), 2);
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

// While the anchor opens the drawn cards, the ranking beside them stays readable; once the result has taken
// the cards away, a tap meant for one of them lands on the board and opens no bettor's card (a tap on the
// ranking itself still does).
TEST_F(FlopCardDealerTest, DrawnCardsLeaveTheRankingFreeAndATapWhereOneLayOpensNoUserCard)
{
    FlopCardDealerGameView* view = makeDealerView();
    QObject owner;
    QList<UserRank*> bettors;
    QVariantList winners;
    const char* names[] = {"夜空中最亮的星", "小明", "Lucky_88", "幸运儿"};
    for (int i = 0; i < 4; ++i) {
        auto* rank = new UserRank(&owner);
        rank->user_id = 101 + i;
        rank->user_name = QString::fromUtf8(names[i]);
        rank->user_chips = 9000 - 2000 * i;
        bettors.append(rank);
        winners.append(QVariantMap{{"user_id", rank->user_id}, {"user_name", rank->user_name}, {"user_chips", rank->user_chips}});
    }
    view->handleStartGame(QVariant()); // the drawn cards' slots
    view->refreshRankList(bettors);
    view->handleEndBet({{"result", QVariantList{5, 2, 5}}});
    settle(1500); // the drawn cards' flights land
    ASSERT_EQ(view->cardViews().size(), 3);
    QList<QPointF> cardCentres;
    for (FlopCardView* card : view->cardViews()) {
        ASSERT_FALSE(card->isHidden());
        const QRectF face = card->convertRect(card->bounds(), nullptr);
        const QList<kit::Label*> labels = shownDescendants<kit::Label>(view->rankView());
        ASSERT_GT(labels.size(), 4); // the title and each bettor's name and amount
        for (kit::Label* label : labels) {
            if (label->text().isEmpty())
                continue;
            const QRectF both = face.intersected(label->convertRect(label->bounds(), nullptr));
            EXPECT_TRUE(both.width() < 1 || both.height() < 1) << "card " << card->cardID() << " over " << label->text().toStdString();
        }
        cardCentres.append(face.center());
    }

    QStringList opened;
    kit::NotificationCenter::defaultCenter().addObserver(&owner, GameRankView::kShowUserInfoNotification,
                                                         [&opened](const kit::Notification& n) { opened.append(n.object.toString()); });
    view->handleResult(QVariantMap{{"leaderboard_list", winners}});
    EXPECT_EQ(view->flopView(), nullptr);
    for (const QPointF& centre : cardCentres) {
        m_window->tap(centre);
        settle(500);
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(',')).toStdString();
    kit::View::layoutPendingViews();
    const QList<kit::TableViewCell*> rows = shownDescendants<kit::TableViewCell>(view->rankView());
    ASSERT_FALSE(rows.isEmpty());
    tapOn(rows.first());
    settle(500);
    EXPECT_EQ(opened.size(), 1);
}

} // namespace FlopCardDealerTestCases
