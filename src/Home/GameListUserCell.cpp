/*
 * Viewer's lobby cell. The constructor makes the anchor-list button and a fixed set of tappable
 * thumbnail views once. cellWillAppear fills or hides these views from the current item's live
 * list, and layoutSubviews places them. Taps read m_item only when they happen, so a reused cell
 * acts on whatever item it shows at that moment. Covers load asynchronously and are cropped to a
 * centre square before display.
 */
#include "Home/GameListUserCell.h"

#include "App/Views/UserView.h"
#include "Home/GameListCellItem.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPointer>

GameListUserCell::GameListUserCell(const QString& reuseIdentifier) : GameListCell(reuseIdentifier)
{
    listButton = addButton(kListTitle, 13, AppColor::mainColor(), 13, [this] {
        if (!m_item || !m_item->goToLiveBlock)
            return;
        // A placeholder live: its id "-1" leads to the game's anchor list.
        ZVLiveItem placeholder;
        placeholder.live_game = m_item->gameID;
        placeholder.live_id = QStringLiteral("-1");
        m_item->goToLiveBlock(&placeholder);
    });

    for (int i = 0; i < kThumbnails; ++i) {
        auto* view = new UserView(QRectF(), roundBackgroundView);
        // Each tap captures an index, not a live: index i maps to the i-th live of the item shown
        // at tap time. An index past the end of that list is ignored.
        view->addGestureRecognizer(new kit::TapGestureRecognizer([this, i](kit::GestureRecognizer*) {
            if (m_item && m_item->goToLiveBlock && i < m_item->liveList.size())
                m_item->goToLiveBlock(m_item->liveList.at(i));
        }, view));
        anchorViews.append(view);
    }
}

void GameListUserCell::cellWillAppear()
{
    for (int i = 0; i < anchorViews.size(); ++i) {
        UserView* view = anchorViews.at(i);
        // Slots beyond the list are hidden (with three lives, the fourth view hides), and every
        // slot hides when there is no item.
        const ZVLiveItem* live = m_item && i < m_item->liveList.size() ? m_item->liveList.at(i) : nullptr;
        view->setHidden(!live);
        if (!live)
            continue;
        // Guarded pointer, because the download may finish after the cell's view is gone; the
        // cover is then dropped.
        QPointer<kit::ImageView> image(view->imageView());
        KXExtent::showWebImageWithURL(image, live->live_cover, UserView::kPlaceholder, [image](const QImage& cover) {
            if (image && !cover.isNull())
                image->setImage(coverMiddle(cover));
        });
        view->setBorderColor(Qt::white);
        view->setBorderWidth(1);
    }
}

QImage GameListUserCell::coverMiddle(const QImage& cover)
{
    // For a 300×600 cover the side is 150/2 = 75 and the crop starts at (112, 262). A shorter side
    // under 2 pixels gives side 0, and the cover is returned whole.
    const int side = qMin(cover.width(), cover.height()) / 2;
    if (side < 1)
        return cover;
    return cover.copy((cover.width() - side) / 2, (cover.height() - side) / 2, side, side);
}

QList<kit::View*> GameListUserCell::hiddenWhenComingSoon() const
{
    return {listButton};
}

void GameListUserCell::layoutSubviews()
{
    GameListCell::layoutSubviews();
    const qreal w = roundBackgroundView->bounds().width();
    // Placed from the right edge of the rounded background: 78 in and 68 wide, leaving 10 points
    // on the right.
    listButton->setFrame(QRectF(w - 78, 56, 68, 26));
    for (int i = 0; i < anchorViews.size(); ++i)
        anchorViews.at(i)->setFrame(QRectF(kTextLeft + i * 36, 90, 30, 30));
}
