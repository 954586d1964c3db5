#include "My/Account/GetMoneyTableView.h"

#include "Http/ChongZhiModel.h"
#include "My/Account/AccountRole.h"
#include "My/Account/GetMoneyTableViewCell.h"

GetMoneyTableView::GetMoneyTableView(const QRectF& frame, kit::TableViewStyle style, kit::View* superview)
    : RecordListTableView(frame, style, superview)
{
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
    cell->set_date(qobject_cast<ChongZhiModel*>(recordAt(indexPath.row)));
    return cell;
}
