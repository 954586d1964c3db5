/*
 * Builds the menu's backdrop and panel and serves its table. The constructor reads the music
 * setting, fills the picture and text lists indexed by row and loads the table. cellForRow() draws
 * each row and, for row 1, a tagged switch picture kept in m_switchImageView; didSelectRow()
 * repaints that picture after flipping openMusic and before telling the delegate.
 */
#include "Live/LiveMenuView.h"

#include "Live/LiveControlView.h"
#include "Live/LiveMenuTableViewCell.h"
#include "Utils/RPSoundPlayer.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

LiveMenuView::LiveMenuView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setBackgroundColor(Qt::transparent);
    setCornerRadius(5);

    m_maskView = new kit::View(bounds(), this);
    m_maskView->setBackgroundColor(QColor(0, 0, 0, 40));
    // A weak pointer makes a tap that arrives after the menu is gone do nothing.
    QPointer<LiveMenuView> self(this);
    m_maskView->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
        if (self && self->maskTapped)
            self->maskTapped(self);
    }, m_maskView));

    m_panel = new kit::View(QRectF(), this);
    m_panel->setCornerRadius(5, true);
    m_backgroundImagView = new kit::ImageView(QRectF(), m_panel);
    m_backgroundImagView->setImage(kit::ImageCache::imageNamed(kBackgroundImage));

    m_menuTableView = new kit::TableView(QRectF(), kit::TableViewStyle::Plain, m_panel);
    m_menuTableView->setDataSource(this);
    m_menuTableView->setDelegate(this);
    m_menuTableView->setRowHeight(kRowHeight);
    // Three fixed rows fill the panel, so scrolling stays off.
    m_menuTableView->setScrollEnabled(false);
    m_menuTableView->setBackgroundColor(Qt::transparent);
    m_menuTableView->setSeparatorColor(QColor(128, 128, 128, 160));
    m_menuTableView->setSeparatorInset(kit::EdgeInsets {0, 15, 0.2, 15});

    openMusic = RPSoundPlayer::enable();
    imageArray = {QStringLiteral("livemenu-help"), QStringLiteral("livemenu-music"), QStringLiteral("livemenu-out")};
    // The music row has no text: its label is hidden and the switch picture is drawn instead.
    textArray = {kHelpText, QString(), kExitText};
    layoutSubviews();
    m_menuTableView->reloadData();
}

void LiveMenuView::layoutSubviews()
{
    m_maskView->setFrame(bounds());
    // The panel hangs 6 points below the control bar and 10 points from the right edge, and its
    // height is 46 times 3, which is 138.
    const qreal top = LiveControlView::kBarTop + LiveControlView::kBarHeight + 6;
    m_panel->setFrame(QRectF(width() - kPanelWidth - 10, top, kPanelWidth, kRowHeight * kRows));
    m_backgroundImagView->setFrame(m_panel->bounds());
    m_menuTableView->setFrame(m_panel->bounds());
}

int LiveMenuView::numberOfRows(kit::TableView*, int)
{
    return kRows;
}

kit::TableViewCell* LiveMenuView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // Reuses a free cell where there is one, and otherwise makes a new one.
    auto* cell = qobject_cast<LiveMenuTableViewCell*>(tableView->dequeueReusableCell(LiveMenuTableViewCell::kIdentifier));
    if (!cell)
        cell = new LiveMenuTableViewCell;
    const int row = indexPath.row;
    cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    cell->iconImageView()->setImage(kit::ImageCache::imageNamed(imageArray.value(row)));
    cell->contentLable()->setText(textArray.value(row));
    // The music row shows its switch picture in place of the label.
    cell->contentLable()->setHidden(row == kMusicRow);
    // A reused cell may still carry the switch picture from the music row, so the picture is
    // hidden on every other row.
    if (kit::View* old = cell->contentView()->viewWithStringTag(kOpenMusicImage))
        old->setHidden(row != kMusicRow);
    if (row == kMusicRow) {
        auto* image = qobject_cast<kit::ImageView*>(cell->contentView()->viewWithStringTag(kOpenMusicImage));
        if (!image) {
            // The picture's area in the 150 by 46 row: x 80, y 16, width 49, height 16.
            const QRectF area = QRectF(QPointF(0, 0), QSizeF(kPanelWidth, kRowHeight)).adjusted(80, 16, -21, -14);
            image = new kit::ImageView(area, cell->contentView());
            image->setStringTag(kOpenMusicImage);
            image->setContentMode(kit::ContentMode::ScaleAspectFit);
        }
        // The picture of the last music row built is the one that didSelectRow() repaints.
        m_switchImageView = image;
        m_switchImageView->setImage(kit::ImageCache::imageNamed(switchImageName()));
    }
    // Cleared first so that an exit row's inset does not stay on a reused cell; the exit row's
    // 300-point start lies beyond the 150-point panel.
    cell->separatorInset.reset();
    if (row == kExitRow)
        cell->separatorInset = kit::EdgeInsets {0, 300, 0, 0};
    return cell;
}

void LiveMenuView::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    tableView->deselectRow(indexPath, true);
    // openMusic is flipped before the delegate call, so the delegate receives the new setting; the
    // sound player itself is not changed here.
    if (indexPath.row == kMusicRow) {
        openMusic = !openMusic;
        if (m_switchImageView)
            m_switchImageView->setImage(kit::ImageCache::imageNamed(switchImageName()));
    }
    if (LiveMenuViewDelegate* d = delegate())
        d->clickLiveMenuTableViewWithIndex(indexPath.row, openMusic);
}

QString LiveMenuView::switchImageName() const
{
    return openMusic ? kOpenMusicImage : kCloseMusicImage;
}
