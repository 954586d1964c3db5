/*
 * Adds the anchor's create-room button to the shared game row. The button passes the item's game
 * id to createRoomBlock, hides on coming-soon rows and sits below the count.
 */
#include "Home/GameListAnchorCell.h"

#include "Home/GameListCellItem.h"
#include "Utils/AppColor.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/Label.h"

GameListAnchorCell::GameListAnchorCell(const QString& reuseIdentifier) : GameListCell(reuseIdentifier)
{
    // While no item or no createRoomBlock is set, a tap does nothing.
    createRoomBtn = addButton(kCreateTitle, 15, AppColor::mainOrangeColor(), 6, [this] {
        if (m_item && m_item->createRoomBlock)
            m_item->createRoomBlock(m_item->gameID);
    });
}

QList<kit::View*> GameListAnchorCell::hiddenWhenComingSoon() const
{
    return {createRoomBtn};
}

void GameListAnchorCell::layoutSubviews()
{
    GameListCell::layoutSubviews();
    const qreal w = roundBackgroundView->bounds().width();
    // The width is capped at 120 but shrinks on narrow cards: for w = 200 it is 200 - 122 - 12 =
    // 66.
    createRoomBtn->setFrame(QRectF(kTextLeft, 88, qMin<qreal>(120, w - kTextLeft - 12), 30));
}
