#pragma once
#include "kit/IndexPath.h"
#include "kit/NavigationController.h"
#include "kit/TableView.h"
#include "kit/WeakDelegate.h"

#include <QPointer>
#include <QVariant>
#include <functional>

// Deletions and taps of an OPABaseTableView; both optional. A delegate that is a QObject is dropped when
// it is destroyed; any other delegate must outlive the table or be unset first.
class OPABaseTableViewDelegate {
public:
    virtual ~OPABaseTableViewDelegate() = default;
    // The user confirmed the deletion of the row; the delegate removes it from the data and the table.
    virtual void deleteRowAtIndexPath(const kit::IndexPath& indexPath) { Q_UNUSED(indexPath); }
    virtual void didSelectRowAtIndexPath(const kit::IndexPath& indexPath) { Q_UNUSED(indexPath); }
};

// A paged list, its own data source and delegate, with pull-to-refresh and load-more.
//
// Paging: page 1 and size 10 after initialisation; requestData (a pull) goes back to page 1 with size 20,
// pushDown (a load-more) to the next page with size 20. Subclasses override both to fetch (calling the
// base first), provide the cells and, on a failed load-more, step page back.
//
// cusStyle 0: one flat list of data's elements; an empty list hides the load-more footer and shows the
// empty-list picture. cusStyle 1: one section per element of data, holding the element's rows when it is
// a list and one row otherwise.
class OPABaseTableView : public kit::TableView, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFirstPageSize = 10;
    static constexpr int kPageSize = 20;

    explicit OPABaseTableView(const QRectF& frame = QRectF(), kit::TableViewStyle style = kit::TableViewStyle::Plain,
                              kit::View* superview = nullptr);
    ~OPABaseTableView() override;

    using kit::TableView::cellForRow;
    using kit::TableView::numberOfRows;
    using kit::TableView::numberOfSections;

    // The rows (style 0) or sections (style 1).
    QVariantList& data() { return m_data; }
    const QVariantList& data() const { return m_data; }
    void setData(const QVariantList& data) { m_data = data; }

    int page = 1;
    int size = kFirstPageSize;
    int cusStyle = 0;
    // Rows can be deleted by swiping.
    bool showDeleteView = false;
    // A tapped row stays selected; otherwise it is deselected at once.
    bool tapState = false;

    // The screen to push from when a row is tapped; not owned.
    kit::NavigationController* superCtrl() const { return m_superCtrl; }
    void setSuperCtrl(kit::NavigationController* controller) { m_superCtrl = controller; }

    OPABaseTableViewDelegate* tableViewDelegate() const;
    void setTableViewDelegate(OPABaseTableViewDelegate* delegate);

    std::function<void(const kit::IndexPath&)> didSelectBlock;
    // Kept for subclasses; the base never calls them.
    std::function<void()> backAction;
    std::function<void(const QVariant&)> selectObj;

    virtual void requestData();
    virtual void pushDown();
    // Hook for subclasses; nothing here.
    virtual QVariant getData() { return {}; }

    // A pull header running requestData and/or a load-more footer running pushDown.
    void addPullToRefreshWith(bool header, bool footer);
    void hidePullToRefreshWith(bool header, bool footer);

    // kit::TableViewDataSource
    int numberOfSections(kit::TableView* tableView) override;
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void commitEditing(kit::TableView* tableView, kit::TableViewCellEditingStyle style,
                       const kit::IndexPath& indexPath) override;

    // kit::TableViewDelegate
    kit::TableViewCellEditingStyle editingStyleForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    // Takes this list's empty-list picture away (another empty list keeps showing it).
    void hideEmptyPicture();

private:
    void showEmpty(bool empty);

    QVariantList m_data;
    QPointer<kit::NavigationController> m_superCtrl;
    kit::WeakDelegate<OPABaseTableViewDelegate> m_tableViewDelegate;
};
