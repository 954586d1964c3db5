/*
 * Builds the anchor's panel of a round's winners. The constructor copies the winner records into
 * children of the panel, loadContentNib lays out the panel, title, a table cut to whole rows and a
 * close button, and setupContent then makes this view the table's data source and delegate and
 * loads it. Each row comes from cellForRow, which gives a cell the copy at that row and its place
 * counted from 1. The scroll bar is placed after the load and again on every scroll. Closing only
 * calls closeBlock, so the owner decides what becomes of the panel.
 */
#include "Game/Framework/BigWinResultView.h"

#include "Game/Framework/BigWinResultViewCell.h"
#include "Game/Framework/GamePopup.h"
#include "Game/Framework/ListScrollBar.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

BigWinResultView::BigWinResultView(const QRectF& frame, const QList<UserRank*>& users) : KXView(frame)
{
    // Copies: the result records that carry the winners are gone before the panel is closed.
    for (const UserRank* user : users) {
        // Null entries are skipped, so places count only the winners actually present.
        if (user)
            m_users.append(user->copy(this));
    }
}

kit::View* BigWinResultView::loadContentNib()
{
    auto* content = new kit::View(bounds());
    const qreal w = width(), h = height();
    GamePopup::addPanel(content, QRectF(8, 4, w - 16, h - 8));
    auto* title = new kit::Label(QRectF(0, 8, w, 26), content);
    title->setFont(kit::Font::boldSystemFont(16));
    title->setTextColor(QColor(254, 196, 50));
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setText(QStringLiteral("本局大赢家"));
    // Whole rows only: the last one in sight is never cut at the panel's edge.
    const qreal rows = h > 48 ? GamePopup::wholeRowsHeight(h - 48, BigWinResultViewCell::kHeight) : 0;
    m_tableView = new kit::TableView(QRectF(16, 38, w - 32, rows), kit::TableViewStyle::Plain, content);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(kit::TableViewSeparatorStyle::None);
    // The scroll bar beside the rows.
    m_scrollBar = new ListScrollBar(m_tableView);
    m_closeButton = GamePopup::addCloseButton(content, QRectF(w - 44, 6, 32, 32));
    return content;
}

void BigWinResultView::setupContent()
{
    KXView::setupContent();
    // The table exists only if loadContentNib built it; without it there is nothing to wire.
    if (!m_tableView)
        return;
    m_tableView->registerCellClass<BigWinResultViewCell>(BigWinResultViewCell::kReuseIdentifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_closeButton->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* sender) { btnAction(sender); }, this);
    m_tableView->reloadData();
    // The bar is placed after reloadData, so it is placed against the rows just loaded.
    m_scrollBar->place();
}

void BigWinResultView::scrollViewDidScroll(kit::ScrollView*)
{
    if (m_scrollBar)
        m_scrollBar->place();
}

void BigWinResultView::btnAction(kit::Button*)
{
    if (closeBlock)
        closeBlock();
}

int BigWinResultView::numberOfRows(kit::TableView*, int)
{
    return int(m_users.size());
}

double BigWinResultView::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    return BigWinResultViewCell::kHeight;
}

kit::TableViewCell* BigWinResultView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<BigWinResultViewCell*>(tableView->dequeueReusableCell(BigWinResultViewCell::kReuseIdentifier));
    // value() gives null past the end of the list, and the cell then shows empty fields; row 0 is
    // shown as place 1.
    cell->update(m_users.value(indexPath.row), indexPath.row + 1);
    return cell;
}
