/*
 * Checks the ranking list beside a game: its title and rows for winners and bettors, a name cut to
 * fit an 80-point column, a scroll bar once more players follow than fit, and a tap on a row
 * posting that player's id. The fixture builds each view and its UserRank entries under m_root, so
 * the root owns them. The last test shows that the view keeps its own copies of the entries,
 * because the record that carried them is destroyed before the rows are read.
 */
#include "Game/Framework/GameViewsFixture.h"

#include "Game/Framework/GameRankCell.h"
#include "Game/Framework/BetResult.h"
#include "Game/Framework/GameRankView.h"
#include "kit/ModelMapping.h"
#include "Utils/Tools.h"
#include "kit/ImageCache.h"
#include "kit/NotificationCenter.h"

#include <gtest/gtest.h>
#include <vector>

namespace RankViewTestCases {

// make, ranks and cell hold the setup that every ranking test shares.
class RankView : public GameViewsFixture {
protected:
    GameRankView* make()
    {
        // The view is parented to m_root when it is built, so no addSubview call is needed.
        auto* view = new GameRankView(QRectF(10, 100, 120, 200), m_root);
        return view;
    }
    // Ids start at 9000000001, past 32 bits, and chips fall by one per row, so row 0 holds 120000
    // and row 4 holds 119996, matching the order of a ranking.
    QList<UserRank*> ranks(int n)
    {
        QList<UserRank*> list;
        for (int i = 0; i < n; ++i) {
            auto* rank = new UserRank(m_root);
            rank->user_id = 9000000001LL + i;
            rank->user_name = QStringLiteral("玩家%1").arg(i + 1);
            rank->user_chips = 120000 - i;
            list.append(rank);
        }
        return list;
    }
    // Gives null for a row that has no built cell, so callers assert before they use it.
    static GameRankCell* cell(GameRankView* view, int row)
    {
        return static_cast<GameRankCell*>(view->rankTableView()->cellForRow(kit::IndexPath::forRow(row, 0)));
    }
};

TEST_F(RankView, WinnersAndBettors)
{
    GameRankView* view = make();
    // With an empty list the title is hidden and the table has no rows.
    view->refreshRankList({});
    EXPECT_TRUE(view->titleLabel()->isHidden());
    EXPECT_EQ(view->rankTableView()->numberOfRows(0), 0);

    const QList<UserRank*> list = ranks(5);
    struct Case {
        bool win;
        QString title;
        QColor titleColor;
        std::vector<QColor> borders;
    };
    const QColor gold(251, 157, 39), blue(28, 164, 252), green(30, 194, 123);
    // Winners get gold, blue and green borders for the first three places and green after that;
    // for bettors every border is green.
    for (const Case& c : {Case{true, QStringLiteral("大赢家"), QColor(254, 196, 50), {gold, blue, green, green, green}},
                          Case{false, QStringLiteral("竞猜榜"), green, {green, green, green, green, green}}}) {
        SCOPED_TRACE(c.win);
        view->setWin(c.win);
        view->refreshRankList(list);
        kit::View::layoutPendingViews();
        EXPECT_FALSE(view->titleLabel()->isHidden());
        EXPECT_EQ(view->titleLabel()->text(), c.title);
        EXPECT_EQ(view->titleLabel()->textColor(), c.titleColor);
        ASSERT_EQ(view->rankTableView()->numberOfRows(0), 5);
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(row);
            GameRankCell* rowCell = cell(view, row);
            ASSERT_NE(rowCell, nullptr);
            EXPECT_EQ(rowCell->icon()->borderColor(), c.borders[row]);
            // Only places 1 to 3 show a medal: rows 0 to 2 use game_rank_1 to game_rank_3.
            EXPECT_EQ(rowCell->rankView()->isHidden(), row >= 3);
            if (row < 3) {
                EXPECT_EQ(rowCell->rankView()->image().cacheKey(),
                          kit::ImageCache::imageNamed(QStringLiteral("game_rank_%1").arg(row + 1)).cacheKey());
            }
            EXPECT_EQ(rowCell->nameLabel()->text(), QStringLiteral("玩家%1").arg(row + 1));
            // The expected text comes from Tools::formattedCoinString, so the check follows the
            // app's own coin format.
            EXPECT_EQ(rowCell->chipsLabel()->text(), Tools::formattedCoinString(120000 - row));
        }
    }
    EXPECT_EQ(view->rankTableView()->rectForRow(kit::IndexPath::forRow(0, 0)).height(), GameRankCell::kHeight);
}

TEST_F(RankView, ALongNameEndsAtTheColumnsEdge)
{
    // The board's ranking column is 80 points wide: name and coins keep inside it, a long name cut short.
    auto* view = new GameRankView(QRectF(0, 0, 80, 200), m_root);
    QList<UserRank*> list = ranks(1);
    // The name is too long for the column, so the label has to cut it short.
    list.first()->user_name = QStringLiteral("夜空中最亮的星星");
    view->refreshRankList(list);
    kit::View::layoutPendingViews();
    GameRankCell* rowCell = cell(view, 0);
    ASSERT_NE(rowCell, nullptr);
    for (kit::Label* label : {rowCell->nameLabel(), rowCell->chipsLabel()})
        EXPECT_LE(label->frame().right(), 80);
    // The first visible line ends in U+2026, the ellipsis, which shows the name was cut rather
    // than wrapped or spilling past the column.
    EXPECT_TRUE(rowCell->nameLabel()->visibleLines().value(0).endsWith(QChar(0x2026)));
}

// The list shows whole rows, each row's avatar within it (so the last one in sight is not cut at the list's
// edge); when more players follow than are in sight, a scroll bar beside the list says so and follows it.
TEST_F(RankView, WholeRowsAndAScrollBarWhenMoreFollow)
{
    // The flop-card board's ranking at 320x480: room for three rows under the title.
    auto* view = new GameRankView(QRectF(0, 0, 80, 130), m_root);
    kit::TableView* table = view->rankTableView();
    // A 130-point view leaves exactly three row heights for the table under the title.
    ASSERT_EQ(table->height(), 3 * GameRankCell::kHeight);
    kit::View* thumb = view->scrollBar()->thumb();

    view->refreshRankList(ranks(3));
    kit::View::layoutPendingViews();
    // Three rows fill the table exactly, so no thumb shows.
    EXPECT_TRUE(thumb->isHidden());
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        GameRankCell* rowCell = cell(view, row);
        ASSERT_NE(rowCell, nullptr);
        const QRectF avatar = rowCell->icon()->frame();
        EXPECT_GE(avatar.top(), 0);
        // The avatar must fit inside its own row, so the last row in sight is not clipped at the
        // list's edge.
        EXPECT_LE(avatar.bottom(), rowCell->contentView()->height());
    }

    view->refreshRankList(ranks(4));
    kit::View::layoutPendingViews();
    ASSERT_FALSE(thumb->isHidden());
    EXPECT_FALSE(view->scrollBar()->track()->isHidden());
    // The thumb's length is the share in sight: 3 of 4 rows, so three quarters of the table
    // height.
    EXPECT_DOUBLE_EQ(thumb->height(), table->height() * 3 / 4);
    EXPECT_DOUBLE_EQ(thumb->frame().top(), table->frame().top());
    EXPECT_GT(thumb->frame().left(), table->frame().right());
    // Scrolled to the end, the thumb's bottom meets the table's bottom.
    table->setContentOffset(table->maximumContentOffset());
    EXPECT_DOUBLE_EQ(thumb->frame().bottom(), table->frame().bottom());

    view->refreshRankList({});
    // Emptying the list hides the thumb again.
    EXPECT_TRUE(thumb->isHidden());
}

TEST_F(RankView, TapAsksForTheUsersCard)
{
    GameRankView* view = make();
    view->refreshRankList(ranks(3));
    kit::View::layoutPendingViews();
    std::vector<QString> asked;
    QObject context;
    // The observer is tied to context, so it goes away when the test ends.
    kit::NotificationCenter::defaultCenter().addObserver(&context, GameRankView::kShowUserInfoNotification,
                                                         [&asked](const kit::Notification& n) { asked.push_back(n.object.toString()); });
    // Row 1 holds id 9000000001 + 1, which the notification carries as a string.
    tapOn(cell(view, 1));
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("9000000002")});
    // Half a second after the tap, the row is no longer selected.
    advance(500);
    EXPECT_FALSE(view->rankTableView()->indexPathForSelectedRow().isValid());
}

// The round handlers map a reply into a record of their own and hand its ranking on: the rows and the taps
// must still have every entry once that record is gone.
TEST_F(RankView, RowsOutliveTheRecordThatCarriedThem)
{
    GameRankView* view = make();
    {
        BetResult record;
        kit::ModelMapping::fill(&record, QVariantMap{{"user_id", 7},
                                                     {"leaderboard_list", QVariantList{
                                                          QVariantMap{{"user_id", 9000000007LL}, {"user_name", "小七"}, {"user_chips", 700}},
                                                          QVariantMap{{"user_id", 9000000008LL}, {"user_name", "小八"}, {"user_chips", 800}}}}});
        ASSERT_EQ(record.leaderboard_list.size(), 2);
        // This passes the record's own list, so the view must keep copies that outlive it.
        view->refreshRankList(record.leaderboard_list);
    }
    kit::View::layoutPendingViews();
    ASSERT_EQ(view->rankTableView()->numberOfRows(0), 2);
    EXPECT_EQ(cell(view, 1)->nameLabel()->text(), QStringLiteral("小八"));
    EXPECT_EQ(cell(view, 1)->chipsLabel()->text(), Tools::formattedCoinString(800));
    std::vector<QString> asked;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(&context, GameRankView::kShowUserInfoNotification,
                                                         [&asked](const kit::Notification& n) { asked.push_back(n.object.toString()); });
    tapOn(cell(view, 0));
    // After the record is gone, a tap on row 0 still gives the first entry's id.
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("9000000007")});

    // A new list replaces the copies; an empty one leaves no rows.
    view->refreshRankList({});
    EXPECT_EQ(view->rankTableView()->numberOfRows(0), 0);
    // An empty list clears both the table and the copies the view holds.
    EXPECT_TRUE(view->rankList().isEmpty());
}

} // namespace RankViewTestCases
