/*
 * Shows the leaderboard row on test data. The constructor turns the day's game ranking from
 * ScreenshotRecords into RankItem objects parented to this controller. viewDidLoad builds a plain
 * table without separators over the whole view and makes this controller its data source and
 * delegate. Every row gets the same height and a one-based "NO." label, and the first kTopRows
 * rows use RankCell's top reuse identifier.
 */
#include "My/Test/TestRankCellViewController.h"

#include "App/ScreenshotRecords.h"
#include "Http/RankItem.h"
#include "My/Rank/RankCell.h"

#include "kit/Label.h"

TestRankCellViewController::TestRankCellViewController(QObject* parent) : kit::ViewController(parent)
{
    // The day's game ranking of the screens' world, as the rankings tab lists it: the same people with their
    // own faces and levels, the viewer among them at his place with his winnings.
    for (const ScreenshotRecords::Ranked& row : ScreenshotRecords::dayGameRanking()) {
        auto* item = new RankItem(this);
        // The record holds the id and level as text; toLongLong gives 0 when the text is not a
        // number.
        item->member_id = row.person.id.toLongLong();
        item->member_nick = row.person.name;
        // Faces of the resource host.
        item->member_avstar = row.person.avatar;
        item->member_level = row.person.level.toLongLong();
        item->day_ranking = row.amount;
        // The lucky-key count is stored on the item as text.
        item->luckykey = QString::number(row.luckyKeys);
        m_items.append(item);
    }
}

TestRankCellViewController::~TestRankCellViewController()
{
    // The table's data source and delegate are cleared, so the table holds no pointer to this
    // controller once it is destroyed.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void TestRankCellViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(QColor(232, 232, 229));
    m_tableView = new kit::TableView(view()->bounds(), kit::TableViewStyle::Plain, view());
    m_tableView->setBackgroundColor(QColor(232, 232, 229));
    m_tableView->setSeparatorStyle(kit::TableViewSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void TestRankCellViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    // This relies on viewDidLoad having made the table; after it, the table is stretched to the
    // view's bounds on every layout pass.
    m_tableView->setFrame(view()->bounds());
}

int TestRankCellViewController::numberOfRows(kit::TableView*, int)
{
    return int(m_items.size());
}

kit::TableViewCell* TestRankCellViewController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // Rows 0 to 2 take the top identifier; row 3 and every row after it take the normal one.
    const QString identifier = indexPath.row < kTopRows ? RankCell::kTopIdentifier : RankCell::kNormalIdentifier;
    auto* cell = qobject_cast<RankCell*>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new RankCell(identifier);
    // The label is one-based: row 0 reads "NO.1".
    cell->lblRank()->setText(QStringLiteral("NO.%1").arg(indexPath.row + 1));
    // value() gives a null item for a row outside the list instead of failing.
    cell->setItem(m_items.value(indexPath.row));
    return cell;
}

double TestRankCellViewController::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    return RankCell::kRowHeight;
}
