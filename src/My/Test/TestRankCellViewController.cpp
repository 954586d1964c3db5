#include "My/Test/TestRankCellViewController.h"

#include "Http/RankItem.h"
#include "My/Rank/RankCell.h"

#include "kit/Label.h"

namespace TestRankCellViewControllerDetail {

struct Player {
    const char* nick;
    qint64 level;
    qint64 amount;
    const char* keys;
};
constexpr Player kPlayers[] = {{"金牌玩家", 9, 1288000, "12"}, {"小鱼儿", 7, 566000, "8"}, {"糖糖", 6, 123456, "5"},
                               {"观众小王", 4, 56789, "2"},     {"路人甲", 2, 9800, "0"},  {"新来的", 1, 120, ""}};

} // namespace TestRankCellViewControllerDetail

TestRankCellViewController::TestRankCellViewController(QObject* parent) : kit::ViewController(parent)
{
    using namespace TestRankCellViewControllerDetail;
    qint64 id = 20001;
    int face = 0;
    for (const TestRankCellViewControllerDetail::Player& player : kPlayers) {
        auto* item = new RankItem(this);
        item->member_id = id++;
        item->member_nick = QString::fromUtf8(player.nick);
        // Stand-in faces of the resource host.
        item->member_avstar = QStringLiteral("avatar/pool-%1.png").arg(face++);
        item->member_level = player.level;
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
