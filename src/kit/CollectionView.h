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

class CollectionView;

// One item of a collection view. Content goes into contentView.
class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString& reuseIdentifier = QString());

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View* contentView() const { return m_contentView; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    // Called before dequeueReusableCell hands the cell out again.
    virtual void prepareForReuse() { setSelected(false); }

    void layoutSubviews() override;

private:
    QString m_reuseIdentifier;
    View* m_contentView = nullptr;
    bool m_selected = false;
};

// Items of a collection view; numberOfItems and cellForItem are required. A data source that is a QObject is
// dropped when it is destroyed.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView*) { return 1; }
    virtual int numberOfItems(CollectionView* collectionView, int section) = 0;
    virtual CollectionViewCell* cellForItem(CollectionView* collectionView, const IndexPath& indexPath) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItem(CollectionView*, const IndexPath&) {}
};

// The flow layout: items of one size in rows from left to right, rows from top to bottom. Each row holds as
// many items as fit between the section's insets with at least minimumInteritemSpacing between them; the
// items of a full row are spread so that the row touches both insets. Rows are minimumLineSpacing apart.
struct CollectionViewFlowLayout {
    QSizeF itemSize {50, 50};
    EdgeInsets sectionInset;
    qreal minimumLineSpacing = 10;
    qreal minimumInteritemSpacing = 10;
};

// A vertically scrolling grid of reusable cells laid out by a flow layout (IndexPath::row is the item).
// Only the cells of visible items are shown; a cell that scrolls out of sight goes to the reuse pool of its
// identifier. A tap on an item (not on a control inside it) selects it and tells the delegate.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~CollectionView() override;

    CollectionViewDataSource* dataSource() const;
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDelegate* collectionDelegate() const;
    // Also the scroll view's delegate.
    void setDelegate(CollectionViewDelegate* delegate);

    const CollectionViewFlowLayout& flowLayout() const { return m_layout; }
    void setFlowLayout(const CollectionViewFlowLayout& layout);

    using CellFactory = std::function<CollectionViewCell*(const QString& identifier)>;
    void registerCell(const QString& identifier, CellFactory factory);
    template <typename T> void registerCellClass(const QString& identifier)
    {
        registerCell(identifier, [](const QString& id) { return new T(id); });
    }
    // A cell from the pool (prepared for reuse), else a new one from the registered factory, else nullptr.
    CollectionViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);

    void reloadData();
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfItems(int section) const;
    // Content coordinates; a null rect for an item that does not exist.
    QRectF rectForItem(const IndexPath& indexPath) const;
    IndexPath indexPathForItemAtPoint(const QPointF& point) const; // {-1,-1} when none
    CollectionViewCell* cellForItem(const IndexPath& indexPath) const;
    QList<CollectionViewCell*> visibleCells() const;
    // A tap on the item, as the user makes it.
    void tapItem(const IndexPath& indexPath);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    struct Section {
        std::vector<QRectF> items;
    };
    void rebuildGeometry();
    void layoutVisible(bool reconfigureAll = false);
    void enqueueCell(CollectionViewCell* cell);

    WeakDelegate<CollectionViewDataSource> m_dataSource;
    WeakDelegate<CollectionViewDelegate> m_delegate;
    CollectionViewFlowLayout m_layout;
    std::vector<Section> m_sections;
    bool m_loaded = false;
    bool m_layingOut = false;
    QMap<IndexPath, CollectionViewCell*> m_visible;
    QHash<QString, QList<CollectionViewCell*>> m_pool;
    QHash<QString, CellFactory> m_factories;
};

} // namespace kit
