#include "My/Account/GetMoneyTableView.h"

#include "Http/ChongZhiModel.h"
#include "My/Account/AccountRole.h"
#include "My/Account/GetMoneyTableViewCell.h"

#include "kit/NotificationCenter.h"

GetMoneyTableView::GetMoneyTableView(const QRectF& frame, kit::TableViewStyle style, kit::View* superview)
    : RecordListTableView(frame, style, superview)
{
    kit::NotificationCenter::defaultCenter().addObserver(this, PendingRecharges::kChangedNotification,
                                                         [this](const kit::Notification&) {
                                                             reloadPending();
                                                             reloadData();
                                                         });
    reloadPending();
}

void GetMoneyTableView::reloadPending()
{
    m_pending = AccountRole::isAnchor() ? QList<PendingRecharges::Item>() : PendingRecharges::ofSignedInAccount();
}

void GetMoneyTableView::requestData()
{
    reloadPending();
    if (!m_pending.isEmpty())
        PendingRecharges::checkNow();
    RecordListTableView::requestData();
}

int GetMoneyTableView::numberOfRows(kit::TableView* tableView, int section)
{
    const int records = RecordListTableView::numberOfRows(tableView, section);
    if (m_pending.isEmpty())
        return records;
    hideEmptyPicture();
    return records + int(m_pending.size());
}

ChongZhiModel* GetMoneyTableView::chongZhiModel()
{
    if (!m_chongZhiModel)
        m_chongZhiModel = new ChongZhiModel(this);
    return m_chongZhiModel;
}

HMFetchModel* GetMoneyTableView::fetchModel()
{
    return chongZhiModel();
}

double GetMoneyTableView::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    return AccountRole::isAnchor() ? kAnchorRowHeight : kViewerRowHeight;
}

kit::TableViewCell* GetMoneyTableView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<GetMoneyTableViewCell*>(tableView->dequeueReusableCell(GetMoneyTableViewCell::kIdentifier));
    if (!cell)
        cell = new GetMoneyTableViewCell();
    if (indexPath.row < m_pending.size())
        cell->set_pending(m_pending.at(indexPath.row));
    else
        cell->set_date(qobject_cast<ChongZhiModel*>(recordAt(indexPath.row - int(m_pending.size()))));
    return cell;
}
