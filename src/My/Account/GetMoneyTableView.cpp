/*
 * Lists withdrawal or recharge records. For a viewer it also shows, as extra rows ahead of the
 * fetched records, recharges that PendingRecharges still waits on. takeWaiting compares the last
 * known waiting list with the current one. An order that dropped out moves to m_settling and stays
 * there until the next sent refresh has ended, so its row does not vanish before its server record
 * arrives. numberOfRows rebuilds m_pending, and cellForRow depends on it: rows before
 * m_pending.size() are pending items, and the rest map to records.
 */
#include "My/Account/GetMoneyTableView.h"

#include "Http/ChongZhiModel.h"
#include "My/Account/AccountRole.h"
#include "My/Account/GetMoneyTableViewCell.h"

#include "kit/NotificationCenter.h"

#include <algorithm>

GetMoneyTableView::GetMoneyTableView(const QRectF& frame, kit::TableViewStyle style, kit::View* superview)
    : RecordListTableView(frame, style, superview)
{
    kit::NotificationCenter::defaultCenter().addObserver(this, PendingRecharges::kChangedNotification,
                                                         [this](const kit::Notification&) {
                                                             // One that stopped waiting: its record is asked for.
                                                             if (takeWaiting())
                                                                 requestData();
                                                             else
                                                                 reloadData();
                                                         });
    // Only seeds m_waiting, because m_waiting is still empty and nothing can have left.
    takeWaiting();
}

bool GetMoneyTableView::takeWaiting()
{
    // An anchor's waiting list is always empty.
    const QList<PendingRecharges::Item> now =
        AccountRole::isAnchor() ? QList<PendingRecharges::Item>() : PendingRecharges::ofSignedInAccount();
    bool left = false;
    for (const PendingRecharges::Item& item : std::as_const(m_waiting)) {
        const bool stillWaiting = std::any_of(now.cbegin(), now.cend(), [&](const PendingRecharges::Item& n) {
            return n.orderId == item.orderId;
        });
        // An order has left when no current item shares its orderId, and one with an empty id is
        // never settled. It is kept until refresh number m_refreshesSent + 1 ends: with 3 sent, it
        // stays until the fourth has ended.
        if (!stillWaiting && !item.orderId.isEmpty()) {
            m_settling.append({item, m_refreshesSent + 1});
            left = true;
        }
    }
    m_waiting = now;
    return left;
}

QList<PendingRecharges::Item> GetMoneyTableView::pendingRows() const
{
    QList<PendingRecharges::Item> rows = m_waiting;
    for (const Settling& s : m_settling)
        rows.append(s.item);
    // A pending row is dropped once a fetched record has the same order_id, so an order never
    // shows twice. Rows without an order id always stay.
    rows.removeIf([this](const PendingRecharges::Item& item) {
        if (item.orderId.isEmpty())
            return false;
        for (const QVariant& v : data())
            if (const auto* record = qobject_cast<const ChongZhiModel*>(v.value<QObject*>());
                record && record->order_id == item.orderId)
                return true;
        return false;
    });
    return rows;
}

void GetMoneyTableView::requestData()
{
    // Updates the waiting list before counting this request, so an order that just left is kept
    // until this very refresh ends.
    takeWaiting();
    ++m_refreshesSent;
    // PendingRecharges is asked to check only while something is still waiting.
    if (!m_waiting.isEmpty())
        PendingRecharges::checkNow();
    RecordListTableView::requestData();
}

void GetMoneyTableView::refreshEnded()
{
    ++m_refreshesEnded;
    // Ends are counted apart from sends; an entry with untilRefresh 4 goes once the fourth refresh
    // has ended.
    m_settling.removeIf([this](const Settling& s) { return s.untilRefresh <= m_refreshesEnded; });
    reloadData();
}

int GetMoneyTableView::numberOfRows(kit::TableView* tableView, int section)
{
    const int records = RecordListTableView::numberOfRows(tableView, section);
    // m_pending is cached here for cellForRow, so the row count must be asked before the cells.
    m_pending = pendingRows();
    if (m_pending.isEmpty())
        return records;
    // Pending rows hide the empty-list picture even when there are no records.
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
    // The row height depends on the role, not on whether the row is pending.
    return AccountRole::isAnchor() ? kAnchorRowHeight : kViewerRowHeight;
}

kit::TableViewCell* GetMoneyTableView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<GetMoneyTableViewCell*>(tableView->dequeueReusableCell(GetMoneyTableViewCell::kIdentifier));
    if (!cell)
        cell = new GetMoneyTableViewCell();
    // For example, with 2 pending rows, row 3 shows record 1.
    if (indexPath.row < m_pending.size())
        cell->set_pending(m_pending.at(indexPath.row));
    else
        cell->set_date(qobject_cast<ChongZhiModel*>(recordAt(indexPath.row - int(m_pending.size()))));
    return cell;
}
