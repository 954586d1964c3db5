#pragma once
#include "Http/ChongZhiModel.h"
#include "My/Account/RecordListTableView.h"
#include "My/ChongZhi/PendingRecharges.h"

#include <QPointer>

// The money records of the account page: an anchor's withdrawals ("apply_cash_log", rows 54 points high) or a
// viewer's recharges ("pay_log", rows 64 points high), below the viewer's recharges still being processed.
//
// A recharge is one row: "处理中" while it waits, its record once the server lists it. A waiting recharge
// whose record the list holds already is not shown again; one that stopped waiting keeps its row until a
// refresh sent after that has ended, so that it is not gone before its record comes.
class GetMoneyTableView : public RecordListTableView {
    Q_OBJECT
public:
    static constexpr qreal kAnchorRowHeight = 54;
    static constexpr qreal kViewerRowHeight = 64;

    Q_INVOKABLE explicit GetMoneyTableView(const QRectF& frame = QRectF(),
                                           kit::TableViewStyle style = kit::TableViewStyle::Plain,
                                           kit::View* superview = nullptr);

    ChongZhiModel* chongZhiModel();

    // A refresh first has the server asked about the recharges still being processed, so that one it credited
    // meanwhile does not show twice.
    void requestData() override;

    // A viewer's recharges still being processed come first, one row each; the records follow.
    using RecordListTableView::cellForRow;
    using RecordListTableView::numberOfRows;
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    HMFetchModel* fetchModel() override;
    void refreshEnded() override;

private:
    struct Settling {
        PendingRecharges::Item item;
        int untilRefresh = 0;   // the refresh whose end takes the row away
    };
    // Takes the waiting recharges of now (PendingRecharges); true when one stopped waiting.
    bool takeWaiting();
    // The rows of recharges being processed: waiting or settling, less those whose record is listed.
    QList<PendingRecharges::Item> pendingRows() const;

    QPointer<ChongZhiModel> m_chongZhiModel;
    QList<PendingRecharges::Item> m_waiting;
    QList<Settling> m_settling;
    int m_refreshesSent = 0;
    int m_refreshesEnded = 0;
    // The rows of the last count (cells are asked for after it).
    QList<PendingRecharges::Item> m_pending;
};
