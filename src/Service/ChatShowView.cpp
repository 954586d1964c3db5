#include "Service/ChatShowView.h"

#include "Service/ChatCell.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"

ChatShowView::ChatShowView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setBackgroundColor(Qt::transparent);
    auto* table = new kit::TableView(bounds(), kit::TableViewStyle::Plain, this);
    table->setBackgroundColor(Qt::transparent);
    table->setClipsToBounds(true);
    table->setSeparatorStyle(kit::TableViewSeparatorStyle::None);
    table->allowsSelection = false;
    table->showsVerticalScrollIndicator = false;
    table->setContentInset(kit::EdgeInsets(kTopInset, 0, 0, 0));
    table->registerCellClass<ChatCell>(ChatCell::kIdentifier);
    m_tableView = table;
}

ChatShowView::~ChatShowView() = default;

void ChatShowView::layoutSubviews()
{
    if (!m_tableView)
        return;
    m_tableView->setFrame(bounds());
    // The room above the first row keeps the first lines low in the list; a list shorter than the usual
    // 120 points gives up that room first, so a first line never starts below its bottom edge.
    const qreal inset = qMax<qreal>(0, kTopInset - qMax<qreal>(0, kDefaultHeight - height()));
    if (m_tableView->contentInset().top != inset)
        m_tableView->setContentInset(kit::EdgeInsets(inset, 0, 0, 0));
    // After a change of height the newest line goes back to the bottom edge.
    if (m_heightChanged) {
        m_heightChanged = false;
        const qreal contentBottom = m_tableView->contentSize().height() - height();
        m_tableView->setContentOffset(QPointF(0, qMax(-inset, contentBottom)));
    }
    fadeRowsAtTheTop();
}

void ChatShowView::fadeRowsAtTheTop()
{
    if (!m_tableView)
        return;
    for (kit::TableViewCell* cell : m_tableView->visibleCells()) {
        const QRectF row = cell->convertRect(cell->bounds(), this);
        const qreal shown = row.height() > 0 ? qBound<qreal>(0, (row.bottom() - 0) / row.height(), 1) : 1;
        cell->setAlpha(shown * shown);
    }
}

void ChatShowView::boundsSizeChanged(const QSizeF& oldSize)
{
    if (oldSize.height() != height()) {
        m_heightChanged = true;
        setNeedsLayout();
    }
    if (oldSize.width() != width() && widthChanged) {
        const auto handler = widthChanged;
        handler(width());
    }
}
