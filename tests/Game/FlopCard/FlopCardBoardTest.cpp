#include "FlopCardFixture.h"

#include "Game/FlopCard/FlopCardDealer.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayer.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/UserBet.h"
#include "Live/RoomScene.h"
#include "Live/ZVGiftManager.h"
#include "Service/ServiceClientManager.h"
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Timer.h"

namespace FlopCardBoardTestCases {

using flopcardtest::FlopCardFixture;

namespace FlopCardBoardTestDetail {
class FlopCardBoardTest : public FlopCardFixture {};
} // namespace FlopCardBoardTestDetail
using FlopCardBoardTestDetail::FlopCardBoardTest;

TEST_F(FlopCardBoardTest, CommandPlayersSendExactParametersOnlyWhileLoggedIn)
{
    FlopCardDealer dealer;
    FlopCardPlayer player;
    // Logged out: nothing leaves and nothing is promised.
    EXPECT_TRUE(dealer.startGame(1001).isNull());
    EXPECT_FALSE(player.bet(100, 4));

    viewerWithAnchor();
    player.playGame(kAnchor.toLongLong());
    ServiceClient* link = ServiceClient::sharedInstance();
    ASSERT_TRUE(testsupport::waitUntil([link] { return link->client()->lastJoinedRoomId() >= 0; }));
    EXPECT_TRUE(player.bet(100, 4));
    EXPECT_TRUE(dealer.drawCard(-1, 2).isNull());
    EXPECT_FALSE(dealer.drawCard(0, 5).isNull());
    EXPECT_FALSE(dealer.flop(2, 1).isNull());

    EXPECT_EQ(waitForRequest(QStringLiteral("bet"), 1).toString("user_bets"), QStringLiteral("4#100"));
    const sfs::Object draw = waitForRequest(QStringLiteral("draw"), 1);
    EXPECT_EQ(draw.toInt("card_index", -1), 0);
    EXPECT_EQ(draw.toInt("card_position"), 5);
    const sfs::Object flop = waitForRequest(QStringLiteral("flop"), 1);
    EXPECT_EQ(flop.toInt("card_degree"), 2);
    EXPECT_EQ(flop.toInt("card_position"), 1);
    EXPECT_EQ(m_server.requests(QStringLiteral("draw")).size(), 1);
}

TEST_F(FlopCardBoardTest, GridCountdownSlotsAndBadges)
{
    FlopCardPlayerGameView* view = makePlayerView();
    FlopCardGroupView* grid = view->cardGroupView();
    ASSERT_EQ(grid->cardViews().size(), 6);
    // Ids 1 to 3 above 4 to 6; the outer columns touch the grid's edges.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(grid->cardViewWithIndex(i)->cardID(), i + 1);
    EXPECT_EQ(grid->cardViewWithIndex(6), nullptr);
    EXPECT_NEAR(grid->cardViewWithIndex(0)->frame().left(), 0, 0.5);
    EXPECT_NEAR(grid->cardViewWithIndex(2)->frame().right(), grid->width(), 0.5);
    EXPECT_LT(grid->cardViewWithIndex(0)->center().y(), grid->cardViewWithIndex(3)->center().y());

    // The last left button shows the countdown from its start; a second request while one runs is ignored.
    view->startBetTimer(10);
    EXPECT_EQ(view->leftButtons().last()->currentTitle(), QStringLiteral("10"));
    view->startBetTimer(20);
    EXPECT_EQ(view->leftButtons().last()->currentTitle(), QStringLiteral("10"));
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(view->leftButtons().last()->currentTitle(), QStringLiteral("9"));
    kit::Clock::shared().advance(9000);
    EXPECT_EQ(view->betTimer(), nullptr);
    EXPECT_EQ(view->leftButtons().last()->currentTitle(), QStringLiteral("0"));

    // The slots lie in the room under the board; a second request does not change which backs show.
    view->showMiniCardViews(1);
    view->showMiniCardViews(2);
    ASSERT_EQ(view->miniCardViews().size(), 3);
    EXPECT_EQ(view->miniCardViews().first()->superview(), m_room);
    EXPECT_FALSE(view->miniCardViews().at(0)->viewWithTag(121)->isHidden());
    EXPECT_TRUE(view->miniCardViews().at(1)->viewWithTag(121)->isHidden());
    view->hideMiniCardViews();
    EXPECT_TRUE(view->miniCardViews().isEmpty());

    // Stake pairs: malformed or unknown cards change nothing; the signed-in user's go to his own badge.
    struct Case {
        QString pair;
        qint64 value;
    };
    for (const Case& c : QList<Case>{{"7#100", 0}, {"3#100#5", 0}, {"", 0}, {"2#300", 300}})
        EXPECT_EQ(view->betValue(QStringLiteral("555"), c.pair, true), c.value) << c.pair.toStdString();
    EXPECT_EQ(grid->cardViewWithIndex(1)->otherBets(), 300);
    QList<UserBet*> bets;
    for (const auto& [user, stakes] : QList<std::pair<qint64, QString>>{{kViewer.toLongLong(), "1#100,5#50"}, {555, "1#1000"}}) {
        auto* record = new UserBet(view);
        record->user_id = user;
        record->user_bets = stakes;
        bets.append(record);
    }
    EXPECT_EQ(view->resumeBets(bets), 150);
    EXPECT_EQ(grid->cardViewWithIndex(0)->myBets(), 100);
    EXPECT_EQ(grid->cardViewWithIndex(0)->otherBets(), 1100);
    // Taking back more than was staked never goes below zero.
    view->bet(QStringLiteral("5#80"), kViewer, false);
    EXPECT_EQ(grid->cardViewWithIndex(4)->myBets(), 0);
}

// The room's gift banners pass below the mini slots wherever the chat keeps its whole height so, and the chat
// is never cut shorter for them (on the shortest screen the banners stay up under the top bar).
TEST_F(FlopCardBoardTest, GiftBannersPassBelowTheMiniSlotsWhereTheChatKeepsItsHeight)
{
    FlopCardPlayerGameView* view = makePlayerView();
    view->showMiniCardViews(3);
    ASSERT_EQ(view->miniCardViews().size(), 3);
    struct Case {
        QSizeF size;
        bool clear;
    };
    for (const Case& c : {Case{{320, 480}, false}, Case{{320, 568}, true}, Case{{375, 667}, true},
                          Case{{414, 736}, true}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
        const RoomScene::AnnouncementLayout layout = RoomScene::announcementLayout(c.size, view->bannersClearBelow());
        EXPECT_EQ(layout.chat, RoomScene::announcementLayout(c.size).chat);
        EXPECT_GE(layout.chat.top(), layout.bannersTop + layout.bannersStep + ZVGiftManager::kSlotHeight);
        if (!c.clear)
            continue;
        EXPECT_EQ(layout.chat.height(), RoomScene::kChatHeight);
        for (int i = 0; i < ZVGiftManager::kSlotCount; ++i) {
            // A banner reaches from the screen's left edge past the three slots.
            const QRectF banner(0, layout.bannersTop + i * layout.bannersStep, c.size.width() / 2,
                                ZVGiftManager::kSlotHeight);
            for (kit::ImageView* slot : view->miniCardViews())
                EXPECT_FALSE(banner.intersects(slot->frame())) << "banner " << i << " over a slot at " << slot->frame().top();
        }
    }
}

TEST_F(FlopCardBoardTest, FlopViewShowsResultCardsAtTheirDegrees)
{
    FlopCardPlayerGameView* view = makePlayerView();
    // Without degrees the cards wait hidden for their flight; a shorter list keeps its last degree.
    view->showFlopView(QString(), {3, 3, 6}, 3, std::nullopt);
    ASSERT_EQ(view->cardViews().size(), 3);
    EXPECT_TRUE(view->cardViews().at(0)->isHidden());
    EXPECT_EQ(view->cardViews().at(1)->cardID(), 3);
    view->showFlopView(QString(), {1, 2, 4}, 3, QVariantList{2});
    kit::Clock::shared().advance(3000);
    for (FlopCardView* card : view->cardViews()) {
        EXPECT_FALSE(card->isHidden());
        EXPECT_EQ(card->curlLevel(), 2);
    }
    EXPECT_EQ(view->indexOfFlopView(nullptr), -1);
    EXPECT_EQ(view->indexOfFlopView(view->cardGroupView()->cardViewWithIndex(0)), 3);
    EXPECT_EQ(view->indexOfFlopView(view->cardViews().at(2)), 2);
    view->flopCard(5, 1); // no card there
    view->flopCard(2, 3);
    kit::Clock::shared().advance(3000);
    EXPECT_TRUE(view->cardViews().at(2)->isOpen());
    view->hideFlopView();
    EXPECT_EQ(view->flopView(), nullptr);
    EXPECT_TRUE(view->cardViews().isEmpty());
}

} // namespace FlopCardBoardTestCases
