/*
 * Lays out and shows a flow-layout grid of reusable cells inside a scroll view. rebuildGeometry
 * turns the data source's counts and the flow layout into one rect per item, in content
 * coordinates. layoutVisible then keeps exactly the cells whose rects meet the visible bounds: it
 * takes new ones from the data source and parks the others in per-identifier pools that
 * dequeueReusableCell draws on. Nothing loads until the first layoutSubviews or reloadData. After
 * that, data source and layout changes reload at once, width changes rebuild the geometry, and
 * scrolling only swaps cells.
 */
#include "kit/CollectionView.h"

#include "kit/GestureRecognizer.h"

#include <cmath>

namespace kit {

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier)
    : View(QRectF(0, 0, 50, 50)), m_reuseIdentifier(reuseIdentifier)
{
    m_contentView = new View(bounds(), this);
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setFrame(bounds());
}

CollectionView::CollectionView(const QRectF& frame, View* superview) : ScrollView(frame, superview)
{
    alwaysBounceVertical = true;
    // The tap location is mapped to the first item whose rect holds it; taps between items do
    // nothing.
    auto* tap = new TapGestureRecognizer([this](GestureRecognizer* recognizer) {
        const IndexPath p = indexPathForItemAtPoint(recognizer->locationInView(this));
        if (p.isValid())
            tapItem(p);
    });
    addGestureRecognizer(tap);
}

CollectionView::~CollectionView() = default;

CollectionViewDataSource* CollectionView::dataSource() const
{
    return m_dataSource.get();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    m_dataSource.set(dataSource);
    // Before the first load, the change waits for layoutSubviews, which loads anyway.
    if (m_loaded)
        reloadData();
}

CollectionViewDelegate* CollectionView::collectionDelegate() const
{
    return m_delegate.get();
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate)
{
    m_delegate.set(delegate);
    ScrollView::setDelegate(delegate);
}

void CollectionView::setFlowLayout(const CollectionViewFlowLayout& layout)
{
    m_layout = layout;
    if (m_loaded)
        reloadData();
}

void CollectionView::registerCell(const QString& identifier, CellFactory factory)
{
    m_factories.insert(identifier, std::move(factory));
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, const IndexPath&)
{
    auto it = m_pool.find(identifier);
    // The most recently pooled cell is reused and leaves the pool here, so it cannot be handed out
    // twice.
    if (it != m_pool.end() && !it->isEmpty()) {
        CollectionViewCell* cell = it->takeLast();
        cell->prepareForReuse();
        return cell;
    }
    auto f = m_factories.constFind(identifier);
    if (f != m_factories.constEnd() && *f)
        return (*f)(identifier);
    return nullptr;
}

int CollectionView::numberOfItems(int section) const
{
    return section >= 0 && section < int(m_sections.size()) ? int(m_sections[size_t(section)].items.size()) : 0;
}

QRectF CollectionView::rectForItem(const IndexPath& p) const
{
    if (p.section < 0 || p.section >= int(m_sections.size()))
        return {};
    const Section& s = m_sections[size_t(p.section)];
    return p.row >= 0 && p.row < int(s.items.size()) ? s.items[size_t(p.row)] : QRectF();
}

IndexPath CollectionView::indexPathForItemAtPoint(const QPointF& point) const
{
    for (int si = 0; si < int(m_sections.size()); ++si) {
        const Section& s = m_sections[size_t(si)];
        for (int i = 0; i < int(s.items.size()); ++i)
            if (s.items[size_t(i)].contains(point))
                return IndexPath::forRow(i, si);
    }
    return {-1, -1};
}

CollectionViewCell* CollectionView::cellForItem(const IndexPath& p) const
{
    return m_visible.value(p);
}

QList<CollectionViewCell*> CollectionView::visibleCells() const
{
    return m_visible.values();
}

void CollectionView::tapItem(const IndexPath& p)
{
    // A null rect marks an item that does not exist, so an out-of-range path selects nothing and
    // the delegate is not told.
    if (!rectForItem(p).isValid())
        return;
    // Only visible cells change: the tapped one is selected and every other visible one is
    // deselected.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        it.value()->setSelected(it.key() == p);
    if (CollectionViewDelegate* d = collectionDelegate())
        d->didSelectItem(this, p);
}

void CollectionView::reloadData()
{
    m_loaded = true;
    const auto cells = m_visible;
    m_visible.clear();
    // Every shown cell goes back to its pool, so the data source can dequeue them again for the
    // new layout.
    for (CollectionViewCell* cell : cells)
        enqueueCell(cell);
    rebuildGeometry();
    layoutVisible(true);
}

void CollectionView::rebuildGeometry()
{
    m_sections.clear();
    CollectionViewDataSource* ds = dataSource();
    const int sections = ds ? ds->numberOfSections(this) : 0;
    const EdgeInsets inset = m_layout.sectionInset;
    const QSizeF item = m_layout.itemSize;
    const qreal available = width() - inset.left - inset.right;
    // Items per row: as many as fit with the minimum spacing, at least one.
    const int perRow = item.width() > 0
        ? std::max(1, int(std::floor((available + m_layout.minimumInteritemSpacing)
                                     / (item.width() + m_layout.minimumInteritemSpacing) + 1e-9)))
        : 1;
    // Example: width 320, no insets, 50-point items and spacing 10 give perRow floor(330 / 60) = 5
    // and spacing (320 - 250) / 4 = 17.5, so the row touches both insets. The 1e-9 keeps an exact
    // fit, such as width 290 (300 / 60 = 5), from rounding down to 4.
    const qreal spacing = perRow > 1 ? (available - perRow * item.width()) / (perRow - 1) : 0;
    qreal y = 0;
    for (int si = 0; si < sections; ++si) {
        Section s;
        const int count = std::max(0, ds->numberOfItems(this, si));
        y += inset.top;
        for (int i = 0; i < count; ++i) {
            // Item i sits in row i / perRow and column i % perRow; at 5 per row, item 7 is row 1,
            // column 2.
            const int row = i / perRow, column = i % perRow;
            const qreal x = inset.left + column * (item.width() + spacing);
            s.items.push_back(QRectF(x, y + row * (item.height() + m_layout.minimumLineSpacing), item.width(),
                                     item.height()));
        }
        // Rows round up, so 7 items at 5 per row take 2 rows; an empty section adds only its
        // insets.
        const int rows = (count + perRow - 1) / perRow;
        if (rows > 0)
            y += rows * item.height() + (rows - 1) * m_layout.minimumLineSpacing;
        y += inset.bottom;
        m_sections.push_back(std::move(s));
    }
    // The content width equals the view width, which layoutSubviews compares to detect a width
    // change.
    setContentSize(QSizeF(width(), y));
}

void CollectionView::layoutVisible(bool reconfigureAll)
{
    // The flag makes a nested call during this pass return at once, so m_visible is not changed
    // while it is being filled.
    if (!m_loaded || m_layingOut)
        return;
    m_layingOut = true;
    const QRectF visible = bounds();
    QList<IndexPath> wanted;
    for (int si = 0; si < int(m_sections.size()); ++si) {
        const Section& s = m_sections[size_t(si)];
        for (int i = 0; i < int(s.items.size()); ++i)
            if (s.items[size_t(i)].intersects(visible))
                wanted.append(IndexPath::forRow(i, si));
    }
    // Iterating a copy lets entries be removed from m_visible inside the loop.
    const auto current = m_visible;
    for (auto it = current.begin(); it != current.end(); ++it)
        if (!wanted.contains(it.key())) {
            m_visible.remove(it.key());
            enqueueCell(it.value());
        }
    CollectionViewDataSource* ds = dataSource();
    for (const IndexPath& p : wanted) {
        CollectionViewCell* cell = m_visible.value(p);
        const bool fresh = !cell;
        if (fresh) {
            // When the data source returns nothing, a plain cell is used instead, so every visible
            // item gets a cell.
            cell = ds ? ds->cellForItem(this, p) : nullptr;
            if (!cell)
                cell = new CollectionViewCell();
            // A cell that the data source handed back straight from a pool is taken out of it, so
            // it is never both shown and pooled.
            auto pool = m_pool.find(cell->reuseIdentifier());
            if (pool != m_pool.end())
                pool->removeOne(cell);
            // Index 0 puts cells beneath the scroll view's other subviews.
            if (cell->superview() != this)
                insertSubview(cell, 0);
            cell->setHidden(false);
            m_visible.insert(p, cell);
        }
        // Cells already shown keep their frame unless the geometry was rebuilt.
        if (fresh || reconfigureAll)
            cell->setFrame(rectForItem(p));
    }
    m_layingOut = false;
}

void CollectionView::enqueueCell(CollectionViewCell* cell)
{
    if (!cell)
        return;
    cell->setHidden(true);
    // A cell without an identifier is only hidden; it stays a subview but never comes back through
    // dequeueReusableCell.
    if (cell->reuseIdentifier().isEmpty())
        return;
    QList<CollectionViewCell*>& pool = m_pool[cell->reuseIdentifier()];
    if (!pool.contains(cell))
        pool.append(cell);
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // The first layout loads the data, so a data source set earlier needs no explicit reloadData.
    if (!m_loaded) {
        reloadData();
        return;
    }
    if (contentSize().width() != width()) {
        rebuildGeometry();
        layoutVisible(true);
        return;
    }
    layoutVisible(false);
}

void CollectionView::contentOffsetDidChange()
{
    // Scrolling only swaps cells in and out; cells already shown keep their frames.
    layoutVisible(false);
}

} // namespace kit
