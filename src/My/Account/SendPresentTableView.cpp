/*
 * Gift record list built on RecordListTableView. It makes its PresentModel on first use and serves
 * it as the fetch model, shows a HUD message when a "more" fails, and hands each row's record to a
 * reused or new SendPresentTableViewCell.
 */
#include "My/Account/SendPresentTableView.h"

#include "Http/PresentModel.h"
#include "My/Account/SendPresentTableViewCell.h"
#include "Utils/ProgressHUD.h"

SendPresentTableView::SendPresentTableView(const QRectF& frame, kit::TableViewStyle style, kit::View* superview)
    : RecordListTableView(frame, style, superview)
{
    setRowHeight(kRowHeight);
}

PresentModel* SendPresentTableView::presentModel()
{
    // The model is parented to the view and made once. The QPointer becomes null if the model is
    // deleted, and the next call then makes a new one.
    if (!m_presentModel)
        m_presentModel = new PresentModel(this);
    return m_presentModel;
}

HMFetchModel* SendPresentTableView::fetchModel()
{
    return presentModel();
}

void SendPresentTableView::moreFailed()
{
    ProgressHUD::showInfo(kMoreFailed);
}

kit::TableViewCell* SendPresentTableView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<SendPresentTableViewCell*>(tableView->dequeueReusableCell(SendPresentTableViewCell::kIdentifier));
    if (!cell)
        cell = new SendPresentTableViewCell();
    // qobject_cast gives null for a record that is not a PresentModel, and set_date returns at
    // once on null.
    cell->set_date(qobject_cast<PresentModel*>(recordAt(indexPath.row)));
    return cell;
}
