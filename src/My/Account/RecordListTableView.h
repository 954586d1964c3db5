#pragma once
#include "App/Table/OPABaseTableView.h"

#include <QList>

class HMFetchModel;

// A paged list of account records fed by a self-fetching model (`lastid` paging): a refresh asks for the
// first page (lastid 0, lastupdate 0) and replaces the rows; "more" asks for the page after the last record
// received (lastid = its id as an integer) and appends. The load-more footer is offered only after a page of
// exactly kPageLength records. A failed refresh or "more" keeps the rows.
class RecordListTableView : public OPABaseTableView {
    Q_OBJECT
public:
    static constexpr int kPageLength = 15;

    using OPABaseTableView::OPABaseTableView;

    void requestData() override;
    void pushDown() override;

    // The record of a row (owned by the list).
    QObject* recordAt(int row) const;

protected:
    // The list's model, made on first use.
    virtual HMFetchModel* fetchModel() = 0;
    // A "more" failed (after the rows were kept).
    virtual void moreFailed() {}
    // A refresh ended, with its rows or without (after the list took them).
    virtual void refreshEnded() {}

private:
    // Asks for the first page (refresh) or the one after the last record received.
    void load(bool refresh);
    // The model's last page, taken over by the list.
    QList<QObject*> takePage();
    void offerMore(int pageLength);
};
