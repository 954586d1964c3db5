#pragma once
#include "Http/ChongZhiModel.h"
#include "My/Account/RecordListTableView.h"
#include "My/ChongZhi/PendingRecharges.h"

#include <QPointer>

// The money records of the account page: an anchor's withdrawals ("apply_cash_log", rows 54 points high) or a
// viewer's recharges ("pay_log", rows 64 points high), below the viewer's recharges still being processed.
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

    // A viewer's recharges still being processed (PendingRecharges) come first, one row each; the records
    // follow.
    using RecordListTableView::cellForRow;
    using RecordListTableView::numberOfRows;
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    HMFetchModel* fetchModel() override;

private:
    void reloadPending();

    QPointer<ChongZhiModel> m_chongZhiModel;
    QList<PendingRecharges::Item> m_pending;
};
