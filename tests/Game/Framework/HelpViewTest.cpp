#include "Game/Framework/GameViewsFixture.h"

#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/HistoryCell.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"

#include <QJsonArray>
#include <cmath>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace HelpViewTestCases {

class HelpView : public GameViewsFixture {
protected:
    FlopCardHelpView* make()
    {
        auto* view = KXView::create<FlopCardHelpView>(QRectF(0, 300, 375, 300));
        m_root->addSubview(view);
        kit::View::layoutPendingViews();
        return view;
    }
    static bool tableShown(FlopCardHelpView* v) { return !v->tableView()->isHidden(); }
    static bool helpShown(FlopCardHelpView* v) { return !v->helpTextView()->isHidden(); }
};

TEST_F(HelpView, TabsAndTheirPanes)
{
    FlopCardHelpView* view = make();
    EXPECT_EQ(view->containerView()->center(), view->boundsCenter());
    EXPECT_FALSE(view->needCellLines());
    EXPECT_FALSE(view->needNewIcon());
    EXPECT_TRUE(view->needHistory());
    EXPECT_TRUE(view->needHelp());
    EXPECT_EQ(view->selectIndex(), 0);
    EXPECT_TRUE(tableShown(view));
    EXPECT_FALSE(helpShown(view));
    EXPECT_EQ(view->historyBtn()->currentTitleColor(), QColor(Qt::white));
    EXPECT_EQ(view->helpBtn()->currentTitleColor(), FlopCardHelpViewButton::normalTitleColor());
    EXPECT_FALSE(view->historyBtn()->currentBackgroundImage().isNull());
    EXPECT_TRUE(view->helpBtn()->currentBackgroundImage().isNull());

    tapOn(view->helpBtn());
    EXPECT_EQ(view->selectIndex(), 1);
    EXPECT_FALSE(tableShown(view));
    EXPECT_TRUE(helpShown(view));
    view->setSelectIndex(5);
    EXPECT_FALSE(tableShown(view));
    EXPECT_FALSE(helpShown(view));

    // Without the help tab (after it was chosen), the history shows.
    view->setSelectIndex(1);
    view->setNeedHelp(false);
    EXPECT_TRUE(view->helpBtn()->isHidden());
    EXPECT_EQ(view->selectIndex(), 0);
    EXPECT_TRUE(tableShown(view));

    // Help only: the help tab in the history tab's place, its text shown in white.
    FlopCardHelpView* helpOnly = make();
    const QPointF historyPlace = helpOnly->historyBtn()->center();
    helpOnly->setNeedHistory(false);
    helpOnly->setHelpText(QStringLiteral("1、规则\n2、更多规则"));
    EXPECT_TRUE(helpOnly->historyBtn()->isHidden());
    EXPECT_EQ(helpOnly->helpBtn()->center(), historyPlace);
    EXPECT_TRUE(helpShown(helpOnly));
    EXPECT_EQ(helpOnly->helpTextLabel()->text(), QStringLiteral("1、规则\n2、更多规则"));
    EXPECT_EQ(helpOnly->helpTextLabel()->textColor(), QColor(Qt::white));
    EXPECT_EQ(kit::Font::size(helpOnly->helpTextLabel()->font()), 14);
}

TEST_F(HelpView, HistoryRows)
{
    FlopCardHelpView* view = make();
    view->setNeedNewIcon(true);
    view->setNeedCellLines(true);
    const QVariantList records =
        QJsonDocument::fromJson("[[1, 2, 3], [4, 5], [[4, 1], 6, 2]]").array().toVariantList();
    view->setRecords(records);
    kit::View::layoutPendingViews();
    ASSERT_EQ(view->tableView()->numberOfRows(0), 3);

    auto cell = [view](int row) {
        return static_cast<HistoryCell*>(view->tableView()->cellForRow(kit::IndexPath::forRow(row, 0)));
    };
    auto logo = [](int value) { return kit::ImageCache::imageNamed(QStringLiteral("card_logo_%1").arg(value)).cacheKey(); };
    ASSERT_TRUE(cell(0) && cell(1) && cell(2));
    EXPECT_FALSE(cell(0)->newestIcon()->isHidden());
    EXPECT_TRUE(cell(1)->newestIcon()->isHidden());
    EXPECT_FALSE(cell(0)->lines().first()->isHidden());
    EXPECT_EQ(cell(0)->resultImageViews().at(2)->image().cacheKey(), logo(3));
    EXPECT_TRUE(cell(1)->resultImageViews().at(2)->isHidden()); // two values, three logos
    EXPECT_EQ(cell(2)->resultImageViews().at(0)->image().cacheKey(), logo(4)); // a list counts by its first value
    // The rows fill the table, so the last one in sight is whole, and each is as high as its logos need.
    const qreal rowHeight = view->tableView()->rectForRow(kit::IndexPath::forRow(1, 0)).height();
    const qreal rowsInSight = view->tableView()->height() / rowHeight;
    EXPECT_NEAR(rowsInSight, std::round(rowsInSight), 1e-6);
    EXPECT_GE(rowHeight, HistoryCell::kMinHeight);

    // Without the flags: no lines, no newest mark. An empty list does not reload.
    view->setNeedNewIcon(false);
    view->setNeedCellLines(false);
    view->setRecords(records);
    kit::View::layoutPendingViews();
    EXPECT_TRUE(cell(0)->newestIcon()->isHidden());
    EXPECT_TRUE(cell(0)->lines().first()->isHidden());
    view->setRecords({});
    kit::View::layoutPendingViews();
    EXPECT_EQ(view->tableView()->numberOfRows(0), 3);
}

// When more rounds follow than the history shows (or more of the rules than the help text shows), a scroll
// bar beside them says so and follows them as they scroll; with all in sight, or on the other tab, none shows.
TEST_F(HelpView, AScrollBarSaysThatMoreFollow)
{
    FlopCardHelpView* view = make();
    kit::TableView* table = view->tableView();
    const int inSight = int(std::lround(table->height() / view->rowHeight()));
    ASSERT_GE(inSight, 2);
    kit::View* historyThumb = view->historyScrollBar()->thumb();
    QVariantList records;
    for (int i = 0; i < inSight; ++i)
        records.append(QVariant(QVariantList{1, 2, 3}));
    view->setRecords(records);
    kit::View::layoutPendingViews();
    EXPECT_TRUE(historyThumb->isHidden());

    records.append(QVariant(QVariantList{4, 5, 6}));
    records.append(QVariant(QVariantList{4, 5, 6}));
    view->setRecords(records);
    kit::View::layoutPendingViews();
    ASSERT_FALSE(historyThumb->isHidden());
    EXPECT_NEAR(historyThumb->height(), table->height() * inSight / (inSight + 2), 0.01);
    EXPECT_DOUBLE_EQ(historyThumb->frame().top(), table->frame().top());
    EXPECT_GT(historyThumb->frame().left(), table->frame().right());
    EXPECT_LE(historyThumb->frame().right(), view->containerView()->width());
    table->setContentOffset(table->maximumContentOffset());
    EXPECT_NEAR(historyThumb->frame().bottom(), table->frame().bottom(), 0.01);

    // On the help tab the history's bar goes; a help text longer than its pane has its own.
    kit::View* helpThumb = view->helpScrollBar()->thumb();
    view->setHelpText(QStringLiteral("1、规则"));
    tapOn(view->helpBtn());
    EXPECT_TRUE(historyThumb->isHidden());
    EXPECT_TRUE(helpThumb->isHidden());
    QStringList rules;
    for (int i = 1; i <= 30; ++i)
        rules << QStringLiteral("%1、每一局的规则都写在这里").arg(i);
    view->setHelpText(rules.join(u'\n'));
    EXPECT_FALSE(helpThumb->isHidden());
    tapOn(view->historyBtn());
    EXPECT_TRUE(helpThumb->isHidden());
    EXPECT_FALSE(historyThumb->isHidden());
}

TEST_F(HelpView, TapsAnywhereClose)
{
    FlopCardHelpView* view = make();
    view->setRecords(QJsonDocument::fromJson("[[1, 2, 3]]").array().toVariantList());
    view->setHelpText(QStringLiteral("规则"));
    kit::View::layoutPendingViews();
    // No close action: nothing happens.
    tapOn(view->containerView());
    int closes = 0;
    view->closeBlock = [&closes](FlopCardHelpView*) { ++closes; };
    tapOn(view->closeBtn());
    EXPECT_EQ(closes, 1);
    tapOn(view->containerView());
    EXPECT_EQ(closes, 2);
    tapOn(view->tableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
    EXPECT_EQ(closes, 3);
    EXPECT_FALSE(view->tableView()->indexPathForSelectedRow().isValid());
    view->setSelectIndex(1);
    tapOn(view->helpTextLabel());
    EXPECT_EQ(closes, 4);
    // The tabs keep their own taps.
    tapOn(view->historyBtn());
    EXPECT_EQ(closes, 4);
    EXPECT_EQ(view->selectIndex(), 0);
}

} // namespace HelpViewTestCases
