#pragma once
#include "App/Table/OPABaseTableView.h"

#include <QPointer>

class DWguanzhuCell;
#include "Http/FollowAndFansModel.h"
#include "Http/LiveRecordModel.h"
#include "Http/MsgModel.h"

// The list of one function of the my tab (PublicListFunction): 0 the system notices, 1 an anchor's live
// records (liveRecordType 1 this month, 2 all), 2 whom a viewer follows or an anchor's fans. Pages come
// from the function's self-fetching model by `lastid`: a refresh asks for the first page, "more" for the
// records below the last one received, and more is offered only after a page of exactly 15.
//
// A viewer unfollows from the follows list; the reply finds its row by the member id, wherever the row is
// by then.
class PublicTableView : public OPABaseTableView {
    Q_OBJECT
public:
    enum PublicListFunction { Notices = 0, LiveRecords = 1, Follows = 2 };
    static constexpr int kPageSize = 15;
    static inline const QString kLiveRecordCell = QStringLiteral("liveRecordCell");
    static inline const QString kUnfollowed = QStringLiteral("取消关注成功");

    explicit PublicTableView(const QRectF& frame = QRectF(), kit::TableViewStyle style = kit::TableViewStyle::Plain,
                             kit::View* superview = nullptr);

    int functionType = Notices;
    int liveRecordType = 1;

    MsgModel* msgModel();
    LiveRecordModel* liveRecordModel();
    FollowAndFansModel* followModel();

    void requestData() override;
    void pushDown() override;
    void cancel_follow(const QString& memberId, const kit::IndexPath& indexPath, DWguanzhuCell* cell);

    // The row of the record with that member id in the follows list ({-1,-1} when none).
    kit::IndexPath indexPathOfMember(const QString& memberId) const;

    using OPABaseTableView::cellForRow;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

private:
    HMFetchModel* currentModel();
    // The records of the model's last page, taken over by the table.
    QVariantList takePage();
    void pageArrived(bool refresh, bool ok);
    DWguanzhuCell* visibleCellOfMember(const QString& memberId) const;
    void unfollowAnswered(const QString& memberId, bool ok, const QString& message);

    QPointer<MsgModel> m_msgModel;
    QPointer<LiveRecordModel> m_liveRecordModel;
    QPointer<FollowAndFansModel> m_followModel;
    // The id of the last record of the last page received: where "more" goes on.
    int m_lastId = 0;
};
