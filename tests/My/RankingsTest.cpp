// The rankings tab against the devserver: both leaderboards from one request, the rows' places, medals,
// amounts and key badges, the own standing, pulling either page, segment and page in step, and the user
// card on an avatar tap.
#include "MyTabFixture.h"

#include "App/Table/KXTableView.h"
#include "App/Table/PullRefreshHelper.h"
#include "App/Views/HMSegmentControl.h"
#include "App/Views/UserView.h"
#include "Http/RankRequest.h"
#include "Http/RankSceneModel.h"
#include "My/Rank/MyRankCell.h"
#include "My/Rank/NewRankCell.h"
#include "My/Rank/RankScene.h"

#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/LayoutRegistry.h"
#include "kit/RefreshHeader.h"

#include <QJsonArray>

namespace RankingsTestCases {

// Stands in for the live room's user card: records what the rankings ask of it.
class RankingsTestUserCard : public QObject {
    Q_OBJECT
public:
    // Each construction bumps made, so a test can count how many cards the scene builds.
    Q_INVOKABLE explicit RankingsTestUserCard(QObject* parent = nullptr) : QObject(parent) { ++made; }
    Q_INVOKABLE void setIsNotInLiveRoom(bool value) { notInLiveRoom.append(value); }
    Q_INVOKABLE void requestUserInfo(const QString& userId) { requested.append(userId); }

    // Static records are shared by every instance and outlive a test, so a test that reads them
    // resets them first, as AvatarTapsOpenTheUserCardThroughOneManager does.
    static inline int made = 0;
    static inline QList<bool> notInLiveRoom;
    static inline QStringList requested;
};

using mytabtest::MyTabFixture;

class Rankings : public MyTabFixture {
protected:
    // Shows a fresh RankScene, waits until its scene model holds a rank model from the first
    // leaderboard answer, then steps 2000 ms so both tables can lay out their rows before the test
    // reads them.
    RankScene* open()
    {
        auto* scene = show(new RankScene);
        EXPECT_TRUE(waitFor([scene] { return !scene->sceneModel()->rankModel.get().isNull(); }));
        step(2000);
        return scene;
    }
    // List rows live in section 1; section 0 holds only the viewer's own row at row 0.
    static NewRankCell* row(KXTableView* table, int i)
    {
        return qobject_cast<NewRankCell*>(table->cellForRow(kit::IndexPath::forRow(i, 1)));
    }
    static MyRankCell* own(KXTableView* table)
    {
        return qobject_cast<MyRankCell*>(table->cellForRow(kit::IndexPath::forRow(0, 0)));
    }
    // The empty picture counts as shown only while the table's image view is attached directly to
    // the table.
    static bool showsEmptyPicture(KXTableView* table) { return table->imageView()->superview() == table; }
};

TEST_F(Rankings, RowsShowPlaceMedalAmountAndKeyBadge)
{
    signInNew("看榜的人");
    QJsonArray games;
    // One key value per row: "0", empty, absent, then "3"; only the fourth row, with a real count,
    // should get a badge.
    const QJsonValue keys[] = {"0", "", QJsonValue(QJsonValue::Undefined), "3"};
    for (int i = 0; i < 4; ++i) {
        QJsonObject item{{"member_id", 20001 + i}, {"member_nick", QStringLiteral("玩家%1").arg(i + 1)},
                         {"day_ranking", i == 0 ? 12345 : 900 - i}};
        if (!keys[i].isUndefined())
            item.insert("luckykey", keys[i]);
        games.append(item);
    }
    devserver::HttpServer::Script board;
    // A gift_ranking of -1 with an empty gift_list leaves the own gift row unranked and the gift
    // page showing its empty picture.
    board.value = QJsonObject{{"game_ranking", 7}, {"game_amount", 12345}, {"gift_ranking", -1}, {"gift_amount", 0},
                              {"game_list", games}, {"gift_list", QJsonArray()}};
    server().script("leaderboard", board);
    RankScene* scene = open();
    KXTableView* game = scene->gameTable();
    KXTableView* gift = scene->giftTable();

    ASSERT_EQ(game->numberOfRows(1), 4);
    struct Expected {
        bool medal;
        QString place;
        bool badge;
    };
    // The first three places show a medal and no number; the fourth shows "NO.4" and the key
    // badge.
    const Expected expected[] = {{true, "", false}, {true, "", false}, {true, "", false}, {false, "NO.4", true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        NewRankCell* cell = row(game, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->imgRank()->isHidden(), !expected[i].medal);
        EXPECT_EQ(cell->lblNo()->isHidden(), expected[i].medal);
        if (!expected[i].medal) {
            EXPECT_EQ(cell->lblNo()->text(), expected[i].place);
        }
        EXPECT_EQ(cell->viewKey()->isHidden(), !expected[i].badge);
    }
    EXPECT_EQ(row(game, 3)->lblKey()->text(), "+3 ");
    // The same amount: the coin format in a list row, plain digits in the own row.
    EXPECT_EQ(row(game, 0)->lblNum()->text(), "1.234万");
    EXPECT_EQ(own(game)->lblNum()->text(), "12345");
    EXPECT_EQ(own(game)->lblRank()->text(), "NO.7");
    EXPECT_EQ(own(game)->lblType()->text(), "盈收");
    EXPECT_EQ(own(gift)->lblRank()->text(), "未上榜");
    EXPECT_EQ(own(gift)->lblType()->text(), "打赏");
    EXPECT_EQ(gift->numberOfRows(1), 0);
    EXPECT_TRUE(showsEmptyPicture(gift));
    EXPECT_FALSE(showsEmptyPicture(game));
    // The first request of a fresh scene sends lastupdate 0.
    EXPECT_EQ(lastCall("leaderboard").value("lastupdate").toInt(), 0);
}

TEST_F(Rankings, PullingEitherPageRefreshesBothAndAFailureKeepsTheLists)
{
    const QString me = signInNew("后来居上");
    const QString a = world()->addUser("13711110001", "甲", 0).id;
    const QString b = world()->addUser("13711110002", "乙", 0).id;
    desk()->addDayAmount(devserver::MyTabDesk::Board::Game, a, 500);
    desk()->addDayAmount(devserver::MyTabDesk::Board::Game, b, 300);
    desk()->addDayAmount(devserver::MyTabDesk::Board::Gift, b, 80);
    RankScene* scene = open();
    KXTableView* game = scene->gameTable();
    KXTableView* gift = scene->giftTable();
    // The new user has no amount yet, so he is not on the board.
    EXPECT_EQ(own(game)->lblRank()->text(), "未上榜");
    const int gameRows = game->numberOfRows(1);
    // Other users of the world may rank above them, so a and b are found from the end: 500 before
    // 300.
    EXPECT_EQ(row(game, gameRows - 2)->lblName()->text(), "甲");
    EXPECT_EQ(row(game, gameRows - 1)->lblName()->text(), "乙");

    // With 400 the user lands between a and b, so in the new list of gameRows + 1 rows he is
    // second to last, at place gameRows.
    desk()->addDayAmount(devserver::MyTabDesk::Board::Game, me, 400);
    desk()->addDayAmount(devserver::MyTabDesk::Board::Gift, me, 5000);
    // Only the gift page is pulled, yet one request refills both pages, which is why the game
    // page's own row changes.
    PullRefreshHelper::start_header_refresh(gift);
    ASSERT_TRUE(waitFor([&] { return own(game)->lblRank()->text() != "未上榜"; }));
    EXPECT_EQ(own(game)->lblRank()->text(), QStringLiteral("NO.%1").arg(gameRows));
    // 5000 outranks b's 80, so the user tops the gift board.
    EXPECT_EQ(own(gift)->lblRank()->text(), "NO.1");
    EXPECT_EQ(row(gift, 0)->lblName()->text(), "后来居上");
    EXPECT_FALSE(gift->refreshHeader()->isRefreshing());

    devserver::HttpServer::Script broken;
    broken.code = 500;
    broken.message = "排行榜维护中";
    server().script("leaderboard", broken);
    const int calls = int(callsTo("leaderboard").size());
    PullRefreshHelper::start_header_refresh(game);
    // A failed request is awaited, then exactly one more leaderboard call is expected.
    ASSERT_TRUE(waitFor([&] { return scene->sceneModel()->rankRequest->failed(); }));
    step(100);
    EXPECT_EQ(int(callsTo("leaderboard").size()), calls + 1);
    EXPECT_FALSE(game->refreshHeader()->isRefreshing());
    // After the failure both the own row and the gift list still show the last good answer.
    EXPECT_EQ(own(gift)->lblRank()->text(), "NO.1");
    EXPECT_EQ(gift->numberOfRows(1), 2); // the two who gave today
}

TEST_F(Rankings, SegmentAndPageStayInStep)
{
    signInNew("翻页的人");
    RankScene* scene = open();
    const qreal width = scene->view()->width();
    kit::ScrollView* pages = scene->scrollView();
    const QPointF middle = pages->convertPoint(QPointF(width / 2, pages->height() / 2), m_window.get());
    // A 240-pixel leftward drag in 6 steps pages from the game page to the gift page.
    m_window->drag(middle + QPointF(120, 0), middle - QPointF(120, 0), 6);
    step(1500);
    EXPECT_EQ(pages->contentOffset(), QPointF(width, 0));
    EXPECT_EQ(scene->segCon()->selectedIndex(), 1);
    // lists() follows the page shown, here the gift table's.
    EXPECT_EQ(scene->lists(), scene->listsWithTableView(scene->giftTable()));

    tap(scene->segCon()->segmentsArray().at(0));
    step(1000);
    EXPECT_EQ(pages->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(scene->segCon()->selectedIndex(), 0);
}

TEST_F(Rankings, AvatarTapsOpenTheUserCardThroughOneManager)
{
    kit::LayoutRegistry::registerClass(RankScene::kUserCardClass, [] { return new RankingsTestUserCard; });
    RankingsTestUserCard::made = 0;
    RankingsTestUserCard::notInLiveRoom.clear();
    RankingsTestUserCard::requested.clear();
    const QString me = signInNew("点头像");
    const QString other = world()->addUser("13711110003", "被点的人", 0).id;
    // A very large amount puts this user in the first game row.
    desk()->addDayAmount(devserver::MyTabDesk::Board::Game, other, 99999999);
    RankScene* scene = open();

    tap(row(scene->gameTable(), 0)->userView());
    tap(own(scene->gameTable())->userView());
    // Two taps share one card: it is built and told it is outside a live room only once, then
    // asked for each tapped user in tap order.
    EXPECT_EQ(RankingsTestUserCard::made, 1);
    EXPECT_EQ(RankingsTestUserCard::notInLiveRoom, QList<bool>({true}));
    EXPECT_EQ(RankingsTestUserCard::requested, QStringList({other, me}));
    EXPECT_EQ(scene->userCardManager()->parent(), scene);
}

} // namespace RankingsTestCases

#include "RankingsTest.moc"
