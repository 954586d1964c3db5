#include "My/Test/TestRankCellViewController.h"

#include "App/ScreenshotRecords.h"
#include "Http/RankItem.h"
#include "My/Rank/RankCell.h"

#include "kit/Label.h"

namespace TestRankCellViewControllerDetail {

struct Player {
    const char* nick;
    qint64 amount;
    const char* keys;
};
// People of the screens' world (the viewer and the anchor among them), each with his own face and level.
constexpr Player kPlayers[] = {{"大海", 1288000, "12"}, {"小鱼儿", 566000, "8"}, {"主播糖糖", 123456, "5"},
                               {"小明", 56789, "2"},    {"幸运儿", 9800, "0"},   {"Lucky_88", 120, ""}};

} // namespace TestRankCellViewControllerDetail

TestRankCellViewController::TestRankCellViewController(QObject* parent) : kit::ViewController(parent)
{
    using namespace TestRankCellViewControllerDetail;
    for (const TestRankCellViewControllerDetail::Player& player : kPlayers) {
        const QString nick = QString::fromUtf8(player.nick);
        ScreenshotRecords::Person person = ScreenshotRecords::person(nick);
        if (nick == ScreenshotRecords::kAnchorName)
            person = {ScreenshotRecords::kAnchorId, nick, ScreenshotRecords::kAnchorAvatar, ScreenshotRecords::kAnchorLevel};
        auto* item = new RankItem(this);
        item->member_id = person.id.toLongLong();
        item->member_nick = nick;
        // Faces of the resource host.
        item->member_avstar = person.avatar;
        item->member_level = person.level.toLongLong();
        item->day_ranking = player.amount;
        item->luckykey = QString::fromLatin1(player.keys);
        m_items.append(item);
    }
}

TestRankCellViewController::~TestRankCellViewController()
{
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
    m_tableView->setFrame(view()->bounds());
}

int TestRankCellViewController::numberOfRows(kit::TableView*, int)
{
    return int(m_items.size());
}

kit::TableViewCell* TestRankCellViewController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    const QString identifier = indexPath.row < kTopRows ? RankCell::kTopIdentifier : RankCell::kNormalIdentifier;
    auto* cell = qobject_cast<RankCell*>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new RankCell(identifier);
    cell->lblRank()->setText(QStringLiteral("NO.%1").arg(indexPath.row + 1));
    cell->setItem(m_items.value(indexPath.row));
    return cell;
}

double TestRankCellViewController::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    return RankCell::kRowHeight;
}
