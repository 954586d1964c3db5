/*
 * Builds table content from sections of item objects, serving as both the table's data source and
 * its delegate. The manager owns its sections through QObject parenting, and each section owns its
 * items. Each item keeps a pointer to the manager, which finds the item's index path by a linear
 * search. Cells are dequeued under the item's class name, falling back to a plain
 * TableViewItemCell, and are then configured from the item. Row heights come from the item, then a
 * per-class map, else the table's default.
 */
#include "kit/TableViewManager.h"

#include "kit/Label.h"

namespace kit {

TableViewItem::TableViewItem(const QString& title, QObject* parent) : QObject(parent), title(title) {}

IndexPath TableViewItem::indexPath() const
{
    // An item that is not in a managed section has no manager and gets the invalid path.
    return m_manager ? m_manager->indexPathOf(this) : IndexPath {-1, -1};
}

void TableViewItem::deselectRowAnimated(bool animated)
{
    if (m_manager)
        m_manager->tableView()->deselectRow(indexPath(), animated);
}

TableViewItemCell::TableViewItemCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {}

void TableViewItemCell::cellWillAppear()
{
    // An item-less cell gets an empty title.
    textLabel()->setText(m_item ? m_item->title : QString());
}

TableViewSection::TableViewSection(const QString& headerTitle, QObject* parent)
    : QObject(parent), headerTitle(headerTitle)
{
}

void TableViewSection::addItem(TableViewItem* item)
{
    if (!item)
        return;
    item->setParent(this);
    // A section not yet added to a manager passes on nullptr here; addSection sets the pointer on
    // its items later.
    item->m_manager = m_manager;
    m_items.append(item);
}

TableViewManager::TableViewManager(TableView* tableView) : QObject(tableView), m_tableView(tableView)
{
    tableView->setDataSource(this);
    tableView->setDelegate(this);
}

void TableViewManager::addSection(TableViewSection* section)
{
    if (!section)
        return;
    section->setParent(this);
    section->m_manager = this;
    // Items added before the section joined the manager get their pointer now.
    for (TableViewItem* item : section->m_items)
        item->m_manager = this;
    m_sections.append(section);
}

void TableViewManager::removeAllSections()
{
    for (TableViewSection* section : m_sections) {
        // The items' pointers are cleared before deletion, so items still held elsewhere report an
        // invalid path and deselectRowAnimated does nothing.
        for (TableViewItem* item : section->m_items)
            item->m_manager = nullptr;
        section->deleteLater();
    }
    m_sections.clear();
}

IndexPath TableViewManager::indexPathOf(const TableViewItem* item) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        // The search runs over every section in order, so its cost grows with the total number of
        // rows.
        const int row = int(m_sections[s]->m_items.indexOf(const_cast<TableViewItem*>(item)));
        if (row >= 0)
            return IndexPath::forRow(row, s);
    }
    return {-1, -1};
}

TableViewItem* TableViewManager::itemAt(const IndexPath& p) const
{
    if (p.section < 0 || p.section >= m_sections.size())
        return nullptr;
    // QList::value returns nullptr for an out-of-range row, negative ones included.
    return m_sections[p.section]->m_items.value(p.row);
}

int TableViewManager::numberOfSections(TableView*)
{
    return int(m_sections.size());
}

int TableViewManager::numberOfRows(TableView*, int section)
{
    return section >= 0 && section < m_sections.size() ? int(m_sections[section]->m_items.size()) : 0;
}

TableViewCell* TableViewManager::cellForRow(TableView* tableView, const IndexPath& indexPath)
{
    TableViewItem* item = itemAt(indexPath);
    // The item's class name is the reuse identifier; a missing item uses an empty identifier.
    const QString name = item ? QString::fromLatin1(item->metaObject()->className()) : QString();
    auto* cell = qobject_cast<TableViewItemCell*>(tableView->dequeueReusableCell(name));
    // When nothing is pooled or registered under the class name, a plain item cell is tried, and
    // failing that one is made without registration.
    if (!cell) {
        const QString plain = QStringLiteral("TableViewItemCell");
        cell = qobject_cast<TableViewItemCell*>(tableView->dequeueReusableCell(plain));
        if (!cell)
            cell = new TableViewItemCell(plain);
    }
    cell->setItem(item);
    // Accessory and selection style are copied only when there is an item.
    if (item) {
        cell->setAccessoryType(item->accessoryType);
        cell->setSelectionStyle(item->selectionStyle);
    }
    // Called after setItem so the cell fills itself from the current item.
    cell->cellWillAppear();
    return cell;
}

QString TableViewManager::titleForHeader(TableView*, int section)
{
    return section >= 0 && section < m_sections.size() ? m_sections[section]->headerTitle : QString();
}

double TableViewManager::heightForRow(TableView*, const IndexPath& indexPath)
{
    const TableViewItem* item = itemAt(indexPath);
    if (!item)
        return -1;
    // A positive item height wins, then a positive height mapped to the class name; -1 leaves the
    // table's rowHeight.
    if (item->cellHeight > 0)
        return item->cellHeight;
    const qreal mapped = m_heights.value(QString::fromLatin1(item->metaObject()->className()), 0);
    return mapped > 0 ? mapped : -1;
}

void TableViewManager::didSelectRow(TableView*, const IndexPath& indexPath)
{
    TableViewItem* item = itemAt(indexPath);
    // Runs the item's handler, if it has one, after the table has selected the row.
    if (item && item->selectionHandler)
        item->selectionHandler(item);
}

} // namespace kit
