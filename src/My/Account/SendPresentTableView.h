/*
 * Declares the gift list view: its row height and failure text as constants, the model made on
 * first use, and the overrides through which RecordListTableView gets its model, reports a failed
 * "more" and asks for cells.
 */
#pragma once
#include "Http/PresentModel.h"
#include "My/Account/RecordListTableView.h"

#include <QPointer>

// The gift records of the account page ("gift_log"), rows 67 points high. A failed "more" says "数据请求失败".
class SendPresentTableView : public RecordListTableView {
    Q_OBJECT
public:
    static inline const QString kMoreFailed = QStringLiteral("数据请求失败");
    static constexpr qreal kRowHeight = 67;

    Q_INVOKABLE explicit SendPresentTableView(const QRectF& frame = QRectF(),
                                              kit::TableViewStyle style = kit::TableViewStyle::Plain,
                                              kit::View* superview = nullptr);

    PresentModel* presentModel();

    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    HMFetchModel* fetchModel() override;
    void moreFailed() override;

private:
    QPointer<PresentModel> m_presentModel;
};
