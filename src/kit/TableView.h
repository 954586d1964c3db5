#pragma once
#include "kit/IndexPath.h"
#include "kit/ScrollView.h"
#include "kit/WeakDelegate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <functional>
#include <vector>

namespace kit {

class Label;
class TableView;
class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// Rows and cells of a table. numberOfRows and cellForRow are required; cellForRow should take its cell
// from dequeueReusableCell and may return nullptr only by mistake (an empty cell is shown then).
// A data source that is a QObject is dropped when it is destroyed.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView* tableView) { return 1; }
    virtual int numberOfRows(TableView* tableView, int section) = 0;
    virtual TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) = 0;
    virtual QString titleForHeader(TableView* tableView, int section) { return {}; }
    virtual QString titleForFooter(TableView* tableView, int section) { return {}; }
    virtual bool canEditRow(TableView* tableView, const IndexPath& indexPath) { return true; }
    virtual void commitEditing(TableView* tableView, TableViewCellEditingStyle style, const IndexPath& indexPath) {}
};

// Heights, header and footer views, selection and display callbacks. Negative heights (the defaults) use
// the table's rowHeight, sectionHeaderHeight and sectionFooterHeight.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRow(TableView* tableView, const IndexPath& indexPath) { return -1; }
    virtual double heightForHeader(TableView* tableView, int section) { return -1; }
    virtual double heightForFooter(TableView* tableView, int section) { return -1; }
    // The table takes ownership of the returned view (a view it already shows for that place is reused as
    // returned, a replaced one is deleted).
    virtual View* viewForHeader(TableView* tableView, int section) { return nullptr; }
    virtual View* viewForFooter(TableView* tableView, int section) { return nullptr; }
    virtual void willDisplayCell(TableView* tableView, TableViewCell* cell, const IndexPath& indexPath) {}
    virtual void didEndDisplayingCell(TableView* tableView, TableViewCell* cell, const IndexPath& indexPath) {}
    // Return the row to select, another row, or an invalid path ({-1,-1}) to select nothing.
    virtual IndexPath willSelectRow(TableView* tableView, const IndexPath& indexPath) { return indexPath; }
    virtual void didSelectRow(TableView* tableView, const IndexPath& indexPath) {}
    virtual void didDeselectRow(TableView* tableView, const IndexPath& indexPath) {}
    // A row whose style is Delete shows a delete button after a swipe to the left.
    virtual TableViewCellEditingStyle editingStyleForRow(TableView* tableView, const IndexPath& indexPath)
    {
        return TableViewCellEditingStyle::None;
    }
    // The table's default title unless overridden.
    virtual QString titleForDeleteConfirmationButton(TableView* tableView, const IndexPath& indexPath);
};

// A vertical list of sections of rows on a scroll view. Only the cells of visible rows are shown: a cell
// that scrolls out of sight goes to the reuse pool of its identifier, and dequeueReusableCell hands it out
// again (after prepareForReuse); a cell without an identifier is hidden and kept by the table. Row heights
// are asked of the delegate at every reload.
class TableView : public ScrollView {
    Q_OBJECT
public:
    explicit TableView(const QRectF& frame = QRectF(), TableViewStyle style = TableViewStyle::Plain,
                       View* superview = nullptr);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    TableViewDataSource* dataSource() const;
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* tableDelegate() const;
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* delegate);

    static constexpr qreal kDefaultRowHeight = 44;
    // The title of the delete button of a swiped row when the delegate gives none of its own ("Delete"
    // until the application sets its own).
    static QString defaultDeleteConfirmationTitle();
    static void setDefaultDeleteConfirmationTitle(const QString& title);
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    // Negative: automatic (plain: 28 for a section with a header title or view, else 0; grouped: 38 with a
    // title, else 18 (the first section 35); footers: 28 with a title in plain, 18 in grouped, else 0).
    qreal sectionHeaderHeight = -1;
    qreal sectionFooterHeight = -1;

    TableViewSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewSeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);

    // Views above the first and below the last section (the table takes ownership; nullptr removes).
    View* tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(View* view);
    View* tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(View* view);

    // Cells and reuse.
    using CellFactory = std::function<TableViewCell*(const QString& identifier)>;
    // With a factory registered, dequeueReusableCell makes a new cell when the pool is empty.
    void registerCell(const QString& identifier, CellFactory factory);
    template <typename T> void registerCellClass(const QString& identifier)
    {
        registerCell(identifier, [](const QString& id) { return new T(id); });
    }
    bool hasRegisteredCell(const QString& identifier) const { return m_factories.contains(identifier); }
    // A cell from the pool (prepared for reuse), else a new one from the registered factory, else nullptr.
    TableViewCell* dequeueReusableCell(const QString& identifier);
    int reusePoolSize(const QString& identifier) const;

    // Data.
    void reloadData();
    void reloadRows(const QList<IndexPath>& indexPaths);
    void reloadSections(const QList<int>& sections);
    // The data source has already changed: the table reloads without animation, keeping its offset and
    // moving the selection with its row.
    void insertRows(const QList<IndexPath>& indexPaths);
    void deleteRows(const QList<IndexPath>& indexPaths);
    void insertSections(const QList<int>& sections);
    void deleteSections(const QList<int>& sections);
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;

    // Geometry (content coordinates).
    QRectF rectForRow(const IndexPath& indexPath) const;
    QRectF rectForSection(int section) const;
    QRectF rectForHeader(int section) const;
    QRectF rectForFooter(int section) const;
    IndexPath indexPathForRowAtPoint(const QPointF& point) const; // {-1,-1} when none
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Visible cells.
    TableViewCell* cellForRow(const IndexPath& indexPath) const;
    IndexPath indexPathForCell(const TableViewCell* cell) const; // {-1,-1} for a cell not shown
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    View* headerView(int section) const;
    View* footerView(int section) const;

    // Selection.
    bool allowsSelection = true;
    IndexPath indexPathForSelectedRow() const; // {-1,-1} when none
    void selectRow(const IndexPath& indexPath, bool animated, TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRow(const IndexPath& indexPath, bool animated);
    // A tap on the row, as the user makes it: willSelect, select, didSelect.
    void tapRow(const IndexPath& indexPath);

    // Swipe-to-delete: the row that shows its delete button ({-1,-1} when none).
    IndexPath editingRow() const { return m_editingRow; }
    void showDeleteButton(const IndexPath& indexPath);
    void hideDeleteButton();

    void layoutSubviews() override;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void contentOffsetDidChange() override;

private:
    struct Section {
        qreal top = 0;          // content y of the header
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        std::vector<qreal> rowTops; // relative to the first row's top, plus one past the end
        QString headerTitle, footerTitle;
        qreal rowsTop() const { return top + headerHeight; }
        qreal rowsHeight() const { return rowTops.empty() ? 0 : rowTops.back(); }
        qreal bottom() const { return rowsTop() + rowsHeight() + footerHeight; }
        int rowCount() const { return rowTops.empty() ? 0 : int(rowTops.size()) - 1; }
    };

    void rebuildGeometry();
    void layoutVisible(bool reconfigureAll = false);
    void layoutVisiblePass(bool reconfigureAll);
    void enqueueCell(TableViewCell* cell);
    TableViewCell* makeCell(const IndexPath& indexPath);
    void placeCell(TableViewCell* cell, const IndexPath& indexPath);
    void updateSectionViews(const QRectF& visible);
    View* makeSectionView(int section, bool header);
    void placeTableViews();
    // Puts view in the header or footer slot in place of the one there.
    void replaceTableView(QPointer<View>& slot, View* view);
    void purgeVisibleCells();
    void highlightRowAt(const QPointF& point);
    void clearHighlight();
    QPointF touchPoint(const Touch& touch) const;
    qreal automaticHeaderHeight(int section, bool hasContent) const;
    qreal automaticFooterHeight(int section, bool hasContent) const;

    TableViewStyle m_style;
    WeakDelegate<TableViewDataSource> m_dataSource;
    WeakDelegate<TableViewDelegate> m_tableDelegate;

    qreal m_rowHeight = kDefaultRowHeight;
    TableViewSeparatorStyle m_separatorStyle = TableViewSeparatorStyle::SingleLine;
    QColor m_separatorColor {200, 199, 204};
    EdgeInsets m_separatorInset {0, 15, 0, 0};
    QPointer<View> m_tableHeaderView;
    QPointer<View> m_tableFooterView;

    std::vector<Section> m_sections;
    bool m_loaded = false;
    bool m_layingOut = false;
    // Asked to lay out while laying out (the table moved while a cell was made): once more, and whether with
    // every cell placed again.
    bool m_layoutAgain = false;
    bool m_reconfigureAgain = false;
    QMap<IndexPath, TableViewCell*> m_visible;
    QHash<QString, QList<TableViewCell*>> m_pool;
    QHash<QString, CellFactory> m_factories;
    QHash<int, QPointer<View>> m_headerViews;
    QHash<int, QPointer<View>> m_footerViews;
    QList<View*> m_sectionViewPool; // built-in title views out of sight

    IndexPath m_selected {-1, -1};
    IndexPath m_highlighted {-1, -1};
    IndexPath m_editingRow {-1, -1};
    QPointF m_touchStart;
    bool m_touchMoved = false;
};

} // namespace kit
