/*
 * Shows a titled table of rank entries. The view is both data source and delegate of its own
 * table. refreshRankList copies the entries into m_rankList, reloads the table and re-places the
 * scroll bar. cellForRow fills reused GameRankCells from that list, using m_win for their colours,
 * and a tap posts the entry's user id. Layout and scrolling both re-place the scroll bar, so it
 * follows the table's frame and offset.
 */
#include "Game/Framework/GameRankView.h"

#include "Game/Framework/GameRankCell.h"
#include "Game/Framework/GamePopup.h"
#include "kit/Font.h"
#include "kit/NotificationCenter.h"

GameRankView::GameRankView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    m_titleLabel = new kit::Label(QRectF(0, 0, width(), 20), this);
    m_titleLabel->setFont(kit::Font::systemFont(14));
    m_titleLabel->setTextAlignment(kit::TextAlignment::Center);
    m_titleLabel->setTextColor(Qt::green);
    // The table's frame comes from tableFrame both here and in layoutSubviews, so the whole-rows
    // height rule holds from the start.
    m_rankTableView = new kit::TableView(tableFrame(), kit::TableViewStyle::Plain, this);
    m_rankTableView->setSeparatorStyle(kit::TableViewSeparatorStyle::None);
    m_rankTableView->setBackgroundColor(Qt::transparent);
    // Registered before any dequeue, so cellForRow can cast what dequeueReusableCell returns to
    // GameRankCell.
    m_rankTableView->registerCellClass<GameRankCell>(GameRankCell::kReuseIdentifier);
    m_rankTableView->setDataSource(this);
    m_rankTableView->setDelegate(this);
    // The board's ranking column ends 5 points from the screen's edge: its bar stands just right of it.
    m_scrollBar = new ListScrollBar(m_rankTableView, 1);
}

void GameRankView::layoutSubviews()
{
    m_titleLabel->setFrame(QRectF(0, 0, width(), 20));
    m_rankTableView->setFrame(tableFrame());
    if (m_scrollBar)
        m_scrollBar->place();
}

QRectF GameRankView::tableFrame() const
{
    // Under the title, whole rows only: the last row in sight is never cut at the board's edge.
    const qreal room = height() - 20;
    // A view no taller than the 20-point title gives a zero-height table instead of handing a room
    // of zero or less to wholeRowsHeight.
    return QRectF(0, 20, width(), room > 0 ? GamePopup::wholeRowsHeight(room, GameRankCell::kHeight) : 0);
}

void GameRankView::refreshRankList(const QList<UserRank*>& rankList)
{
    // The old copies are freed only after the reload has refilled the cells from the new list.
    const QList<UserRank*> previous = m_rankList;
    m_rankList.clear();
    for (const UserRank* rank : rankList) {
        // Null entries are dropped, so row numbers, and the number each cell shows, count only
        // real entries.
        if (!rank)
            continue;
        // Each copy has this view as its parent, so the caller may delete its records once this
        // returns.
        m_rankList.append(rank->copy(this));
    }
    m_rankTableView->reloadData();
    m_scrollBar->place();
    qDeleteAll(previous);
    if (m_rankList.isEmpty()) {
        m_titleLabel->setHidden(true);
        return;
    }
    m_titleLabel->setHidden(false);
    // The title follows whatever setWin chose before this refresh.
    m_titleLabel->setText(m_win ? kWinTitle : kBetTitle);
    m_titleLabel->setTextColor(m_win ? winTitleColor() : betTitleColor());
}

int GameRankView::numberOfRows(kit::TableView*, int)
{
    return int(m_rankList.size());
}

double GameRankView::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    return GameRankCell::kHeight;
}

kit::TableViewCell* GameRankView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<GameRankCell*>(tableView->dequeueReusableCell(GameRankCell::kReuseIdentifier));
    // The row index is the entry number from 0. value() yields a null pointer for a row outside
    // the list.
    cell->refreshCell(m_rankList.value(indexPath.row), indexPath.row, m_win);
    return cell;
}

void GameRankView::scrollViewDidScroll(kit::ScrollView*)
{
    if (m_scrollBar)
        m_scrollBar->place();
}

void GameRankView::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // The row is deselected with animation, so a tap leaves no highlighted row behind.
    tableView->deselectRow(indexPath, true);
    const UserRank* rank = m_rankList.value(indexPath.row);
    if (rank)
        kit::NotificationCenter::defaultCenter().post(kShowUserInfoNotification, QString::number(rank->user_id));
}
