#include "Service/ChatShowView.h"

#include "Service/ChatCell.h"
#include "kit/TableView.h"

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
    if (m_tableView)
        m_tableView->setFrame(bounds());
}

void ChatShowView::boundsSizeChanged(const QSizeF& oldSize)
{
    if (oldSize.width() != width() && widthChanged) {
        const auto handler = widthChanged;
        handler(width());
    }
}
