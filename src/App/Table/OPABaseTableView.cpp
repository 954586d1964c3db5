/*
 * A table that is its own data source and delegate and shows m_data either flat (cusStyle 0) or
 * one section per element (cusStyle 1), keeping the pull footer and the shared empty picture in
 * step with the row count. Pull actions only set page and size through requestData() and
 * pushDown(); deletes and selections go on to the OPABaseTableViewDelegate and didSelectBlock.
 */
#include "App/Table/OPABaseTableView.h"

#include "App/Table/PullRefreshHelper.h"
#include "App/Table/ScrollViewKXExtent.h"
#include "kit/ImageView.h"
#include "kit/RefreshFooter.h"

#include <QSequentialIterable>

namespace OPABaseTableViewDetail {

bool isList(const QVariant& value)
{
    // Besides these, any sequential container counts as a list, but a text never does.
    const int type = value.typeId();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return true;
    // Other element lists (of records) are sequential containers; texts are not lists here.
    return type != QMetaType::QString && type != QMetaType::QByteArray && value.canView<QSequentialIterable>();
}

} // namespace OPABaseTableViewDetail

OPABaseTableView::OPABaseTableView(const QRectF& frame, kit::TableViewStyle style, kit::View* superview)
    : kit::TableView(frame, style, superview)
{
    setDataSource(this);
    setDelegate(this);
}

OPABaseTableView::~OPABaseTableView()
{
    setDataSource(nullptr);
    setDelegate(nullptr);
}

OPABaseTableViewDelegate* OPABaseTableView::tableViewDelegate() const
{
    return m_tableViewDelegate.get();
}

void OPABaseTableView::setTableViewDelegate(OPABaseTableViewDelegate* delegate)
{
    m_tableViewDelegate.set(delegate);
}

void OPABaseTableView::requestData()
{
    // The header starts again at page 1; the footer's pushDown() steps 1, 2, 3 and so on.
    page = 1;
    size = kPageSize;
}

void OPABaseTableView::pushDown()
{
    page += 1;
    size = kPageSize;
}

void OPABaseTableView::addPullToRefreshWith(bool header, bool footer)
{
    // Callbacks hold a QPointer, so a refresh that fires after this table is destroyed does
    // nothing.
    QPointer<OPABaseTableView> self(this);
    if (header) {
        PullRefreshHelper::add_header_refresh_with_callback(this, [self] {
            if (self)
                self->requestData();
        });
    }
    if (footer) {
        PullRefreshHelper::add_footer_refresh_with_callback(this, [self] {
            if (self)
                self->pushDown();
        });
    }
}

void OPABaseTableView::hidePullToRefreshWith(bool header, bool footer)
{
    if (header)
        PullRefreshHelper::removeHeader(this);
    if (footer)
        PullRefreshHelper::removeFooter(this);
}

int OPABaseTableView::numberOfSections(kit::TableView* tableView)
{
    Q_UNUSED(tableView);
    return cusStyle == 1 ? int(m_data.size()) : 1;
}

int OPABaseTableView::numberOfRows(kit::TableView* tableView, int section)
{
    Q_UNUSED(tableView);
    if (cusStyle == 0) {
        // Counting rows also shows or hides the empty picture and the footer, on every reload.
        showEmpty(m_data.isEmpty());
        return int(m_data.size());
    }
    // With cusStyle 1, m_data = [[a, b], [c], x] gives sections of 2, 1 and 1 rows: a non-list
    // element is one row.
    const QVariant element = m_data.value(section);
    if (OPABaseTableViewDetail::isList(element)) {
        const int rows = int(element.toList().size());
        // Here an empty section hides the footer only; the empty picture is left as it is.
        if (rows == 0)
            PullRefreshHelper::hide_footer_refresh(this, true);
        return rows;
    }
    return 1;
}

void OPABaseTableView::showEmpty(bool empty)
{
    // The footer is hidden exactly when the list is empty.
    PullRefreshHelper::hide_footer_refresh(this, empty);
    if (empty) {
        ScrollViewKXExtent::showNoDataView(this);
        return;
    }
    hideEmptyPicture();
}

void OPABaseTableView::hideEmptyPicture()
{
    // Only this list's own picture goes: another empty list keeps showing it.
    kit::ImageView* picture = ScrollViewKXExtent::noDataView();
    if (picture && picture->superview() == this)
        ScrollViewKXExtent::hideNoDataView(this);
}

kit::TableViewCell* OPABaseTableView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return nullptr;
}

kit::TableViewCellEditingStyle OPABaseTableView::editingStyleForRow(kit::TableView* tableView,
                                                                    const kit::IndexPath& indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return showDeleteView ? kit::TableViewCellEditingStyle::Delete : kit::TableViewCellEditingStyle::None;
}

void OPABaseTableView::commitEditing(kit::TableView* tableView, kit::TableViewCellEditingStyle style,
                                     const kit::IndexPath& indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(style);
    // The style is ignored: with showDeleteView set, any committed edit reaches the delegate as a
    // delete.
    if (!showDeleteView)
        return;
    if (OPABaseTableViewDelegate* d = tableViewDelegate())
        d->deleteRowAtIndexPath(indexPath);
}

void OPABaseTableView::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    Q_UNUSED(tableView);
    QPointer<OPABaseTableView> self(this);
    // Unless tapState is set, the row is deselected at once, before the delegate hears of the tap.
    if (!tapState)
        deselectRow(indexPath, false);
    if (OPABaseTableViewDelegate* d = tableViewDelegate())
        d->didSelectRowAtIndexPath(indexPath);
    // The delegate may destroy this table, hence the check; the block is copied so it survives
    // replacing didSelectBlock while running.
    if (self && self->didSelectBlock) {
        const auto block = self->didSelectBlock;
        block(indexPath);
    }
}
