#pragma once
#include "Http/ChongZhiModel.h"
#include "My/Account/RecordListTableView.h"

#include <QPointer>

// The money records of the account page: an anchor's withdrawals ("apply_cash_log", rows 54 points high) or a
// viewer's recharges ("pay_log", rows 64 points high).
class GetMoneyTableView : public RecordListTableView {
    Q_OBJECT
public:
    static constexpr qreal kAnchorRowHeight = 54;
    static constexpr qreal kViewerRowHeight = 64;

    Q_INVOKABLE explicit GetMoneyTableView(const QRectF& frame = QRectF(),
                                           kit::TableViewStyle style = kit::TableViewStyle::Plain,
                                           kit::View* superview = nullptr);

    ChongZhiModel* chongZhiModel();

    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    HMFetchModel* fetchModel() override;

private:
    QPointer<ChongZhiModel> m_chongZhiModel;
};
