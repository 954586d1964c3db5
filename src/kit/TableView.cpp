/*
 * Shows sections of rows in a scroll view, keeping cells only for rows that intersect the bounds.
 * rebuildGeometry asks the data source and delegate for counts, titles and heights and stores
 * per-section offsets. layoutVisible then makes, places and recycles cells from those offsets, and
 * updateSectionViews places the header and footer views, pinning plain-style headers. Cells go
 * into a per-identifier pool when they leave the screen or are reloaded, and dequeueReusableCell
 * hands them out again. Touches drive highlighting, selection and a swipe-to-delete button. Row
 * inserts and deletes reload everything and then move the selection so it follows its row.
 */
#include "kit/TableView.h"
#include "kit/Font.h"

#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <algorithm>

namespace kit {

namespace TableViewDetail {

// Marks "no row" for selection, highlight, the editing row and failed lookups.
const IndexPath kNone {-1, -1};
// A touch that moves more than this in either axis stops being a tap and loses its highlight.
constexpr qreal kTapSlop = 10;
// A swipe is a leftward move of more than 30 points with less than 30 points of vertical drift.
constexpr qreal kSwipeDistance = 30;
constexpr qreal kDeleteButtonWidth = 74;
// Marks the built-in title views, so they can be pooled instead of deleted when replaced.
const char* const kSectionTitleProperty = "kitSectionTitle";
// A table that moves on every pass (each cell made moving it again) stops after this many.
constexpr int kMostLayoutPasses = 4;

// Index of the last row whose top is at or above y (rowTops holds the tops plus one past the end).
int rowAt(const std::vector<qreal>& tops, qreal y)
{
    // The last entry is left out of the search, so a y past the end maps to the last row. With
    // tops {0, 44, 88, 132}: y = 50 gives index 2 - 1 = row 1, y = -5 clamps to row 0, and y = 200
    // gives row 2.
    auto it = std::upper_bound(tops.begin(), tops.end() - 1, y);
    return qMax(0, int(it - tops.begin()) - 1);
}

QString& deleteConfirmationTitle()
{
    // A single function-local title is shared by every table, so the setter changes the title of
    // all delete buttons made afterwards.
    static QString title = QStringLiteral("Delete");
    return title;
}

} // namespace TableViewDetail

QString TableViewDelegate::titleForDeleteConfirmationButton(TableView*, const IndexPath&)
{
    return TableView::defaultDeleteConfirmationTitle();
}

QString TableView::defaultDeleteConfirmationTitle()
{
    return TableViewDetail::deleteConfirmationTitle();
}

void TableView::setDefaultDeleteConfirmationTitle(const QString& title)
{
    TableViewDetail::deleteConfirmationTitle() = title;
}

TableView::TableView(const QRectF& frame, TableViewStyle style, View* superview)
    : ScrollView(frame, superview), m_style(style)
{
    alwaysBounceVertical = true;
    setBackgroundColor(style == TableViewStyle::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
}

TableView::~TableView() = default;

TableViewDataSource* TableView::dataSource() const
{
    return m_dataSource.get();
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource.set(dataSource);
    // Before the first load nothing is built. The first layoutSubviews calls reloadData, which
    // picks up these settings.
    if (m_loaded)
        reloadData();
}

TableViewDelegate* TableView::tableDelegate() const
{
    return m_tableDelegate.get();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_tableDelegate.set(delegate);
    // The same object is also set as the scroll view's delegate.
    ScrollView::setDelegate(delegate);
    if (m_loaded)
        reloadData();
}

void TableView::setRowHeight(qreal height)
{
    m_rowHeight = height;
    if (m_loaded)
        reloadData();
}

void TableView::setSeparatorStyle(TableViewSeparatorStyle style)
{
    m_separatorStyle = style;
    // Separator changes only re-place the visible cells. Row geometry does not change.
    layoutVisible(true);
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    layoutVisible(true);
}

void TableView::setSeparatorInset(const EdgeInsets& inset)
{
    m_separatorInset = inset;
    layoutVisible(true);
}

void TableView::setTableHeaderView(View* view)
{
    replaceTableView(m_tableHeaderView, view);
}

void TableView::setTableFooterView(View* view)
{
    replaceTableView(m_tableFooterView, view);
}

void TableView::replaceTableView(QPointer<View>& slot, View* view)
{
    if (slot == view)
        return;
    // A replaced view is detached and scheduled for deletion, so a view given to the table is
    // disposed of when it is swapped out.
    if (slot)
        slot->deleteLater(), slot->removeFromSuperview();
    slot = view;
    if (view)
        addSubview(view);
    // Once loaded, a new header height moves every section, so geometry is rebuilt. Before that
    // only the views' frames are set.
    if (m_loaded) {
        rebuildGeometry();
        layoutVisible(true);
    } else {
        placeTableViews();
    }
}

void TableView::registerCell(const QString& identifier, CellFactory factory)
{
    // Registering an identifier again replaces its factory.
    m_factories.insert(identifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier)
{
    auto it = m_pool.find(identifier);
    // A pooled cell is used first and reset with prepareForReuse. Otherwise the factory makes one,
    // and an identifier with neither gives nullptr.
    if (it != m_pool.end() && !it->isEmpty()) {
        TableViewCell* cell = it->takeLast();
        cell->prepareForReuse();
        return cell;
    }
    auto f = m_factories.constFind(identifier);
    if (f != m_factories.constEnd() && *f)
        return (*f)(identifier);
    return nullptr;
}

int TableView::reusePoolSize(const QString& identifier) const
{
    return int(m_pool.value(identifier).size());
}

int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return m_sections[size_t(section)].rowCount();
}

// Plain style uses 28 with a title and 0 without. Grouped style uses 38 with a title, and
// otherwise 35 for the first section and 18 for the rest.
qreal TableView::automaticHeaderHeight(int section, bool hasContent) const
{
    if (m_style == TableViewStyle::Plain)
        return hasContent ? 28 : 0;
    if (hasContent)
        return 38;
    return section == 0 ? 35 : 18;
}

qreal TableView::automaticFooterHeight(int section, bool hasContent) const
{
    Q_UNUSED(section);
    // Grouped footers are 18 whether or not they have a title.
    if (m_style == TableViewStyle::Plain)
        return hasContent ? 28 : 0;
    return 18;
}

void TableView::rebuildGeometry()
{
    m_sections.clear();
    TableViewDataSource* ds = dataSource();
    TableViewDelegate* d = tableDelegate();
    // Sections start below the table header view.
    qreal y = m_tableHeaderView ? m_tableHeaderView->height() : 0;
    // Negative counts count as zero, and without a data source there are no sections.
    const int sections = ds ? qMax(0, ds->numberOfSections(this)) : 0;
    m_sections.reserve(size_t(sections));
    for (int s = 0; s < sections; ++s) {
        Section sec;
        sec.top = y;
        sec.headerTitle = ds->titleForHeader(this, s);
        sec.footerTitle = ds->titleForFooter(this, s);
        // A negative height from the delegate means no answer. The table-wide sectionHeaderHeight
        // is then used if it is zero or more, and otherwise the automatic height.
        qreal hh = d ? d->heightForHeader(this, s) : -1;
        if (hh < 0)
            hh = sectionHeaderHeight >= 0 ? sectionHeaderHeight : automaticHeaderHeight(s, !sec.headerTitle.isEmpty());
        qreal fh = d ? d->heightForFooter(this, s) : -1;
        if (fh < 0)
            fh = sectionFooterHeight >= 0 ? sectionFooterHeight : automaticFooterHeight(s, !sec.footerTitle.isEmpty());
        sec.headerHeight = hh;
        sec.footerHeight = fh;
        const int rows = qMax(0, ds->numberOfRows(this, s));
        sec.rowTops.reserve(size_t(rows) + 1);
        // rowTops is relative to the top of the section's rows and holds one entry more than the
        // row count. For example, rows of 44 and 60 give {0, 44, 104}.
        qreal ry = 0;
        sec.rowTops.push_back(0);
        for (int r = 0; r < rows; ++r) {
            qreal h = d ? d->heightForRow(this, IndexPath::forRow(r, s)) : -1;
            if (h < 0)
                h = m_rowHeight;
            ry += h;
            sec.rowTops.push_back(ry);
        }
        // Each section begins where the previous one ends.
        y = sec.bottom();
        m_sections.push_back(std::move(sec));
    }
    const qreal footer = m_tableFooterView ? m_tableFooterView->height() : 0;
    placeTableViews();
    // Content height is the last section's bottom (or the header's height) plus the footer view's
    // height, and content width follows the table.
    setContentSize(QSizeF(width(), y + footer));
}

void TableView::placeTableViews()
{
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(QRectF(0, 0, width(), m_tableHeaderView->height()));
    if (m_tableFooterView) {
        // The footer view follows the last section, or the header view when there are no sections.
        const qreal top = m_sections.empty() ? (m_tableHeaderView ? m_tableHeaderView->height() : 0)
                                             : m_sections.back().bottom();
        m_tableFooterView->setFrame(QRectF(0, top, width(), m_tableFooterView->height()));
    }
}

QRectF TableView::rectForRow(const IndexPath& p) const
{
    // Out-of-range paths give a null rect, which callers test with isNull to reject rows.
    if (p.section < 0 || p.section >= int(m_sections.size()))
        return QRectF();
    const Section& s = m_sections[size_t(p.section)];
    if (p.row < 0 || p.row >= s.rowCount())
        return QRectF();
    // The absolute top is the section's row origin plus the row's relative top. The height is the
    // gap to the next entry.
    const qreal top = s.rowsTop() + s.rowTops[size_t(p.row)];
    return QRectF(0, top, width(), s.rowTops[size_t(p.row) + 1] - s.rowTops[size_t(p.row)]);
}

QRectF TableView::rectForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return QRectF();
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, s.top, width(), s.bottom() - s.top);
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return QRectF();
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, s.top, width(), s.headerHeight);
}

QRectF TableView::rectForFooter(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return QRectF();
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, s.bottom() - s.footerHeight, width(), s.footerHeight);
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF& point) const
{
    // Points on headers, on footers, outside the rows, or in sections with no rows match nothing
    // and return kNone.
    for (int si = 0; si < int(m_sections.size()); ++si) {
        const Section& s = m_sections[size_t(si)];
        const qreal y = point.y() - s.rowsTop();
        if (y < 0 || y >= s.rowsHeight() || s.rowCount() == 0)
            continue;
        return IndexPath::forRow(TableViewDetail::rowAt(s.rowTops, y), si);
    }
    return TableViewDetail::kNone;
}

void TableView::reloadData()
{
    // Set first, so the layout below runs and later setters reload immediately.
    m_loaded = true;
    hideDeleteButton();
    clearHighlight();
    // Every reload clears the selection. insertRows and deleteRows restore it themselves
    // afterwards.
    m_selected = TableViewDetail::kNone;
    purgeVisibleCells();
    rebuildGeometry();
    layoutVisible(true);
}

void TableView::purgeVisibleCells()
{
    // m_visible is emptied before the delegate hears about each cell, so during the callbacks
    // those cells are no longer reported as visible.
    const auto cells = m_visible;
    m_visible.clear();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (TableViewDelegate* d = tableDelegate())
            d->didEndDisplayingCell(this, it.value(), it.key());
        enqueueCell(it.value());
    }
}

void TableView::reloadRows(const QList<IndexPath>& indexPaths)
{
    if (!m_loaded) {
        reloadData();
        return;
    }
    hideDeleteButton();
    for (const IndexPath& p : indexPaths) {
        // Only the listed rows lose their cells, and layoutVisible makes new ones for them. Other
        // visible cells are kept and re-placed.
        if (TableViewCell* cell = m_visible.take(p))
            enqueueCell(cell);
    }
    rebuildGeometry();
    layoutVisible(true);
}

void TableView::reloadSections(const QList<int>& sections)
{
    if (!m_loaded) {
        reloadData();
        return;
    }
    hideDeleteButton();
    const auto cells = m_visible;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (sections.contains(it.key().section)) {
            m_visible.remove(it.key());
            enqueueCell(it.value());
        }
    }
    // Hidden section views count as stale in updateSectionViews, so these sections get new header
    // and footer views.
    for (int s : sections) {
        if (View* v = m_headerViews.value(s))
            v->setHidden(true);
        if (View* v = m_footerViews.value(s))
            v->setHidden(true);
    }
    rebuildGeometry();
    layoutVisible(true);
}

void TableView::insertRows(const QList<IndexPath>& indexPaths)
{
    QList<IndexPath> sorted = indexPaths;
    // Paths are applied in ascending order so each shift sees earlier inserts. For example,
    // selection (0,3) with inserts (0,1) and (0,5) becomes (0,4), because 4 is below 5.
    std::sort(sorted.begin(), sorted.end());
    IndexPath sel = m_selected;
    for (const IndexPath& p : sorted)
        if (sel.isValid() && sel.section == p.section && sel.row >= p.row)
            ++sel.row;
    const bool keep = sel.isValid();
    reloadData();
    if (keep)
        selectRow(sel, false);
}

void TableView::deleteRows(const QList<IndexPath>& indexPaths)
{
    QList<IndexPath> sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    IndexPath sel = m_selected;
    // A deleted selection is dropped. Otherwise it moves up once per earlier deleted row in its
    // section. For example, (0,5) with deletes (0,1), (0,2) and (0,7) becomes (0,3).
    if (sorted.contains(sel))
        sel = TableViewDetail::kNone;
    int shift = 0;
    for (const IndexPath& p : sorted)
        if (sel.isValid() && sel.section == p.section && p.row < sel.row)
            ++shift;
    if (sel.isValid())
        sel.row -= shift;
    reloadData();
    if (sel.isValid())
        selectRow(sel, false);
}

void TableView::insertSections(const QList<int>&)
{
    // Section changes reload everything, and the selection is not carried over.
    reloadData();
}

void TableView::deleteSections(const QList<int>&)
{
    reloadData();
}

void TableView::enqueueCell(TableViewCell* cell)
{
    if (!cell)
        return;
    // The cell is hidden, not removed, so it stays a subview ready for reuse.
    cell->setHidden(true);
    cell->setHighlighted(false, false);
    // A cell without an identifier is not reused; it stays (hidden) with the table, since its maker may
    // keep it and hand it out again.
    if (cell->reuseIdentifier().isEmpty())
        return;
    QList<TableViewCell*>& pool = m_pool[cell->reuseIdentifier()];
    // The contains check keeps a cell from being pooled twice and then handed out to two rows.
    if (!pool.contains(cell))
        pool.append(cell);
}

TableViewCell* TableView::makeCell(const IndexPath& p)
{
    TableViewDataSource* ds = dataSource();
    TableViewCell* cell = ds ? ds->cellForRow(this, p) : nullptr;
    if (!cell)
        cell = new TableViewCell();
    // A cell handed out by the pool is no longer in it.
    auto it = m_pool.find(cell->reuseIdentifier());
    if (it != m_pool.end())
        it->removeOne(cell);
    if (cell->superview() != this)
        insertSubview(cell, 0);
    cell->setHidden(false);
    return cell;
}

void TableView::placeCell(TableViewCell* cell, const IndexPath& p)
{
    const QRectF r = rectForRow(p);
    cell->setFrame(r);
    const Section& s = m_sections[size_t(p.section)];
    // Grouped style leaves out the separator under a section's last row. A cell's own
    // separatorInset overrides the table's.
    const bool last = p.row == s.rowCount() - 1;
    const bool separator = m_separatorStyle != TableViewSeparatorStyle::None
        && !(last && m_style == TableViewStyle::Grouped);
    cell->setSeparator(separator, m_separatorColor, cell->separatorInset.value_or(m_separatorInset));
}

void TableView::layoutVisible(bool reconfigureAll)
{
    // Nothing is laid out until the first reloadData.
    if (!m_loaded)
        return;
    // Making a cell may lay out the views above the table, which may move or resize it: the pass is done
    // again for where the table ended up.
    if (m_layingOut) {
        m_layoutAgain = true;
        m_reconfigureAgain = m_reconfigureAgain || reconfigureAll;
        return;
    }
    m_layingOut = true;
    bool reconfigure = reconfigureAll;
    // Each extra pass uses the reconfigure flag gathered from the nested calls. A table that keeps
    // asking stops after kMostLayoutPasses passes.
    for (int pass = 0; pass < TableViewDetail::kMostLayoutPasses; ++pass) {
        m_layoutAgain = false;
        m_reconfigureAgain = false;
        layoutVisiblePass(reconfigure);
        if (!m_layoutAgain)
            break;
        reconfigure = m_reconfigureAgain;
    }
    m_layoutAgain = false;
    m_reconfigureAgain = false;
    m_layingOut = false;
}

void TableView::layoutVisiblePass(bool reconfigureAll)
{
    const QRectF visible = bounds();

    // Rows that intersect the visible rectangle.
    QList<IndexPath> wanted;
    for (int si = 0; si < int(m_sections.size()); ++si) {
        const Section& s = m_sections[size_t(si)];
        if (s.rowCount() == 0)
            continue;
        const qreal top = s.rowsTop(), bottom = top + s.rowsHeight();
        // Sections entirely above or below the bounds are skipped without a search.
        if (bottom <= visible.top() || top >= visible.bottom())
            continue;
        // The scan starts at the row that holds the visible top, and rowAt clamps a negative
        // offset to row 0.
        int r = TableViewDetail::rowAt(s.rowTops, visible.top() - top);
        for (; r < s.rowCount(); ++r) {
            const qreal y = top + s.rowTops[size_t(r)];
            if (y >= visible.bottom())
                break;
            // Zero-height rows and rows that end at or above the visible top get no cell.
            if (s.rowTops[size_t(r) + 1] > s.rowTops[size_t(r)] && top + s.rowTops[size_t(r) + 1] > visible.top())
                wanted.append(IndexPath::forRow(r, si));
        }
    }

    // A copy is iterated because entries are removed from m_visible inside the loop.
    const auto current = m_visible;
    for (auto it = current.begin(); it != current.end(); ++it) {
        if (!wanted.contains(it.key())) {
            m_visible.remove(it.key());
            if (TableViewDelegate* d = tableDelegate())
                d->didEndDisplayingCell(this, it.value(), it.key());
            // A row that scrolls off loses its delete button.
            if (m_editingRow == it.key())
                hideDeleteButton();
            enqueueCell(it.value());
        }
    }
    for (const IndexPath& p : wanted) {
        TableViewCell* cell = m_visible.value(p);
        const bool fresh = !cell;
        if (fresh) {
            cell = makeCell(p);
            m_visible.insert(p, cell);
            // A new cell takes the current selection state without animation.
            cell->setSelected(p == m_selected, false);
        }
        // An existing cell is re-placed only when reconfiguring or when its row moved.
        if (fresh || reconfigureAll || cell->frame() != rectForRow(p))
            placeCell(cell, p);
        if (fresh)
            if (TableViewDelegate* d = tableDelegate())
                d->willDisplayCell(this, cell, p);
    }
    updateSectionViews(visible);
}

View* TableView::makeSectionView(int section, bool header)
{
    TableViewDelegate* d = tableDelegate();
    if (d) {
        // A delegate view wins. Otherwise a built-in title view is used, and with no title there
        // is no view.
        if (View* v = header ? d->viewForHeader(this, section) : d->viewForFooter(this, section))
            return v;
    }
    const Section& s = m_sections[size_t(section)];
    const QString title = header ? s.headerTitle : s.footerTitle;
    if (title.isEmpty())
        return nullptr;
    // A built-in title view, reused from the pool of title views.
    View* v = nullptr;
    if (!m_sectionViewPool.isEmpty())
        v = m_sectionViewPool.takeLast();
    Label* label = nullptr;
    if (!v) {
        v = new View();
        v->setProperty(TableViewDetail::kSectionTitleProperty, true);
        label = new Label();
        v->addSubview(label);
    } else {
        // A pooled title view keeps its Label as its first subview.
        label = qobject_cast<Label*>(v->subviews().value(0));
    }
    const bool plain = m_style == TableViewStyle::Plain;
    // Plain style uses a light grey bar, 14-point text and a bold header. Grouped style uses a
    // clear background with 13-point grey text.
    v->setBackgroundColor(plain ? QColor(247, 247, 247) : QColor(Qt::transparent));
    if (label) {
        label->setText(title);
        // The system family, whatever family the machine's locale prefers.
        const qreal size = plain ? 14 : 13;
        label->setFont(plain && header ? Font::boldSystemFont(size) : Font::systemFont(size));
        label->setTextColor(plain ? QColor(Qt::black) : QColor(109, 109, 114));
    }
    return v;
}

void TableView::updateSectionViews(const QRectF& visible)
{
    const bool plain = m_style == TableViewStyle::Plain;
    // Plain headers pin just below the top content inset.
    const qreal pinnedTop = visible.top() + contentInset().top;
    for (int si = 0; si < int(m_sections.size()); ++si) {
        const Section& s = m_sections[size_t(si)];
        for (int pass = 0; pass < 2; ++pass) {
            const bool header = pass == 0;
            QHash<int, QPointer<View>>& views = header ? m_headerViews : m_footerViews;
            const qreal h = header ? s.headerHeight : s.footerHeight;
            QRectF r = header ? rectForHeader(si) : rectForFooter(si);
            if (header && plain && h > 0) {
                // Plain headers stay at the top while their section scrolls under them.
                const qreal maxY = s.bottom() - h;
                // The header stays between the section top and the section bottom minus its
                // height. For example, with top 100, bottom 500 and height 28: pinnedTop 300 gives
                // 300, pinnedTop 480 gives 472 and pinnedTop 50 gives 100.
                r.moveTop(qBound(s.top, pinnedTop, qMax(s.top, maxY)));
            }
            const bool show = h > 0 && r.bottom() > visible.top() && r.top() < visible.bottom();
            QPointer<View>& slot = views[si];
            if (!show) {
                if (slot)
                    slot->setHidden(true);
                continue;
            }
            // A new view is requested only when the slot is empty or hidden. Visible views are
            // just moved.
            if (!slot || slot->isHidden()) {
                View* v = makeSectionView(si, header);
                if (slot && slot != v) {
                    View* old = slot;
                    // Built-in title views go back to the pool. Any other view is removed and
                    // deleted later.
                    if (old->property(TableViewDetail::kSectionTitleProperty).toBool()) {
                        old->setHidden(true);
                        if (!m_sectionViewPool.contains(old))
                            m_sectionViewPool.append(old);
                    } else {
                        old->removeFromSuperview();
                        old->deleteLater();
                    }
                }
                slot = v;
                // The slot stays null when the section has no view to show.
                if (!v)
                    continue;
                if (v->superview() != this)
                    addSubview(v);
                v->setHidden(false);
            }
            slot->setFrame(r);
            if (slot->property(TableViewDetail::kSectionTitleProperty).toBool()) {
                if (View* label = slot->subviews().value(0))
                    label->setFrame(QRectF(15, 0, qMax<qreal>(0, r.width() - 30), r.height()));
            }
            // Headers and footers are kept above the cells they overlap.
            bringSubviewToFront(slot);
        }
    }
}

View* TableView::headerView(int section) const
{
    View* v = m_headerViews.value(section);
    // A hidden view in the slot is reported as no view.
    return v && !v->isHidden() ? v : nullptr;
}

View* TableView::footerView(int section) const
{
    View* v = m_footerViews.value(section);
    return v && !v->isHidden() ? v : nullptr;
}

void TableView::scrollToRow(const IndexPath& p, TableViewScrollPosition position, bool animated)
{
    // Scrolling before the first load forces one, so row rects exist.
    if (!m_loaded)
        reloadData();
    const QRectF r = rectForRow(p);
    if (r.isNull())
        return;
    const EdgeInsets in = contentInset();
    const qreal visibleHeight = height() - in.top - in.bottom;
    qreal y = contentOffset().y();
    switch (position) {
    case TableViewScrollPosition::Top: y = r.top() - in.top; break;
    case TableViewScrollPosition::Middle: y = r.center().y() - visibleHeight / 2 - in.top; break;
    case TableViewScrollPosition::Bottom: y = r.bottom() - height() + in.bottom; break;
    case TableViewScrollPosition::None:
        // With None the table scrolls only when the row is outside the inset area, and then just
        // enough to reach the nearest edge. For example, with height 600, no insets and offset 0,
        // a row spanning 700 to 744 gives 144.
        if (r.top() < y + in.top)
            y = r.top() - in.top;
        else if (r.bottom() > y + height() - in.bottom)
            y = r.bottom() - height() + in.bottom;
        break;
    }
    // The target is clamped to the scroll range, so rows near the ends scroll only as far as
    // possible.
    y = qBound(minimumContentOffset().y(), y, maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

TableViewCell* TableView::cellForRow(const IndexPath& p) const
{
    return m_visible.value(p, nullptr);
}

IndexPath TableView::indexPathForCell(const TableViewCell* cell) const
{
    // A linear search over the visible cells. A cell that is not visible gives kNone.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        if (it.value() == cell)
            return it.key();
    return TableViewDetail::kNone;
}

QList<TableViewCell*> TableView::visibleCells() const
{
    return m_visible.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_visible.keys();
}

IndexPath TableView::indexPathForSelectedRow() const
{
    return m_selected;
}

void TableView::selectRow(const IndexPath& p, bool animated, TableViewScrollPosition position)
{
    // The old cell is cleared even when the new path is invalid, and an invalid path leaves no
    // selection.
    if (m_selected.isValid() && m_selected != p)
        if (TableViewCell* old = cellForRow(m_selected))
            old->setSelected(false, animated);
    if (rectForRow(p).isNull()) {
        m_selected = TableViewDetail::kNone;
        return;
    }
    m_selected = p;
    if (TableViewCell* cell = cellForRow(p))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRow(p, position, animated);
}

void TableView::deselectRow(const IndexPath& p, bool animated)
{
    // Ignored unless p is the current selection.
    if (m_selected != p)
        return;
    m_selected = TableViewDetail::kNone;
    if (TableViewCell* cell = cellForRow(p))
        cell->setSelected(false, animated);
}

void TableView::tapRow(const IndexPath& p)
{
    if (!allowsSelection || rectForRow(p).isNull())
        return;
    TableViewDelegate* d = tableDelegate();
    // willSelectRow can redirect the tap or cancel it by returning an invalid path.
    const IndexPath target = d ? d->willSelectRow(this, p) : p;
    clearHighlight();
    if (!target.isValid() || rectForRow(target).isNull())
        return;
    if (m_selected.isValid() && m_selected != target) {
        const IndexPath old = m_selected;
        deselectRow(old, false);
        // The delegate is read again after each callback, so a delegate replaced during a callback
        // is the one told next.
        if ((d = tableDelegate()))
            d->didDeselectRow(this, old);
    }
    selectRow(target, false);
    if ((d = tableDelegate()))
        d->didSelectRow(this, target);
}

void TableView::showDeleteButton(const IndexPath& p)
{
    // Only one row shows a delete button at a time.
    hideDeleteButton();
    TableViewCell* cell = cellForRow(p);
    if (!cell)
        return;
    TableViewDelegate* d = tableDelegate();
    auto* button = new Button();
    button->setTitle(d ? d->titleForDeleteConfirmationButton(this, p) : defaultDeleteConfirmationTitle());
    button->setTitleColor(Qt::white);
    button->setBackgroundColor(QColor(255, 59, 48));
    QPointer<TableView> self(this);
    // The path is captured when the swipe happens. The QPointer makes a press after the table is
    // gone do nothing.
    button->addTarget(ControlEventTouchUpInside, [self, p](Button*) {
        if (!self)
            return;
        self->hideDeleteButton();
        if (TableViewDataSource* ds = self->dataSource())
            ds->commitEditing(self, TableViewCellEditingStyle::Delete, p);
    });
    m_editingRow = p;
    cell->setDeleteButton(button);
}

void TableView::hideDeleteButton()
{
    if (!m_editingRow.isValid())
        return;
    if (TableViewCell* cell = cellForRow(m_editingRow))
        cell->setDeleteButton(nullptr);
    m_editingRow = TableViewDetail::kNone;
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // The first layout performs the initial load.
    if (!m_loaded) {
        reloadData();
        return;
    }
    placeTableViews();
    // Content width always follows the table's width.
    if (contentSize().width() != width())
        setContentSize(QSizeF(width(), contentSize().height()));
    layoutVisible(true);
}

void TableView::contentOffsetDidChange()
{
    // Scrolling places only new or moved cells.
    layoutVisible(false);
}

QPointF TableView::touchPoint(const Touch& touch) const
{
    return touch.locationInView(this);
}

void TableView::highlightRowAt(const QPointF& point)
{
    clearHighlight();
    const IndexPath p = indexPathForRowAtPoint(point);
    if (!p.isValid())
        return;
    m_highlighted = p;
    if (TableViewCell* cell = cellForRow(p))
        cell->setHighlighted(true, false);
}

void TableView::clearHighlight()
{
    if (!m_highlighted.isValid())
        return;
    if (TableViewCell* cell = cellForRow(m_highlighted))
        cell->setHighlighted(false, false);
    m_highlighted = TableViewDetail::kNone;
}

void TableView::touchesBegan(const Touch& touch)
{
    m_touchStart = touchPoint(touch);
    m_touchMoved = false;
    // While a delete button is shown, a new touch highlights nothing.
    if (m_editingRow.isValid())
        return;
    if (allowsSelection)
        highlightRowAt(m_touchStart);
}

void TableView::touchesMoved(const Touch& touch)
{
    const QPointF d = touchPoint(touch) - m_touchStart;
    if (!m_touchMoved && (std::abs(d.x()) > TableViewDetail::kTapSlop || std::abs(d.y()) > TableViewDetail::kTapSlop)) {
        m_touchMoved = true;
        clearHighlight();
    }
    if (d.x() < -TableViewDetail::kSwipeDistance && std::abs(d.y()) < TableViewDetail::kSwipeDistance
        && !m_editingRow.isValid()) {
        const IndexPath p = indexPathForRowAtPoint(m_touchStart);
        TableViewDelegate* del = tableDelegate();
        TableViewDataSource* ds = dataSource();
        // A delete button appears only if the delegate reports the Delete style for the row where
        // the touch started and the data source, if there is one, allows editing it.
        if (p.isValid() && del && del->editingStyleForRow(this, p) == TableViewCellEditingStyle::Delete
            && (!ds || ds->canEditRow(this, p)))
            showDeleteButton(p);
    }
}

void TableView::touchesEnded(const Touch& touch)
{
    if (m_editingRow.isValid()) {
        // A tap while a delete button is shown dismisses it, and a drag leaves it in place.
        // Neither one selects a row.
        if (!m_touchMoved)
            hideDeleteButton();
        return;
    }
    const IndexPath p = m_highlighted;
    // A tap selects only if the touch stayed within the slop and was lifted over the row it
    // highlighted.
    if (!m_touchMoved && p.isValid() && p == indexPathForRowAtPoint(touchPoint(touch)))
        tapRow(p);
    else
        clearHighlight();
}

void TableView::touchesCancelled(const Touch&)
{
    clearHighlight();
}

} // namespace kit
