/*
 * Drives paging against the model that fetchModel returns. load writes lastid and lastupdate onto
 * the model and registers a completion handler. On success, takePage reads the model's "list"
 * property through ModelMapping and reparents each record to the view, offerMore shows or hides
 * the footer, and a refresh deletes the old rows before appending the new ones. The handler then
 * stops the header indicator (refresh) or every indicator (more); for a refresh, refreshEnded is
 * called last.
 */
#include "My/Account/RecordListTableView.h"

#include "App/Table/PullRefreshHelper.h"
#include "Http/HMFetchModel.h"

#include "kit/ModelMapping.h"

#include <QPointer>

QObject* RecordListTableView::recordAt(int row) const
{
    // For a row out of range, value gives an empty QVariant and so a null pointer.
    return data().value(row).value<QObject*>();
}

QList<QObject*> RecordListTableView::takePage()
{
    HMFetchModel* model = fetchModel();
    const QVariant list = model->property("list");
    const kit::ModelMapping::ListType* type = kit::ModelMapping::listType(list.metaType());
    // A list property whose type ModelMapping does not know yields an empty page.
    QList<QObject*> page = type ? type->read(list) : QList<QObject*>();
    // The next reply replaces the model's list and deletes what the model still owns.
    for (QObject* record : page)
        record->setParent(this);
    return page;
}

void RecordListTableView::offerMore(int pageLength)
{
    // A page of 15 offers the footer. A page of 14 hides it, because a short page is the last one.
    if (pageLength == kPageLength)
        addPullToRefreshWith(false, true);
    else
        hidePullToRefreshWith(false, true);
}

void RecordListTableView::requestData()
{
    OPABaseTableView::requestData();
    load(true);
}

void RecordListTableView::pushDown()
{
    OPABaseTableView::pushDown();
    load(false);
}

void RecordListTableView::load(bool refresh)
{
    HMFetchModel* model = fetchModel();
    int lastId = 0;
    // A refresh keeps lastid 0. A "more" reads the model's list, which still holds the last page,
    // since takePage only reparents. For example, a last idStr of "120" gives lastid 120, and a
    // non-numeric id gives 0.
    if (!refresh) {
        // The last record of the last page received (which the list took over).
        const QVariant list = model->property("list");
        const kit::ModelMapping::ListType* type = kit::ModelMapping::listType(list.metaType());
        const QList<QObject*> lastPage = type ? type->read(list) : QList<QObject*>();
        if (!lastPage.isEmpty())
            lastId = lastPage.last()->property("idStr").toString().toInt();
    }
    model->setProperty("lastid", lastId);
    model->setProperty("lastupdate", 0);
    // The guard lets a reply that arrives after the view is destroyed do nothing.
    QPointer<RecordListTableView> self(this);
    model->RequestCompletionHandler([self, refresh](bool success, const HMFetchModel::Error&) {
        if (!self)
            return;
        if (success) {
            const QList<QObject*> page = self->takePage();
            self->offerMore(int(page.size()));
            // Old rows are deleted only once a refresh has succeeded; a failed refresh keeps them.
            if (refresh) {
                for (const QVariant& old : std::as_const(self->data()))
                    if (QObject* record = old.value<QObject*>())
                        record->deleteLater();
                self->data().clear();
            }
            for (QObject* record : page)
                self->data().append(QVariant::fromValue(record));
            self->reloadData();
        } else if (!refresh) {
            self->moreFailed();
        }
        if (refresh) {
            PullRefreshHelper::stop_header_refresh(self);
            // refreshEnded runs after the header stops, so overrides see the final rows.
            if (self)
                self->refreshEnded();
        } else {
            PullRefreshHelper::stop_all_refresh(self);
        }
    });
}
