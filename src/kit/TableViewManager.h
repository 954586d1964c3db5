#pragma once
#include "kit/TableView.h"
#include "kit/TableViewCell.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace kit {

class TableViewItem;
class TableViewManager;

// One row of a form-style table: what it shows and what a tap does.
class TableViewItem : public QObject {
    Q_OBJECT
public:
    explicit TableViewItem(const QString& title = QString(), QObject* parent = nullptr);

    QString title;
    TableViewCellAccessoryType accessoryType = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Default;
    // Row height; 0 takes the height mapped for the item's class, else the table's row height.
    qreal cellHeight = 0;
    std::function<void(TableViewItem* item)> selectionHandler;

    TableViewManager* manager() const { return m_manager; }
    IndexPath indexPath() const;
    void deselectRowAnimated(bool animated);

private:
    friend class TableViewManager;
    friend class TableViewSection;
    QPointer<TableViewManager> m_manager;
};

// The cell of a form-style table: shows its item. The base shows the item's title in the text label.
class TableViewItemCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TableViewItemCell(const QString& reuseIdentifier = QString());

    TableViewItem* item() const { return m_item; }
    void setItem(TableViewItem* item) { m_item = item; }
    // Each time before the cell is shown, with its item set.
    virtual void cellWillAppear();

private:
    QPointer<TableViewItem> m_item;
};

// A section of rows (its items belong to it).
class TableViewSection : public QObject {
    Q_OBJECT
public:
    explicit TableViewSection(const QString& headerTitle = QString(), QObject* parent = nullptr);

    QString headerTitle;
    void addItem(TableViewItem* item);
    const QList<TableViewItem*>& items() const { return m_items; }

private:
    friend class TableViewManager;
    QList<TableViewItem*> m_items;
    QPointer<TableViewManager> m_manager;
};

// Runs a table from sections of items: it is the table's data source and delegate, makes each row's cell
// from the cell class mapped to the item's class (TableViewItemCell for unmapped items) and runs the item's
// selectionHandler on a tap. Owned by the table.
class TableViewManager : public QObject, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TableViewManager(TableView* tableView);

    TableView* tableView() const { return m_tableView; }

    // Rows whose item is an ItemT get cells of CellT (a TableViewItemCell made with its reuse identifier),
    // height rows high (0: the table's row height) unless the item gives its own.
    template <typename ItemT, typename CellT> void mapItemClass(qreal height = 0)
    {
        const QString name = QString::fromLatin1(ItemT::staticMetaObject.className());
        m_heights.insert(name, height);
        m_tableView->registerCell(name, [](const QString& id) { return new CellT(id); });
    }

    void addSection(TableViewSection* section);
    void removeAllSections();
    const QList<TableViewSection*>& sections() const { return m_sections; }
    IndexPath indexPathOf(const TableViewItem* item) const;

    int numberOfSections(TableView* tableView) override;
    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    QString titleForHeader(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

private:
    TableViewItem* itemAt(const IndexPath& indexPath) const;

    TableView* m_tableView = nullptr;
    QList<TableViewSection*> m_sections;
    QHash<QString, qreal> m_heights;
};

} // namespace kit
